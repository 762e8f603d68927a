// OrdinalFormatter: a number as an ordinal in a language ("21st" in English, "21." in German).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quorvel {

class OrdinalFormatter {
  public:
    // The ordinal notations; a language without one shows the plain number.
    static constexpr const char* kGermanHungarianFormat = "{0}.";
    static constexpr const char* kRussianFormat = "{0}-й";
    static constexpr const char* kPortugueseFormat = "{0}º";

    static std::string Format(std::int64_t number, std::string_view languageCode);
    static std::string Format(int number, std::string_view languageCode) {
        return Format(static_cast<std::int64_t>(number), languageCode);
    }
};

}  // namespace quorvel
