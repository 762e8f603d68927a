// EffectsPreset: which optional visual effects are on (a kind and seven flags), as the saved
// record stores it and the effects-preset setting hands it out.
#pragma once

#include <cstdint>

namespace quorvel {

struct EffectsPreset {
    // 1 or 2 in the scene's two presets (2 is the "effects on" preset); 0 in a default preset.
    std::int32_t kind = 0;
    // Readers go by number: 1 parallax background, 2 optional decoration, 4 state-swap visual,
    // 5 tile effect, 7 ripple; 3 and 6 are kept for the file but nothing reads them.
    bool flag1 = true;
    bool flag2 = true;
    bool flag3 = true;
    bool flag4 = true;
    bool flag5 = true;
    bool flag6 = true;
    bool flag7 = true;

    EffectsPreset() = default;
    // A copy of the source, or a default preset when there is none.
    explicit EffectsPreset(const EffectsPreset* source) {
        if (source) *this = *source;
    }

    friend bool operator==(const EffectsPreset&, const EffectsPreset&) = default;
};

template <class Archive>
void Describe(Archive& archive, EffectsPreset& preset) {
    archive.Member("kind", preset.kind);
    archive.Member("f1", preset.flag1);
    archive.Member("f2", preset.flag2);
    archive.Member("f3", preset.flag3);
    archive.Member("f4", preset.flag4);
    archive.Member("f5", preset.flag5);
    archive.Member("f6", preset.flag6);
    archive.Member("f7", preset.flag7);
}

}  // namespace quorvel
