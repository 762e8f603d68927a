// The menu's own pictures: the level button, its lock, the paging arrows, the title emblem in two
// variants and the home screen's round icons.
#pragma once

#include <vector>

#include "tools/artgen/art_set.h"

namespace quorvel::artgen {

// Appends "menu/..." sprites.
void AddMenuArt(std::vector<SpriteArt>& list);

}  // namespace quorvel::artgen
