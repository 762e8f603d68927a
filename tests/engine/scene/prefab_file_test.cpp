// Prefab files: a file builds the same tree as the code it stands for, references inside the file and
// to other prefabs and assets resolve, instances of other prefabs take overrides, events call the
// methods named, and a faulty file is refused whole with every fault named by file and place.
#include "engine/scene/prefab_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/animation/animator.h"
#include "engine/io/resources.h"
#include "engine/scene/prefab_types.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/text_label.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_input.h"
#include "tests/engine/ui/ui_fixture.h"

namespace quorvel {
namespace {

// Writes prefab files as JSON into a temporary folder, loads them through Prefabs and checks the
// objects built or the faults logged. Counter is the component the files name as "TestCounter";
// its methods record their calls, so a test can see that an event arrived. The fixture registers
// it along with its fields and methods, and Write places the text where Prefabs::Get looks for it.
// Prefabs remembers what it has read, refusals included, so it is cleared around each test and
// before a file is read again under the same name.
class Counter : public Behaviour {
  public:
    int count = 0;
    std::string last;
    // Filled from a prefab's name in the file, which shows a reference from one prefab to another.
    Ref<Prefab> next;
    void Count() { ++count; }
    // Has no value from a click to work with, so the file has to supply its text as "argument".
    void Say(std::string text) { last = std::move(text); }
    // Takes the value the event itself carries, so the file gives no argument for it.
    void Switched(bool on) { last = on ? "on" : "off"; }
};

class PrefabFileTest : public testing::UiFixture {
  protected:
    void SetUp() override {
        UiFixture::SetUp();
        assets_ = std::make_unique<testing::TempFolder>();
        // Added beside the roots already in use, and taken out again in TearDown.
        Resources::AddSearchRoot(assets_->str());
        Prefabs::Clear();
        // The strings are the names a file has to use. A member left out here, such as "last", is
        // unknown to files even though it is public.
        PrefabTypes::Register<Counter>("TestCounter")
            .Field("count", &Counter::count)
            .Field("next", &Counter::next)
            .Method("Count", &Counter::Count)
            .Method("Say", &Counter::Say)
            .Method("Switched", &Counter::Switched);
        // The screen below shows this sprite sliced, which is what the border of 8 on each side is
        // for.
        Sprites::Register("test/panel", Sprite::Create("panel", "test/panel", Rect(0, 0, 64, 64),
                                                       {0.5f, 0.5f}, 100, Vector4(8, 8, 8, 8)));
    }
    void TearDown() override {
        Prefabs::Clear();
        // The folder's path is needed to remove the root, so this comes while assets_ still
        // exists.
        Resources::RemoveSearchRoot(assets_->str());
        UiFixture::TearDown();
    }

    // The name doubles as the path: "test/options" goes to prefabs/test/options.json, which
    // Prefabs::Get("test/options") reads. Writing the same name again replaces the text.
    void Write(const std::string& name, const std::string& text) {
        const std::filesystem::path file = assets_->path() / "prefabs" / (name + ".json");
        std::filesystem::create_directories(file.parent_path());
        // The stream is a temporary and closes at the end of this statement, so the text is in the
        // file before a test asks for the prefab.
        std::ofstream(file) << text;
    }

    std::unique_ptr<testing::TempFolder> assets_;
};

// Object references are paths from the prefab's root: "Panel/Sound" is the child Sound of Panel,
// and an empty target is the root itself. The click's first call leaves the target out and still
// finds the counter on the root. The toggle is saved as off, but its group allows no state without
// a choice and turns it on once started.
constexpr const char* kScreen = R"({
  "name": "Options",
  "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
  "components": [{"type": "CanvasGroup", "alpha": 0.5},
                 {"type": "TestCounter", "next": "test/other"}],
  "children": [
    {"name": "Panel",
     "rect": {"sizeDelta": [600, 400], "anchoredPosition": [0, 20]},
     "components": [{"type": "Image", "sprite": "test/panel", "imageType": "Sliced", "color": "#3366CCFF"},
                    {"type": "ToggleGroup"}],
     "children": [
       {"name": "Title", "rect": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "sizeDelta": [0, 80]},
        "components": [{"type": "TextLabel", "text": "Options", "fontSize": 48, "alignment": "UpperCenter"}]},
       {"name": "Sound", "rect": {"sizeDelta": [80, 80]},
        "components": [{"type": "Image"},
                       {"type": "Toggle", "isOn": false, "group": "Panel", "targetGraphic": "Panel/Sound",
                        "onValueChanged": [{"target": "", "component": "TestCounter", "method": "Switched"}]}]},
       {"name": "Slider", "rect": {"sizeDelta": [300, 20], "anchoredPosition": [0, -100]},
        "components": [{"type": "Slider", "value": 7, "maxValue": 10, "wholeNumbers": true}]}
     ]},
    {"name": "Close", "active": false,
     "components": [{"type": "Image", "raycastTarget": false},
                    {"type": "Button", "colors": {"pressedColor": [1, 0, 0, 1], "fadeDuration": 0.2},
                     "onClick": [{"component": "TestCounter", "method": "Count"},
                                 {"target": "", "component": "TestCounter", "method": "Say", "argument": "closed"}]}]}
  ]
})";

