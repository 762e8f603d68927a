// RippleEffect: the ripple list's steps (rise, peak, decay, removal), the packing into the shader's
// 10 x 1 texture, the shuffled spawn loop on a seeded random source, touches, the settings switch, and
// enable and disable.
#include "fx/effects/ripple_effect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "engine/input/input.h"
#include "engine/object/game_object.h"
#include "engine/random/random.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_input.h"
#include "fx/effects/settings_screen_events.h"
#include "model/log/game_log.h"
#include "save/facade/progress_facade.h"
#include "save/manager/save_manager.h"
#include "save/manager/save_store.h"
#include "tests/support/engine_fixture.h"

namespace quorvel {
namespace {

// Runs the ripple effect on a raw image and checks its public ripple list, the textures it packs
// and the material it feeds. Make returns an inactive object, so a test can set spawn points,
// gravity and decay before activation clears the list, creates the textures and starts the spawn
// loop. From then on ripples come from the timed loop, from SpawnAtPoint or from touches, and a
// frame moves, strengthens, fades or removes them. Random order and waits are made repeatable by
// seeding before activation. Settings tests add a progress facade, whose preset is read when the
// settings event is raised.
class RippleEffectTest : public testing::EngineTest {
  protected:
    // A ripple effect on a raw image, not yet enabled: the caller sets its fields first.
    Ref<RippleEffect> Make(std::vector<RipplePoint> spawns = {}) {
        Ref<GameObject> go = GameObject::Create("Water");
        // Deactivated before the components are added, since an active object would enable the
        // effect while its material and spawn points are still unset.
        go->SetActive(false);
        image_ = go->AddComponent<RawImage>();
        Ref<RippleEffect> ripple = go->AddComponent<RippleEffect>();
        ripple->material = Material::Create("water", std::string(RippleEffect::kShader));
        ripple->spawnPoints = std::move(spawns);
        // Without gravity a ripple stays where it was made, so tests can compare positions
        // exactly.
        ripple->gravity = Vector2(0.0f, 0.0f);
        return ripple;
    }
    static RipplePoint Spawn(float x, float y, float strength) {
        RipplePoint p(x, y, 0.0f, 0.0f, 0.0f);
        // This is the spawn point's own strength, from which the ripple's peak is derived: 0.01
        // with a peak multiplier of 2 gives a peak of 0.02. The ripple itself starts from zero and
        // rises.
        p.strength = strength;
        return p;
    }
    // The ripple list after some seconds from a given seed.
    std::vector<RipplePoint> Evolve(std::uint32_t seed, double seconds) {
        // Seeding comes before activation so that the shuffle and the waits are drawn from the
        // same place in the sequence on each call.
        Random::InitState(seed);
        Ref<RippleEffect> ripple =
            Make({Spawn(0.2f, 0.3f, 0.2f), Spawn(0.5f, 0.4f, 0.3f), Spawn(0.8f, 0.2f, 0.25f)});
        // A slight downward pull and a slow decay make positions and strengths change over the run
        // while leaving several ripples alive to compare.
        ripple->gravity = Vector2(0.0f, -0.00002f);
        ripple->decay = 0.99f;
        ripple->gameObject().SetActive(true);
        Engine::RunSeconds(seconds);
        // The list is copied out before the effect that owns it is destroyed.
        std::vector<RipplePoint> out = ripple->ripples;
        Destroy(ripple->gameObjectRef());
        // This frame lets the destruction finish, so the old effect cannot draw random numbers
        // after the next call has seeded the generator.
        Engine::RunFrame();
        return out;
    }

