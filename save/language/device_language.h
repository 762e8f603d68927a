// DeviceLanguage: the device's preferred language, and which variant of a language family it names.
#pragma once

#include <optional>
#include <string>

namespace quorvel {

class DeviceLanguage {
  public:
    // Category 1 and 2 tell the two written variants of one language apart; 0 is neither.
    static constexpr int kNoVariant = 0;
    static constexpr int kFirstVariant = 1;
    static constexpr int kSecondVariant = 2;

    // The first entry of the device's preferred languages; none when the device gives none.
    static std::optional<std::string> GetPreferred();
    static int GetCategory();
    // The category of a given tag (the rule behind GetCategory).
    static int CategoryOf(const std::string& tag);
};

}  // namespace quorvel
