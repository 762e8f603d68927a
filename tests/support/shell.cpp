// Shell: popen and read the whole output.
#include "tests/support/shell.h"

#include <cstdio>

namespace quorvel::testing {

// Runs the command through the system shell and gathers its output in pieces of up to 255
// characters; a non-zero exit status gives none, even if something was printed.
std::optional<std::string> Shell(const std::string& command) {
    std::FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
    if (!pipe) return std::nullopt;
    std::string out;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe))
        out += buffer;
    if (::pclose(pipe) != 0) return std::nullopt;
    while (!out.empty() && (out.back() == '\n' || out.back() == ' '))
        out.pop_back();
    return out;
}

}  // namespace quorvel::testing