// The same screen built in code, field by field.
Ref<GameObject> ScreenInCode() {
    // Must stay in step with the text above, since the dumps of both trees are compared. The event
    // calls are not wired here; EventsInTheFileCallTheMethodsTheyName covers them.
    Ref<GameObject> root = GameObject::Create("Options");
    Ref<RectTransform> r = root->AddComponent<RectTransform>();
    r->SetAnchorMin({0, 0});
    r->SetAnchorMax({1, 1});
    r->SetSizeDelta({0, 0});
    root->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    // Looks the prefab up at once, so the caller has to write test/other before calling this
    // function.
    root->AddComponent<Counter>()->next = Prefabs::Get("test/other");

    Ref<GameObject> panel = GameObject::Create("Panel");
    panel->transform().SetParent(&root->transform(), false);
    Ref<RectTransform> pr = panel->AddComponent<RectTransform>();
    pr->SetSizeDelta({600, 400});
    pr->SetAnchoredPosition({0, 20});
    Ref<Image> image = panel->AddComponent<Image>();
    image->SetSprite(Sprites::Load("test/panel"));
    image->SetType(ImageType::Sliced);
    // The file's #3366CC spelled out: 0x33 is 51, and 51 / 255 = 0.2; the others give 0.4 and 0.8.
    image->SetColor(Color(0x33 / 255.0f, 0x66 / 255.0f, 0xCC / 255.0f, 1));
    Ref<ToggleGroup> group = panel->AddComponent<ToggleGroup>();
    (void)group;

    Ref<GameObject> title = GameObject::Create("Title");
    title->transform().SetParent(&panel->transform(), false);
    Ref<RectTransform> tr = title->AddComponent<RectTransform>();
    tr->SetAnchorMin({0, 1});
    tr->SetAnchorMax({1, 1});
    tr->SetPivot({0.5f, 1});
    tr->SetSizeDelta({0, 80});
    Ref<TextLabel> text = title->AddComponent<TextLabel>("Options");
    text->SetFontSize(48);
    text->SetAlignment(TextAnchor::UpperCenter);

    Ref<GameObject> sound = GameObject::Create("Sound");
    sound->transform().SetParent(&panel->transform(), false);
    sound->AddComponent<RectTransform>()->SetSizeDelta({80, 80});
    Ref<Image> soundImage = sound->AddComponent<Image>();
    Ref<Toggle> toggle = sound->AddComponent<Toggle>();
    toggle->SetIsOnWithoutNotify(false);
    toggle->SetTargetGraphic(soundImage);
    toggle->SetGroup(group);

    Ref<GameObject> slider = GameObject::Create("Slider");
    slider->transform().SetParent(&panel->transform(), false);
    Ref<RectTransform> sr = slider->AddComponent<RectTransform>();
    sr->SetSizeDelta({300, 20});
    sr->SetAnchoredPosition({0, -100});
    Ref<Slider> s = slider->AddComponent<Slider>();
    // The maximum is raised to 10 before the value is set, so 7 lies within the range when it
    // arrives.
    s->SetMaxValue(10);
    s->SetWholeNumbers(true);
    s->SetValueWithoutNotify(7);

    Ref<GameObject> close = GameObject::Create("Close");
    close->transform().SetParent(&root->transform(), false);
    close->AddComponent<Image>()->SetRaycastTarget(false);
    Ref<Button> button = close->AddComponent<Button>();
    // Starts from the default block and changes two entries, as the file does; what a file leaves
    // out keeps its default.
    ColorBlock colors;
    colors.pressedColor = Color(1, 0, 0, 1);
    colors.fadeDuration = 0.2f;
    button->SetColors(colors);
    close->SetActive(false);
    return root;
}

