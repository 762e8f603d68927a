// The play scene's own widgets in the scene as shipped: the run percentage, the start marker, the
// parallax backdrop, the run-mode visibility and the decorations.
#include "ui/play/play_widgets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/autoplay/play_driver.h"
#include "core/board_view/board_setup.h"
#include "core/board_view/tile_view.h"
#include "core/camera/camera_fitter.h"
#include "core/director/game_director.h"
#include "engine/animation/animator.h"
#include "engine/core/engine.h"
#include "engine/core/world.h"
#include "engine/log/debug.h"
#include "engine/random/random.h"
#include "engine/render/camera.h"
#include "engine/ui/text_label.h"
#include "model/config/game_config.h"
#include "save/effects_preset/effects_preset_setting.h"
#include "scenes/play/play_scene.h"
#include "tests/support/engine_fixture.h"
#include "ui/framework/scene_loader.h"
#include "ui/play/level_markers.h"
#include "ui/widgets/small_ui_behaviours.h"

namespace quorvel {
namespace {

// The scene is opened in one of its three modes and stepped frame by frame, while the tests read
// the widgets it built or add their own. Open stops after the first frame, which leaves room to
// attach components or change a setting before the level starts. RunToIntro then carries the
// start-up past the intro event that many of the checks depend on. From there a test either lets
// the driver tap along or calls the director and raises its events directly, without playing the
// level. The placement arithmetic of the backdrop is tested apart, with plain numbers and no
// scene.
class PlayWidgetsTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        PlayScene::Register();
    }

    // Each of the three argument builders fills a single key, and which key it is decides the mode
    // the play opens in. They are static functions without parameters so that their addresses fit
    // the table of modes further down.
    static ScreenArgsRef LevelArgs() {
        auto args = std::make_shared<ScreenArgs>();
        args->Set(ArgKeys::kLevelParams, LevelParams("w0_l0", 0, 0));
        return args;
    }
    static ScreenArgsRef RunArgs() {
        auto args = std::make_shared<ScreenArgs>();
        args->Set(ArgKeys::kRunParams, RunParams(7, 1.0f, 0.0f, 0.0f, 40, 10, 1));
        return args;
    }
    static ScreenArgsRef ChallengeArgs() {
        auto args = std::make_shared<ScreenArgs>();
        ChallengeParams challenge;
        challenge.type = 1;
        challenge.name = "challenge_1";
        args->Set(ArgKeys::kChallengeParams, challenge);
        return args;
    }

    // Opens the play scene and runs its first frame: the level start-up is still ahead.
    static Ref<GameDirector> Open(ScreenArgsRef args, TapScript taps = TapScript::None()) {
        SceneLoader::LoadScene(PlayScene::kBuildIndex, false, std::move(args), false);
        // The director is looked up only after a frame has run and the load has taken effect. In a
        // test that opens the scene repeatedly, an earlier lookup could still give the previous
        // play's director.
        Engine::RunFrame();
        Ref<GameDirector> director = GameDirector::Instance();
        Ref<PlayDriver> driver = GameObject::Create("Runner")->AddComponent<PlayDriver>();
        driver->director = director;
        driver->script = std::move(taps);
        return director;
    }
    // Until the intro event went out (two frames after the intro state).
    static bool RunToIntro(const Ref<GameDirector>& director) {
        // Returns false if start-up has not ended within 600 frames, and callers must assert on
        // that. The director is tested before use, so an empty Ref ends as a failed wait and not
        // as a crash.
        if (!Engine::RunUntil([&] { return director && director->State != PlayState::kStarting; }, 600)) return false;
        // One frame more than the event needs, so listeners have already answered it when the
        // caller goes on.
        Engine::RunFrames(3);
        return true;
    }
};

// --- run percentage --------------------------------------------------------------------------------

