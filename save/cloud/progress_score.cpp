// Progress score and star counts over the catalogued levels.
#include "save/cloud/progress_score.h"

#include <cstdint>

#include "model/catalog/content_catalog.h"
#include "model/config/game_config.h"
#include "model/log/game_log.h"

namespace quorvel {

namespace {

// Calls f(world, level) for every level of every catalogued world, in order.
template <class F>
void ForEachCataloguedLevel(F&& f) {
    // Without a catalogue the function is never called, so every count built on this loop comes
    // out as 0 for the levels. Records of levels outside the catalogue are not visited.
    Ref<ContentCatalog> catalog = ContentCatalog::Instance();
    if (catalog.IsNull()) return;
    for (int w = 0; w < static_cast<int>(catalog->worlds.size()); ++w) {
        int count = static_cast<int>(catalog->worlds[static_cast<std::size_t>(w)].levels.size());
        for (int l = 0; l < count; ++l)
            f(w, l);
    }
}

// Keeps the low 32 bits, so a sum past the int range wraps instead of overflowing: 2147483648
// becomes -2147483648.
int Wrap32(std::int64_t v) {
    return static_cast<int>(static_cast<std::uint32_t>(v));
}

}  // namespace

// The sum is made in 64 bits and wrapped once at the end. Three completed levels, two characters
// and ten plays give 60000 + 14000 + 1100 = 75100. CloudSaveSync compares these values between
// copies, so changing a weight can change which copy wins.
int ProgressScore::Compute(GameData& data) {
    std::int64_t score = static_cast<std::int64_t>(CompletedLevels(data)) * 20000 +
                         static_cast<std::int64_t>(OwnedCharacters(data)) * 7000 +
                         static_cast<std::int64_t>(TotalPlays(data)) * 110;
    return Wrap32(score);
}

int ProgressScore::CompletedLevels(GameData& data) {
    int completed = 0;
    ForEachCataloguedLevel([&](int w, int l) { completed += data.GetLevelRecord(w, l).completed ? 1 : 0; });
    GameLog::Info("progress: completed levels " + std::to_string(completed));
    return completed;
}

int ProgressScore::OwnedCharacters(GameData& data) {
    int owned = static_cast<int>(data.GetOwnedCharacters().size());
    GameLog::Info("progress: owned characters " + std::to_string(owned));
    return owned;
}

int ProgressScore::TotalPlays(GameData& data) {
    std::int64_t plays = 0;
    ForEachCataloguedLevel([&](int w, int l) { plays += data.GetLevelRecord(w, l).playCount; });
    // Daily challenge plays lie outside the level records, so they are added separately and count
    // even without a catalogue.
    plays += data.GetDailyChallenge().playCount;
    GameLog::Info("progress: total plays " + std::to_string(plays));
    return Wrap32(plays);
}

int ProgressScore::TotalStars(GameData& data) {
    int stars = 0;
    ForEachCataloguedLevel([&](int w, int l) { stars += LevelStars(data, w, l); });
    GameLog::Info("progress: total stars " + std::to_string(stars));
    return stars;
}

// Each threshold is tested on its own and reaching it exactly counts: with thresholds 10, 20 and
// 30, a best of 20 earns two stars. Without a config the thresholds keep their default-constructed
// values.
int ProgressScore::LevelStars(GameData& data, int world, int level) {
    int best = data.GetLevelRecord(world, level).bestPickups;
    StarThresholds thresholds;
    if (Ref<GameConfig> config = GameConfig::Instance(); !config.IsNull())
        thresholds = config->starThresholds;
    return (best >= thresholds.first ? 1 : 0) + (best >= thresholds.second ? 1 : 0) +
           (best >= thresholds.third ? 1 : 0);
}

int ProgressScore::LogDailyBestTotal(GameData& data) {
    int v = data.GetDailyChallenge().lastPercent;
    GameLog::Info("progress: daily best " + std::to_string(v));
    return v;
}

int ProgressScore::LogCoins(GameData& data) {
    int v = data.GetPlayerStats().coins;
    GameLog::Info("progress: coins " + std::to_string(v));
    return v;
}

int ProgressScore::LogShopItemCount(GameData& data) {
    int v = static_cast<int>(data.GetShopItems().size());
    GameLog::Info("progress: shop items " + std::to_string(v));
    return v;
}

}  // namespace quorvel
