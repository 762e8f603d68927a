// TileView: set-up and respawn, colours, pickup and checkpoint visuals, and the tile's short routines.
#include "core/board_view/tile_view.h"

#include <algorithm>
#include <stdexcept>

#include "core/director/game_director.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/math/mathf.h"
#include "engine/random/random.h"
#include "engine/scene/prefab.h"
#include "fx/effects/animated_reveal.h"
#include "fx/effects/mesh_rebuilder.h"
#include "model/board/score_tiers.h"
#include "model/catalog/content_catalog.h"
#include "model/log/game_log.h"
#include "save/effects_preset/effects_preset_setting.h"
#include "save/facade/progress_facade.h"
#include "ui/framework/state_swap_visual.h"

namespace quorvel {

namespace {

Color PaletteColor(int paletteId) {
    Ref<ContentCatalog> catalog = ContentCatalog::Instance();
    // Same sign of missing content as an unknown palette id.
    return catalog ? catalog->GetColor(paletteId) : Color::magenta();
}

Color WithAlpha(Color color, float alpha) {
    color.a = alpha;
    return color;
}

Vector3 Up(float dy) {
    return Vector3(0.0f, dy, 0.0f);
}

}  // namespace

// --- set-up --------------------------------------------------------------------------------------

void TileView::Setup(bool tintByHeight, int bandHeight) {
    // Setup runs for a new tile and again from Respawn, so it puts each visual into its start
    // state instead of assuming it. The pickup code below it relies on the cell having been
    // checked here.
    if (cell && cell->pickup) SpawnPickup(tintByHeight, cell->pickup);

    // These lines undo what Trigger and RevealRoutine leave behind: the action object shown, the
    // reveal object shown and the face faded to zero alpha.
    if (actionObject) actionObject->SetActive(false);
    if (revealObject) revealObject->SetActive(false);
    if (overlayGraphic) overlayGraphic->SetColor(Color::clear());
    if (faceGraphic) faceGraphic->SetColor(WithAlpha(faceGraphic->color(), 1.0f));
    ClearSecondaryColor();

    // A tile without a cell is coloured as if it stood in row 0.
    const int row = cell ? cell->position.y : 0;
    SetColor(PaletteColor(tintByHeight ? ScoreTiers::PaletteTier(row, bandHeight) : kNeutralPalette));

    for (const Ref<GameObject>& object : heightTintObjects)
        if (object) object->SetActive(tintByHeight);

    if (overlayGraphic) overlayGraphic->SetColor(Color(1.0f, 1.0f, 1.0f, 0.0f));

    // Without a catalog the flag is skipped here, before SpawnCheckpointFlag would log a missing
    // prefab.
    if (cell && cell->value == CellValue::CheckpointBlock && ContentCatalog::Instance())
        SpawnCheckpointFlag();

    if (effectBehaviour) {
        if (Ref<EffectsPresetSetting> setting = EffectsPresetSetting::Instance()) {
            // Without a setting or a current preset, the behaviour keeps the enabled state it
            // already has.
            if (std::shared_ptr<EffectsPreset> preset = setting->Current())
                effectBehaviour->SetEnabled(preset->flag5);
        }
    }

    // SlideRoutine and Respawn measure from this position. Setup must therefore run while the tile
    // is at its home place, or a slid or dropped position would become the new base.
    basePosition = transform().localPosition();
}

bool TileView::IsPickupHiddenInPlay(const CellPickup& pickup) const {
    // Needs a cell; Setup reaches this only after checking for one.
    const GridPoint position = cell->position;
    // Only kind 1 consults the saved progress: by world, level and position when there are level
    // parameters, otherwise by position alone in run mode. Without a director nothing is hidden.
    if (pickup.kind == 1 && director) {
        Ref<ProgressFacade> facade = ProgressFacade::Instance();
        if (!facade.IsNull()) {
            if (const auto& level = director->GetLevelParams()) {
                if (facade->IsLevelPickupCollected(level->world, level->level, position)) return true;
            } else if (director->IsRunMode() && facade->IsDailyPickupCollected(position)) {
                return true;
            }
        }
    }
    // Continuing from a checkpoint: what was collected before it stays collected, whatever the kind.
    if (director) {
        if (const SessionSnapshot* snapshot = director->GetContinueState()) {
            const auto& taken = snapshot->scorePickups;
            // Collected pickups are matched by grid position alone.
            if (std::find(taken.begin(), taken.end(), position) != taken.end()) return true;
        }
    }
    return false;
}

void TileView::SpawnPickup(bool tintByHeight, const std::shared_ptr<CellPickup>& pickup) {
    // The editor's board (tinted by height) shows every pickup.
    if (!tintByHeight && IsPickupHiddenInPlay(*pickup)) return;

    // A pickup that was not collected keeps its visual over a Respawn and is not spawned twice.
    // After CollectPickup the field is empty, so a fresh visual is made.
    if (!pickupVisual) {
        pickupVisual = Ref<StateSwapVisual>();
        Ref<ContentCatalog> catalog = ContentCatalog::Instance();
        Ref<Prefab> prefab = catalog ? catalog->GetPickupPrefab(pickup->kind) : Ref<Prefab>();
        if (!prefab) {
            GameLog::Warning("tile " + cell->position.ToString() + ": no pickup prefab for kind " +
                             std::to_string(pickup->kind));
            return;
        }
        Ref<GameObject> copy = Instantiate(prefab);
        if (!copy) return;
        pickupVisual = copy->GetComponent<StateSwapVisual>();
        if (!pickupVisual) {
            GameLog::Warning("tile " + cell->position.ToString() + ": pickup prefab '" + prefab->name() +
                             "' has no state-swap visual");
            // Nothing would hold a reference to the copy, so it is destroyed before giving up.
            Destroy(copy);
            return;
        }
    }
    Transform& t = pickupVisual->transform();
    // The world position is set before parenting, and the true argument keeps it, so the visual
    // sits at the tile's own position.
    t.SetPosition(transform().position());
    t.SetParent(&transform(), true);
    pickupVisual->pickup = pickup;
    pickup->collected = false;
}

void TileView::SpawnCheckpointFlag() {
    // Setup comes here again on each Respawn. A flag already shown by MarkCheckpointReached gives
    // way to a new one that has not been revealed.
    if (checkpointFlag) Destroy(checkpointFlag->gameObjectRef());
    checkpointFlag = Ref<AnimatedReveal>();
    Ref<ContentCatalog> catalog = ContentCatalog::Instance();
    Ref<Prefab> prefab = catalog ? catalog->tileOverlayPrefab.Resolve() : Ref<Prefab>();
    if (!prefab) {
        GameLog::Warning("tile " + (cell ? cell->position.ToString() : std::string("?")) +
                         ": no checkpoint flag prefab");
        return;
    }
    Ref<GameObject> copy = Instantiate(prefab);
    if (!copy) return;
    checkpointFlag = copy->GetComponent<AnimatedReveal>();
    Transform& t = copy->transform();
    t.SetParent(&transform(), false);
    t.SetAsLastSibling();
    t.SetLocalPosition(Vector3::zero());
    t.SetLocalScale(Vector3::one());
}

void TileView::Respawn(bool tintByHeight, int bandHeight) {
    // CollectPickup moved the used visual into this field. It goes now, and Setup can then spawn a
    // fresh one.
    if (collectedPickupVisual) Destroy(collectedPickupVisual->gameObjectRef());
    collectedPickupVisual = Ref<StateSwapVisual>();
    // The position is restored before Setup, which records it as the base again.
    transform().SetLocalPosition(basePosition);
    // Movement changes only the sprite's height, while spriteSize keeps the stacked size. If a
    // move took the height from 10 to 7, this sets it back to 10. Merging itself is not touched,
    // so hidden tiles stay hidden.
    if (sizableSprite) SetSpriteSize(spriteSize.x, spriteSize.y);
    Setup(tintByHeight, bandHeight);
}

// --- colours and size ----------------------------------------------------------------------------

void TileView::SetColor(Color color) {
    for (const Ref<SpriteRenderer>& sprite : colourSprites)
        if (sprite) sprite->SetColor(color);
    for (const Ref<ParticleSystem>& particles : colourParticles) {
        if (!particles) continue;
        ParticleSystem::MainModule& main = particles->main();
        // Particles take the new colour but keep their own start alpha, whereas sprites take the
        // alpha that is passed in.
        main.SetStartColor(WithAlpha(color, main.startColor().a));
    }
}

void TileView::SetSecondaryColor(Color color) {
    for (const Ref<SpriteRenderer>& sprite : secondarySprites)
        if (sprite) sprite->SetColor(color);
}

void TileView::ClearSecondaryColor() {
    // White with zero alpha makes the secondary sprites invisible until another colour is set.
    SetSecondaryColor(Color(1.0f, 1.0f, 1.0f, 0.0f));
}

void TileView::SetSpriteSize(float width, float height) {
    if (!sizableSprite) return;
    sizableSprite->width = width;
    sizableSprite->height = height;
    spriteSize = Vector2(width, height);
}

float TileView::SpriteHeight() const {
    return sizableSprite ? sizableSprite->height : 0.0f;
}

void TileView::SetSpriteHeight(float height) {
    // The routines write the height straight through; spriteSize keeps the stacking size.
    if (sizableSprite) sizableSprite->height = height;
}

// --- actions -------------------------------------------------------------------------------------

void TileView::Pulse() {
    // Toggle tiles do not pulse; their movement comes from SlideTo.
    if (cell && (cell->value == CellValue::ToggleBack || cell->value == CellValue::ToggleAhead)) return;
    // Tiles hidden under a stack are inactive, so a pulse on them does nothing. MoveBy and SlideTo
    // have the same check.
    if (gameObject().activeInHierarchy()) StartCoroutine(PulseRoutine());
}

void TileView::MoveBy(float offset) {
    if (gameObject().activeInHierarchy()) StartCoroutine(MoveRoutine(offset));
}

void TileView::SlideTo(float offset) {
    if (gameObject().activeInHierarchy()) StartCoroutine(SlideRoutine(offset));
}

void TileView::DropAway(float maxDelay) {
    // There is no active check here, unlike in Pulse; DropTilesInArea makes it before calling.
    StartCoroutine(DropRoutine(maxDelay));
}

void TileView::RevealAfter(float delay) {
    StartCoroutine(RevealRoutine(delay));
}

void TileView::Trigger() {
    // The overlay stays opaque until RevealRoutine or the next Setup clears it; the action object
    // stays shown until Setup.
    if (overlayGraphic) overlayGraphic->SetColor(Color(1.0f, 1.0f, 1.0f, 1.0f));
    if (actionObject) actionObject->SetActive(true);
}

void TileView::CollectPickup() {
    if (!pickupVisual) return;
    pickupVisual->ShowAlternate();
    // The collected visual keeps its alternate look on the tile until Respawn destroys it. Since
    // pickupVisual is emptied, a second call returns at once.
    collectedPickupVisual = pickupVisual;
    pickupVisual = Ref<StateSwapVisual>();
}

void TileView::MarkCheckpointReached() {
    // The check spares building the message when info lines are not logged.
    if (GameLog::InfoPasses())
        GameLog::Info("tile " + (cell ? cell->position.ToString() : std::string("?")) +
                      ": checkpoint reached");
    SetColor(Color::yellow());
    SetSecondaryColor(Color::yellow());
    if (checkpointFlag) checkpointFlag->Show();
}

int TileView::CompareTo(const Object* other) const {
    const auto* tile = dynamic_cast<const TileView*>(other);
    // A null pointer ends here too, because the cast then also gives null.
    if (!tile) throw std::invalid_argument("TileView::CompareTo: the other object is not a tile view");
    const GridPoint a = cell ? cell->position : GridPoint();
    const GridPoint b = tile->cell ? tile->cell->position : GridPoint();
    // Orders by column first, then by row, so (2, 9) comes before (3, 0). A tile without a cell
    // compares as a default GridPoint. Comparing instead of subtracting keeps extreme coordinates
    // from overflowing.
    if (a.x != b.x) return a.x < b.x ? -1 : 1;
    if (a.y != b.y) return a.y < b.y ? -1 : 1;
    return 0;
}

// --- routines ------------------------------------------------------------------------------------
// Each writes the local position from what it found at its own start; two of a kind both write.

Coroutine TileView::PulseRoutine() {
    Transform& t = transform();
    t.SetLocalPosition(t.localPosition() + t.localRotation() * Up(-kPulseDepth));
    // With stackMove false, the sprite also loses the pulse depth in height and gets it back after
    // the wait.
    if (!stackMove) SetSpriteHeight(SpriteHeight() - kPulseDepth);
    co_yield WaitForSeconds(kPulseSeconds);
    // Adds the depth to the current position, not to a stored one, so movement made during the
    // wait is kept.
    t.SetLocalPosition(t.localPosition() + t.localRotation() * Up(kPulseDepth));
    if (!stackMove) SetSpriteHeight(SpriteHeight() + kPulseDepth);
}

Coroutine TileView::MoveRoutine(float offset) {
    Transform& t = transform();
    const float start = Time::time();
    const Vector3 p0 = t.localPosition();
    const float h0 = SpriteHeight();
    while (Time::time() < start + kMoveSeconds) {
        const float k = Mathf::Clamp01((Time::time() - start) / kMoveSeconds);
        // Position and sprite height change by the same amount: for an offset of 4, both have
        // changed by 2 at half time. A tile without a sizable sprite only moves.
        t.SetLocalPosition(p0 + Up(offset * k));
        SetSpriteHeight(h0 + offset * k);
        co_yield nullptr;
    }
    // The loop ends at the first frame past the time, usually without having reached the full
    // offset, so the end values are written here.
    t.SetLocalPosition(p0 + Up(offset));
    SetSpriteHeight(h0 + offset);
}

Coroutine TileView::SlideRoutine(float offset) {
    Transform& t = transform();
    const float start = Time::time();
    // Starting from the current distance to the base lets a new slide go on from where the tile
    // stands. From 20 to an offset of 0, a quarter of the way gives 20 + (0 - 20) * 0.25 = 15.
    const float x0 = t.localPosition().x - basePosition.x;
    while (Time::time() < start + kMoveSeconds) {
        const float k = Mathf::Clamp01((Time::time() - start) / kMoveSeconds);
        t.SetLocalPosition(basePosition + Vector3(x0 + (offset - x0) * k, 0.0f, 0.0f));
        co_yield nullptr;
    }
    t.SetLocalPosition(basePosition + Vector3(offset, 0.0f, 0.0f));
}

Coroutine TileView::DropRoutine(float maxDelay) {
    // Each tile draws its own delay, so the tiles of an area do not all start to fall together.
    co_yield WaitForSeconds(Random::Range(0.0f, maxDelay));
    Transform& t = transform();
    const float start = Time::time();
    // Read after the delay, so the fall begins from wherever the tile stands by then.
    const Vector3 p0 = t.localPosition();
    // No final placement: the tile is out of sight by then.
    while (Time::time() < start + kDropSeconds) {
        const float k = (Time::time() - start) / kDropSeconds;
        // The square makes the fall speed up: at half time the tile has covered a quarter of the
        // distance.
        t.SetLocalPosition(p0 - Up(kDropDistance * k * k));
        co_yield nullptr;
    }
}

Coroutine TileView::RevealRoutine(float delay) {
    co_yield WaitForSeconds(delay);
    if (revealObject) revealObject->SetActive(true);
    // Only the alpha changes; the face keeps its colour, so Setup can bring it back by setting the
    // alpha to 1.
    if (faceGraphic) faceGraphic->SetColor(WithAlpha(faceGraphic->color(), 0.0f));
    if (overlayGraphic) overlayGraphic->SetColor(Color::clear());
}

}  // namespace quorvel
