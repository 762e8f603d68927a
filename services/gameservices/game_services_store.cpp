// GameServicesStore: JSON in, JSON out.
#include "services/gameservices/game_services_store.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace quorvel {

std::optional<GameServicesStore> GameServicesStore::Parse(std::string_view text) {
    const nlohmann::json root = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    // A syntax error gives a discarded value instead of an exception, and that is no object
    // either, so broken text and valid JSON such as [1] leave by this same return. Past it, a
    // missing or wrong-kind section only leaves its own map empty.
    if (!root.is_object()) return std::nullopt;
    GameServicesStore store;
    if (const auto a = root.find("achievements"); a != root.end() && a->is_object())
        for (const auto& [key, value] : a->items())
            if (value.is_number() && std::isfinite(value.get<double>()))
                store.achievements[key] = static_cast<float>(std::clamp(value.get<double>(), 0.0, 100.0));
    // Scores must be whole numbers that fit the signed type. An unsigned 9223372036854775808 is
    // skipped, since converting it would turn a huge score into a negative one; 12.5 is skipped as
    // well.
    if (const auto l = root.find("leaderboards"); l != root.end() && l->is_object())
        for (const auto& [key, value] : l->items())
            if (value.is_number_integer() && !(value.is_number_unsigned() && value.get<std::uint64_t>() > INT64_MAX))
                store.bestScores[key] = value.get<std::int64_t>();
    return store;
}

std::string GameServicesStore::Dump() const {
    nlohmann::json root;
    root["achievements"] = nlohmann::json::object();
    // 33.33333 goes out as 33.33.
    for (const auto& [key, percent] : achievements)
        root["achievements"][key] = std::round(static_cast<double>(percent) * 100.0) / 100.0;
    root["leaderboards"] = nlohmann::json::object();
    for (const auto& [key, best] : bestScores)
        root["leaderboards"][key] = best;
    // Keys come from outside text: what is not UTF-8 is replaced rather than thrown on.
    return root.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace quorvel
