// CellEffectSpawner: when the ball collects a pickup, a number label pops up over the pickup's cell
// showing how many pickups this play has collected; a count equal to a star threshold shows in a
// second colour. Each label is a child of the spawner and goes 1.5 s after it appeared.
#pragma once

#include <memory>
#include <optional>

#include "engine/coroutine/coroutine.h"
#include "engine/math/vector.h"
#include "engine/object/component.h"
#include "engine/object/event.h"
#include "engine/scene/prefab.h"
#include "model/board/grid_point.h"

namespace quorvel {

class BoardCell;
class CellGraphicLabel;

// What the spawner needs of board play: the director provides it (board play sits above the effects).
class CellEffectSource {
  public:
    virtual ~CellEffectSource() = default;
    // Raised with the cell whose pickup the ball has just collected.
    virtual Event<const std::shared_ptr<BoardCell>&>& PickupCollectedEvent() = 0;
    // Pickups collected so far in this play session.
    virtual int CollectedPickupCount() const = 0;
    // World position of the tile view at the cell; none when the board view has no tile there.
    virtual std::optional<Vector3> TileWorldPosition(GridPoint cell) const = 0;
};

class CellEffectSpawner : public Behaviour {
  public:
    static constexpr int kCountColour = 12;
    static constexpr int kThresholdColour = 13;
    static constexpr float kLabelSeconds = 1.5f;

    // The label made for each collected pickup: its root carries a CellGraphicLabel.
    Ref<Prefab> labelPrefab;

    // Adds the spawner's pickup handler to the source's event (once; a second call does nothing). The
    // handler drops itself when the spawner is destroyed.
    void Subscribe(const std::shared_ptr<CellEffectSource>& source);
    // One label for a count at a position (the tile's world position, used as the local position
    // within the spawner): placed over the cell's centre, coloured, and destroyed after its time. None
    // (with a logged error) without a label prefab.
    Ref<CellGraphicLabel> Spawn(int count, Vector3 position);

  private:
    void OnPickupCollected(const std::shared_ptr<BoardCell>& cell);
    // Waits two frames, so the count read includes the pickup, then spawns over the cell's tile.
    Coroutine LabelSequence(std::shared_ptr<BoardCell> cell);

    std::weak_ptr<CellEffectSource> source_;
};

}  // namespace quorvel
