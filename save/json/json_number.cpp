// Number and boolean texts of JSON value nodes, in one fixed format whatever the device's locale.
#include "save/json/json_number.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace quorvel::json_text {
namespace {

// Fixed ASCII set, independent of the locale: the space plus the run from tab to carriage return,
// which also takes in line feed, vertical tab and form feed.
bool IsAsciiSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Narrows the view without copying, so the result points into the caller's text. An input of
// nothing but spaces ends as an empty view, which the number readers then refuse.
std::string_view TrimAsciiSpace(std::string_view s) {
    while (!s.empty() && IsAsciiSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsAsciiSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

// UTF-8 forms of the non-ASCII space characters (next line, no-break space, ogham space, the
// U+2000 block, line and paragraph separators, narrow no-break, medium mathematical, ideographic).
constexpr std::array<std::string_view, 19> kUnicodeSpaces = {
    "\xC2\x85",     "\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81",
    "\xE2\x80\x82", "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86",
    "\xE2\x80\x87", "\xE2\x80\x88", "\xE2\x80\x89", "\xE2\x80\x8A", "\xE2\x80\xA8",
    "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80",
};

// Returns the byte length of the space at the front, or 0 when there is none, so the caller can
// use the result both as loop condition and as step. An ideographic space gives 3, a tab gives 1.
std::size_t LeadingSpace(std::string_view s) {
    if (s.empty()) return 0;
    if (IsAsciiSpace(s.front())) return 1;
    // Every table entry starts with a byte of 0x80 or more, so plain ASCII text leaves here
    // without searching the table.
    if (static_cast<unsigned char>(s.front()) < 0x80) return 0;
    for (std::string_view sp : kUnicodeSpaces) {
        if (s.starts_with(sp)) return sp.size();
    }
    return 0;
}

// Mirror of LeadingSpace for the end of the text. Each table entry holds a whole character
// including its lead byte, so in well-formed UTF-8 a match cannot begin in the middle of another
// character.
std::size_t TrailingSpace(std::string_view s) {
    if (s.empty()) return 0;
    if (IsAsciiSpace(s.back())) return 1;
    if (static_cast<unsigned char>(s.back()) < 0x80) return 0;
    for (std::string_view sp : kUnicodeSpaces) {
        if (s.ends_with(sp)) return sp.size();
    }
    return 0;
}

// Folds only A to Z. Other bytes, UTF-8 sequences included, must match exactly, and the locale
// plays no part.
bool EqualsIgnoreAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// Shared body of ReadFloat and ReadDouble. It strips the sign, tries the named values, checks the
// shape by hand, and only then lets from_chars convert. When it returns false, out is left as it
// was.
template <typename T>
bool ReadFloating(std::string_view text, T& out) {
    std::string_view s = TrimAsciiSpace(text);
    bool negative = false;
    bool signed_text = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        signed_text = true;
        // The sign is taken off here and applied at the end, because from_chars accepts no plus
        // sign.
        s.remove_prefix(1);
    }
    if (s.empty()) return false;
    if (EqualsIgnoreAsciiCase(s, "infinity")) {
        out = negative ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
        return true;
    }
    // NaN is taken only without a sign, whereas infinity may carry one.
    if (!signed_text && EqualsIgnoreAsciiCase(s, "nan")) {
        out = std::numeric_limits<T>::quiet_NaN();
        return true;
    }

    // Check the shape ourselves: from_chars also takes forms we do not (inf, nan(...)), and it
    // knows no group separators. The magnitude of the leading digit tells overflow from underflow.
    std::size_t i = 0;
    int int_digits = 0;
    int frac_digits = 0;
    bool has_groups = false;
    long long lead = 0;  // decimal position of the first non-zero digit, 1 = units
    bool seen_nonzero = false;
    for (; i < s.size(); ++i) {
        char c = s[i];
        if (IsDigit(c)) {
            ++int_digits;
            if (c != '0' && !seen_nonzero) seen_nonzero = true;
            // Counts the integer digits from the first non-zero one on, so 0123 gives 3; commas do
            // not count.
            if (seen_nonzero) ++lead;
        } else if (c == ',' && int_digits > 0) {
            has_groups = true;
        } else {
            break;
        }
    }
    if (i < s.size() && s[i] == '.') {
        for (++i; i < s.size() && IsDigit(s[i]); ++i) {
            ++frac_digits;
            // With no non-zero digit so far, each zero after the point moves the position down:
            // 0.001 ends with lead at -2, which stands for ten to the power -3.
            if (!seen_nonzero) {
                if (s[i] != '0')
                    seen_nonzero = true;
                else
                    --lead;
            }
        }
    }
    // Either side of the point may be empty, so 5. and .5 pass, but a lone point does not.
    if (int_digits + frac_digits == 0) return false;
    long long exponent = 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        bool exp_negative = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
            exp_negative = s[i] == '-';
            ++i;
        }
        int exp_digits = 0;
        for (; i < s.size() && IsDigit(s[i]); ++i, ++exp_digits) {
            // Stops growing once it reaches a billion, so a long exponent cannot overflow; the
            // remaining digits are still consumed and the sign of lead + exponent stays
            // meaningful.
            if (exponent < 1'000'000'000) exponent = exponent * 10 + (s[i] - '0');
        }
        if (exp_digits == 0) return false;
        if (exp_negative) exponent = -exponent;
    }
    // Anything left over after the number makes the whole text invalid.
    if (i != s.size()) return false;

    std::string cleaned;
    std::string_view number = s;
    if (has_groups) {
        cleaned.reserve(s.size());
        for (char c : s) {
            if (c != ',') cleaned.push_back(c);
        }
        // The view now points into cleaned, which is declared outside this block so that it
        // outlives the conversion.
        number = cleaned;
    }
    T value{};
    auto [ptr, ec] =
        std::from_chars(number.data(), number.data() + number.size(), value, std::chars_format::general);
    if (ec == std::errc::result_out_of_range) {
        // from_chars reports both overflow and underflow with this one code and leaves value
        // untouched. For 1e400 the sum is 1 + 400, so infinity; for 1e-400 it is 1 - 400, so zero.
        value = (lead + exponent > 0) ? std::numeric_limits<T>::infinity() : T{0};
    } else if (ec != std::errc{} || ptr != number.data() + number.size()) {
        return false;
    }
    out = negative ? -value : value;
    return true;
}

// Shortest digits that read back to the same value; plain notation for ordinary magnitudes,
// exponent notation (1e+20, 1e-05) for very large and very small ones.
template <typename T>
std::string FormatFloating(T value, int max_plain_exponent) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    char buf[400];
    auto [sci_end, sci_ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    (void)sci_ec;  // the buffer holds any double
    std::string_view sci(buf, static_cast<std::size_t>(sci_end - buf));
    // Infinity and NaN have returned already, so the scientific text is sure to contain an e.
    const char* exp_text = sci.data() + sci.find('e') + 1;
    if (*exp_text == '+') ++exp_text;  // from_chars takes no plus sign
    int exponent = 0;
    std::from_chars(exp_text, sci.data() + sci.size(), exponent);
    // With a limit of 7, 1234567 has exponent 6 and stays plain, while 10000000 has exponent 7 and
    // becomes 1e+07.
    if (value == 0 || (exponent >= -5 && exponent < max_plain_exponent)) {
        // This overwrites the buffer that sci views, so the exponent has to be read before and sci
        // must not be used after.
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
        (void)ec;
        return std::string(buf, end);
    }
    return std::string(sci);
}

}  // namespace

