// ButtonPressEffect through the event system: a click runs the button's own listeners, then the lock
// broadcast and the sound request; a collapsed scale refuses it; a lock click disables every button
// until a transition unlocks them (a second lock keeps the first saved state); the held scale; the
// controller mode's focus pulse and the touch mode's cleared selection; every screen file's buttons
// carry it.
#include "fx/ui/button_press_effect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/ui/ui_input.h"
#include "model/log/game_log.h"
#include "tests/engine/ui/ui_fixture.h"

namespace quorvel {
namespace {

class ButtonPressEffectTest : public testing::UiFixture {
  protected:
    void SetUp() override {
        UiFixture::SetUp();
        system_ = MakeEventSystem();
        canvas_ = MakeCanvas();
        ButtonPressEffect::ClickSound.Add(this, &ButtonPressEffectTest::HeardSound);
        ButtonPressEffect::LockButtons.Add(this, &ButtonPressEffectTest::HeardLock);
    }
    void TearDown() override {
        ButtonPressEffect::ClickSound.Remove(this, &ButtonPressEffectTest::HeardSound);
        ButtonPressEffect::LockButtons.Remove(this, &ButtonPressEffectTest::HeardLock);
        PlatformInfo::SetForTests(std::nullopt);
        FocusPulse::Add = nullptr;
        UiFixture::TearDown();
    }
    void HeardSound(int id) { sounds_.push_back(id); }
    void HeardLock(bool locked) { locks_.push_back(locked); }

    // A button at x with its listener counting, and the effect added after it (as the prefab has it).
    Ref<ButtonPressEffect> MakeButton(float x, int* clicks) {
        Ref<GameObject> o = Box(canvas_->gameObject(), "Button", Rect(x, 100, 200, 80));
        o->AddComponent<Image>();
        Ref<Button> b = o->AddComponent<Button>();
        b->onClick.Add([clicks] { ++*clicks; });
        return o->AddComponent<ButtonPressEffect>();
    }
    static void ClickAt(float x) {
        UiInput::Click({x + 100, 140});
        Engine::RunFrame();
    }

