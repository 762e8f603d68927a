// Ball mover: the beat-by-beat move decision, the tap window, extra lives, bands and hold cells.
#include "core/ball/ball_mover.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "core/ball/ball_view.h"
#include "core/ball/move_rules.h"
#include "core/board_view/board_setup.h"
#include "core/director/game_director.h"
#include "core/session/play_session.h"
#include "engine/math/quaternion.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/scene/prefab.h"
#include "model/board/score_tiers.h"
#include "model/catalog/content_catalog.h"
#include "model/config/game_config.h"
#include "model/log/game_log.h"
#include "save/facade/progress_facade.h"

namespace quorvel {

namespace {

BoardGeometry Geometry() {
    Ref<GameConfig> config = GameConfig::Instance();
    return config ? config->boardGeometry : BoardGeometry{};
}

bool Contains(const std::optional<GridPointSet>& cells, GridPoint p) {
    return cells && cells->contains(p);
}

}  // namespace

// --- set-up ----------------------------------------------------------------------------------------

void BallMover::Init(GridPoint startCell) {
    if (initialised_) {
        // A second set-up would register the mover twice and move the ball twice per beat.
        GameLog::Error("ball mover: Init called again; ignored");
        return;
    }
    if (!director) {
        GameLog::Error("ball mover: no game director; the ball cannot be placed");
        return;
    }
    initialised_ = true;
    director->LevelFailed.Add(this, &BallMover::OnLevelFailed);
    director->LevelCompleted.Add(this, &BallMover::OnLevelCompleted);

    Ref<ProgressFacade> facade = ProgressFacade::Instance();
    SpawnView(facade.IsNull() ? 0 : facade->GetSelectedCharacter(), startCell);
    landingCell_ = startCell_ = startCell;

    clock_ = director->beatClock;
    if (clock_)
        clock_->AddListener(this);
    else
        GameLog::Error("ball mover: the scene has no beat clock");
    input_ = director->inputController;
    if (input_)
        input_->AddListener(this);
    else
        GameLog::Error("ball mover: the scene has no input controller");
    if (director->boardSetup) grid_ = director->boardSetup->Grid();
    if (!grid_) GameLog::Error("ball mover: there is no board to move on");

    Ref<GameConfig> config = GameConfig::Instance();
    const float factor = config ? config->stepFactor : 0.33f;
    const float bpm = clock_ ? clock_->GetTempo().beatsPerMinute : TempoInfo().beatsPerMinute;
    stepWindow_ = (1.0f / bpm) * 60.0f * factor;
    if (director->IsChallengeMode()) {
        const int stages = config ? config->challengeSettings.stageCount : 0;
        if (director->GetChallengeParams()->type < stages - 1) stepWindow_ *= kEarlyStageWindowFactor;
    }
    if (!std::isfinite(stepWindow_) || stepWindow_ < 0.0f) {
        GameLog::Error("ball mover: tempo " + std::to_string(bpm) +
                       " gives no usable step window; taps never count");
        stepWindow_ = 0.0f;
    }

    lastTapTime_ = kNoTap;
    GameLog::Info("ball mover: step window " + std::to_string(stepWindow_) + " s");

    // The play session begins after the ball is placed: this first beat finds no statistics, so it only
    // marks the beat as pending. Running the whole move here would land the ball, hand over a start-cell
    // pickup before the session listens and could flag a hazard landing that never happens.
    placing_ = true;
    OnBeat(0, 0.0f);
    placing_ = false;

    // Added, not assigned: the HUD and the sound events may attach to BandChanged before the ball is
    // placed, and replacing the list would drop them.
    BandChanged.Add(this, &BallMover::PauseNextBeat);
}

void BallMover::SpawnView(int characterId, GridPoint startCell) {
    Ref<ContentCatalog> catalog = ContentCatalog::Instance();
    Ref<Prefab> prefab = catalog ? catalog->ballPrefab.Resolve() : Ref<Prefab>();
    if (!prefab) {
        GameLog::Error("ball mover: the content catalogue has no ball prefab");
        return;
    }
    Ref<GameObject> ball = Instantiate(prefab, BallView::CellPosition(startCell), Quaternion::identity());
    if (!ball) return;
    ball->transform().SetParent(&transform(), true);
    view = ball->GetComponent<BallView>();
    if (!view) {
        GameLog::Error("ball mover: the ball prefab has no ball view");
        return;
    }
    view->director = director;
    view->Place(characterId, startCell);
}

// --- beats and input -------------------------------------------------------------------------------

// Strict, in single precision: a tap exactly one window away does not count.
bool BallMover::InWindow(float time) const {
    return std::fabs(time - lastTapTime_) < stepWindow_;
}

float BallMover::ClockTime() const {
    return clock_ ? clock_->GetCurrentTime() : 0.0f;
}

void BallMover::OnBeat(int beatIndex, float beatTime) {
    if (IsDestroyed()) return;
    beatIndex_ = beatIndex;
    if (grid_ && view && Contains(grid_->finishCells, view->GetCell())) {
        if (director) director->CompleteLevel();
    }
    if (InWindow(beatTime)) {
        Step();
    } else {
        Move(MoveKind::Hop);
        pending_ = true;
    }
}

void BallMover::OnBeatEntered(int /*beatIndex*/, float beatTime) {
    if (IsDestroyed()) return;
    beatTime_ = beatTime;
    pending_ = false;
    lifeUsedThisBeat_ = false;
    if (view) view->AdvanceCell();
}

void BallMover::OnBeatLeft(int /*beatIndex*/, float time) {
    if (IsDestroyed()) return;
    CheckBand();
    CheckHold(time);
}

void BallMover::OnStarted(float beatLength) {
    if (IsDestroyed()) return;
    beatLength_ = beatLength;
    if (view) view->PlayStart();
}

void BallMover::OnInput(const InputEvent& input) {
    if (lifeUsedThisBeat_) return;
    // When the input happened, on the beat clock.
    const float time = clock_ ? clock_->TimeAt(input.time) : 0.0f;
    switch (input.code) {
        case InputCode::kTap:
            lastTapTime_ = time;
            break;
        case InputCode::kPress:
            pressStart_ = time;
            pressEnd_ = kNotReleased;
            break;
        case InputCode::kRelease:
            pressEnd_ = time;
            break;
        default:
            break;
    }
}

void BallMover::Update() {
    if (!pending_) return;
    if (InWindow(beatTime_)) {
        // A tap after the beat corrects the default hop.
        Step();
        pending_ = false;
    } else if (ClockTime() - BeatClock::HeardDelay() > beatTime_ + stepWindow_) {
        // The window (on what was heard, as the taps are) is over: a spare life performs the tap the
        // player missed.
        if (view && view->IsFailing() && SpendLife(director)) {
            Step();
            pending_ = false;
        }
    }
}

// --- moves -----------------------------------------------------------------------------------------

void BallMover::Step() {
    if (!director || director->State != PlayState::kPlaying) return;
    if (!grid_ || !view) return;
    MoveKind kind = MoveRules::Classify(*grid_, view->GetCell());
    // A tap on open ground jumps, except on the start cell where it hops.
    if (kind == MoveKind::Hop && !IsOnStartCell()) kind = MoveKind::Jump;
    if (director->playSession) {
        if (kind == MoveKind::Jump) director->playSession->CountJump();
        if (kind == MoveKind::Climb) director->playSession->CountClimb();
    }
    Move(kind);
}

std::vector<GridPoint> BallMover::BuildPath(GridPoint start, MoveKind kind, const BoardGrid& grid) const {
    std::vector<GridPoint> path;
    BuildPath(start, kind, grid, path);
    return path;
}

void BallMover::BuildPath(GridPoint start, MoveKind kind, const BoardGrid& grid,
                          std::vector<GridPoint>& path) const {
    path.clear();
    for (GridPoint offset : MoveRules::Offsets(kind))
        path.push_back(start + offset);
    // Kinds without offsets are never passed in; the start cell keeps the path well formed if one is.
    const GridPoint last = path.empty() ? start : path.back();
    std::int32_t row = grid.FindLanding(last);
    std::int32_t column = last.x;
    if (kind == MoveKind::Launch) {
        // The ball stands one row above its launcher.
        GridPoint target;
        if (grid.TryGetLauncherTarget(start + GridPoint(0, -1), target)) row = target.y;
        column = (last + GridPoint(1, 0)).x;
    }
    path.emplace_back(column, row);
}

void BallMover::Move(MoveKind kind) {
    if (beatIndex_ == pauseBeat_) return;
    if (!grid_ || !view) return;
    if (kind == MoveKind::ToLauncher) launchBeat_ = beatIndex_ + 1;
    if (beatIndex_ == launchBeat_) kind = MoveKind::Launch;

    const GridPoint start = view->GetCell();
    if (Contains(grid_->finishCells, start + GridPoint(1, 0))) kind = MoveKind::Hop;
    lastKind_ = kind;

    std::vector<GridPoint>& path = path_;
    BuildPath(start, kind, *grid_, path);
    const int n = static_cast<int>(path.size());
    const int g = n - 1;
    int h = 1;
    if (g >= 2) {
        h = g;
        for (int i = 1; i < g; ++i) {
            if (!grid_->GetCellAt(path[static_cast<std::size_t>(i)])->free) {
                h = i;
                break;
            }
        }
    }

    PlayStats* stats = director && !placing_ ? director->GetPlayStats() : nullptr;
    if (!stats) return;

    bool collided = h != g;
    if (collided && kind == MoveKind::Jump && stats->lives >= 1) {
        SpendLife(director);
        collided = false;
        lifeUsedThisBeat_ = true;
    }

    const GridPoint landing = path.back();
    landingCell_ = landing;
    if (landing.y < start.y) {
        if (kind == MoveKind::Jump) kind = MoveKind::JumpDown;
        if (kind == MoveKind::Hop) kind = MoveKind::HopDown;
    }

    if (stats->lives >= 1) {
        if (grid_->GetCellAt(start)->value == CellValue::Hazard) {
            SpendLife(director);
            collided = false;
            lifeUsedThisBeat_ = true;
        }
    } else if (grid_->GetCellAt(landing)->value == CellValue::Hazard) {
        stats->hazardLanding = true;
        collided = true;
    }

    int row = landing.y;
    bool armed = false;
    float fraction = 0.0f;
    // A life buys a landing two or more rows up only when that landing would fail: a launch or a jump
    // onto a tall column that lands cleanly costs nothing.
    if (collided && static_cast<long long>(landing.y) - start.y >= 2 && SpendLife(director)) {
        lifeUsedThisBeat_ = true;
    } else if (collided && !invulnerable_) {
        armed = true;
        fraction = (1.0f / static_cast<float>(g)) * static_cast<float>(h);
        row = std::min(landing.y, start.y);
    }

    view->SetPath(kind, start, landing.x, row + (kind == MoveKind::ToLauncher ? 1 : 0), pending_, beatTime_,
                  beatLength_);
    view->SetFailure(armed, start.x, fraction);
    RegisterCellsAlongMove(kind);

    if (kind == MoveKind::Jump && director->playSession) {
        const std::int32_t next = start.x + 1;
        if (grid_->GetCell(next, grid_->FindLanding(next, start.y))->value == CellValue::Hazard)
            director->playSession->CountHazardJumped();
    }
    if (director->State == PlayState::kPlaying) Stepped.Raise(StepInfo(kind, beatIndex_));
}

bool BallMover::UseLife() {
    return SpendLife(GameDirector::Instance());
}

bool BallMover::SpendLife(const Ref<GameDirector>& director) {
    PlayStats* stats = director ? director->GetPlayStats() : nullptr;
    if (!stats || stats->lives < 1) return false;
    if (GameLog::InfoPasses())
        GameLog::Colored("ball mover: an extra life was used, " + std::to_string(stats->lives - 1) + " left",
                         "orange");
    stats->lives -= 1;
    director->LifeUsed.Raise();
    return true;
}

// --- bands, holds, pickups -------------------------------------------------------------------------

int BallMover::BandHeight() const {
    return Geometry().bandHeight;
}

int BallMover::GetBandRow() const {
    return ScoreTiers::RoundDown(landingCell_.y, BandHeight());
}

bool BallMover::IsOnStartCell() const {
    return view && view->GetCell() == startCell_;
}

void BallMover::PauseNextBeat(int /*tier*/) {
    pauseBeat_ = beatIndex_ + 1;
}

void BallMover::CheckBand() {
    if (!view) return;
    const int n = BandHeight();
    const int landingBand = ScoreTiers::RoundDown(landingCell_.y, n);
    const int viewBand = ScoreTiers::RoundDown(view->GetCell().y, n);
    if (landingBand != viewBand) BandChanged.Raise(ScoreTiers::TierOf(landingBand, n));
}

void BallMover::CheckHold(float time) {
    if (!view || !grid_) return;
    const GridPoint cell = view->GetCell();
    if (grid_->GetCellAt(cell)->value == CellValue::HoldBlock && !IsHeldAt(time))
        view->SetFailure(true, cell.x, kHoldFailureFraction);
}

void BallMover::RegisterCellsAlongMove(MoveKind kind) {
    const GridPoint cell = view->GetCell();
    RegisterPickups(cell, 0.0f);
    RegisterCheckpoint(cell, 0.0f);
    if (kind == MoveKind::Jump || kind == MoveKind::JumpDown) {
        // The cell jumped over is handed over half-way through the hop.
        const GridPoint over = cell + GridPoint(1, 0);
        RegisterPickups(over, 0.5f);
        RegisterCheckpoint(over, 0.5f);
    }
}

void BallMover::RegisterPickups(GridPoint c, float threshold) {
    // The cell itself, then the moving column tops that arrive at its row.
    struct Probe {
        std::int32_t dy;
        std::int32_t value;  // 0: the cell itself, unless it is a sinker
    };
    static constexpr Probe kProbes[] = {
        {0, 0},
        {-1, CellValue::Riser},
        {-2, CellValue::DoubleRiser},
        {1, CellValue::Sinker},
        {2, CellValue::DoubleSinker},
    };
    for (const Probe& probe : kProbes) {
        const GridPoint at = c + GridPoint(0, probe.dy);
        if (!grid_->InRange(at.x, at.y)) continue;  // outside the grid is an empty cell without a pickup
        std::shared_ptr<BoardCell> cell = grid_->GetCellAt(at);
        if (!cell->pickup) continue;
        const bool matches = probe.value == 0
                                 ? cell->value != CellValue::Sinker && cell->value != CellValue::DoubleSinker
                                 : cell->value == probe.value;
        if (matches) view->SetPendingPickup(cell, threshold);
    }
}

void BallMover::RegisterCheckpoint(GridPoint c, float threshold) {
    std::shared_ptr<BoardCell> cell = grid_->GetCellAt(c);
    if (cell->value == CellValue::CheckpointBlock) view->SetPendingCheckpoint(cell, threshold);
}

void BallMover::OnLevelCompleted() {
    if (view) view->Celebrate();
}

void BallMover::OnLevelFailed() {
    if (view) view->Break();
}

}  // namespace quorvel