std::string_view TrimWhiteSpace(std::string_view text) {
    while (std::size_t n = LeadingSpace(text))
        text.remove_prefix(n);
    while (std::size_t n = TrailingSpace(text))
        text.remove_suffix(n);
    return text;
}

// Gathers the digits as an unsigned 64-bit magnitude and applies the sign last. On failure out
// keeps its old value.
bool ReadInt32(std::string_view text, std::int32_t& out) {
    std::string_view s = TrimAsciiSpace(text);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) return false;
    constexpr std::uint64_t kLimit = std::uint64_t{1} << 31;
    std::uint64_t magnitude = 0;
    for (char c : s) {
        if (!IsDigit(c)) return false;
        magnitude = magnitude * 10 + static_cast<std::uint64_t>(c - '0');
        // Checking after each digit keeps the magnitude at 2^31 or less before the next
        // multiplication, so no length of input can overflow it.
        if (magnitude > kLimit) return false;
    }
    // 2147483648 fits only with a minus sign.
    if (!negative && magnitude == kLimit) return false;
    // Negated in 64 bits, since positive 2^31 has no 32-bit signed form.
    out = negative ? static_cast<std::int32_t>(-static_cast<std::int64_t>(magnitude))
                   : static_cast<std::int32_t>(magnitude);
    return true;
}

bool ReadFloat(std::string_view text, float& out) {
    return ReadFloating(text, out);
}
bool ReadDouble(std::string_view text, double& out) {
    return ReadFloating(text, out);
}

bool ReadBool(std::string_view text, bool& out) {
    // Booleans allow Unicode spaces around them; the number readers strip ASCII ones only.
    std::string_view s = TrimWhiteSpace(text);
    if (EqualsIgnoreAsciiCase(s, "true")) {
        out = true;
        return true;
    }
    if (EqualsIgnoreAsciiCase(s, "false")) {
        out = false;
        return true;
    }
    return false;
}

std::string FormatInt32(std::int32_t value) {
    // The longest result, -2147483648, takes 11 characters.
    char buf[16];
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value);
    (void)ec;
    return std::string(buf, ptr);
}

std::string FormatFloat(float value) {
    return FormatFloating(value, 7);
}
std::string FormatDouble(double value) {
    return FormatFloating(value, 15);
}
std::string FormatBool(bool value) {
    return value ? "true" : "false";
}

}  // namespace quorvel::json_text
