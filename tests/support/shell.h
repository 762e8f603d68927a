// Running an outside program from a test (sox, for example) and reading what it printed.
#pragma once

#include <optional>
#include <string>

namespace quorvel::testing {

// The command's output without trailing blanks and newlines, or none when it could not run or failed.
// Its error output is discarded.
std::optional<std::string> Shell(const std::string& command);

}  // namespace quorvel::testing
