// The label widgets, the ordinal formatter, the fold-out widget and the small components.
#include "ui/widgets/label_widgets.h"

#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/object/game_object.h"
#include "engine/ui/graphic.h"
#include "model/log/game_log.h"
#include "platform/localisation/language_manager.h"
#include "tests/support/engine_fixture.h"
#include "ui/widgets/animator_bool_widget.h"
#include "ui/widgets/ordinal_formatter.h"
#include "ui/widgets/small_components.h"

namespace quorvel {
namespace {

using LabelWidgetsTest = testing::EngineTest;

// Sets up each small widget with only the parts it needs, calls it and reads back its labels,
// animator, behaviours or transform. Widgets that work over time are stepped frame by frame, some
// at a frame length of 0.05 s so that their delays can be counted in frames. The language, time
// scale and debug switches are shared between tests, so a test that changes one puts it back
// before it ends. The controller below gives the announcement test its two states.
constexpr const char* kAnnouncementController = R"({
  "layers": [{"defaultState": "Hidden", "states": [
    {"name": "Hidden", "length": 0.2}, {"name": "Shown", "length": 0.2}]}]})";

TEST_F(LabelWidgetsTest, PercentLabelsRoundHalvesToEvenAndFollowTheLanguage) {
    Ref<PercentLabel> p = GameObject::Create("Percent")->AddComponent<PercentLabel>();
    p->label = p->gameObject().AddComponent<TextLabel>();
    // 0.125 and 0.375 are exact in binary, so 12.5 and 37.5 are true ties: the first goes down to
    // the even 12, the second up to the even 38.
    const std::vector<std::pair<float, std::string>> cases = {
        {1.0f, "100%"}, {0.125f, "12%"}, {0.375f, "38%"}, {0.5f, "50%"}, {0.0f, "0%"}};
    for (const auto& [fraction, text] : cases) {
        p->SetFraction(fraction);
        EXPECT_EQ(p->label->text(), text) << fraction;
    }
    p->SetRatio(1, 3);
    EXPECT_EQ(p->label->text(), "33%");
    // Dividing 5 by 0 in floating point would give infinity, so a zero total needs its own answer.
    p->SetRatio(5, 0);
    EXPECT_EQ(p->label->text(), "0%") << "no total shows nothing done";
    ASSERT_TRUE(LanguageManager::Instance().ChangeLanguage("de"));
    // The fraction is set again after the switch, and the German text puts a gap before the sign.
    p->SetFraction(0.5f);
    EXPECT_EQ(p->label->text(), "50 %");
    // The language manager is shared, so English is restored for the tests that follow.
    LanguageManager::Instance().ChangeLanguage("en");

    Ref<ColouredLabel> c = GameObject::Create("Coloured")->AddComponent<ColouredLabel>();
    c->label = c->gameObject().AddComponent<TextLabel>();
    c->Set("Perfect", Color(1, 0, 0, 1));
    EXPECT_EQ(c->label->text(), "Perfect");
    EXPECT_EQ(c->label->color(), Color(1, 0, 0, 1));
}