TEST_F(PlayWidgetsTest, TheRunPercentageFollowsTheLitColumnToTheCompletionText) {
    Ref<GameDirector> director = Open(RunArgs(), TapScript::EveryBeat());
    ASSERT_TRUE(RunToIntro(director));
    Ref<RunProgressLabel> progress = FindObjectOfType<RunProgressLabel>();
    ASSERT_TRUE(progress && progress->label);
    EXPECT_TRUE(progress->label->gameObject().activeSelf());
    const int width = director->boardSetup->Grid()->Width();
    EXPECT_EQ(progress->totalColumns, width);
    EXPECT_EQ(progress->label->text(), "0%");

    // Stays at -1 until the first tile lights, which keeps the comparison below from starting
    // while there is no column to compare with.
    int lit = -1;
    director->boardSetup->TileLit.Add([&](const Ref<TileView>& tile) { lit = tile->cell->position.x; });
    int checked = 0;
    // Evaluated anew at each call from the latest lit column: column 50 of 200 gives 0.25 × 100,
    // so "25%".
    auto expected = [&] {
        return std::to_string(Mathf::RoundToInt(static_cast<float>(lit) / static_cast<float>(width) * 100.0f)) + "%";
    };
    // The condition also does the checking: it compares the label on every frame of play before it
    // looks at the state. The wait ends on a win or a loss, or after 14400 frames.
    ASSERT_TRUE(Engine::RunUntil(
        [&] {
            if (director->State == PlayState::kPlaying && lit >= 0) {
                EXPECT_EQ(progress->label->text(), expected()) << "column " << lit << " of " << width;
                ++checked;
            }
            return director->State == PlayState::kWon || director->State == PlayState::kLost;
        },
        60 * 240));
    // Without this a play that never lit a tile would pass with nothing compared.
    EXPECT_GT(checked, 20);
    // Both endings are accepted, since the test is about the label and not about winning. A win
    // replaces the percentage by a text, a loss leaves the last one standing.
    if (director->State == PlayState::kWon)
        EXPECT_EQ(progress->label->text(), "Complete!");
    else
        EXPECT_EQ(progress->label->text(), expected()) << "a lost run keeps its last percentage";
}

TEST_F(PlayWidgetsTest, TheRunPercentageRoundsItsShareAndKeepsItAfterALoss) {
    Ref<GameDirector> director = Open(RunArgs());
    ASSERT_TRUE(RunToIntro(director));
    Ref<RunProgressLabel> progress = FindObjectOfType<RunProgressLabel>();
    ASSERT_TRUE(progress);
    struct Case {
        int columns, column;
        const char* text;
    };
    // Halves go to the even neighbour: 25 of 200 is 12.5 and shows 12, while 27 of 200 is 13.5 and
    // shows 14. 2 of 3 is 66.7 and shows 67. A board of no columns must show 0% and not divide by
    // zero.
    for (const Case& c : {Case{200, 50, "25%"}, Case{200, 0, "0%"}, Case{200, 25, "12%"}, Case{200, 27, "14%"},
                          Case{3, 2, "67%"}, Case{0, 5, "0%"}}) {
        progress->totalColumns = c.columns;
        progress->ShowPercent(c.column);
        EXPECT_EQ(progress->label->text(), c.text) << c.column << " of " << c.columns;
    }
    // The last case left the column count at 0, so it has to be set again before 50 can show as
    // 25%.
    progress->totalColumns = 200;
    progress->ShowPercent(50);
    director->Fail();
    EXPECT_EQ(progress->label->text(), "25%");
}

// Each mode against each setting: the percentage shows only in runs, the flag's object exactly when
// the mode matches.
TEST_F(PlayWidgetsTest, RunModeVisibilityFollowsTheModeAtTheIntro) {
    struct Mode {
        const char* name;
        ScreenArgsRef (*args)();
        bool run;
    };
    for (const Mode& mode : {Mode{"level", &LevelArgs, false}, Mode{"run", &RunArgs, true},
                             Mode{"challenge", &ChallengeArgs, false}}) {
        // Every mode gets a newly loaded scene, with arguments built for it alone, because Open
        // moves them away.
        Ref<GameDirector> director = Open(mode.args());
        // Added between Open and the intro, because the flag objects take their visibility from
        // the mode when the intro event arrives. Added later, they would miss it.
        Ref<GameFlagVisibility> inRun = GameObject::Create("In run")->AddComponent<GameFlagVisibility>();
        inRun->showInRunMode = true;
        // Keeps the default of showInRunMode, which has to mean "outside runs" for the check below
        // to hold.
        Ref<GameFlagVisibility> outOfRun = GameObject::Create("Out of run")->AddComponent<GameFlagVisibility>();
        ASSERT_TRUE(RunToIntro(director)) << mode.name;
        EXPECT_EQ(inRun->gameObject().activeSelf(), mode.run) << mode.name;
        EXPECT_EQ(outOfRun->gameObject().activeSelf(), !mode.run) << mode.name;
        Ref<RunProgressLabel> progress = FindObjectOfType<RunProgressLabel>();
        ASSERT_TRUE(progress) << mode.name;
        // What is switched is the label's object, so its own flag is read and not that of the
        // object carrying the component.
        EXPECT_EQ(progress->label->gameObject().activeSelf(), mode.run) << mode.name;
    }
}

