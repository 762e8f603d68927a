// Standard Base64 (A-Z a-z 0-9 + /, '=' padding, no line breaks) for the save files.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

class Base64 {
  public:
    // Bytes in, one line of Base64 out.
    static std::string Encode(std::string_view bytes);
    // Strict: no blanks or line breaks, a length that is a multiple of 4, padding only at the end and
    // the unused bits before it zero. Anything else is none.
    static std::optional<std::string> Decode(std::string_view text);
};

}  // namespace quorvel
