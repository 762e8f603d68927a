// HopCurveTable: the ball's hop-height curve per move kind and its squash curve, content of the ball
// prefab.
#pragma once

#include <cstddef>
#include <map>
#include <vector>

#include "engine/math/animation_curve.h"
#include "engine/object/component.h"
#include "model/board/move_kind.h"

namespace quorvel {

struct HopCurveEntry {
    MoveKind kind = MoveKind::Hop;
    AnimationCurve curve;
};

class HopCurveTable : public Behaviour {
  public:
    std::vector<HopCurveEntry> entries;
    AnimationCurve squashCurve;

    // The curve of that kind, or none. Before Awake the entries are searched directly.
    const AnimationCurve* Find(MoveKind kind) const;

    // Builds the lookup; the first entry of a kind wins. Awake runs it.
    void Build();

  protected:
    void Awake() override { Build(); }

  private:
    std::map<MoveKind, std::size_t> lookup_;  // kind -> index into entries
    bool built_ = false;
};

}  // namespace quorvel