    Ref<RawImage> image_;
};

TEST_F(RippleEffectTest, TheListEvolvesTheSameWayFromTheSameSeed) {
    const std::vector<RipplePoint> a = Evolve(5, 12.0);
    const std::vector<RipplePoint> b = Evolve(5, 12.0);
    // Guards against an empty comparison: two empty lists would also be equal.
    ASSERT_GE(a.size(), 2u);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Positions and strengths are compared exactly, since the same seed and the same frames
        // must repeat the same arithmetic.
        EXPECT_EQ(a[i].position, b[i].position) << i;
        EXPECT_EQ(a[i].strength, b[i].strength) << i;
        EXPECT_EQ(a[i].reached, b[i].reached) << i;
    }
    const std::vector<RipplePoint> c = Evolve(6, 12.0);
    bool differs = c.size() != a.size();
    // The loop runs only if the sizes are equal, which keeps c[i] in range, and it stops at the
    // first difference.
    for (std::size_t i = 0; !differs && i < a.size(); ++i)
        differs = !(a[i].position == c[i].position) || a[i].strength != c[i].strength;
    EXPECT_TRUE(differs) << "another seed, another sequence";
}

TEST_F(RippleEffectTest, PackedPixelsHoldXYStrengthAndOneForTheFirstTenOnly) {
    const Strong<Texture2D> made = Texture2D::Create("t", RippleEffect::kMaxPacked, 1, TextureFormat::ARGB32);
    Texture2D& texture = *made;
    std::vector<RipplePoint> points;
    // Eleven points are one more than the texture holds, so the packing has to stop at ten and not
    // write past the last pixel.
    for (int i = 0; i < 11; ++i)
        points.push_back(Spawn(0.1f * static_cast<float>(i), 0.5f, 0.02f * static_cast<float>(i)));
    points[3].position = Vector2(1.4f, -0.2f);  // out of range: the 8-bit channels clamp
    RippleEffect::PackPoints(points, texture);
    for (int i = 0; i < 10; ++i) {
        const RipplePoint& p = points[static_cast<std::size_t>(i)];
        EXPECT_EQ(texture.pixels()[static_cast<std::size_t>(i)],
                  Color32(Color(p.position.x, p.position.y, p.strength, 1.0f)))
            << i;
    }
    // The x of 1.4 clamps to 255 and the y of -0.2 to 0, and the strength of 0.06 gives 0.06 × 255
    // = 15.3, stored as 15.
    EXPECT_EQ(texture.pixels()[3], Color32(255, 0, 15, 255));
    // Channels are rounded, not cut off: 0.1 × 255 = 25.5 becomes 26, 0.5 × 255 = 127.5 becomes
    // 128, and 0.02 × 255 = 5.1 becomes 5.
    EXPECT_EQ(texture.pixels()[1], Color32(26, 128, 5, 255));

    // The same texture is packed again with fewer points, so pixels 3 to 9 still hold old ripples
    // unless the packing clears them. Cleared pixels also have alpha 0, which sets them apart from
    // used ones with alpha 255.
    points.resize(3);
    RippleEffect::PackPoints(points, texture);
    for (int i = 3; i < 10; ++i)
        EXPECT_EQ(texture.pixels()[static_cast<std::size_t>(i)], Color32(0, 0, 0, 0)) << i;
}

TEST_F(RippleEffectTest, TheShaderGetsTheWholeCountAndTheTexturesEveryFrame) {
    Ref<RippleEffect> ripple = Make({Spawn(0.5f, 0.5f, 1.0f), Spawn(0.1f, 0.1f, 1.0f)});
    ripple->gameObject().SetActive(true);
    // No frame has run yet, so the checks down to the render texture cover what enabling alone
    // sets up.
    const Material& m = *ripple->materialCopy();
    EXPECT_NE(&m, ripple->material.get()) << "the effect draws with its own copy";
    EXPECT_EQ(m.shader(), RippleEffect::kShader);
    EXPECT_EQ(m.GetInt(RippleEffect::kSpawnCountProperty), 2);
    EXPECT_EQ(m.GetTexture(RippleEffect::kSpawnTextureProperty).get(), ripple->spawnTexture().get());
    EXPECT_EQ(ripple->spawnTexture()->pixels()[1], Color32(26, 26, 255, 255));
    // Point filtering matters because a pixel is a record, not a picture: blending neighbours
    // would mix the positions of two ripples.
    EXPECT_EQ(ripple->spawnTexture()->filterMode(), FilterMode::Point);
    EXPECT_EQ(image_->texture().get(), ripple->renderTexture().get());
    EXPECT_EQ(image_->material().get(), &m);
    EXPECT_EQ(ripple->renderTexture()->width(), 10);
    EXPECT_EQ(ripple->renderTexture()->depth(), 0);

    for (int i = 0; i < 11; ++i)
        ripple->TouchAt({0.0f, 0.0f}, {100.0f, 100.0f});
    Engine::RunFrame();
    EXPECT_EQ(m.GetInt(RippleEffect::kRippleCountProperty), 11);  // counted past what is packed
    EXPECT_EQ(m.GetTexture(RippleEffect::kRippleTextureProperty).get(), ripple->rippleTexture().get());
    EXPECT_FLOAT_EQ(m.GetFloat(RippleEffect::kFrequencyProperty), ripple->waveFrequency);
    // The tenth and last pixel is in use, so the packing fills the texture although the count goes
    // beyond it.
    EXPECT_EQ(ripple->rippleTexture()->pixels()[9].a, 255);
}

TEST_F(RippleEffectTest, ASpawnedRippleRisesToItsPeakThenDecaysBelowTheDecayHeight) {
    Ref<RippleEffect> ripple = Make({Spawn(0.4f, 0.3f, 0.01f)});
    ripple->peakMultiplier = 2.0f;  // peak 0.02
    ripple->gameObject().SetActive(true);
    // Spawned by hand because the loop waits at least 1.5 s before its first ripple; the frames
    // below take far less, so the list keeps this single entry.
    ripple->SpawnAtPoint(0);
    ASSERT_EQ(ripple->ripples.size(), 1u);
    EXPECT_EQ(ripple->ripples[0].position, Vector2(0.4f, 0.3f));
    EXPECT_FLOAT_EQ(ripple->ripples[0].peak, 0.02f);
    std::vector<float> strengths;
    for (int i = 0; i < 9; ++i) {
        Engine::RunFrame();
        strengths.push_back(ripple->ripples[0].strength);
    }
    // 0.003 a frame while below the peak: 7 rises reach 0.021, then 0.97 a frame.
    for (int i = 0; i < 7; ++i)
        EXPECT_NEAR(strengths[i], 0.003f * (i + 1), 1e-6f) << i;
    // Six rises give 0.018, still below the peak of 0.02, so a seventh is added and reaches 0.021.
    // The overshoot is not cut back to the peak, and the decay starts from it one frame later.
    EXPECT_NEAR(strengths[7], 0.021f * 0.97f, 1e-6f);
    EXPECT_NEAR(strengths[8], 0.021f * 0.97f * 0.97f, 1e-6f);
    EXPECT_TRUE(ripple->ripples[0].reached);

    // Above the decay height a peaked ripple keeps its strength.
    ripple->decayHeight = 0.2f;
    Engine::RunFrame();
    EXPECT_NEAR(ripple->ripples[0].strength, 0.021f * 0.97f * 0.97f, 1e-6f);
}

TEST_F(RippleEffectTest, ATouchStartsAtItsPeakAndGoesWhenFadedOrOutAtTheBottomOrLeft) {
    Ref<RippleEffect> ripple = Make();
    ripple->gameObject().SetActive(true);
    DebugSwitches::Load();  // the level resource first, then past it: touches log as information
    DebugSwitches::SetLogLevel(4);
    // The rectangle's centre is half its size in; positions are in widths, for y too.
    ripple->TouchAt({-50.0f, 0.0f}, {200.0f, 100.0f});
    ASSERT_EQ(ripple->ripples.size(), 1u);
    EXPECT_EQ(ripple->ripples[0].position, Vector2(0.25f, 0.25f));
    EXPECT_FLOAT_EQ(ripple->ripples[0].strength, RippleEffect::kTouchStrength);
    EXPECT_TRUE(log_->Contains(LogType::Info, "touch at (0.250000, 0.250000)"));
    // The log level is shared state, so it is put back before the long run of frames and the tests
    // that follow.
    DebugSwitches::ResetForTests();
    // 0.05 × 0.97^n < 0.001 first at n = 129.
    Engine::RunFrames(128);
    EXPECT_EQ(ripple->ripples.size(), 1u);
    Engine::RunFrame();
    EXPECT_TRUE(ripple->ripples.empty());

    struct Case {
        const char* what;
        Vector2 velocity;
    };
    for (const Case& c : {Case{"down", {0.0f, -0.3f}}, Case{"left", {-0.3f, 0.0f}}}) {
        ripple->TouchAt({0.0f, 0.0f}, {100.0f, 100.0f});
        // The touch lands at (0.5, 0.5) and velocity is added once a frame, so the moving
        // coordinate goes to 0.2, still inside, and then to -0.1, which removes the ripple.
        ripple->ripples.back().velocity = c.velocity;
        Engine::RunFrame();
        EXPECT_EQ(ripple->ripples.size(), 1u) << c.what;
        Engine::RunFrame();
        EXPECT_TRUE(ripple->ripples.empty()) << c.what;
    }
}

TEST_F(RippleEffectTest, APressOnTheImageRipplesWhereItLanded) {
    // The fixed resolution makes the pixel positions of the clicks below meaningful: half of 1920
    // is an image 960 wide.
    Screen::SetResolution(1920, 1080, false);
    Ref<GameObject> canvasObject = GameObject::Create("Canvas");
    canvasObject->AddComponent<Canvas>()->SetScaleMode(CanvasScaleMode::ConstantPixelSize);
    // A click reaches the effect through the raycaster on the canvas together with the event
    // system and its input module, so the test needs these pieces as well as the image.
    canvasObject->AddComponent<GraphicRaycaster>();
    Ref<GameObject> events = GameObject::Create("EventSystem");
    events->AddComponent<StandardInputModule>();
    events->AddComponent<EventSystem>();
    // The image covers the right half of the screen.
    Ref<RippleEffect> ripple = Make();
    ripple->transform().SetParent(&canvasObject->transform(), false);
    Ref<RectTransform> rect = ripple->gameObject().AddComponent<RectTransform>();
    rect->SetAnchorMin({0.5f, 0.0f});
    rect->SetAnchorMax({1.0f, 1.0f});
    // With a size delta of zero the rectangle fills its anchors exactly, from x 960 to 1920 over
    // the full height.
    rect->SetSizeDelta({0, 0});
    ripple->gameObject().SetActive(true);
    // A frame runs before the click so that the canvas, layout and event system are started when
    // it arrives.
    Engine::RunFrame();

    UiInput::Click({960.0f + 240.0f, 270.0f});  // a quarter into the image, a quarter up the screen
    Engine::RunFrame();
    ASSERT_EQ(ripple->ripples.size(), 1u);
    // In image widths from its lower-left: 240 of 960 across, 270 of 960 up.
    EXPECT_NEAR(ripple->ripples[0].position.x, 0.25f, 1e-3f);
    EXPECT_NEAR(ripple->ripples[0].position.y, 270.0f / 960.0f, 1e-3f);
    UiInput::Click({400.0f, 270.0f});  // outside the image: not its press
    Engine::RunFrame();
    EXPECT_EQ(ripple->ripples.size(), 1u);
}

TEST_F(RippleEffectTest, SpawnsComeInShuffledRoundsThatEndOnTheLastPoint) {
    Random::InitState(9);
    Ref<RippleEffect> ripple = Make(
        {Spawn(0.1f, 0.5f, 1.0f), Spawn(0.2f, 0.5f, 1.0f), Spawn(0.3f, 0.5f, 1.0f), Spawn(0.4f, 0.5f, 1.0f)});
    ripple->decay = 1.0f;  // nothing fades: every spawn stays in the list
    ripple->gameObject().SetActive(true);
    // Stops just short of the shortest possible first wait of 1.5 s, whatever the seed draws.
    Engine::RunSeconds(1.45);
    EXPECT_TRUE(ripple->ripples.empty()) << "the first wait is 1.5 to 2.5 s";
    // Four points in three rounds at the longest wait of 2.5 s take 30 s, so at least twelve
    // spawns have happened for any seed.
    Engine::RunSeconds(4 * 2.5 * 3);
    ASSERT_GE(ripple->ripples.size(), 12u);
    for (std::size_t round = 0; round < 3; ++round) {
        std::vector<float> xs;
        // New ripples are appended and none has been removed, so list order is spawn order and a
        // round is four neighbouring entries.
        for (std::size_t i = 0; i < 4; ++i)
            xs.push_back(ripple->ripples[round * 4 + i].position.x);
        // Checked before the sort, which would put 0.4 last in any case. A round is shuffled but
        // closes on the last point of the spawn list.
        EXPECT_FLOAT_EQ(xs.back(), 0.4f) << "round " << round;
        std::sort(xs.begin(), xs.end());
        EXPECT_EQ(xs, (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f})) << "each point once a round";
    }
}