// --- start marker ----------------------------------------------------------------------------------

TEST_F(PlayWidgetsTest, TheStartMarkerSitsOnTheStartCellAndPulsesWhenReadyAndOnCompletion) {
    Ref<GameDirector> director = Open(LevelArgs());
    ASSERT_TRUE(RunToIntro(director));
    // The director holds the markers under a more general type. The cast gives access to
    // startMarker and SpawnAt.
    auto* markers = dynamic_cast<LevelMarkers*>(director->levelMarkers.get());
    ASSERT_NE(markers, nullptr);
    ASSERT_TRUE(markers->startMarker);
    // The expected place is worked out from the board's start cell and the configured geometry, so
    // a change to either moves the expectation along with the marker.
    const GridPoint start = director->boardSetup->Grid()->startCell;
    const BoardGeometry geometry = GameConfig::Instance()->boardGeometry;
    const Vector3 at = markers->startMarker->transform().position();
    EXPECT_FLOAT_EQ(at.x, static_cast<float>(start.x * geometry.cellWidth));
    EXPECT_FLOAT_EQ(at.y, static_cast<float>(start.y * geometry.rowHeight));
    EXPECT_EQ(markers->startMarker->transform().parent(), &markers->transform());

    Ref<Animator> animator = markers->startMarker->animator;
    ASSERT_TRUE(animator);
    // Runs two frames before it looks, so that a trigger set just before has reached the
    // animator's state. Each call therefore moves the play on as well.
    auto pulses = [&] {
        Engine::RunFrames(2);
        return animator->GetCurrentAnimatorStateInfo().IsName("Pulse");
    };
    EXPECT_FALSE(pulses());
    director->Ready();
    EXPECT_TRUE(pulses()) << "the ball getting ready plays the marker";
    // A second is enough for the first pulse to end. Without the wait and the check after it, the
    // completion's pulse could not be told from the one before.
    Engine::RunSeconds(1.0);
    EXPECT_FALSE(pulses());
    // Raised directly, so the marker's answer is tested without playing the level to its end.
    director->LevelCompleted.Raise();
    EXPECT_TRUE(pulses()) << "the level's completion plays it again";

    // A cell elsewhere: column × cell width, row × row height.
    Ref<AnimatorTrigger> other = markers->SpawnAt(2, 4);
    ASSERT_TRUE(other);
    EXPECT_FLOAT_EQ(other->transform().position().x, 4.0f * static_cast<float>(geometry.cellWidth));
    EXPECT_FLOAT_EQ(other->transform().position().y, 2.0f * static_cast<float>(geometry.rowHeight));
    EXPECT_EQ(other->transform().localScale(), Vector3(1.0f, 1.0f, 1.0f));
}

// --- parallax background ---------------------------------------------------------------------------

