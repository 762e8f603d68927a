// Tap timing judge: hit and miss labels against the beat, one hit per column, hazards and the last stage
// left alone, stage 1's count and completion, the caption, and the order in which it hears taps; then
// challenge stage 1 played through the play scene at 100 BPM.
#include "core/judge/tap_timing_judge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/autoplay/play_driver.h"
#include "core/autoplay/play_reporter.h"
#include "core/board/cell_label_spawner.h"
#include "engine/ui/text_label.h"
#include "save/manager/save_store.h"
#include "scenes/play/play_scene.h"
#include "tests/core/ball/ball_scene.h"
#include "ui/framework/scene_loader.h"
#include "ui/play/main_menu_screen.h"

namespace quorvel {
namespace {

using testing::B;
using testing::S;

struct Labels {
    std::vector<bool> spawned;  // true for a hit
    int Hits() const { return static_cast<int>(std::count(spawned.begin(), spawned.end(), true)); }
    int Misses() const { return static_cast<int>(std::count(spawned.begin(), spawned.end(), false)); }
};

// Label prefabs that count what they show.
void UseCountingLabels(const Ref<CellLabelSpawner>& spawner, Labels& labels) {
    spawner->hitPrefab = Prefabs::Register("test/label/hit", [&labels] {
        labels.spawned.push_back(true);
        Ref<GameObject> go = GameObject::Create("Hit label");
        go->AddComponent<TextLabel>();
        return go;
    });
    spawner->missPrefab = Prefabs::Register("test/label/miss", [&labels] {
        labels.spawned.push_back(false);
        Ref<GameObject> go = GameObject::Create("Miss label");
        go->AddComponent<TextLabel>();
        return go;
    });
}

// A HUD screen that keeps what the judge writes on it.
class FakeHud : public Behaviour, public StageCaption {
  public:
    std::string title;
    std::string caption;
    void SetTitle(const std::string& text) override { title = text; }
    void SetCaption(const std::string& text) override { caption = text; }
};

class PlainScreen : public Behaviour {};

const std::vector<std::vector<std::int32_t>> kFlat = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {S, B, B, B, B, B, B, B, B, B, B, B, B, B, B, B},
};

// 60 BPM, a quarter-beat window: the ball hops to column 1 on beat 0, and each timed tap then jumps
// two columns. The cell the judge reads changes half a beat before each beat.
class TapTimingJudgeTest : public testing::BallSceneTest {
  protected:
    void SetUp() override {
        BallSceneTest::SetUp();
        config_->challengeSettings.stageCount = 5;
        spawner_ = GameObject::Create("Labels")->AddComponent<CellLabelSpawner>();
        UseCountingLabels(spawner_, labels_);
        CellLabelSpawner::SetInstance(spawner_);
        judge_ = GameObject::Create("Judge")->AddComponent<TapTimingJudge>();
        judge_->director = director_;
    }
    void TearDown() override {
        CellLabelSpawner::SetInstance({});
        TapTimingJudge::SetStageScreenOpener({});
        TapTimingJudge::SetTextLookup({});
        BallSceneTest::TearDown();
    }

    // The judge is set up before the ball is placed, as the menu root may do: it hears each tap before
    // the ball mover does, and still judges it by the tap's own time.
    void PlaceAndJudge(int stage) {
        judge_->Setup(stage);
        EXPECT_TRUE(judge_->IsListening());
        Place(kFlat);
        director_->State = PlayState::kIntro;
        director_->LevelLoaded.Raise();
    }