TEST_F(PrefabFileTest, AFileBuildsTheSameTreeAsTheCodeItStandsFor) {
    Write("test/options", kScreen);
    // The counter's "next" names this prefab, and without the file the lookup would not resolve.
    Write("test/other", R"({"name": "Other"})");

    Ref<Prefab> prefab = Prefabs::Get("test/options");
    ASSERT_TRUE(prefab) << (log_->entries().empty() ? "" : log_->entries()[0].text);
    Ref<GameObject> fromFile = Instantiate(prefab);
    Ref<GameObject> fromCode = ScreenInCode();
    Engine::RunFrame();  // both started: the toggle group has turned its toggle on in each
    // Comparing the dumps as indented text covers the whole tree and lets a failure show the lines
    // that differ.
    EXPECT_EQ(PrefabFiles::Dump(*fromFile).dump(2), PrefabFiles::Dump(*fromCode).dump(2));
    EXPECT_EQ(log_->Count(LogType::Warning) + log_->Count(LogType::Error), 0u);

    // Read once: the same prefab on every lookup, and copies of their own.
    EXPECT_EQ(Prefabs::Get("test/options").get(), prefab.get());
    Ref<GameObject> second = Instantiate(prefab);
    // The prefab is shared between lookups, but each instance is a separate object.
    EXPECT_NE(second.get(), fromFile.get());
    EXPECT_EQ(fromFile->GetComponent<Counter>()->next->name(), "test/other");
}

TEST_F(PrefabFileTest, EventsInTheFileCallTheMethodsTheyName) {
    Write("test/options", kScreen);
    Write("test/other", R"({"name": "Other"})");
    MakeEventSystem();
    Ref<Canvas> canvas = MakeCanvas();
    Ref<GameObject> screen = Instantiate(Prefabs::Get("test/options"), &canvas->transform(), false);
    ASSERT_TRUE(screen);
    Ref<Counter> counter = screen->GetComponent<Counter>();
    Ref<Button> close = screen->transform().Find("Close")->gameObject().GetComponent<Button>();
    // Raised directly, because Close is inactive and could not be clicked. Both of its calls run:
    // Count brings the counter to 1 and Say leaves "closed".
    close->onClick.Raise();
    EXPECT_EQ(counter->count, 1);
    EXPECT_EQ(counter->last, "closed");
    // An event's own argument reaches a method that takes it: the sound toggle (which its group turned
    // on) turned off by a click, centred on the panel 20 above the middle.
    Engine::RunFrame();
    // Without this the group would hold on to its only toggle, and the click could not turn it
    // off.
    screen->transform().Find("Panel")->gameObject().GetComponent<ToggleGroup>()->SetAllowSwitchOff(true);
    // The screen's middle is (960, 540). The panel sits 20 higher and the toggle is at the panel's
    // centre, so the click goes to y = 560; the next frame handles it.
    UiInput::Click({960, 560});
    Engine::RunFrame();
    EXPECT_EQ(counter->last, "off");
}

TEST_F(PrefabFileTest, InstancesOfOtherPrefabsTakeTheirOverrides) {
    // The label's "?" is a text neither instance should keep, which shows that the overrides
    // reached the child.
    Write("ui/test_button", R"({"name": "Button", "rect": {"sizeDelta": [200, 60]},
      "components": [{"type": "Image"}, {"type": "Button"}],
      "children": [{"name": "Label", "components": [{"type": "TextLabel", "text": "?"}]}]})");
    Write("test/bar", R"({"name": "Bar", "children": [
      {"prefab": "ui/test_button", "name": "Ok", "rect": {"anchoredPosition": [-120, 0]},
       "set": [{"path": "Label", "type": "TextLabel", "fields": {"text": "OK"}}]},
      {"prefab": "ui/test_button", "rect": {"anchoredPosition": [120, 0]},
       "set": [{"path": "Label", "type": "TextLabel", "fields": {"text": "Cancel", "fontSize": 30}}]},
      {"prefab": "test/bar"}]})");
    Ref<GameObject> bar = Instantiate(Prefabs::Get("test/bar"));
    ASSERT_TRUE(bar);
    // The two buttons and the instance of the prefab itself: the repeat still takes a place among
    // the children, but is not expanded again.
    ASSERT_EQ(bar->transform().childCount(), 3);
    Transform* ok = bar->transform().GetChild(0);
    Transform* cancel = bar->transform().GetChild(1);
    EXPECT_EQ(ok->gameObject().name(), "Ok");
    EXPECT_EQ(cancel->gameObject().name(), "Button");  // the instance keeps its own name
    EXPECT_EQ(ok->Find("Label")->gameObject().GetComponent<TextLabel>()->text(), "OK");
    EXPECT_EQ(cancel->Find("Label")->gameObject().GetComponent<TextLabel>()->text(), "Cancel");
    EXPECT_FLOAT_EQ(RectTransform::Of(cancel->gameObject())->anchoredPosition().x, 120);
    // The instance's "rect" gives a position only, so the size of 200 from the button's own file
    // stays.
    EXPECT_FLOAT_EQ(RectTransform::Of(ok->gameObject())->sizeDelta().x, 200);
    // A prefab inside itself stops at the first repeat.
    EXPECT_TRUE(log_->Contains(LogType::Error, "Prefab prefabs/test/bar.json: the prefab contains itself"));
}

