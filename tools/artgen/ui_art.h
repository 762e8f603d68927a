// The UI's own pictures: nine-sliced buttons, panels and dialogs (white, so that their images tint them)
// and the icons the dialogs and controls show.
#pragma once

#include <vector>

#include "tools/artgen/art_set.h"

namespace quorvel::artgen {

// Pixels per unit of UI art: one picture pixel per canvas unit at the canvases' reference.
inline constexpr float kUiPixelsPerUnit = 100.0f;

// Appends the UI sprites ("ui/button", "ui/panel", "ui/dialog", "ui/icons/...").
void AddUiArt(std::vector<SpriteArt>& list);

}  // namespace quorvel::artgen
