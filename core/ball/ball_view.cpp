// Ball view: move records along the beat, blending of late corrections, smoothing, spin and squash, and
// the hand-over of failures, pickups and checkpoints to the director.
#include "core/ball/ball_view.h"

#include <cstdint>
#include <cstdlib>

#include "audio/bank/sound_bank.h"
#include "core/ball/ball_mover.h"
#include "core/ball/hop_curve_table.h"
#include "core/director/game_director.h"
#include "engine/animation/animator.h"
#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "engine/math/quaternion.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/random/random.h"
#include "fx/character/ball_break_effect.h"
#include "fx/character/character_sprite_animator.h"
#include "model/beat/beat_clock.h"
#include "model/catalog/content_catalog.h"
#include "model/config/game_config.h"
#include "model/log/game_log.h"
#include "save/facade/progress_facade.h"

namespace quorvel {

namespace {

// Turns the moves decided by the ball mover into a drawn position on every enabled frame. SetPath
// stores a move record, and Update evaluates it at the current progress through the beat, blends
// in a late correction and averages recent positions. That same progress decides when an armed
// failure, a pending pickup or a pending checkpoint goes to the director. The director has to be
// set before Place runs, because Place is where the view starts listening for life changes.
// Celebrate and Break disable the view, which leaves the final pose to them and the animator.
constexpr float kSpinDegreesPerSecond = 80.0f;
constexpr float kHopDownHeightFactor = 1.23f;
constexpr float kLaunchHeightFactor = 0.4f;

BoardGeometry Geometry() {
    Ref<GameConfig> config = GameConfig::Instance();
    return config ? config->boardGeometry : BoardGeometry{};
}

const char* KindName(MoveKind kind) {
    switch (kind) {
        case MoveKind::Hop:
            return "Hop";
        case MoveKind::Jump:
            return "Jump";
        case MoveKind::Climb:
            return "Climb";
        case MoveKind::ToLauncher:
            return "ToLauncher";
        case MoveKind::Launch:
            return "Launch";
        case MoveKind::Slide:
            return "Slide";
        case MoveKind::JumpDown:
            return "JumpDown";
        case MoveKind::HopDown:
            return "HopDown";
        default:
            return "Unused";
    }
}

std::string VectorText(Vector3 v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

}  // namespace

std::string MoveRecord::ToString() const {
    return std::string("(") + KindName(kind) + ", " + VectorText(from) + ", " + VectorText(to) + ")";
}

Vector3 BallView::CellPosition(GridPoint cell) {
    const BoardGeometry g = Geometry();
    // The products in 64 bits: far cells must not overflow.
    return {static_cast<float>(static_cast<std::int64_t>(cell.x) * g.cellWidth),
            static_cast<float>(static_cast<std::int64_t>(cell.y) * g.rowHeight), 0.0f};
}

bool BallView::IsPlaying() const {
    return director && director->State == PlayState::kPlaying;
}

void BallView::Trigger(const char* name) {
    if (animator_) animator_->SetTrigger(name);
}

void BallView::Awake() {
    // The curve table is instantiated as a child of the ball. Without it EvaluateMove returns no
    // hop height, so the ball only slides between cells.
    if (curveTablePrefab) {
        if (Ref<GameObject> table = Instantiate(curveTablePrefab, &transform(), false))
            curveTable_ = table->GetComponent<HopCurveTable>();
    }
    if (!curveTable_) GameLog::Error("ball view: the ball has no hop curve table; it cannot hop");
    character_ = GetComponentInChildren<CharacterSpriteAnimator>(true);
    spriteAnimator_ = character_;
    animator_ = GetComponentInChildren<Animator>(true);

    Ref<SoundBank> bank = SoundBank::Instance();
    Ref<ProgressFacade> facade = ProgressFacade::Instance();
    if (bank && !facade.IsNull()) {
        if (auto track = bank->GetTrack(facade->CurrentMusicId())) musicSections_ = track->musicSections;
    }
}

void BallView::Place(int characterId, GridPoint cell) {
    // The director is handed over after the view woke, so it is followed from here on.
    if (director) {
        // Removing first keeps a single registration when Place runs again; two would restart the
        // animation state twice per life change.
        director->LivesChanged.Remove(this, &BallView::RestartState);
        director->LivesChanged.Add(this, &BallView::RestartState);
    }
    cell_ = nextCell_ = cell;
    const Vector3 p = CellPosition(cell);
    // With both ends on the same cell, interpolation yields that cell at any progress until the
    // first SetPath arrives.
    main_.from = main_.to = p;
    // Update draws the average of this buffer, so older entries left in it would drag the ball
    // away from its new cell for several frames.
    buffer_.fill(p);
    bufferIndex_ = 0;
    groundX_ = p.x;
    groundY_ = p.y;
    if (spriteAnimator_) {
        Ref<ContentCatalog> catalog = ContentCatalog::Instance();
        if (catalog)
            spriteAnimator_->LoadSkin(catalog->GetCharacter(characterId).skinPath);
        else
            GameLog::Error("ball view: no content catalogue for the character's skin");
    }
    // A repeated Place replaces the idle loop; otherwise two loops would run side by side and fire
    // the hook more often.
    if (idleLoop_) StopCoroutine(idleLoop_);
    idleLoop_ = StartCoroutine(IdleLoopRoutine());
}

Coroutine BallView::IdleLoopRoutine() {
    co_yield WaitForSeconds(Random::Range(1.0f, 3.0f));
    for (;;) {
        if (idleHook) idleHook();
        if (spriteAnimator_) spriteAnimator_->OnEnable();
        co_yield WaitForSeconds(Random::Range(1.0f, 3.0f));
    }
}

// Takes the landing row as the mover adjusted it: no higher than the start row for an armed
// failure, one row higher for a move to a launcher. The mover calls SetFailure after this, so the
// guard below still sees the failure state of the earlier move.
void BallView::SetPath(MoveKind kind, GridPoint start, int landingColumn, int landingRow, bool correction,
                       float beatTime, float beatLength) {
    if (IsPlaying() && kind != MoveKind::Hop && kind != MoveKind::HopDown && spriteAnimator_)
        spriteAnimator_->PlayPose();
    // A failing hop plays on: moves from other columns do not replace it.
    if (failureArmed_ && failureColumn_ != start.x) return;
    beatLength_ = beatLength;
    beatTime_ = beatTime;
    // Must be set before MakeMoveRecord, which reads nextCell_ for the end of the move.
    nextCell_ = GridPoint(landingColumn, landingRow);
    MoveRecord record = MakeMoveRecord(kind, start, landingRow);
    // A correction leaves main_ in place, because Update blends from the old move towards the new
    // one. The next ordinary move ends the blend.
    if (!correction) {
        main_ = record;
        blending_ = false;
    } else {
        correction_ = record;
        blending_ = true;
    }
}

MoveRecord BallView::MakeMoveRecord(MoveKind kind, GridPoint start, int landingRow) const {
    MoveRecord record;
    record.kind = kind;
    // Widened to 64 bits before subtracting, so rows far apart cannot overflow.
    const float rows = static_cast<float>(std::llabs(static_cast<long long>(cell_.y) - landingRow));
    // Taller moves hop higher: a difference of 1 row gives height 1, and 8 rows give 6. The kind
    // then scales it, so a launch over 8 rows gets 6 * 0.4 = 2.4.
    record.height = Mathf::Lerp(1.0f, 6.0f, Mathf::InverseLerp(1.0f, 8.0f, rows));
    if (kind == MoveKind::HopDown) record.height *= kHopDownHeightFactor;
    if (kind == MoveKind::Launch) record.height *= kLaunchHeightFactor;
    const Vector3 here = CellPosition(GridPoint(start.x, cell_.y));
    record.from = Vector3(here.x, here.y, 0.0f);
    record.to = CellPosition(nextCell_);
    return record;
}

// Moves x and y in a straight line and returns the hop separately, in rows. Update can then scale
// the hop by the row height and still use the line's y alone as the ground height.
BallView::Evaluation BallView::EvaluateMove(const MoveRecord& record, float t) const {
    float c = 0.0f;
    const AnimationCurve* curve = curveTable_ ? curveTable_->Find(record.kind) : nullptr;
    if (curve) {
        // The insert succeeds only the first time a kind is missing, so the error is logged once
        // per kind and not on every frame.
        c = curve->Evaluate(t);
    } else if (curveTable_ && missingCurves_.insert(record.kind).second) {
        GameLog::Error(std::string("ball view: no hop curve for ") + KindName(record.kind) +
                       "; the ball slides flat");
    }
    return {Mathf::Lerp(record.from.x, record.to.x, t), Mathf::Lerp(record.from.y, record.to.y, t),
            c * record.height};
}

void BallView::SetFailure(bool armed, int column, float fraction) {
    // An armed failure accepts changes only from its own column. A late tap corrects the move from
    // the same start column and can still disarm it, while a move from the next column cannot.
    if (failureArmed_ && failureColumn_ != column) return;
    failureArmed_ = armed;
    failureColumn_ = column;
    failureFraction_ = fraction;
}

void BallView::SetPendingPickup(const std::shared_ptr<BoardCell>& cell, float threshold) {
    // There is one slot, so an earlier pickup is handed over at once rather than lost. A jump
    // relies on this when it registers its own cell at 0 and then the cell jumped over at 0.5.
    if (pendingPickup_) CollectPendingPickup();
    pendingPickup_ = cell;
    pickupThreshold_ = threshold;
}

void BallView::SetPendingCheckpoint(const std::shared_ptr<BoardCell>& cell, float threshold) {
    if (pendingCheckpoint_) ReachPendingCheckpoint();
    pendingCheckpoint_ = cell;
    checkpointThreshold_ = threshold;
}

void BallView::CollectPendingPickup() {
    // The slot is emptied before the director is called, so a handler that leads back here cannot
    // hand over the same cell twice.
    std::shared_ptr<BoardCell> cell = std::move(pendingPickup_);
    pendingPickup_.reset();
    if (director && cell) director->OnPickupReached(cell);
}

void BallView::ReachPendingCheckpoint() {
    std::shared_ptr<BoardCell> cell = std::move(pendingCheckpoint_);
    pendingCheckpoint_.reset();
    if (director && cell) director->OnCheckpointReached(cell);
}

void BallView::Update() {
    const Ref<BeatClock> clock = director ? director->beatClock : Ref<BeatClock>();
    const float t = clock ? clock->GetCurrentTime() : 0.0f;
    if (spriteAnimator_) {
        bool inSection = false;
        for (const MusicSection& s : musicSections_) {
            if (s.start < t && t < s.end) {
                inSection = true;
                break;
            }
        }
        if (inSection)
            spriteAnimator_->StartCycle();
        else
            spriteAnimator_->StopCycle();
    }

    // Progress through the beat: with beatTime_ 10, beatLength_ 0.5 and t 10.2 it is 0.4. A zero
    // length, as before the first path, counts as the start of the beat.
    const float p = beatLength_ == 0.0f ? 0.0f : Mathf::InverseLerp(beatTime_, beatTime_ + beatLength_, t);
    const bool playing = IsPlaying();
    float offset = 0.0f;
    if (Ref<BallMover> mover = GetComponentInParent<BallMover>())
        offset = playing ? mover->playHeightOffset : mover->introHeightOffset;
    const float rowHeight = static_cast<float>(Geometry().rowHeight);

    const Evaluation e = EvaluateMove(main_, p);
    Vector3 position(e.x, e.y + e.hop * rowHeight - offset, 0.0f);
    if (blending_) {
        const Evaluation c = EvaluateMove(correction_, p);
        const Vector3 position2(c.x, c.y + c.hop * rowHeight - offset, 0.0f);
        // blendStart_ follows the clock while no correction is active, so the blend begins at the
        // last frame before the correction. With blendTime 0.1, a frame 0.04 s later lies 0.4 of
        // the way to the corrected move. A blendTime of 0.01 or less switches over at once.
        const float b = Mathf::InverseLerp(blendStart_, blendStart_ + blendTime, t);
        position = blendTime > 0.01f ? LerpVector(position, position2, b) : position2;
    } else {
        blendStart_ = t;
    }

    buffer_[bufferIndex_] = position;
    bufferIndex_ = (bufferIndex_ + 1) % buffer_.size();
    // Summed afresh each frame, so no rounding error builds up as entries are replaced.
    bufferSum_ = Vector3::zero();
    for (const Vector3& v : buffer_)
        bufferSum_ += v;
    transform().SetLocalPosition(bufferSum_ / static_cast<float>(buffer_.size()));
    groundX_ = transform().localPosition().x;
    // Taken from the main move's straight line, without hop, height offset or smoothing, unlike
    // groundX_, which is the smoothed x.
    groundY_ = e.y;

    if (playing && character_)
        character_->transform().Rotate(Vector3::back(), Time::deltaTime() * kSpinDegreesPerSecond);

    // The mover passes the blocked step as a share of the path: step 1 of 3 gives a third, so the
    // failure is reported a third of the way through the beat.
    if (failureArmed_ && p >= failureFraction_ && !failReported_) {
        // Once: the director's failure makes the mover break this view, but a scene without that link
        // must not fail the level every frame.
        failReported_ = true;
        if (director) director->Fail();
        if (spriteAnimator_) spriteAnimator_->StopCycle();
    }
    if (pendingPickup_ && p >= pickupThreshold_) CollectPendingPickup();
    if (pendingCheckpoint_ && p >= checkpointThreshold_) ReachPendingCheckpoint();

    if (playing && curveTable_)
        transform().SetLocalScale(Vector3(1.0f, curveTable_->squashCurve.Evaluate(p), 1.0f));
}

void BallView::PlayIntro() {
    Trigger(kIntroTrigger);
}
void BallView::PlayStart() {
    Trigger(kStartTrigger);
}

void BallView::RestartState() {
    // Plays the state from time zero, so a further life change during the animation starts it
    // over.
    if (IsPlaying() && animator_) animator_->Play(kPlayState, 0, 0.0f);
}

void BallView::Celebrate() {
    // Disabled first, so that Update does not overwrite the position and scale set below.
    SetEnabled(false);
    transform().SetLocalPosition(CellPosition(cell_));
    transform().SetLocalScale(Vector3::one());
    if (character_) {
        character_->transform().SetLocalScale(Vector3::one());
        // Undoes the spin that Update has added to the character during play.
        character_->transform().SetLocalRotation(Quaternion::identity());
    }
    Trigger(kCompleteTrigger);
}

void BallView::Break() {
    SetEnabled(false);
    transform().SetLocalScale(Vector3::one());
    Transform* characterTransform = character_ ? &character_->transform() : &transform();
    characterTransform->SetLocalScale(Vector3::one());
    if (!breakEffectPrefab) {
        GameLog::Warning("ball view: no break effect; the ball just stops");
    } else if (Ref<GameObject> effectObject = Instantiate(breakEffectPrefab, characterTransform, false)) {
        effectObject->transform().SetLocalPosition(Vector3::zero());
        if (Ref<BallBreakEffect> effect = effectObject->GetComponent<BallBreakEffect>()) {
            effect->PieceReleased.Add(this, &BallView::StartSink);
            // Both parts share one angle and so stay aligned with each other. The range is a full
            // turn less 30 to plus 20 degrees; 350, for example, ends up as a tilt of -10.
            const float angle = Random::Range(330.0f, 380.0f);
            if (effect->tiltPartA) effect->tiltPartA->transform().Rotate(Vector3::back(), angle);
            if (effect->tiltPartB) effect->tiltPartB->transform().Rotate(Vector3::back(), angle);
        }
        // The effect starts under the character to take its placement, then becomes its sibling
        // with the world placement kept, so the character's later movement does not carry it
        // along.
        effectObject->transform().SetParent(characterTransform->parent(), true);
        effectObject->transform().SetAsFirstSibling();
    }
    if (character_) Trigger(kBreakTrigger);
}

void BallView::StartSink(Component* piece) {
    if (!piece || piece->IsDestroyed()) return;
    StartCoroutine(SinkRoutine(Ref<Component>::FromThis(piece)));
}

Coroutine BallView::SinkRoutine(Ref<Component> piece) {
    // Stopped so that the animation does not compete with the positions written below.
    if (animator_) animator_->SetEnabled(false);
    const float t0 = Time::time();
    const float t1 = t0 + sinkTime;
    Ref<GameObject> holder;
    if (Transform* parent = piece->transform().parent()) holder = parent->gameObjectRef();
    const Vector3 drop = Vector3::up() * sinkDistance;
    // Positions are computed from these fixed starts, not from the previous frame, so the total
    // drop is exactly sinkDistance whatever the frame rate. At f 0.25 and a distance of 8, both
    // are 2 lower.
    const Vector3 characterStart = character_ ? character_->transform().position() : Vector3::zero();
    const Vector3 holderStart = holder ? holder->transform().position() : Vector3::zero();
    for (;;) {
        // A sink time of zero or less sinks at once instead of never.
        const float f = t1 > t0 ? Mathf::InverseLerp(t0, t1, Time::time()) : 1.0f;
        if (character_)
            character_->transform().SetPosition(Vector3::Lerp(characterStart, characterStart - drop, f));
        if (holder) holder->transform().SetPosition(Vector3::Lerp(holderStart, holderStart - drop, f));
        // Tested after the positions are set, so the full drop is applied before the routine ends.
        if (f >= 1.0f) break;
        co_yield nullptr;
    }
}

}  // namespace quorvel