TEST_F(LabelWidgetsTest, AnAnnouncementSoonAfterTheLastFadesItOutFirst) {
    // With frames of 0.05 s, the 0.3 s fade lasts six frames.
    Reboot(0.05);
    Ref<GameObject> go = GameObject::Create("Announcement");
    Ref<AnnouncementLabel> a = go->AddComponent<AnnouncementLabel>();
    a->messageText = go->AddComponent<TextLabel>();
    Ref<Image> badge = GameObject::Create("Badge")->AddComponent<Image>();
    a->extraGraphics = {badge};
    a->animator = go->AddComponent<Animator>();
    Strong<RuntimeAnimatorController> controller = AnimatorControllers::Parse(kAnnouncementController, "test");
    ASSERT_TRUE(controller);
    a->animator->SetController(controller);
    // A frame passes before the first announcement, so the animator already has its controller
    // running when it is asked for a state.
    Engine::RunFrame();

    a->Announce("First", Color(0, 1, 0, 1));
    EXPECT_EQ(a->messageText->text(), "") << "a fresh announcement shows on the next frame";
    Engine::RunFrame();
    EXPECT_EQ(a->messageText->text(), "First");
    EXPECT_EQ(badge->color(), Color(0, 1, 0, 1));
    EXPECT_EQ(a->animator->currentStateName(), "Shown");

    a->Announce("Second", Color(0, 0, 1, 1));
    // Five frames are 0.25 s, just short of the fade. The two after them bring it to 0.35 s, when
    // the second text must have replaced the first.
    for (int i = 0; i < 5; ++i)
        Engine::RunFrame();
    EXPECT_EQ(a->messageText->text(), "First") << "the first fades for 0.3 s";
    for (int i = 0; i < 2; ++i)
        Engine::RunFrame();
    EXPECT_EQ(a->messageText->text(), "Second");
    EXPECT_EQ(a->messageText->color(), Color(0, 0, 1, 1));
}

TEST(OrdinalFormatter, WritesEachLanguagesNotation) {
    // The last two digits decide before the last one: 11, 12, 13, 111 and 112 take "th", while 101
    // ends in 01 and takes "st". Zero takes "th" and a negative number gets no suffix.
    const std::vector<std::pair<std::int64_t, std::string>> english = {
        {1, "1st"},     {2, "2nd"},     {3, "3rd"},     {4, "4th"},     {11, "11th"}, {12, "12th"},
        {13, "13th"},   {21, "21st"},   {22, "22nd"},   {23, "23rd"},   {101, "101st"}, {111, "111th"},
        {112, "112th"}, {0, "0th"},     {-1, "-1"}};
    for (const auto& [n, text] : english)
        EXPECT_EQ(OrdinalFormatter::Format(n, "en"), text) << n;
    EXPECT_EQ(OrdinalFormatter::Format(3, "ru"), "3-й");
    EXPECT_EQ(OrdinalFormatter::Format(3, "de"), "3.");
    EXPECT_EQ(OrdinalFormatter::Format(7, "hu"), "7.");
    EXPECT_EQ(OrdinalFormatter::Format(2, "pt"), "2º");
    // French and Spanish expect the bare number.
    EXPECT_EQ(OrdinalFormatter::Format(5, "fr"), "5");
    EXPECT_EQ(OrdinalFormatter::Format(5, "es"), "5");
}

TEST_F(LabelWidgetsTest, TheFoldOutWidgetTogglesBackAndSetOffLeavesTheAnimator) {
    Ref<GameObject> go = GameObject::Create("Panel");
    Ref<Animator> animator = go->AddComponent<Animator>();
    Ref<AnimatorBoolWidget> w = go->AddComponent<AnimatorBoolWidget>();
    w->animator = animator;
    Ref<Behaviour> extra = GameObject::Create("Extra")->AddComponent<Image>();
    w->behaviours = {extra};
    // Starting from both sides shows that two toggles return to the start. From on, the first
    // toggle must lower the animator's flag and the second raise it again; from hidden it is the
    // other way round.
    for (bool startOn : {true, false}) {
        startOn ? w->SetOn() : w->Hide();
        w->Toggle();
        EXPECT_EQ(w->IsOn(), !startOn);
        w->Toggle();
        EXPECT_EQ(w->IsOn(), startOn);
        EXPECT_EQ(animator->GetBool(AnimatorBoolWidget::kShownBool), startOn);
        EXPECT_EQ(extra->enabled(), startOn);
    }
    w->SetOn();
    // SetOff differs from Hide: it switches the widget and its behaviours off but does not lower
    // the animator's flag.
    w->SetOff();
    EXPECT_FALSE(w->IsOn());
    EXPECT_FALSE(extra->enabled());
    EXPECT_TRUE(animator->GetBool(AnimatorBoolWidget::kShownBool)) << "the panel stays shown";
}

