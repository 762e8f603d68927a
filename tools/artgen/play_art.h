// The play scene's own pictures: the play button, the lives badge, the tap flash, the star bar and the
// results' route icons.
#pragma once

#include <vector>

#include "tools/artgen/art_set.h"

namespace quorvel::artgen {

// Appends "ui/play/..." and the route icons "ui/icons/next", "retry", "menu", "video", "flag".
void AddPlayArt(std::vector<SpriteArt>& list);

}  // namespace quorvel::artgen