    Labels labels_;
    Ref<CellLabelSpawner> spawner_;
    Ref<TapTimingJudge> judge_;
};

TEST_F(TapTimingJudgeTest, TapsAreLabelledAgainstTheBeatAtTheBallsCell) {
    PlaceAndJudge(2);
    TapBeforePlay();  // not judged
    StartPlay();
    TapAt(0.0625f);  // in time, but the ball is still on its start cell
    EXPECT_TRUE(labels_.spawned.empty());

    TapAt(0.875f);  // in time before beat 1, at column 1
    TapAt(1.125f);  // in time after beat 1, still column 1: one hit per column
    EXPECT_EQ(labels_.spawned, (std::vector<bool>{true}));
    EXPECT_EQ(judge_->lastJudgedColumn, 1);

    TapAt(1.75f);  // exactly one window before beat 2: a miss, where the ball is
    EXPECT_EQ(labels_.spawned, (std::vector<bool>{true, false}));
    EXPECT_EQ(judge_->hits, 0) << "only stage 1 counts";

    // The previous tap was off the beat, this one is on it: the judge reads the tap it is handling.
    TapAt(2.875f);
    EXPECT_EQ(labels_.spawned, (std::vector<bool>{true, false, true}));

    // A timed tap while the ball stands on a hazard gives nothing; a miss there still shows.
    RunTo(3.5f);
    const GridPoint cell = mover_->view->GetCell();
    grid_->GetCellAt(cell)->value = CellValue::Hazard;
    TapAt(3.875f);
    EXPECT_EQ(labels_.Hits(), 2);
    TapAt(4.5f);
    EXPECT_EQ(labels_.Misses(), 2);
    EXPECT_EQ(judge_->lastJudgedColumn, 4);
}

TEST_F(TapTimingJudgeTest, StageOneCountsHitsAndCompletesAtTheTarget) {
    Ref<FakeHud> hud = GameObject::Create("HUD")->AddComponent<FakeHud>();
    TapTimingJudge::SetStageScreenOpener([hud](int) { return Ref<Behaviour>(hud); });
    judge_->target = 3;
    PlaceAndJudge(1);
    EXPECT_EQ(hud->title, "Stage 1");
    EXPECT_EQ(hud->caption, "Tap on the beat 3 times: 0 / 3");
    int completed = 0;
    director_->LevelCompleted.Add([&] { ++completed; });
    StartPlay();
    TapAt(0.875f);
    TapAt(1.875f);
    EXPECT_EQ(judge_->hits, 2);
    EXPECT_EQ(hud->caption, "Tap on the beat 3 times: 2 / 3");
    EXPECT_EQ(completed, 0);
    TapAt(2.875f);
    EXPECT_EQ(judge_->hits, 3);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(director_->State, PlayState::kWon);
    // Play is over: nothing more is judged.
    RunTo(3.875f);
    InputDriver::Tap(Buttons::kTap);
    Engine::RunFrame();
    EXPECT_EQ(labels_.spawned.size(), 3u);
    EXPECT_EQ(completed, 1);
}

TEST_F(TapTimingJudgeTest, TheLastStageShowsNoLabels) {
    PlaceAndJudge(5);
    StartPlay();
    TapAt(0.875f);
    TapAt(1.75f);
    EXPECT_TRUE(labels_.spawned.empty());
}

TEST_F(TapTimingJudgeTest, CaptionTextsComeFromTheLookupAndOtherScreensGetNone) {
    TapTimingJudge::SetTextLookup([](std::string_view key) -> std::optional<std::string> {
        if (key == "challenge.caption.1") return std::string("{1} of {0} ({2})");
        return std::nullopt;
    });
    Ref<FakeHud> hud = GameObject::Create("HUD")->AddComponent<FakeHud>();
    TapTimingJudge::SetStageScreenOpener([hud](int) { return Ref<Behaviour>(hud); });
    judge_->Setup(1);
    EXPECT_EQ(hud->title, "Stage 1");
    EXPECT_EQ(hud->caption, "0 of 5 (5)");

    // The navigator shows another screen: no caption, and updating writes nothing.
    Ref<TapTimingJudge> other = GameObject::Create("Judge 2")->AddComponent<TapTimingJudge>();
    other->director = director_;
    Ref<Behaviour> plain = GameObject::Create("Menu")->AddComponent<PlainScreen>();
    TapTimingJudge::SetStageScreenOpener([plain](int) { return plain; });
    other->Setup(2);
    EXPECT_FALSE(other->captionScreen);
    other->UpdateCaption();
}

// Challenge stages through the play scene, as the menu starts them.
class ChallengePlayTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        PlayScene::Register();
    }
    void TearDown() override {
        CellLabelSpawner::SetInstance({});
        EngineTest::TearDown();
    }
    static void Open(int type) {
        auto args = std::make_shared<ScreenArgs>();
        ChallengeParams stage;
        stage.type = type;
        stage.name = ChallengeLevelName(type);
        args->Set(ArgKeys::kChallengeParams, stage);
        SceneLoader::LoadScene(PlayScene::kBuildIndex, false, args, false);
        Engine::RunFrame();
        // The stage opens with its pausing preview; the player presses its start button.
        ASSERT_TRUE(Engine::RunUntil([] { return MainMenuScreen::Instance() && MainMenuScreen::Instance()->ClosePausePopup(); }, 300));
    }
};