TEST_F(LabelWidgetsTest, TheSpinnerStepsOnUnscaledTimeAtMostOncePerFrame) {
    Reboot(0.05);
    Ref<LoadingStepSpinner> s = GameObject::Create("Spinner")->AddComponent<LoadingStepSpinner>();
    Engine::RunFrame();
    Time::SetTimeScale(0.0f);
    // The angle is read as a lambda because it is needed again after more frames. A clockwise step
    // of 30 degrees from 0 reads as 330, not -30.
    auto angle = [&] { return s->transform().localEulerAngles().z; };
    for (int i = 0; i < 5; ++i)
        Engine::RunFrame();  // 0.25 s: one step once 0.2 s have passed
    EXPECT_NEAR(angle(), 330.0f, 0.01f) << "clockwise by 30 degrees, also at time scale 0";
    // Twenty frames are another second and bring four steps, one per five frames, as the elapsed
    // time has to get past 0.2 s: 330 - 120 = 210 degrees.
    for (int i = 0; i < 20; ++i)
        Engine::RunFrame();
    EXPECT_NEAR(angle(), 330.0f - 4 * 30.0f, 0.01f);
    // A time scale left at 0 would freeze scaled time for whatever runs next.
    Time::SetTimeScale(1.0f);
}

TEST_F(LabelWidgetsTest, TheAttacherPlacesItsPrefabAsAChildOnItsLayer) {
    // The prefab's inner object is on layer 3 and the host will be on 5, so the layers read at the
    // end show which objects were moved to the host's layer and which were not.
    Ref<Prefab> prefab = Prefabs::Register("test/attached", [] {
        Ref<GameObject> go = GameObject::Create("Attached");
        GameObject::Create("Inner")->transform().SetParent(&go->transform(), false);
        go->transform().GetChild(0)->gameObject().SetLayer(3);
        return go;
    });
    Ref<GameObject> host = GameObject::Create("Host");
    host->SetLayer(5);
    Ref<ChildPrefabAttacher> a = host->AddComponent<ChildPrefabAttacher>();
    a->prefab = prefab;
    a->localPosition = {1, 2, 0};
    a->localScale = {2, 2, 2};
    Engine::RunFrame();
    // This stops the test on failure, because the lines below use the first child.
    ASSERT_EQ(host->transform().childCount(), 1);
    Transform* child = host->transform().GetChild(0);
    EXPECT_EQ(child->localPosition(), Vector3(1, 2, 0));
    EXPECT_EQ(child->localScale(), Vector3(2, 2, 2));
    EXPECT_EQ(child->gameObject().layer(), 5);
    EXPECT_EQ(child->GetChild(0)->gameObject().layer(), 3) << "its children keep theirs";
}

TEST_F(LabelWidgetsTest, TheOrientationFixerInLandscapeLogsOnceAndGoesOneFrameLater) {
    DebugSwitches::Load();  // the level resource first, then past it: the fixer logs as information
    DebugSwitches::SetLogLevel(4);
    InputDriver::SetScreenSize(1280, 720);
    Engine::RunFrame();
    Ref<OrientationFixer> fixer = OrientationFixer::Create();
    fixer->Run();
    Engine::RunFrame();
    Engine::RunFrame();
    // The reference reads as false once the object it points to has been destroyed, so this is the
    // check that the fixer is gone.
    EXPECT_FALSE(fixer);
    EXPECT_TRUE(log_->Contains(LogType::Info, "orientation: landscape, 1280 x 720"));
    DebugSwitches::ResetForTests();
    // The screen was landscape from the start, so there was no turn to report.
    EXPECT_FALSE(log_->Contains(LogType::Info, "back to landscape"));
}

}  // namespace
}  // namespace quorvel