TEST(ParallaxPlacement, EachLayerFollowsTheCamera) {
    struct Case {
        float fx, fy, speed, size, divisor;
        float offsetX, offsetY, scaleX;
    };
    // A 1600 × 800 view (scale x: aspect × size / divisor) climbing 1440 units (8 rows of 90 × 2 sections).
    const float w = 1600.0f, h = 800.0f, range = 1440.0f;
    // The fourth case traced: 1250 × 2 over 1000 × 2 is 1.25 repeats, of which 0.25 is kept. 1440
    // is the whole climb, so y is 1 − 0.6 = 0.4. The width scale is 2 × 0.6 / 2 = 0.6.
    // Horizontally the offset wraps, even for negative positions, where −0.25 becomes 0.75;
    // vertically it is clamped.
    for (const Case& c : {
             Case{3000, 0, 1, 0.5f, 2, 0.5f, 0.0f, 0.5f},      // far layer: 1.5 repeats into 0.5
             Case{3000, 0, 1, 0.5f, 1, 0.0f, 0.0f, 1.0f},      // near layer: 3.0 repeats into 0
             Case{250, 720, 1, 0.5f, 1, 0.25f, 0.25f, 1.0f},   // half-way up: half of 1 − size
             Case{1250, 1440, 2, 0.6f, 2, 0.25f, 0.4f, 0.6f},  // the top: 1 − size
             Case{0, 5000, 1, 0.5f, 1, 0.0f, 0.5f, 1.0f},      // above the range: held at the top
             Case{-250, -90, 1, 0.5f, 1, 0.75f, 0.0f, 1.0f},   // left of the start and below: repeats, held
         }) {
        const LayerPlacement p = ParallaxBackground::Place(c.fx, c.fy, c.speed, c.size, c.divisor, w, h, range);
        EXPECT_NEAR(p.offset.x, c.offsetX, 1e-5f) << c.fx << ", " << c.fy;
        EXPECT_NEAR(p.offset.y, c.offsetY, 1e-5f) << c.fx << ", " << c.fy;
        EXPECT_NEAR(p.scale.x, c.scaleX, 1e-5f) << c.fx << ", " << c.fy;
        // The vertical scale is the size itself: neither the aspect nor the divisor enters into
        // it.
        EXPECT_FLOAT_EQ(p.scale.y, c.size);
    }
    // No height range: the lowest offset, not a division by zero.
    const LayerPlacement flat = ParallaxBackground::Place(0, 500, 1, 0.5f, 1, w, h, 0.0f);
    EXPECT_EQ(flat.offset.y, 0.0f);
}

// The shipped backdrop follows the play camera, and its meshes show exactly the placed part of each
// texture across the view, cut where the texture repeats.
TEST_F(PlayWidgetsTest, TheBackdropFollowsThePlayCamera) {
    Ref<GameDirector> director = Open(LevelArgs(), TapScript::EveryBeat());
    ASSERT_TRUE(RunToIntro(director));
    Ref<ParallaxBackground> backdrop = FindObjectOfType<ParallaxBackground>();
    ASSERT_TRUE(backdrop);
    EXPECT_TRUE(backdrop->gameObject().activeInHierarchy());
    EXPECT_EQ(backdrop->follower, director->cameraFitter);
    const BoardGeometry geometry = GameConfig::Instance()->boardGeometry;
    // With bands of 8 rows, 3 sections and rows 90 high this gives 8 × 2 × 90 = 1440, the range
    // used in the placement cases above.
    EXPECT_FLOAT_EQ(backdrop->heightRange,
                    static_cast<float>(geometry.bandHeight * (backdrop->sectionCount - 1) * geometry.rowHeight));
    float firstX = 0.0f;
    for (int step = 0; step < 4; ++step) {
        Engine::RunSeconds(1.5);
        // The camera is read after the frames have run, and the backdrop must match it almost
        // exactly. While the camera moves, a backdrop placed before it in the frame would lag
        // behind and fail here.
        const Vector3 camera = director->cameraFitter->transform().position();
        if (step == 0) firstX = camera.x;
        for (int layer = 0; layer < 2; ++layer) {
            // Layer 0 is the far one, with the A values and divisor 2. Layer 1 is the near one,
            // with the B values and divisor 1, so at equal speeds it shifts twice as fast.
            const bool far = layer == 0;
            const LayerPlacement want =
                ParallaxBackground::Place(camera.x, camera.y, far ? backdrop->speedA : backdrop->speedB,
                                          far ? backdrop->sizeA : backdrop->sizeB, far ? 2.0f : 1.0f,
                                          backdrop->width, backdrop->height, backdrop->heightRange);
            const LayerPlacement& got = backdrop->placement(layer);
            EXPECT_FLOAT_EQ(got.offset.x, want.offset.x) << "step " << step << " layer " << layer;
            EXPECT_FLOAT_EQ(got.offset.y, want.offset.y) << "step " << step << " layer " << layer;
            const Mesh& mesh = *backdrop->layerMesh(layer);
            // The pieces run edge to edge over the view; their texture spans add up to the layer's scale.
            float right = -0.5f * backdrop->width, span = 0.0f;
            // Each piece is a quad of four vertices, the first two being the left and right ends
            // of one edge. Comparing q + 3 with the size leaves out an incomplete quad and also
            // copes with an empty mesh.
            for (std::size_t q = 0; q + 3 < mesh.vertices().size(); q += 4) {
                // A piece of no width covers nothing and is passed over, so it does not disturb
                // the running edge.
                if (mesh.vertices()[q + 1].x == mesh.vertices()[q].x) continue;
                EXPECT_NEAR(mesh.vertices()[q].x, right, 0.01f);
                right = mesh.vertices()[q + 1].x;
                // At offset 0.25 and scale 1 the pieces show 0.25 to 1 and then 0 to 0.25, and
                // 0.75 + 0.25 adds up to the scale. Every piece stays within 0 to 1, so the repeat
                // comes from the cut and not from texture wrapping.
                span += mesh.uv()[q + 1].x - mesh.uv()[q].x;
                EXPECT_GE(mesh.uv()[q].x, 0.0f);
                EXPECT_LE(mesh.uv()[q + 1].x, 1.0f + 1e-5f);
                EXPECT_FLOAT_EQ(mesh.uv()[q].y, want.offset.y);
            }
            EXPECT_NEAR(right, 0.5f * backdrop->width, 0.01f);
            EXPECT_NEAR(span, want.scale.x, 1e-4f);
            EXPECT_NEAR(mesh.uv()[0].x, want.offset.x, 1e-5f);
        }
    }
    // Guards the loop above: with a camera at rest, the comparisons would say nothing about
    // following.
    EXPECT_GT(director->cameraFitter->transform().position().x, firstX) << "the camera went along the board";
}

