// Level names: the normalised form and the link encoding.
#include "tools/editor/level_name.h"

namespace quorvel {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

std::optional<std::string> LevelName::Normalise(std::string_view typed) {
    while (!typed.empty() && IsBlank(typed.front()))
        typed.remove_prefix(1);
    while (!typed.empty() && IsBlank(typed.back()))
        typed.remove_suffix(1);
    // The limit applies to the trimmed text, so 64 letters with a space on either side still pass,
    // while a name of only blanks ends up empty and is refused.
    if (typed.empty() || typed.size() > kMaxLength) return std::nullopt;
    std::string name;
    name.reserve(typed.size());
    for (char c : typed) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        // One bad character rejects the whole name instead of being dropped; otherwise "a.b" and
        // "ab" would share a name.
        if (!allowed) return std::nullopt;
        name += c;
    }
    return name;
}

std::string LevelName::PercentEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        // A plain char may be signed; a byte such as 0xC3 would then be negative and index outside
        // kHex. As unsigned it splits into 12 and 3, giving "%C3".
        const auto c = static_cast<unsigned char>(ch);
        const bool unreserved = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

}  // namespace quorvel
