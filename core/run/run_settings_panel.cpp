// RunSettingsPanel: restoring and storing the entries, the shares and the run start.
#include "core/run/run_settings_panel.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>

#include "engine/io/player_prefs.h"
#include "model/level/level_codec.h"
#include "model/log/game_log.h"
#include "model/modes/play_modes.h"
#include "ui/framework/scene_loader.h"

namespace quorvel {

namespace {

constexpr int kPlaySceneIndex = 3;

// A share isn't finite when all sliders are at 0, since 0 / 0 is NaN; the label is then a dash.
// One third reads "0.33".
std::string ShareText(float share) {
    if (!std::isfinite(share)) return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(share));
    return text;
}

}  // namespace

void RunSettingsPanel::Restore() {
    UpdateShares();
    // The entries are kept as text, so what was typed comes back exactly, even when it isn't a
    // number.
    seedText = PlayerPrefs::GetString(kSeedKey, kDefaultSeed);
    lengthText = PlayerPrefs::GetString(kLengthKey, kDefaultLength);
    pickupsText = PlayerPrefs::GetString(kPickupsKey, kDefaultPickups);
    // Sliders, keys, shares and labels go by the same index: 0, 1 and 2 stand for weights a, b and
    // c.
    for (std::size_t k = 0; k < sliders.size(); ++k)
        sliders[k] = PlayerPrefs::GetFloat(kWeightKeys[k], kDefaultWeight);
}

// Sliders at 1, 1 and 2 give shares of 0.25, 0.25 and 0.50. A sum of 0 isn't stopped here;
// ShareText deals with the result.
void RunSettingsPanel::UpdateShares() {
    const float sum = sliders[0] + sliders[1] + sliders[2];
    for (std::size_t k = 0; k < sliders.size(); ++k) {
        shares[k] = sliders[k] / sum;
        shareLabels[k] = ShareText(shares[k]);
    }
}

bool RunSettingsPanel::StartRun() {
    // Stored before the texts are parsed, so an entry that is then refused is still there to be
    // corrected next time.
    PlayerPrefs::SetString(kSeedKey, seedText);
    PlayerPrefs::SetString(kLengthKey, lengthText);
    PlayerPrefs::SetString(kPickupsKey, pickupsText);
    for (std::size_t k = 0; k < sliders.size(); ++k)
        PlayerPrefs::SetFloat(kWeightKeys[k], sliders[k]);
    // The preferences are written only on request: without this the entries die with the process.
    PlayerPrefs::Save();

    // All three are parsed before the test, so a single message can show every entry.
    const std::optional<std::int32_t> seed = LevelCodec::ParseInt(seedText);
    const std::optional<std::int32_t> length = LevelCodec::ParseInt(lengthText);
    const std::optional<std::int32_t> pickups = LevelCodec::ParseInt(pickupsText);
    if (!seed || !length || !pickups) {
        GameLog::Error("run settings: seed '" + seedText + "', length '" + lengthText + "' and pickups '" +
                       pickupsText + "' must be decimal integers; no run is started");
        return false;
    }
    auto table = std::make_shared<ScreenArgs>();
    // The record carries the shares, not the raw slider values. ChoosePool divides by their sum
    // again, so they need not add up to exactly 1.
    table->Set(ArgKeys::kRunParams,
               RunParams(*seed, shares[0], shares[1], shares[2], *length, *pickups, kDifficulty));
    SceneLoader::LoadScene(kPlaySceneIndex, true, table, true);
    return true;
}

}  // namespace quorvel