// The backdrop has a camera of its own just below the play camera, which then draws the board over it
// without clearing: drawing order between cameras, not wake order, keeps it behind a board kept from the
// previous play. Switched off, the play camera clears and sees every layer again.
TEST_F(PlayWidgetsTest, TheBackdropIsDrawnByItsOwnCameraBeforeThePlayCamera) {
    Ref<GameDirector> director = Open(LevelArgs());
    ASSERT_TRUE(RunToIntro(director));
    Ref<ParallaxBackground> backdrop = FindObjectOfType<ParallaxBackground>();
    ASSERT_TRUE(backdrop);
    Ref<Camera> play = director->cameraFitter->camera;
    Ref<Camera> own = backdrop->GetComponentInChildren<Camera>();
    ASSERT_TRUE(play && own);
    ASSERT_NE(play.get(), own.get());
    const std::vector<Ref<Camera>>& order = Camera::allCameras();
    // Gives a camera's place in the list of all cameras, which stands for the order they draw in.
    const auto at = [&](const Ref<Camera>& c) { return std::find(order.begin(), order.end(), c) - order.begin(); };
    EXPECT_LT(at(own), at(play));
    // The two cameras divide the layers between them: the backdrop's sees its own layer alone, and
    // the play camera leaves that one out. Otherwise the backdrop would be drawn twice.
    EXPECT_EQ(own->cullingMask(), 1 << ParallaxBackground::kLayer);
    EXPECT_FALSE(play->SeesLayer(ParallaxBackground::kLayer));
    // Clearing depth alone keeps the colours the backdrop's camera has just drawn, while the board
    // is still not hidden by the backdrop's depth.
    EXPECT_EQ(play->clearFlags(), CameraClearFlags::Depth);
    EXPECT_EQ(own->backgroundColor(), play->backgroundColor()) << "the sky in the world's colour";
    EXPECT_EQ(own->transform().position(), play->transform().position());

    // No frame runs between the switch and the checks, so the play camera has to get its clearing
    // and its layer back at once. Switching on again must take them away just as promptly.
    backdrop->gameObject().SetActive(false);
    EXPECT_EQ(play->clearFlags(), CameraClearFlags::SolidColor);
    EXPECT_TRUE(play->SeesLayer(ParallaxBackground::kLayer));
    backdrop->gameObject().SetActive(true);
    EXPECT_EQ(play->clearFlags(), CameraClearFlags::Depth);
}