TEST_F(ChallengePlayTest, EveryStageIsWonAtItsTempoByTappingOnEveryBeat) {
    const float tempos[] = {100, 100, 100, 140, 177};
    for (int type = 1; type <= 5; ++type) {
        SCOPED_TRACE(type);
        // Each stage as the first play of a fresh start: the automatic player's taps are placed by
        // frame, and a clock that started mid-frame after an earlier play could shift them.
        if (type > 1) {
            Engine::Shutdown();
            SaveStore::ResetProcess();
            data_ = std::make_unique<testing::TempFolder>();
            Reboot(frameSeconds_);
            PlayScene::Register();
        }
        Open(type);
        Ref<PlayReporter> reporter = GameObject::Create("Runner")->AddComponent<PlayReporter>();
        reporter->director = GameDirector::Instance();
        reporter->gameObject().AddComponent<PlayDriver>()->director = GameDirector::Instance();
        ASSERT_TRUE(Engine::RunUntil([&] { return reporter->finished(); }, 60 * 60));
        EXPECT_TRUE(reporter->won()) << reporter->lines().back();
        EXPECT_EQ(GameDirector::Instance()->beatClock->GetTempo().beatsPerMinute, tempos[type - 1]);
    }
}

TEST_F(ChallengePlayTest, StageOneAtOneHundredBpmCompletesAfterFiveTimedTaps) {
    Open(1);
    Ref<GameDirector> director = GameDirector::Instance();
    ASSERT_TRUE(director && director->IsChallengeMode());

    Labels labels;
    Ref<CellLabelSpawner> spawner = CellLabelSpawner::Instance();
    ASSERT_TRUE(spawner);
    UseCountingLabels(spawner, labels);
    // The judge the play overlay set up for the stage.
    Ref<TapTimingJudge> judge = FindObjectOfType<TapTimingJudge>();
    ASSERT_TRUE(judge);
    Ref<PlayDriver> driver = GameObject::Create("Runner")->AddComponent<PlayDriver>();
    driver->director = director;
    int completed = 0;
    director->LevelCompleted.Add([&] { ++completed; });

    ASSERT_TRUE(Engine::RunUntil([&] { return director->State == PlayState::kPlaying; }, 600));
    EXPECT_EQ(director->beatClock->GetTempo().beatsPerMinute, 100.0f);
    EXPECT_TRUE(judge->IsListening());

    // One tap well off the beat, between beats 3 and 4.
    const float beat = director->beatClock->GetTempo().GetBeatLength();
    ASSERT_TRUE(Engine::RunUntil([&] { return director->beatClock->GetCurrentTime() >= 3.4f * beat; }, 600));
    InputDriver::Tap(Buttons::kTap);
    ASSERT_TRUE(Engine::RunUntil([&] { return director->State != PlayState::kPlaying; }, 60 * 60));

    EXPECT_EQ(director->State, PlayState::kWon);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(judge->hits, 5);
    EXPECT_EQ(labels.Hits(), 5);
    EXPECT_EQ(labels.Misses(), 1);
    // The judge ended the stage, not the finish: the ball is still on its way.
    std::shared_ptr<BoardGrid> grid = director->boardSetup->Grid();
    ASSERT_TRUE(grid && grid->finishCells);
    EXPECT_FALSE(grid->finishCells->contains(director->ballMover->view->GetCell()));
    // The ball leaves its start cell on beat 0, so every tap of the driver counted.
    EXPECT_EQ(driver->tapsSent(), 5);
}

}  // namespace
}  // namespace quorvel
