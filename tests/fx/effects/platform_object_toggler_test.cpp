// The platform toggles: the lists (the disable list winning), the conditions beside the toggler (the last
// that speaks winning, outcome 0 leaving the decision), the moment that applies it, the controller-mode
// toggle and the unlock checker's bundle-first rules.
#include "fx/effects/platform_object_toggler.h"

#include <gtest/gtest.h>

#include <optional>

#include "engine/object/game_object.h"
#include "model/config/game_config.h"
#include "model/log/game_log.h"
#include "save/facade/progress_facade.h"
#include "save/manager/save_manager.h"
#include "save/manager/save_store.h"
#include "tests/support/engine_fixture.h"

namespace quorvel {
namespace {

// Checks how platform codes, lists and pluggable conditions decide whether an object is active.
// FixedCondition stands in for a real condition by returning a stored answer, so the table tests
// can combine outcomes freely. The fixture forces the platform through a static override, which a
// test sets before it creates or refreshes the component under test. Decisions are then read from
// the active state of the target, or of the component's own object where no target is given. The
// last test also wires up a save manager and progress facade, since the bundle rules read the
// purchase from there.
class FixedCondition : public ToggleCondition {
  public:
    bool value = false;
    bool Test() override { return value; }
};

class PlatformTogglerTest : public testing::EngineTest {
  protected:
    // The forced platform is static state that outlives the fixture, so it is cleared here;
    // otherwise it would carry over into the next test in the process.
    void TearDown() override {
        PlatformInfo::SetForTests(std::nullopt);
        EngineTest::TearDown();
    }
};

TEST_F(PlatformTogglerTest, ListsThenConditionsDecideTheLastOneWinning) {
    struct Cond {
        bool value;
        // Outcome 1 shows the target and 2 hides it, while 0 and unknown values such as 7 leave
        // the decision reached so far.
        int whenTrue, whenFalse;
    };
    struct Case {
        const char* name;
        std::vector<int> enable, disable;
        std::vector<Cond> conditions;
        bool startActive;
        bool expectActive;
    };
    // The phone is the forced platform for the whole table, so a list holding p matches, while 11
    // and -100 stand for codes that do not match.
    const int p = PlatformInfo::kPhone;
    const Case cases[] = {
        {"nothing applies: untouched", {11}, {-100}, {}, true, true},
        {"nothing applies: untouched when hidden", {}, {}, {}, false, false},
        {"enable list", {p}, {}, {}, false, true},
        {"disable list", {}, {p}, {}, true, false},
        {"both lists: hidden", {p}, {p}, {}, true, false},
        {"true shows over the lists", {}, {p}, {{true, 1, 0}}, true, true},
        {"false with outcome 0 keeps the list", {}, {p}, {{false, 1, 0}}, true, false},
        {"false with outcome 0 and no list: untouched", {}, {}, {{false, 1, 0}}, false, false},
        {"the last condition wins", {}, {}, {{true, 1, 0}, {true, 2, 0}}, true, false},
        {"a later 0 changes nothing", {}, {}, {{true, 2, 0}, {false, 1, 0}}, true, false},
        {"an unknown outcome changes nothing", {p}, {}, {{true, 7, 7}}, false, true},
    };
    PlatformInfo::SetForTests(p);
    for (const Case& c : cases) {
        Ref<GameObject> host = GameObject::Create("Toggler");
        Ref<GameObject> target = GameObject::Create("Target");
        // The starting state is set opposite to the expected one in the cases that must act, and
        // equal to it in those that must leave the target untouched.
        target->SetActive(c.startActive);
        Ref<PlatformObjectToggler> toggler = host->AddComponent<PlatformObjectToggler>();
        toggler->applyMoment = -1;  // applied by hand below
        toggler->enablePlatforms = c.enable;
        toggler->disablePlatforms = c.disable;
        toggler->useConditions = !c.conditions.empty();
        toggler->target = target;
        for (const Cond& k : c.conditions) {
            // The conditions go on the toggler's object, not on the target, and in table order.
            // That order decides the result: {true, 1, 0} followed by {true, 2, 0} first shows the
            // target and then hides it.
            Ref<FixedCondition> cond = host->AddComponent<FixedCondition>();
            cond->value = k.value;
            cond->whenTrue = k.whenTrue;
            cond->whenFalse = k.whenFalse;
        }
        toggler->Apply();
        EXPECT_EQ(target->activeSelf(), c.expectActive) << c.name;
    }
}

TEST_F(PlatformTogglerTest, TheMomentPicksTheHookAndNoTargetMeansItsOwnObject) {
    PlatformInfo::SetForTests(PlatformInfo::kPhone);
    for (int moment : {0, 1, 2}) {
        Ref<GameObject> o = GameObject::Create("Own");
        // The object is inactive while the component is added and set up, so no hook can run
        // before the moment and the list are in place.
        o->SetActive(false);
        Ref<PlatformObjectToggler> toggler = o->AddComponent<PlatformObjectToggler>();
        toggler->applyMoment = moment;
        toggler->disablePlatforms = {PlatformInfo::kPhone};
        // Enabled: woken, enabled and started in the next frame; each hook applies only its moment.
        o->SetActive(true);
        Engine::RunFrame();
        EXPECT_FALSE(o->activeSelf()) << moment;
    }
}

TEST_F(PlatformTogglerTest, ConfigurationConditionsReadTheSwitchesAndTestFalseWithoutOne) {
    // The conditions are plain local objects without a game object, so Test has to find the
    // configuration by itself.
    AdsOffSwitchCondition adsOff;
    DisplaySwitchCondition display;
    EXPECT_FALSE(adsOff.Test());
    EXPECT_FALSE(display.Test());
    EXPECT_TRUE(log_->Contains(LogType::Error, "configuration"));

    Ref<GameConfig> config = GameObject::Create("Config")->AddComponent<GameConfig>();
    config->advertisingSwitches.adsOff = true;
    // The same condition object answered false a moment ago, so a missing configuration is not
    // remembered: one created later is picked up by the next Test.
    EXPECT_TRUE(adsOff.Test());
    EXPECT_FALSE(display.Test());
    config->advertisingSwitches.displaySwitch = true;
    EXPECT_TRUE(display.Test());
}

TEST_F(PlatformTogglerTest, PlatformToggleHidesItsObjectInTheControllerModeOnly) {
    for (int platform : {PlatformInfo::kPhone, PlatformInfo::kController}) {
        PlatformInfo::SetForTests(platform);
        Ref<GameObject> o = GameObject::Create("Store button");
        o->AddComponent<PlatformToggle>();
        // No frame runs between adding the component and this check, so the toggle must act as
        // soon as it is added to an active object.
        EXPECT_EQ(o->activeSelf(), platform != PlatformInfo::kController);
    }
}

TEST_F(PlatformTogglerTest, TheUnlockCheckerReadsShowThenHideCodes) {
    struct Case {
        int platform;
        std::vector<int> show, hide;
        bool shown;
    };
    // The first two cases have the same lists and differ only in platform. A show list without a
    // match hides the target, as {11} does on the phone, and one matching code among several is
    // enough, as in {11, 8}.
    const Case cases[] = {
        {PlatformInfo::kPhone, {-1}, {-100}, true},
        {PlatformInfo::kController, {-1}, {-100}, false},
        {PlatformInfo::kPhone, {11}, {}, false},
        {PlatformInfo::kPhone, {11, 8}, {}, true},
        {PlatformInfo::kPhone, {}, {11}, true},  // a hide list shows unless a code matches
    };
    for (const Case& c : cases) {
        PlatformInfo::SetForTests(c.platform);
        Ref<GameObject> target = GameObject::Create("Offer");
        Ref<UnlockConditionChecker> checker = GameObject::Create("Checker")->AddComponent<UnlockConditionChecker>();
        checker->showPlatforms = c.show;
        checker->hidePlatforms = c.hide;
        checker->target = target;
        checker->Refresh();
        EXPECT_EQ(target->activeSelf(), c.shown);
        EXPECT_EQ(checker->shown, c.shown);
    }
    // Both lists empty: the previous decision stays.
    Ref<UnlockConditionChecker> checker = GameObject::Create("Checker")->AddComponent<UnlockConditionChecker>();
    // With no target the checker acts on its own object, and the decision a new checker starts
    // from is hidden, so this first Refresh deactivates it.
    checker->Refresh();
    EXPECT_FALSE(checker->gameObject().activeSelf());
    checker->gameObject().SetActive(true);
    // SetShown records the decision that a Refresh without lists falls back on.
    checker->SetShown(true);
    checker->Refresh();
    EXPECT_TRUE(checker->gameObject().activeSelf());
}

TEST_F(PlatformTogglerTest, TheUnlockCheckerTestsTheBundleFirstTheShowRuleBeforeTheHideRule) {
    // With an hour between polls, the process-wide save store has no poll falling due during the
    // test.
    SaveStore::Process().SetPollInterval(std::chrono::hours(1));
    Ref<GameObject> root = GameObject::Create("Progress");
    Ref<SaveManager> manager = root->AddComponent<SaveManager>();
    Ref<ProgressFacade> facade = root->AddComponent<ProgressFacade>();
    facade->SetSaveManager(manager);
    PlatformInfo::SetForTests(PlatformInfo::kPhone);
    struct Case {
        bool bundle;
        int showIfBundle, hideIfBundle;
        bool shown;
    };
    // The platform codes would hide it ({-1} in the hide list): only a bundle rule shows it.
    const Case cases[] = {
        {true, 1, 1, true}, {true, 0, 1, false}, {true, 1, 0, true}, {false, 1, 1, false}, {true, 0, 0, false},
    };
    for (const Case& c : cases) {
        // The purchase must be set before Refresh, which reads it when called; the fresh target
        // and checker keep a case from inheriting the previous decision.
        facade->SetBundlePurchase(c.bundle);
        Ref<GameObject> target = GameObject::Create("Bundle offer");
        Ref<UnlockConditionChecker> checker = GameObject::Create("Checker")->AddComponent<UnlockConditionChecker>();
        checker->showIfBundle = c.showIfBundle;
        checker->hideIfBundle = c.hideIfBundle;
        checker->hidePlatforms = {-1};
        checker->target = target;
        checker->Refresh();
        EXPECT_EQ(target->activeSelf(), c.shown) << c.bundle << c.showIfBundle << c.hideIfBundle;
    }
}

}  // namespace
}  // namespace quorvel
