// Fuzz target: arbitrary bytes as a downloaded promotion catalogue. A catalogue that reads is within
// its bounds and numbered in order; one that does not says why.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "services/promo/promo_catalog_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quorvel;
    using fuzz::Check;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    std::optional<PromoCatalogText> catalog = PromoCatalogText::Parse(text, &error);
    if (!catalog) {
        Check(!error.empty());
        return 0;
    }
    Check(catalog->entries.size() <= PromoCatalogText::kMaxEntries);
    for (std::size_t i = 0; i < catalog->entries.size(); ++i)
        Check(catalog->entries[i].index == static_cast<int>(i));
    return 0;
}
