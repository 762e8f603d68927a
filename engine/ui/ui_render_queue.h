// UiRenderQueue: what the canvases show this frame, in the order to draw it (canvases by sort order,
// each tree parents before children, siblings in order), with each element's corners on screen, its
// colour under its canvas groups and tint, and the clip of the masks above it. The window backend draws
// this list; tests and the benchmark read it.
#pragma once

#include <array>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/vector.h"
#include "engine/render/rect.h"

namespace quorvel {

class Canvas;
class Graphic;

struct UiDraw {
    enum class Kind { Image, RawImage, Text };
    Kind kind = Kind::Image;
    const Graphic* graphic = nullptr;  // valid for the frame it was listed in
    // Screen pixels from the lower-left: lower-left, upper-left, upper-right, lower-right.
    std::array<Vector3, 4> corners;
    Rect rect;  // the element's own rectangle in canvas units (relative to its pivot)
    Color color;
    bool clipped = false;
    Rect clip;                 // screen pixels, when clipped
    float canvasScale = 1.0f;  // screen pixels per canvas unit
    float referencePixelsPerUnit = 100.0f;
    int canvas = 0;  // index in draw order
};

class UiRenderQueue {
  public:
    // Every active root canvas, in order, into a list kept by the caller (cleared first), so that a frame
    // need not allocate. Lay the canvases out first (Canvas::ForceUpdateCanvases).
    static void Collect(std::vector<UiDraw>& out);
    static std::vector<UiDraw> Collect();
};

}  // namespace quorvel