TEST_F(RippleEffectTest, WithoutSpawnPointsOnlyTouchesMakeRipplesAndBadInputEndsQuietly) {
    Ref<RippleEffect> ripple = Make();
    ripple->gameObject().SetActive(true);
    Engine::RunSeconds(5.0);
    EXPECT_TRUE(ripple->ripples.empty());
    ripple->SpawnAtPoint(0);  // no spawn points: nothing
    EXPECT_TRUE(ripple->ripples.empty());
    // Positions are divided by the width, so a rectangle without one is turned away with a warning
    // before a ripple is added.
    ripple->TouchAt({0.0f, 0.0f}, {0.0f, 0.0f});  // no width to divide by
    EXPECT_TRUE(ripple->ripples.empty());
    EXPECT_TRUE(log_->Contains(LogType::Warning, "no width"));
    ripple->TouchAt({0.0f, 0.0f}, {100.0f, 100.0f});
    EXPECT_EQ(ripple->ripples.size(), 1u);

    ripple->spawnPoints = {Spawn(0.5f, 0.5f, 1.0f)};
    // Index 3 is outside a list of one: the call warns and leaves the touch ripple as the only
    // entry.
    ripple->SpawnAtPoint(3);  // past the list
    EXPECT_EQ(ripple->ripples.size(), 1u);
    EXPECT_TRUE(log_->Contains(LogType::Warning, "no spawn point 3"));
}

