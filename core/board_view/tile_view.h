// TileView: the visible form of one non-empty board cell: its colours, pickup, checkpoint flag and the
// short moves (pulse, rise or sink, slide, drop, reveal) that the board parts ask of it.
#pragma once

#include <memory>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/vector.h"
#include "engine/object/component.h"
#include "engine/object/game_object.h"
#include "engine/particles/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/graphic.h"
#include "model/board/board_cell.h"

namespace quorvel {

class AnimatedReveal;
class GameDirector;
class MeshRebuilder;
class StateSwapVisual;

class TileView : public Behaviour {
  public:
    // Palette id of an untinted tile.
    static constexpr int kNeutralPalette = 5;
    static constexpr float kPulseDepth = 4.0f;
    static constexpr float kPulseSeconds = 0.07f;
    static constexpr float kMoveSeconds = 0.12f;
    static constexpr float kDropSeconds = 0.5f;
    static constexpr float kDropDistance = 750.0f;

    // The play's director, handed over by the board view (none in the editor): its mode and its
    // continue snapshot decide which pickups are already taken.
    Ref<GameDirector> director;

    // --- set in the tile prefab --------------------------------------------------------------------
    // Its size follows the board's stacking and the tile's vertical moves.
    Ref<MeshRebuilder> sizableSprite;
    std::vector<Ref<SpriteRenderer>> colourSprites;
    // Take the main colour as start colour, each keeping its own alpha.
    std::vector<Ref<ParticleSystem>> colourParticles;
    std::vector<Ref<SpriteRenderer>> secondarySprites;
    // Clear after set-up, opaque white when an action tile fires.
    Ref<Graphic> overlayGraphic;
    Ref<GameObject> actionObject;
    Ref<Graphic> faceGraphic;
    Ref<GameObject> revealObject;
    // Active exactly when the board tints by height.
    std::vector<Ref<GameObject>> heightTintObjects;
    // Never merged into a stack.
    bool standsAlone = false;
    // Follows the tile-effect flag of the effects preset.
    Ref<Behaviour> effectBehaviour;

    // --- runtime state -----------------------------------------------------------------------------
    // Hidden under the top of its stack (set by the board view).
    bool merged = false;
    // The tile's own copy of its grid cell.
    std::shared_ptr<BoardCell> cell;
    Ref<StateSwapVisual> pickupVisual;
    // While set, a pulse leaves the sprite height alone.
    bool stackMove = false;
    // Local position at the end of Setup; slides are measured from it.
    Vector3 basePosition;
    // The last size given to SetSpriteSize.
    Vector2 spriteSize;
    Ref<StateSwapVisual> collectedPickupVisual;
    Ref<AnimatedReveal> checkpointFlag;

    // Fresh look: pickup, cleared overlays, main colour (height band or neutral), checkpoint flag,
    // tile effect, base position.
    void Setup(bool tintByHeight, int bandHeight);
    // Back to the state of a fresh Setup for a reused board.
    void Respawn(bool tintByHeight, int bandHeight);

    void SetColor(Color color);
    void SetSecondaryColor(Color color);
    void ClearSecondaryColor();
    void SetSpriteSize(float width, float height);

    // Short dip; not on toggle tiles, not while inactive.
    void Pulse();
    // Rises (positive) or sinks over 0.12 s, sprite height included; not while inactive.
    void MoveBy(float offset);
    // Slides to this horizontal offset from the base position over 0.12 s; not while inactive.
    void SlideTo(float offset);
    // Falls away after a random delay of up to maxDelay seconds.
    void DropAway(float maxDelay);
    void RevealAfter(float delay);
    // An action tile fires: overlay opaque, action object shown.
    void Trigger();
    void CollectPickup();
    void MarkCheckpointReached();

    // By cell column, then row. Throws std::invalid_argument for none or an object that is not a tile.
    int CompareTo(const Object* other) const;

  private:
    void SpawnPickup(bool tintByHeight, const std::shared_ptr<CellPickup>& pickup);
    bool IsPickupHiddenInPlay(const CellPickup& pickup) const;
    void SpawnCheckpointFlag();
    float SpriteHeight() const;
    void SetSpriteHeight(float height);

    Coroutine PulseRoutine();
    Coroutine MoveRoutine(float offset);
    Coroutine SlideRoutine(float offset);
    Coroutine DropRoutine(float maxDelay);
    Coroutine RevealRoutine(float delay);
};

}  // namespace quorvel