    Ref<EventSystem> system_;
    Ref<Canvas> canvas_;
    std::vector<int> sounds_;
    std::vector<bool> locks_;
};

TEST_F(ButtonPressEffectTest, AClickRunsTheListenersThenTheLockBroadcastAndTheSound) {
    int clicks = 0;
    Ref<ButtonPressEffect> effect = MakeButton(100, &clicks);
    Engine::RunFrame();
    EXPECT_EQ(effect->configuredClick().size(), 1u);  // taken over from the button
    ClickAt(100);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(locks_, std::vector<bool>{false});
    EXPECT_EQ(sounds_, std::vector<int>{2});
    EXPECT_TRUE(effect->button()->interactable());

    // Only its own listeners: no broadcast, no sound.
    effect->skipLockBroadcast = true;
    effect->playSound = false;
    ClickAt(100);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(locks_.size(), 1u);
    EXPECT_EQ(sounds_.size(), 1u);
}

TEST_F(ButtonPressEffectTest, AClickOnACollapsedScaleIsRefusedWithAWarning) {
    struct Case {
        Vector3 scale;
        bool refused;
    };
    const Case cases[] = {
        {{0, 1, 1}, true},     {{-0.5f, 1, 1}, true}, {{1, 0, 1}, true},  {{1, 1, -0.0f}, true},
        {{-1, 1, 1}, false},   {{0.01f, 1, 1}, false}, {{-2, 1, 1}, false},
    };
    int clicks = 0;
    Ref<ButtonPressEffect> effect = MakeButton(100, &clicks);
    for (const Case& c : cases) {
        clicks = 0;
        sounds_.clear();
        locks_.clear();
        log_->Clear();
        effect->transform().SetLocalScale(c.scale);
        effect->Click();
        EXPECT_EQ(clicks, c.refused ? 0 : 1) << c.scale.x << " " << c.scale.y << " " << c.scale.z;
        EXPECT_EQ(sounds_.empty(), c.refused);
        EXPECT_EQ(locks_.empty(), c.refused);
        EXPECT_EQ(log_->Count(LogType::Warning), c.refused ? 1u : 0u);
    }
}

TEST_F(ButtonPressEffectTest, ALockClickDisablesEveryButtonUntilATransitionUnlocks) {
    int a = 0, b = 0, c = 0;
    Ref<ButtonPressEffect> locker = MakeButton(100, &a);
    Ref<ButtonPressEffect> other = MakeButton(400, &b);
    Ref<ButtonPressEffect> off = MakeButton(700, &c);
    off->button()->SetInteractable(false);
    locker->lockOnClick = true;
    Engine::RunFrame();

    ClickAt(100);
    EXPECT_EQ(a, 1);
    for (const auto& e : {locker, other, off})
        EXPECT_FALSE(e->button()->interactable());
    ClickAt(400);  // locked: nothing reaches its listeners
    EXPECT_EQ(b, 0);

    // A second lock from elsewhere before the unlock keeps the first saved state.
    ButtonPressEffect::ButtonsLocked.Raise(true);
    ButtonPressEffect::ButtonsLocked.Raise(false);
    EXPECT_TRUE(locker->button()->interactable());
    EXPECT_TRUE(other->button()->interactable());
    EXPECT_FALSE(off->button()->interactable());  // it was off before the lock
    ClickAt(400);
    EXPECT_EQ(b, 1);

    // A screen hidden gives the saved state back too.
    ButtonPressEffect::LockButtons.Raise(true);
    SoundCues::ScreenHidden.Raise();
    EXPECT_TRUE(other->button()->interactable());
    EXPECT_FALSE(other->locked());
    EXPECT_FALSE(off->button()->interactable());
}

TEST_F(ButtonPressEffectTest, AHeldButtonKeepsThePressedScaleAndGetsItsSizeBackOnRelease) {
    int clicks = 0;
    Ref<ButtonPressEffect> effect = MakeButton(100, &clicks);
    effect->scaleOnPress = true;
    Engine::RunFrame();
    UiInput::PointerDown(UiInput::kMouse, {200, 140});
    Engine::RunFrames(3);
    EXPECT_TRUE(effect->pressed());
    EXPECT_EQ(effect->transform().localScale(), Vector3(0.8f, 0.8f, 0.8f));
    UiInput::PointerUp(UiInput::kMouse, {200, 140});
    Engine::RunFrame();
    EXPECT_FALSE(effect->pressed());
    EXPECT_EQ(effect->transform().localScale(), Vector3::one());
    EXPECT_EQ(clicks, 1);

    // Without scaleOnPress a press leaves the scale alone.
    effect->scaleOnPress = false;
    UiInput::PointerDown(UiInput::kMouse, {200, 140});
    Engine::RunFrames(2);
    EXPECT_EQ(effect->transform().localScale(), Vector3::one());
    UiInput::PointerUp(UiInput::kMouse, {200, 140});
    Engine::RunFrame();
}

class TestPulse : public FocusPulse {
  public:
    int plays = 0, stops = 0;
    void Play() override { ++plays; }
    void Stop() override { ++stops; }
};

TEST_F(ButtonPressEffectTest, FocusPulsesInTheControllerModeAndATouchSelectionIsCleared) {
    int clicks = 0;
    Ref<ButtonPressEffect> effect = MakeButton(100, &clicks);
    Engine::RunFrame();
    ClickAt(100);  // a press selects the button; a frame later the effect lets go of the selection
    Engine::RunFrame();
    EXPECT_FALSE(system_->currentSelectedGameObject());
    EXPECT_FALSE(effect->popIn());

    PlatformInfo::SetForTests(PlatformInfo::kController);
    FocusPulse::Add = [](GameObject& o) -> Ref<FocusPulse> { return o.AddComponent<TestPulse>(); };
    system_->SetSelectedGameObject(effect->gameObjectRef());
    Engine::RunFrames(2);
    EXPECT_EQ(system_->currentSelectedGameObject().get(), &effect->gameObject());
    Ref<TestPulse> pulse = effect->gameObject().GetComponent<TestPulse>();
    ASSERT_TRUE(pulse);
    EXPECT_EQ(effect->popIn().get(), pulse.get());
    EXPECT_EQ(pulse->plays, 1);
    effect->HandlePress();
    EXPECT_EQ(pulse->stops, 1);
    system_->SetSelectedGameObject({});  // the focus leaves
    EXPECT_EQ(pulse->stops, 2);
}

}  // namespace
}  // namespace quorvel

namespace quorvel {
namespace {

// Every button of the shipped screens presses, clicks its sound and takes the lock: a screen file's node
// with a Button carries a ButtonPressEffect after it (after any component that adds click listeners on
// wake, so those are taken over too). The editor scene and the stand-in advert card are not screens; the
// rewarded-coins button takes its button's clicks over itself.
TEST(ButtonPressEffectFiles, EveryScreenButtonCarriesThePressEffect) {
    namespace fs = std::filesystem;
    const fs::path root = fs::path(QUORVEL_SOURCE_DIR) / "assets" / "prefabs";
    int buttons = 0;
    for (const char* folder : {"ui", "menu", "play", "promo"}) {
        if (!fs::exists(root / folder)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            if (entry.path().extension() != ".json") continue;
            std::ifstream in(entry.path());
            const nlohmann::json file = nlohmann::json::parse(in);
            std::function<void(const nlohmann::json&, const std::string&)> walk = [&](const nlohmann::json& node,
                                                                                        const std::string& at) {
                std::vector<std::string> types;
                for (const auto& c : node.value("components", nlohmann::json::array()))
                    types.push_back(c.value("type", ""));
                const bool ownClicks =
                    std::find(types.begin(), types.end(), "LocalizedSpriteButton") != types.end();
                if (!ownClicks && std::find(types.begin(), types.end(), "Button") != types.end()) {
                    ++buttons;
                    EXPECT_TRUE(types.back() == "ButtonPressEffect" || types.back() == "MaterialScaleHelper")
                        << entry.path().string() << " " << at;
                }
                for (const auto& child : node.value("children", nlohmann::json::array()))
                    walk(child, at + "/" + child.value("name", child.value("prefab", "?")));
            };
            walk(file, "");
        }
    }
    EXPECT_GT(buttons, 20);
}

}  // namespace
}  // namespace quorvel