TEST_F(RippleEffectTest, OnePointSpawnsEveryRippleThere) {
    Random::InitState(4);
    Ref<RippleEffect> ripple = Make({Spawn(0.6f, 0.7f, 1.0f)});
    ripple->decay = 1.0f;
    ripple->gameObject().SetActive(true);
    // Even at the longest waits, spawns fall at 2.5, 5 and 7.5 s, so 8 s always brings three. A
    // round of one point must repeat that point without trouble in the shuffle.
    Engine::RunSeconds(8.0);
    ASSERT_GE(ripple->ripples.size(), 3u);
    for (const RipplePoint& r : ripple->ripples)
        EXPECT_EQ(r.position, Vector2(0.6f, 0.7f));
}

TEST_F(RippleEffectTest, DisablingKeepsTheRipplesAndEnablingStartsAfresh) {
    Ref<RippleEffect> ripple = Make({Spawn(0.5f, 0.5f, 1.0f)});
    ripple->gameObject().SetActive(true);
    // The plain pointer is kept only to compare addresses after enabling again and is not read
    // through.
    const Texture2D* first = ripple->rippleTexture().get();
    ripple->TouchAt({0.0f, 0.0f}, {100.0f, 100.0f});
    ripple->SetEnabled(false);
    EXPECT_EQ(ripple->ripples.size(), 1u);
    // Disabling unsubscribes at once, so a settings event cannot reach a disabled effect.
    EXPECT_EQ(SettingsScreenEvents::SettingsChanged.size(), 0u);
    // Four seconds are longer than the longest wait of 2.5 s and the 129 frames a touch lasts, so
    // a loop or step still running would change the list.
    Engine::RunSeconds(4.0);
    EXPECT_EQ(ripple->ripples.size(), 1u) << "no steps and no spawns while disabled";
    ripple->SetEnabled(true);
    EXPECT_TRUE(ripple->ripples.empty());
    EXPECT_NE(ripple->rippleTexture().get(), first);
    // One subscriber, not two: disabling and enabling again must not leave a second subscription
    // behind.
    EXPECT_EQ(SettingsScreenEvents::SettingsChanged.size(), 1u);
}

