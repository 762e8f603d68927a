// RunSettingsPanel: the developer panel that composes a run record by hand (seed, target length, pickup
// maximum and the three pool weights), keeps its entries in the player preferences and opens the play
// scene with the record. This is the panel's state and actions; its text fields and sliders bind to
// the public fields when the developer screens come.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "engine/object/component.h"

namespace quorvel {

class RunSettingsPanel : public Behaviour {
  public:
    static constexpr std::string_view kSeedKey = "run_settings.seed";
    static constexpr std::string_view kLengthKey = "run_settings.length";
    static constexpr std::string_view kPickupsKey = "run_settings.pickups";
    static constexpr std::array<std::string_view, 3> kWeightKeys = {
        "run_settings.weight_a", "run_settings.weight_b", "run_settings.weight_c"};
    static constexpr std::string_view kDefaultSeed = "1";
    static constexpr std::string_view kDefaultLength = "60";
    static constexpr std::string_view kDefaultPickups = "10";
    static constexpr float kDefaultWeight = 1.0f;
    // The developer run's difficulty.
    static constexpr int kDifficulty = 2;

    // The three text inputs.
    std::string seedText;
    std::string lengthText;
    std::string pickupsText;
    // The three sliders, their share labels and the shares last computed.
    std::array<float, 3> sliders{kDefaultWeight, kDefaultWeight, kDefaultWeight};
    std::array<std::string, 3> shareLabels;
    std::array<float, 3> shares{};

    // Shares, then the texts and sliders from the player preferences (run on start).
    void Restore();
    // share k = slider k / the sum of the sliders; each label shows its share with two decimals.
    void UpdateShares();
    void OnSliderChanged() { UpdateShares(); }
    // Stores the six entries, then parses the texts; a text that is not a decimal integer logs an error
    // and opens nothing (false). Otherwise opens the play scene with the run record, the load held
    // back until the developer scene activates it.
    bool StartRun();

  protected:
    void Start() override { Restore(); }
};

}  // namespace quorvel
