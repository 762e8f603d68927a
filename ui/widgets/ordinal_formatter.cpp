// OrdinalFormatter: the English suffix rule and the one-pattern notations of the other languages.
#include "ui/widgets/ordinal_formatter.h"

#include "platform/localisation/language_manager.h"

namespace quorvel {

// Codes are matched exactly, so "en-US" gets the plain number, as does a negative number in
// English.
std::string OrdinalFormatter::Format(std::int64_t n, std::string_view code) {
    const std::string plain = std::to_string(n);
    if (code == "en") {
        if (n < 0) return plain;
        const std::int64_t lastTwo = n % 100;
        const std::int64_t last = n % 10;
        // The teens must be tested before the last digit: 112 ends in 2 but has 12 as its last two
        // digits and gives "112th", while 22 goes on to "22nd".
        if (lastTwo >= 11 && lastTwo <= 13) return plain + "th";
        if (last == 1) return plain + "st";
        if (last == 2) return plain + "nd";
        if (last == 3) return plain + "rd";
        return plain + "th";
    }
    if (code == "de" || code == "hu") return FormatText(kGermanHungarianFormat, {plain});
    if (code == "ru") return FormatText(kRussianFormat, {plain});
    if (code == "pt") return FormatText(kPortugueseFormat, {plain});
    return plain;
}

}  // namespace quorvel
