// The text of a data table among the resources, for the components that load one (configuration,
// catalogue, sound bank, chunk library): a read that fails is logged, and a missing table is a warning.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

// None when the resource is missing or cannot be read as text; `missing` is the warning then.
std::optional<std::string> LoadTableText(std::string_view path, const std::string& missing);

}  // namespace quorvel
