// Benchmark of the JSON document model on a generated text of about 1 MB: parsing (against nlohmann-json
// as a yardstick) and writing the parsed tree as compact text and in the binary form.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>

#include "save/json/json_node.h"

namespace {

// Records shaped like a downloaded catalogue: texts (some escaped), ints, doubles, booleans, nesting.
const std::string& CatalogueText() {
    // Built on the first call and kept for the life of the process, so the benchmarks share one
    // text by reference. Each of them calls this before its loop, which keeps the building out of
    // the measured time.
    static const std::string text = [] {
        constexpr std::size_t kTargetBytes = 1 << 20;
        std::mt19937 rng(20240611);  // fixed: every run parses the same text
        std::uniform_int_distribution<int> small(0, 9999);
        std::uniform_real_distribution<double> price(0.0, 500.0);
        std::string out = "{\"header\":{\"title\":\"More games\",\"version\":3},\"items\":[";
        // The size is tested before a record is added, so the text ends up past the target by at
        // most one record plus the closing brackets.
        for (int i = 0; out.size() < kTargetBytes; ++i) {
            if (i > 0) out += ',';
            out += "{\"id\":" + std::to_string(i) + ",\"title\":\"Game \\\"" + std::to_string(small(rng)) +
                   "\\\" caf\\u00e9\",\"description\":\"A short line of text about this game, item " +
                   std::to_string(i) + ".\",\"price\":" + std::to_string(price(rng)) +
                   ",\"rating\":" + std::to_string(small(rng) % 5 + 1) +
                   ",\"featured\":" + (small(rng) % 2 ? "true" : "false") +
                   ",\"links\":{\"store\":\"https://example.invalid/app/" + std::to_string(small(rng)) +
                   "\",\"alt\":\"\"},\"tags\":[\"rhythm\",\"casual\"," + std::to_string(small(rng)) + "]}";
        }
        // Closes the items array and then the root object; without both the text is not valid JSON
        // and neither parser could accept it.
        out += "]}";
        return out;
    }();
    return text;
}

void BM_QuorvelParse(benchmark::State& state) {
    const std::string& text = CatalogueText();
    for (auto _ : state) {
        quorvel::JsonNodePtr root = quorvel::JsonNode::Parse(text);
        benchmark::DoNotOptimize(root);
    }
    // The library divides this total by the measured time to report bytes per second, which makes
    // the two parsers directly comparable.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_QuorvelParse)->Unit(benchmark::kMillisecond);

void BM_NlohmannParse(benchmark::State& state) {
    const std::string& text = CatalogueText();
    for (auto _ : state) {
        nlohmann::json root = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(root);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_NlohmannParse)->Unit(benchmark::kMillisecond);

void BM_QuorvelToText(benchmark::State& state) {
    // Parsed once outside the loop, so the timing covers the writing alone.
    quorvel::JsonNodePtr root = quorvel::JsonNode::Parse(CatalogueText());
    for (auto _ : state) {
        std::string text = root->ToText();
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_QuorvelToText)->Unit(benchmark::kMillisecond);

void BM_QuorvelBinaryRoundTrip(benchmark::State& state) {
    quorvel::JsonNodePtr root = quorvel::JsonNode::Parse(CatalogueText());
    for (auto _ : state) {
        // A new stream for each pass: the read position starts at the first byte just written, and
        // no bytes of earlier passes pile up. Its construction and growth are part of the measured
        // time.
        std::stringstream stream;
        root->WriteToStream(stream);
        quorvel::JsonNodePtr back = quorvel::JsonNode::ReadFromStream(stream);
        benchmark::DoNotOptimize(back);
    }
}
BENCHMARK(BM_QuorvelBinaryRoundTrip)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
