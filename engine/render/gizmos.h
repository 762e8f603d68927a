// Gizmos: debug lines (paths, bounds) recorded for tests and tools. The window does not draw them. Main
// thread only; the record keeps the latest kMaxLines lines and counts the ones it had to drop.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/vector.h"

namespace quorvel {

class Gizmos {
  public:
    static constexpr std::size_t kMaxLines = 65536;

    struct Line {
        Vector3 from;
        Vector3 to;
        Color color;
    };

    // The colour of the lines drawn next; it stays set until changed.
    static Color color();
    static void SetColor(Color color);
    static void DrawLine(Vector3 from, Vector3 to);

    // Oldest first.
    static const std::vector<Line>& lines();
    static std::size_t droppedLines();
    // Forgets the lines and the dropped count; the colour goes back to white.
    static void Clear();
};

}  // namespace quorvel
