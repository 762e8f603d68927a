// The gizmo line record.
#include "engine/render/gizmos.h"

namespace quorvel {

namespace {

struct Record {
    Color color = Color::white();
    std::vector<Gizmos::Line> lines;
    std::size_t dropped = 0;
};

Record& State() {
    static Record record;
    return record;
}

}  // namespace

Color Gizmos::color() {
    return State().color;
}

void Gizmos::SetColor(Color color) {
    State().color = color;
}

void Gizmos::DrawLine(Vector3 from, Vector3 to) {
    Record& r = State();
    if (r.lines.size() >= kMaxLines) {
        // Drop the older half at once, so a long run of drawing does not shift the list every line.
        const std::size_t keep = kMaxLines / 2;
        r.dropped += r.lines.size() - keep;
        r.lines.erase(r.lines.begin(), r.lines.end() - static_cast<std::ptrdiff_t>(keep));
    }
    r.lines.push_back({from, to, r.color});
}

const std::vector<Gizmos::Line>& Gizmos::lines() {
    return State().lines;
}

std::size_t Gizmos::droppedLines() {
    return State().dropped;
}

void Gizmos::Clear() {
    State() = Record{};
}

}  // namespace quorvel
