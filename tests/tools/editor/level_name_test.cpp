// Level names: the one normalised form, and what is refused.
#include "tools/editor/level_name.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace quorvel {
namespace {

// Runs LevelName::Normalise over a table of typed names, each paired with its one accepted
// spelling or with nullopt for a refusal.
TEST(LevelName, NamesAreTrimmedAndLowerCasedAndAnythingPathLikeIsRefused) {
    struct Case {
        std::string typed;
        std::optional<std::string> normalised;
    };
    // A name of 64 characters passes and one of 65 is refused. The NUL row gives its length, 8,
    // because a plain literal would end at the NUL and leave just "nul".
    const Case cases[] = {
        {"MyLevel", "mylevel"},
        {"  world_2-b \t", "world_2-b"},
        {std::string(64, 'A'), std::string(64, 'a')},
        {std::string(65, 'a'), std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"..", std::nullopt},
        {"../levels", std::nullopt},
        {"a/b", std::nullopt},
        {"a\\b", std::nullopt},
        {"C:x", std::nullopt},
        {"two words", std::nullopt},
        {"name.txt", std::nullopt},
        {std::string("nul\0byte", 8), std::nullopt},
        {"caf\xC3\xA9", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(LevelName::Normalise(c.typed), c.normalised);
    }
}

}  // namespace
}  // namespace quorvel
