// The names levels are saved, loaded and played under: one normalised form (lower-case ASCII letters,
// digits, '_' and '-'), so a level saved as "MyLevel" is found again on a case-sensitive file system,
// and nothing that could name a path. And the percent-encoding of a name inside a link.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

class LevelName {
  public:
    static constexpr std::size_t kMaxLength = 64;

    // The typed name with blanks trimmed from both ends and letters lower-cased; none when it is empty,
    // longer than kMaxLength or holds anything outside the set (separators, dots, spaces, non-ASCII).
    static std::optional<std::string> Normalise(std::string_view typed);
    // Every byte outside the unreserved set (letters, digits, '-', '.', '_', '~') as %XX.
    static std::string PercentEncode(std::string_view text);
};

}  // namespace quorvel
