// The characters' sprite sets: one folder per skin ("characters/pip"), one picture per frame the
// character sprite animator shows (rest, blink, two poses, the singing bob of the cycle).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/math/color.h"
#include "fx/character/character_sprite_animator.h"
#include "tools/artgen/art_set.h"

namespace quorvel::artgen {

inline constexpr int kCharacterSize = 64;
inline constexpr int kCharacterFrames = CharacterSpriteAnimator::kSkinFrameCount;
// A skin's frames load sorted by path: single digits keep "frame_10" from sorting before "frame_2".
static_assert(kCharacterFrames <= 10);

// Skin folder names under characters/ ("pip" for "characters/pip").
const std::vector<std::string>& CharacterSkins();
// The body colour of a skin (magenta for one without art); the middle of every frame shows it.
Color CharacterColour(std::string_view skin);
// "characters/<skin>/frame_<frame>".
std::string CharacterFramePath(std::string_view skin, int frame);

// Appends every frame of every skin.
void AddCharacterArt(std::vector<SpriteArt>& list);

}  // namespace quorvel::artgen
