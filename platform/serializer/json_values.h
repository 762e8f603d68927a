// Range-checked reads of JSON values for the data tables the game loads, and member paths for warnings.
#pragma once

#include <climits>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace quorvel::json_values {

// An int when the value is an integer that fits; none for anything else.
inline std::optional<int> AsInt(const nlohmann::json& j) {
    if (j.is_number_unsigned()) {
        const auto v = j.get<nlohmann::json::number_unsigned_t>();
        if (v > static_cast<nlohmann::json::number_unsigned_t>(INT_MAX)) return std::nullopt;
        return static_cast<int>(v);
    }
    if (j.is_number_integer()) {
        const auto v = j.get<nlohmann::json::number_integer_t>();
        if (v < INT_MIN || v > INT_MAX) return std::nullopt;
        return static_cast<int>(v);
    }
    return std::nullopt;
}

// A finite float in range; none for anything else.
inline std::optional<float> AsFloat(const nlohmann::json& j) {
    if (!j.is_number()) return std::nullopt;
    const double d = j.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > 3.0e38) return std::nullopt;
    return static_cast<float>(d);
}

// "parent.key", or "key" at the top.
inline std::string Join(std::string_view parent, std::string_view key) {
    std::string path(parent);
    if (!path.empty()) path += '.';
    path += key;
    return path;
}

}  // namespace quorvel::json_values
