// The timed progress bar and the state-swap visual's looks and effects setting.
#include "ui/widgets/timed_progress_bar.h"

#include <chrono>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/object/game_object.h"
#include "save/effects_preset/effects_preset_setting.h"
#include "save/facade/progress_facade.h"
#include "save/manager/save_manager.h"
#include "save/manager/save_store.h"
#include "tests/support/engine_fixture.h"
#include "ui/framework/state_swap_visual.h"

namespace quorvel {
namespace {

using ProgressVisualsTest = testing::EngineTest;

TEST_F(ProgressVisualsTest, TheBarFillsOverGameTimeFromWhatHasAlreadyPassed) {
    Ref<GameObject> go = GameObject::Create("Bar");
    Ref<TimedProgressBar> bar = go->AddComponent<TimedProgressBar>();
    bar->progressBar = go->AddComponent<Slider>();
    // Starts half full, so the full bar below can only come from enabling. The bar is then
    // switched off and on because its slider was assigned after AddComponent.
    bar->progressBar->SetValue(0.5f);
    bar->SetEnabled(false);
    bar->SetEnabled(true);
    EXPECT_EQ(bar->progressBar->value(), 1.0f) << "full when enabled";

    // Started 0.5 s ago on a 2 s span: a quarter at once, never the placeholder 0.1.
    const float now = Time::time();
    bar->Play(now - 0.5f, 2.0f);
    EXPECT_NEAR(bar->progressBar->value(), 0.25f, 1e-4f);
    for (int i = 0; i < 60; ++i)
        Engine::RunFrame();
    // One second on: (0.5 + 1) / 2 = 0.75. The tolerance of 0.02 is 0.04 s, a little over two
    // frames.
    EXPECT_NEAR(bar->progressBar->value(), 0.75f, 0.02f);
    for (int i = 0; i < 40; ++i)
        Engine::RunFrame();
    // After 100 frames about 2.17 s of the 2 s span have passed, and the value stops at exactly 1.
    EXPECT_EQ(bar->progressBar->value(), 1.0f);

    // Ten seconds is long enough that a fill still running would stand near 0 one frame later.
    bar->Play(Time::time(), 10.0f);
    go->SetActive(false);
    go->SetActive(true);
    Engine::RunFrame();
    EXPECT_EQ(bar->progressBar->value(), 1.0f) << "enabling again stops the fill";
    // With no length the elapsed share would be 0 / 0, so the bar must show full at once instead.
    bar->Play(Time::time(), 0.0f);
    EXPECT_EQ(bar->progressBar->value(), 1.0f) << "a span of no length is done";
}

TEST_F(ProgressVisualsTest, TheVisualSwapsLooksAndFollowsTheFourthEffectFlag) {
    Ref<GameObject> go = GameObject::Create("Pickup");
    Ref<StateSwapVisual> visual = go->AddComponent<StateSwapVisual>();
    visual->normalLook = GameObject::Create("Normal");
    visual->alternateLook = GameObject::Create("Collected");
    visual->ShowAlternate();
    EXPECT_FALSE(visual->normalLook->activeSelf());
    EXPECT_TRUE(visual->alternateLook->activeSelf());
    visual->Hide();
    EXPECT_FALSE(visual->alternateLook->activeSelf());

    Ref<EmptyComponentA> effect = GameObject::Create("Sparkle")->AddComponent<EmptyComponentA>();
    // Starts off, so that being switched on without a setting would show.
    effect->SetEnabled(false);
    visual->effectBehaviour = effect;
    visual->ApplySetting();
    EXPECT_FALSE(effect->enabled()) << "no effects setting in the scene: nothing changes";

    SaveStore::Process().SetPollInterval(std::chrono::hours(1));
    Ref<GameObject> root = GameObject::Create("MenuRoot");
    Ref<SaveManager> manager = root->AddComponent<SaveManager>();
    root->AddComponent<ProgressFacade>()->SetSaveManager(manager);
    Ref<EffectsPresetSetting> setting = GameObject::Create("Effects")->AddComponent<EffectsPresetSetting>();
    // The flag is cleared for kind 1 and is expected on for kind 2, so the two kinds give opposite
    // results.
    setting->presetKind1->flag4 = false;  // a preset without the effect
    // The order 2, 1, 2 takes the effect from off to on, off and on again, so each pass has to
    // change it.
    for (const int kind : {2, 1, 2}) {
        setting->ApplyKind(kind);
        visual->ApplySetting();
        EXPECT_EQ(effect->enabled(), setting->Current()->flag4) << kind;
        EXPECT_EQ(effect->enabled(), kind == 2) << kind;
    }
    // The preset in force is held statically and would outlast this test, so it is cleared for
    // those that follow.
    GameData::SetPresetInForce(nullptr);
}

}  // namespace
}  // namespace quorvel
