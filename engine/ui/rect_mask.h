// RectMask2D: clips what lies below it to its rectangle, on screen and for the pointer (its own graphic
// is not clipped). Scroll views put one on their viewport.
#pragma once

#include "engine/object/component.h"

namespace quorvel {

class RectMask2D : public Behaviour {};

}  // namespace quorvel
