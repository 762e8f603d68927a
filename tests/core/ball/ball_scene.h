// Test fixture: a small play scene (clock at 60 BPM, input, board set-up with a hand-made grid, session,
// director, ball mover) driven frame by frame.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/ball/ball_mover.h"
#include "core/ball/ball_view.h"
#include "core/ball/hop_curve_table.h"
#include "core/board_view/board_setup.h"
#include "core/board_view/board_view.h"
#include "core/director/game_director.h"
#include "core/input/input_controller.h"
#include "core/session/play_session.h"
#include "engine/animation/animator.h"
#include "engine/input/input.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "fx/character/character_sprite_animator.h"
#include "model/beat/beat_clock.h"
#include "model/board/board_grid.h"
#include "model/catalog/content_catalog.h"
#include "model/config/game_config.h"
#include "scenes/play/play_scene.h"
#include "tests/support/engine_fixture.h"

namespace quorvel::testing {

inline constexpr std::int32_t S = CellValue::StartBlock;
inline constexpr std::int32_t B = CellValue::Block;
inline constexpr std::int32_t F = CellValue::FinishBlock;
inline constexpr std::int32_t H = CellValue::Hazard;
inline constexpr std::int32_t L = CellValue::Launcher;
inline constexpr std::int32_t T = CellValue::LauncherTarget;
inline constexpr std::int32_t D = CellValue::HoldBlock;

// Frames of 1/16 s and a 1 s beat keep every time exact in float: beat i at t = i, the window (step
// factor 0.25) a quarter beat.
class BallSceneTest : public EngineTest {
  protected:
    static constexpr double kFrame = 1.0 / 16.0;

    void SetUp() override {
        EngineTest::SetUp();
        Reboot(frame_);
        config_ = GameObject::Create("Config")->AddComponent<GameConfig>();
        config_->stepFactor = 0.25f;

        Sprites::Register("test/ball/frame0", Sprite::Create("frame0", "ball", Rect{0, 0, 10, 10}));
        Ref<Prefab> curves = Prefabs::Register("test-hop-curves", [this] {
            Ref<GameObject> root = GameObject::Create("Hop curves");
            Ref<HopCurveTable> table = root->AddComponent<HopCurveTable>();
            for (int kind : {0, 1, 2, 3, 4, 6, 7, 8})
                table->entries.push_back({static_cast<MoveKind>(kind), hopCurve_});
            table->squashCurve = AnimationCurve::Constant(0, 1, 1);
            return root;
        });
        Ref<Prefab> ball = Prefabs::Register("test-ball", [curves] {
            Ref<GameObject> root = GameObject::Create("Ball");
            root->AddComponent<BallView>()->curveTablePrefab = curves;
            Ref<GameObject> character = GameObject::Create("Character");
            character->transform().SetParent(&root->transform(), false);
            character->AddComponent<SpriteRenderer>();
            character->AddComponent<CharacterSpriteAnimator>();
            character->AddComponent<Animator>();
            return root;
        });
        catalog_ = GameObject::Create("Catalog")->AddComponent<ContentCatalog>();
        catalog_->ballPrefab.prefab = ball;
        CharacterEntry character;
        character.character.skinPath = "test/ball";
        catalog_->characters = {character};
        catalog_->Build();

        clock_ = GameObject::Create("Clock")->AddComponent<BeatClock>();
        clock_->SetTempo(TempoInfo(60));
        input_ = GameObject::Create("Input")->AddComponent<InputController>();
        session_ = GameObject::Create("Session")->AddComponent<PlaySession>();
        Ref<GameObject> board = GameObject::Create("Board");
        setup_ = board->AddComponent<BoardSetup>();
        boardView_ = board->AddComponent<BoardView>();
        setup_->boardView = boardView_;
        // Disabled: its start-up routine would build the default level over the test's board.
        director_ = GameObject::Create("Director")->AddComponent<GameDirector>();
        director_->SetEnabled(false);
        mover_ = GameObject::Create("Mover")->AddComponent<BallMover>();
        director_->beatClock = clock_;
        director_->inputController = input_;
        director_->boardSetup = setup_;
        director_->ballMover = mover_;
        director_->playSession = session_;
        PlayScene::HandOverDirector(*director_);
        Engine::RunFrame();
    }

    // Rows top first, as BoardGrid::FromValues takes them; the ball starts on the start block.
    void Place(const std::vector<std::vector<std::int32_t>>& rows, std::optional<GridPoint> start = {},
               const std::function<void(BoardGrid&)>& edit = {}) {
        grid_ = BoardGrid::FromValues(rows);
        ASSERT_TRUE(grid_);
        grid_->Prepare();
        if (edit) edit(*grid_);
        boardView_->boardGrid = grid_;
        mover_->Stepped.Add([this](StepInfo step) { steps_.push_back(step); });
        mover_->Init(start.value_or(grid_->startCell));
        ASSERT_TRUE(mover_->view);
        Engine::RunFrame();  // the view starts
    }

    void StartPlay() { director_->StartPlay(); }
    PlayStats& Stats() { return session_->stats; }
    BallView& View() { return *mover_->view; }
    float Now() const { return clock_->GetCurrentTime(); }

    // Runs until the clock reaches t (exact on the 1/16 s frames), or for t seconds' worth of frames
    // once the clock has stopped.
    void RunTo(float t) {
        for (int guard = 0; guard < 100000 && Now() < t; ++guard) {
            if (!clock_->running()) {
                Engine::RunSeconds(t - Now());
                return;
            }
            Engine::RunFrame();
        }
    }
    // The tap reaches the mover in the frame at clock time t.
    void TapAt(float t) {
        RunTo(t - static_cast<float>(frame_));
        InputDriver::Tap(Buttons::kTap);
        Engine::RunFrame();
        ASSERT_EQ(Now(), t);
    }
    // A tap before play: the clock has not started, so the mover records time 0.
    void TapBeforePlay() {
        InputDriver::Tap(Buttons::kTap);
        Engine::RunFrame();
    }

    double frame_ = kFrame;
    AnimationCurve hopCurve_ = AnimationCurve::Constant(0, 1, 0);  // flat: positions are plain lerps
    Ref<GameConfig> config_;
    Ref<ContentCatalog> catalog_;
    Ref<BeatClock> clock_;
    Ref<InputController> input_;
    Ref<PlaySession> session_;
    Ref<BoardSetup> setup_;
    Ref<BoardView> boardView_;
    Ref<GameDirector> director_;
    Ref<BallMover> mover_;
    std::shared_ptr<BoardGrid> grid_;
    std::vector<StepInfo> steps_;
};

}  // namespace quorvel::testing
