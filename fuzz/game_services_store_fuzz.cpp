// The off-device game services' store file: any text parses or is refused without a crash, and what
// parses writes out to text that reads back the same.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "services/gameservices/game_services_store.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using quorvel::GameServicesStore;
    const std::optional<GameServicesStore> store =
        GameServicesStore::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!store) return 0;
    for (const auto& [key, percent] : store->achievements)
        quorvel::fuzz::Check(percent >= 0.0f && percent <= 100.0f);
    const std::string text = store->Dump();
    const std::optional<GameServicesStore> again = GameServicesStore::Parse(text);
    quorvel::fuzz::Check(again.has_value());
    quorvel::fuzz::Check(again->Dump() == text);
    quorvel::fuzz::Check(again->bestScores == store->bestScores);
    return 0;
}