TEST_F(RippleEffectTest, TheSeventhPresetFlagShowsOrHidesTheImageWhenTheSettingsChange) {
    SaveStore::Process().SetPollInterval(std::chrono::hours(1));
    Ref<GameObject> root = GameObject::Create("Progress");
    Ref<SaveManager> manager = root->AddComponent<SaveManager>();
    Ref<ProgressFacade> facade = root->AddComponent<ProgressFacade>();
    facade->SetSaveManager(manager);
    Ref<RippleEffect> ripple = Make();
    ripple->gameObject().SetActive(true);

    SettingsScreenEvents::SettingsChanged.Raise();  // no saved preset: nothing changes
    EXPECT_TRUE(image_->enabled());
    auto preset = std::make_shared<EffectsPreset>();
    preset->flag7 = false;
    facade->SetEffectsPreset(preset);
    EXPECT_TRUE(image_->enabled()) << "only the settings event switches the image";
    // The preset is looked up when the event is raised, so storing it has no visible effect before
    // this call.
    SettingsScreenEvents::SettingsChanged.Raise();
    EXPECT_FALSE(image_->enabled());
    ripple->TouchAt({0.0f, 0.0f}, {100.0f, 100.0f});
    // A touch is still added while the image is hidden; three normal steps would take its strength
    // from 0.05 to about 0.0456.
    const float strength = ripple->ripples[0].strength;
    Engine::RunFrames(3);
    EXPECT_FLOAT_EQ(ripple->ripples[0].strength, strength) << "a hidden image steps nothing";
    // The test changes the preset through its own pointer without storing it again, and the effect
    // sees the change because the facade shares the object.
    preset->flag7 = true;
    SettingsScreenEvents::SettingsChanged.Raise();
    EXPECT_TRUE(image_->enabled());
}

}  // namespace
}  // namespace quorvel
