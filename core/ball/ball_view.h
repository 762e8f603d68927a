// BallView: draws the ball as the selected character and turns the mover's moves into motion along the
// beat, carrying out the failures, pickups and checkpoints the mover arms.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "audio/bank/audio_item.h"
#include "engine/coroutine/coroutine.h"
#include "engine/math/vector.h"
#include "engine/object/component.h"
#include "engine/scene/prefab.h"
#include "model/board/board_cell.h"
#include "model/board/grid_point.h"
#include "model/board/move_kind.h"

namespace quorvel {

class Animator;
class BallMover;
class CharacterSpriteAnimator;
class GameDirector;
class HopCurveTable;

struct MoveRecord {
    MoveKind kind = MoveKind::Hop;
    float height = 0.0f;  // hop height in rows
    Vector3 from;
    Vector3 to;

    // "(kind, from, to)" for logs.
    std::string ToString() const;
};

class BallView : public Behaviour {
  public:
    // Animator content of the ball prefab.
    static constexpr const char* kIntroTrigger = "intro";
    static constexpr const char* kStartTrigger = "start";
    static constexpr const char* kCompleteTrigger = "complete";
    static constexpr const char* kBreakTrigger = "break";
    static constexpr const char* kPlayState = "play";

    // The x, y and hop height of a record at a progress.
    struct Evaluation {
        float x = 0.0f;
        float y = 0.0f;
        float hop = 0.0f;
    };

    // The scene's director, handed over by the ball mover before it places the view.
    Ref<GameDirector> director;
    Ref<Prefab> curveTablePrefab;
    Ref<Prefab> breakEffectPrefab;
    float sinkDistance = 100.0f;
    float sinkTime = 10.0f;
    float blendTime = 0.15f;
    std::function<void()> idleHook = [] {};

    void Place(int characterId, GridPoint cell);

    GridPoint GetCell() const { return cell_; }
    GridPoint GetNextCell() const { return nextCell_; }
    bool IsFailing() const { return failureArmed_; }
    int GetFailureColumn() const { return failureColumn_; }
    float GetFailureFraction() const { return failureFraction_; }
    // Smoothed x of the ball, followed by the camera; y of the main path without hop and offset.
    float GroundX() const { return groundX_; }
    float GroundY() const { return groundY_; }

    void SetPath(MoveKind kind, GridPoint start, int landingColumn, int landingRow, bool correction,
                 float beatTime, float beatLength);
    // Ignored while a failure is armed for another column.
    void SetFailure(bool armed, int column, float fraction);
    void AdvanceCell() { cell_ = nextCell_; }

    // A pickup or checkpoint still pending is handed over first.
    void SetPendingPickup(const std::shared_ptr<BoardCell>& cell, float threshold);
    void SetPendingCheckpoint(const std::shared_ptr<BoardCell>& cell, float threshold);
    void CollectPendingPickup();
    void ReachPendingCheckpoint();
    const std::shared_ptr<BoardCell>& PendingPickup() const { return pendingPickup_; }
    const std::shared_ptr<BoardCell>& PendingCheckpoint() const { return pendingCheckpoint_; }

    Evaluation EvaluateMove(const MoveRecord& record, float t) const;
    MoveRecord MakeMoveRecord(MoveKind kind, GridPoint start, int landingRow) const;
    static Vector3 LerpVector(Vector3 a, Vector3 b, float t) { return Vector3::Lerp(a, b, t); }

    const MoveRecord& MainRecord() const { return main_; }
    const MoveRecord& CorrectionRecord() const { return correction_; }
    bool IsBlending() const { return blending_; }
    float GetBeatTime() const { return beatTime_; }
    float GetBeatLength() const { return beatLength_; }

    void PlayIntro();
    void PlayStart();
    // Replays the play state from its start while playing; handler of the director's LivesChanged.
    void RestartState();
    // Handlers of the end of the level, through the mover.
    void Celebrate();
    void Break();
    void StartSink(Component* piece);

    // A cell's place in the mover's space: (x × cell width, y × row height, 0).
    static Vector3 CellPosition(GridPoint cell);

    const Ref<CharacterSpriteAnimator>& character() const { return character_; }
    const Ref<Animator>& animator() const { return animator_; }
    const Ref<HopCurveTable>& curveTable() const { return curveTable_; }
    const std::vector<MusicSection>& musicSections() const { return musicSections_; }

  protected:
    void Awake() override;
    void Update() override;

  private:
    Coroutine IdleLoopRoutine();
    Coroutine SinkRoutine(Ref<Component> piece);
    bool IsPlaying() const;
    void Trigger(const char* name);

    float groundX_ = 0.0f;
    float groundY_ = 0.0f;
    GridPoint cell_;
    GridPoint nextCell_;
    Ref<HopCurveTable> curveTable_;
    float beatLength_ = 0.0f;
    float beatTime_ = 0.0f;
    bool blending_ = false;
    float blendStart_ = 0.0f;
    MoveRecord main_;
    MoveRecord correction_;
    std::array<Vector3, 3> buffer_{};
    std::size_t bufferIndex_ = 0;
    Vector3 bufferSum_;
    bool failureArmed_ = false;
    int failureColumn_ = 0;
    float failureFraction_ = 0.0f;
    std::shared_ptr<BoardCell> pendingPickup_;
    float pickupThreshold_ = 0.0f;
    std::shared_ptr<BoardCell> pendingCheckpoint_;
    float checkpointThreshold_ = 0.0f;
    Ref<CharacterSpriteAnimator> character_;
    Ref<Animator> animator_;
    Ref<CharacterSpriteAnimator> spriteAnimator_;
    std::vector<MusicSection> musicSections_;

    CoroutineHandle idleLoop_;
    bool failReported_ = false;
    mutable std::set<MoveKind> missingCurves_;  // reported once each
};

}  // namespace quorvel
