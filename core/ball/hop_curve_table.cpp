// HopCurveTable lookup.
#include "core/ball/hop_curve_table.h"

namespace quorvel {

void HopCurveTable::Build() {
    lookup_.clear();
    for (std::size_t i = 0; i < entries.size(); ++i)
        lookup_.emplace(entries[i].kind, i);
    built_ = true;
}

const AnimationCurve* HopCurveTable::Find(MoveKind kind) const {
    if (!built_) {
        for (const HopCurveEntry& entry : entries)
            if (entry.kind == kind) return &entry.curve;
        return nullptr;
    }
    auto it = lookup_.find(kind);
    // Entries changed after the build: an index past the end finds nothing.
    if (it == lookup_.end() || it->second >= entries.size()) return nullptr;
    return &entries[it->second].curve;
}

}  // namespace quorvel