// The effects switched off in the settings: no backdrop, no optional decoration.
TEST_F(PlayWidgetsTest, TheReducedEffectsPresetLeavesOutTheBackdropAndTheOptionalDecoration) {
    // Kind 2 keeps both the backdrop and the optional decoration, kind 1 leaves both out. The
    // scene is opened anew for each, as the choice is made once at the start.
    for (const int kind : {2, 1}) {
        Ref<GameDirector> director = Open(LevelArgs());
        Ref<EffectsPresetSetting> setting = EffectsPresetSetting::Instance();
        ASSERT_TRUE(setting);
        // Applied before the host and the new backdrop are made, so both find the chosen preset
        // when they start.
        setting->ApplyKind(kind);
        Ref<GameObject> host = GameObject::Create("Host");
        // A layer, position and scale other than the usual ones make it visible whether the
        // decoration really takes them over.
        host->SetLayer(5);
        Ref<OptionalDecoration> optional = host->AddComponent<OptionalDecoration>();
        optional->prefab = Prefabs::Get("play/decorations/sparkle");
        optional->localPosition = {10.0f, 20.0f, 0.0f};
        optional->localScale = {2.0f, 2.0f, 1.0f};
        // The shipped backdrop decides at its start; a new one decides by the preset now saved.
        Ref<GameObject> backdrop = Instantiate(Prefabs::Get("play/background"));
        ASSERT_TRUE(RunToIntro(director));
        EXPECT_EQ(backdrop->activeSelf(), kind == 2) << "kind " << kind;
        // Fatal because the child is fetched next. With kind 1 there must be no child at all, not
        // merely a hidden one.
        ASSERT_EQ(host->transform().childCount(), kind == 2 ? 1 : 0) << "kind " << kind;
        if (kind == 2) {
            const Transform& made = *host->transform().GetChild(0);
            EXPECT_EQ(made.localPosition(), Vector3(10.0f, 20.0f, 0.0f));
            EXPECT_EQ(made.localScale(), Vector3(2.0f, 2.0f, 1.0f));
            EXPECT_EQ(made.gameObject().layer(), 5);
        }
    }
}

// --- random decoration -----------------------------------------------------------------------------

TEST_F(PlayWidgetsTest, EachLivesEffectAddsADecorationBehindTheOthers) {
    Ref<GameDirector> director = Open(LevelArgs());
    ASSERT_TRUE(RunToIntro(director));
    Ref<GameObject> host = GameObject::Create("Decorations");
    // Placed away from the origin, so a decoration made at the world's origin would be noticed.
    host->transform().SetPosition({300.0f, 200.0f, 0.0f});
    Ref<RandomDecoration> decoration = host->AddComponent<RandomDecoration>();
    decoration->prefabs = {Prefabs::Get("play/decorations/sparkle"), Prefabs::Get("play/decorations/heart_small")};
    // Gives the component its start, after which it listens for the lives event. The first event
    // is raised only then.
    Engine::RunFrame();
    director->LivesChanged.Raise();
    ASSERT_EQ(host->transform().childCount(), 1);
    const Transform* first = host->transform().GetChild(0);
    EXPECT_EQ(first->position(), Vector3(300.0f, 200.0f, 0.0f)) << "made where the decorations are";
    director->LivesChanged.Raise();
    ASSERT_EQ(host->transform().childCount(), 2);
    // The earlier decoration has moved from index 0 to 1, so the new one was put in front of it in
    // the child order. Earlier siblings are drawn first and so end up behind.
    EXPECT_EQ(host->transform().GetChild(1), first) << "the newer one goes first, behind";
    // Stopped: it no longer listens.
    decoration->SetEnabled(false);
    director->LivesChanged.Raise();
    EXPECT_EQ(host->transform().childCount(), 2);
}

// An empty list says so and adds nothing; the listeners after it still hear the effect.
TEST_F(PlayWidgetsTest, AnEmptyDecorationListDoesNotStopTheLivesEffect) {
    Ref<GameDirector> director = Open(LevelArgs());
    ASSERT_TRUE(RunToIntro(director));
    Ref<GameObject> host = GameObject::Create("Empty decorations");
    host->AddComponent<RandomDecoration>();
    // The frame lets the decoration start listening before the counter is added. The counter then
    // comes after it, and would go unheard if the empty list broke off the event.
    Engine::RunFrame();
    int heard = 0;
    director->LivesChanged.Add([&] { ++heard; });
    // Cleared so that only what this one event logs is looked at, not messages from the start-up.
    log_->Clear();
    director->LivesChanged.Raise();
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(host->transform().childCount(), 0);
    EXPECT_TRUE(log_->Contains(LogType::Warning, "no decorations to pick from"));
    // Checked apart from the counter: the empty list has to be noticed before a pick is tried, and
    // end in a warning, not in a logged exception.
    EXPECT_EQ(log_->Count(LogType::Exception), 0u);
}

}  // namespace
}  // namespace quorvel