TEST_F(PrefabFileTest, AFaultyFileIsRefusedWholeWithEveryFaultNamedByFileAndPlace) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"{\"name\": \"A\",\n \"children\": [}",
         "Prefab prefabs/test/bad.json: not valid JSON at line 2, column 15"},
        {R"({"childs": []})", "prefabs/test/bad.json: /childs: not a member of an object"},
        {R"({"components": [{"type": "Imag"}]})",
         "prefabs/test/bad.json: /components/0/type: 'Imag' is not a registered component type"},
        {R"({"components": [{"type": "Graphic"}]})", "/components/0/type: 'Graphic' is a base type"},
        {R"({"components": [{"type": "Image", "colour": [1, 1, 1]}]})",
         "/components/0/colour: Image has no field 'colour' (fields: color, raycastTarget, sprite"},
        {R"({"components": [{"type": "Image", "imageType": "Stretched"}]})",
         "/components/0/imageType: must be one of Simple, Sliced, Tiled or Filled"},
        {R"({"components": [{"type": "Image", "color": [1, "x", 1]}]})",
         "/components/0/color: must be [r, g, b]"},
        {R"({"children": [{"name": "A", "components": [{"type": "Toggle", "graphic": "B"}]}]})",
         "/children/0/components/0/graphic: no object 'B' in this prefab"},
        {R"({"children": [{"name": "A", "components": [{"type": "Toggle", "graphic": "A"}]}]})",
         "/children/0/components/0/graphic: 'A' has no component of the field's type"},
        {R"({"children": [{"name": "A", "rect": {"size": [1, 1]}}]})",
         "/children/0/rect/size: not a member of a rect"},
        {R"({"set": []})", "/set: only an instance of another prefab"},
        {R"({"components": [{"type": "Button", "onClick": [{"component": "TestCounter", "method": "Jump"}]}]})",
         "/components/0/onClick/0/method: TestCounter has no method 'Jump'"},
        {R"({"components": [{"type": "TestCounter"}, {"type": "Button", "onClick": [{"component": "TestCounter", "method": "Say"}]}]})",
         "/components/1/onClick/0: this method needs an \"argument\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // All cases use the same name. Without this the refusal of the case before would be
        // returned and the new text never read, and an uncleared log could match an older message.
        Prefabs::Clear();
        log_->Clear();
        Write("test/bad", c.text);
        EXPECT_FALSE(Prefabs::Get("test/bad"));
        EXPECT_TRUE(log_->Contains(LogType::Error, c.message))
            << (log_->entries().empty() ? "(nothing logged)" : log_->entries()[0].text);
    }
    // Refused once, reported once: the next lookup is quiet.
    log_->Clear();
    // The refusal itself is remembered, so a prefab asked for again and again does not fill the
    // log.
    EXPECT_FALSE(Prefabs::Get("test/bad"));
    EXPECT_EQ(log_->Count(LogType::Error), 0u);
    // Every fault of a file, not only the first.
    Prefabs::Clear();
    // Two separate faults, a number for "active" and a text for "fillAmount", have to be reported
    // by a single lookup.
    Write("test/bad", R"({"active": 3, "components": [{"type": "Image", "fillAmount": "full"}]})");
    EXPECT_FALSE(Prefabs::Get("test/bad"));
    EXPECT_EQ(log_->Count(LogType::Error), 2u);
}

// A wrong structure refuses the file, but a name that finds no asset costs just that field: the
// prefab still builds, and the colour beside the missing sprite is applied.
TEST_F(PrefabFileTest, AMissingAssetIsAWarningAndTheFieldKeepsItsDefault) {
    Write("test/icon",
          R"({"components": [{"type": "Image", "sprite": "test/nothing", "color": [0, 1, 0]}]})");
    Ref<GameObject> icon = Instantiate(Prefabs::Get("test/icon"));
    ASSERT_TRUE(icon);
    EXPECT_FALSE(icon->GetComponent<Image>()->sprite());
    EXPECT_EQ(icon->GetComponent<Image>()->color(), Color::green());
    EXPECT_TRUE(log_->Contains(
        LogType::Warning, "Prefab prefabs/test/icon.json: /components/0/sprite: no sprite 'test/nothing'"));
    // No file at all is no fault: the caller decides.
    log_->Clear();
    // The result is empty, just as for a faulty file; the log is what tells the two apart.
    EXPECT_FALSE(Prefabs::Get("test/none"));
    EXPECT_EQ(log_->Count(LogType::Error), 0u);
}

}  // namespace
}  // namespace quorvel
