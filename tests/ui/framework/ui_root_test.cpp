// The UI root's dialogs (pressed through the event system), the link prompt's choices, the overlay and
// the popup host, and the dialog prefab file against the same tree built in code.
#include "ui/framework/ui_root.h"

#include <gtest/gtest.h>

#include "engine/io/url_opener.h"
#include "engine/scene/prefab_file.h"
#include "platform/localisation/language_manager.h"
#include "save/facade/progress_facade.h"
#include "save/manager/save_manager.h"
#include "tests/ui/framework/screen_fixture.h"
#include "ui/framework/blocking_overlay.h"
#include "ui/framework/dialog_popup.h"

namespace quorvel {
namespace {

// Shows dialogs through root_, presses their buttons through the event system, and checks what the
// callbacks, labels and navigator report. ShowNoting opens a dialog and waits for it to settle;
// Dialog and Slot then reach the live instance that popups_ holds for root_->dialogPrefab. Presses
// collect in pressed_ in the order they arrive, so a test that shows several dialogs clears it
// between cases. The overlay, popup host and prefab tests build their own objects beside this
// setup, mostly with the host inactive until its fields are filled in.
class UiRootTest : public testing::ScreenFixture {
  protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        // The record of opened links is static, so a link from an earlier test would otherwise
        // still be in it.
        UrlOpeners::ClearOpened();
    }
    // The lookup goes by prefab, not by what is on screen, so it also finds the dialog before it
    // is shown or after it is hidden.
    Ref<DialogPopup> Dialog() const { return ScreenOf<DialogPopup>(popups_, root_->dialogPrefab); }
    // Shows a dialog whose buttons note what was pressed; none close it.
    void ShowNoting(int buttons) {
        std::vector<Color> colours(static_cast<std::size_t>(buttons), Color(0, 0, 1, 1));
        std::vector<std::string> labels;
        for (int i = 0; i < buttons; ++i)
            labels.push_back("choice " + std::to_string(i));
        // The callback holds a pointer to the fixture and does not hide anything, so a test that
        // wants the dialog gone calls HideCurrent itself.
        root_->ShowDialog(0, "Pick one", buttons, colours, labels, [this](int i) { pressed_.push_back(i); });
        // Callers click and read the current screen straight away, so the opening has to be over
        // on return.
        Settle(popups_);
    }
    // Inactive slots are returned too, which the activeSelf checks rely on. The index is not
    // checked here and must be below buttons.size().
    GameObject& Slot(int i) const { return Dialog()->buttons[static_cast<std::size_t>(i)]->gameObject(); }
    std::vector<int> pressed_;
};

TEST_F(UiRootTest, DialogsShowTheirButtonsAndCallBackWithThePressedIndexWithoutClosing) {
    const struct {
        int buttons;
        int press;
    } cases[] = {{1, 0}, {2, 1}, {3, 2}, {3, 0}};
    // The counts go 1, 2, 3, 3, so slots left inactive by one case must come back for the next.
    // With three buttons both the last and the first are pressed, which tells a real index from a
    // fixed one.
    for (const auto& c : cases) {
        SCOPED_TRACE("buttons " + std::to_string(c.buttons));
        pressed_.clear();
        ShowNoting(c.buttons);
        Ref<DialogPopup> dialog = Dialog();
        ASSERT_TRUE(dialog);
        ASSERT_EQ(popups_->GetCurrentScreen(), dialog.get());
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Slot(i).activeSelf(), i < c.buttons) << "slot " << i;
        // Despite its name, panelHeights is compared with the panel's local y position. It is
        // indexed by button count less one: two buttons take panelHeights[1].
        EXPECT_FLOAT_EQ(dialog->panel->localPosition().y,
                        dialog->panelHeights[static_cast<std::size_t>(c.buttons - 1)]);
        EXPECT_EQ(dialog->messageText->text(), "Pick one");
        EXPECT_EQ(dialog->buttons[static_cast<std::size_t>(c.press)]->label->text(),
                  "choice " + std::to_string(c.press));

        // A dialog that closed itself or dropped its callback after the first press would leave
        // one entry in pressed_ instead of two.
        ClickOn(Slot(c.press));
        ClickOn(Slot(c.press));
        EXPECT_EQ(pressed_, (std::vector<int>{c.press, c.press})) << "pressed twice, called twice";
        Settle(popups_);
        EXPECT_EQ(popups_->GetCurrentScreen(), dialog.get()) << "a dialog never closes itself";
        // The dialog is still open here, and the next case has to start from a hidden one.
        popups_->HideCurrent();
        Settle(popups_);
    }
}

TEST_F(UiRootTest, InControllerModeTheDialogsControlsShowNoTransitionAndItsFirstButtonIsFocused) {
    ShowNoting(2);
    for (const Ref<Selectable>& s : Dialog()->gameObject().GetComponentsInChildren<Selectable>())
        EXPECT_EQ(s->transition(), SelectableTransition::ColorTint) << "touch mode keeps the tint";
    popups_->HideCurrent();
    Settle(popups_);
    // The mode changes while the dialog is hidden, after it was already shown once in touch mode,
    // so the transitions must follow the mode at the next show and not stay as they were.
    PlatformInfo::SetForTests(PlatformInfo::kController);
    ShowNoting(2);
    const auto selectables = Dialog()->gameObject().GetComponentsInChildren<Selectable>();
    // The third slot is inactive when two buttons are asked for, and the search leaves out
    // inactive objects, hence two.
    ASSERT_EQ(selectables.size(), 2u);
    for (const Ref<Selectable>& s : selectables)
        EXPECT_EQ(s->transition(), SelectableTransition::None);
    EXPECT_EQ(events_->currentSelectedGameObject().get(), &Slot(0));
}

TEST_F(UiRootTest, TheConnectionNoticeHasOneGreenButtonThatClosesIt) {
    root_->ShowMessage();
    Settle(popups_);
    Ref<DialogPopup> dialog = Dialog();
    ASSERT_EQ(popups_->GetCurrentScreen(), dialog.get());
    const DialogArgs* args = dialog->currentArgs();
    ASSERT_NE(args, nullptr);
    EXPECT_EQ(args->kind, UiRoot::kMessageKind);
    EXPECT_EQ(args->buttonCount, 1);
    EXPECT_EQ(args->colours, (std::vector<Color>{Color(0, 1, 0, 1)}));
    // Comparing with GetTextValue alone would also pass if both sides gave back the key, so the
    // next check rules that out.
    EXPECT_EQ(args->text, LanguageManager::Instance().GetTextValue(UiRoot::kNoConnectionKey));
    EXPECT_NE(args->text, UiRoot::kNoConnectionKey) << "a real text, not the key";
    EXPECT_EQ(dialog->buttons[0]->background->color(), Color(0, 1, 0, 1));
    // Unlike the dialogs from ShowNoting, this one hides with no HideCurrent from the test, so the
    // close comes from the button press.
    ClickOn(Slot(0));
    Settle(popups_);
    EXPECT_EQ(popups_->GetCurrentScreen(), nullptr);
}

// Adds the save manager and progress facade behind the prompt's option flag. The choices reach the
// facade through its static instance, and the tests read the flag back through facade_.
class LinkPromptTest : public UiRootTest {
  protected:
    void SetUp() override {
        UiRootTest::SetUp();
        Ref<GameObject> managers = GameObject::Create("Managers");
        Ref<SaveManager> save = managers->AddComponent<SaveManager>();
        facade_ = managers->AddComponent<ProgressFacade>();
        facade_->SetSaveManager(save);
        ProgressFacade::SetInstance(facade_);
        // Gives the new components a frame to start before the test body uses them.
        Engine::RunFrame();
    }
    void TearDown() override {
        // The static instance would otherwise keep pointing at this test's facade in the next one,
        // so it is cleared before the base tears down.
        ProgressFacade::SetInstance(nullptr);
        UiRootTest::TearDown();
    }
    Ref<ProgressFacade> facade_;
};

TEST_F(LinkPromptTest, EachChoiceSetsTheOptionFlagClosesAndOnlyTheFirstOpensTheLink) {
    const struct {
        int choice;
        bool flag;
        bool opens;
    } cases[] = {{0, true, true}, {1, false, false}, {2, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE("choice " + std::to_string(c.choice));
        // Starting from false means that the true expected for choices 0 and 2 has to come from
        // the press, not from the case before.
        facade_->SetOptionFlag(false);
        // Choice 0 leaves its link in the record, which would fail the empty list expected for
        // choices 1 and 2.
        UrlOpeners::ClearOpened();
        root_->ShowLinkPrompt();
        Settle(popups_);
        Ref<DialogPopup> dialog = Dialog();
        const DialogArgs* args = dialog->currentArgs();
        ASSERT_NE(args, nullptr);
        EXPECT_EQ(args->kind, UiRoot::kLinkPromptKind);
        // Green, yellow and red, as fractions of 255: the yellow is 255, 235, 4, since 235 / 255
        // is 0.92156863 and 4 / 255 is 0.015686275.
        EXPECT_EQ(args->colours, (std::vector<Color>{Color(0, 1, 0, 1), Color(1, 0.92156863f, 0.015686275f, 1),
                                                     Color(1, 0, 0, 1)}));
        auto ink = [&](int i) { return dialog->buttons[static_cast<std::size_t>(i)]->label->color(); };
        EXPECT_EQ(ink(1), DialogButton::kDarkInk) << "dark letters on the yellow button";
        EXPECT_NE(ink(0), DialogButton::kDarkInk);
        EXPECT_EQ(ink(2), ink(0));
        // Stays false when no watcher is installed, so the comparison with c.opens below holds for
        // the choices that open nothing too.
        bool closingWhenOpened = false;
        if (c.opens) {
            // The link goes out after the popup was asked to close.
            struct Watch : UrlOpener {
                ScreenNavigator* popups;
                bool* closing;
                // InTransition is true at this moment if the hide was requested before the link
                // was opened. The watcher records nothing itself, so the entry checked in opened()
                // comes from UrlOpeners.
                bool Open(const std::string&) override {
                    *closing = popups->InTransition();
                    return true;
                }
            };
            auto watch = std::make_shared<Watch>();
            watch->popups = popups_.get();
            watch->closing = &closingWhenOpened;
            UrlOpeners::Set(watch);
        }
        ClickOn(Slot(c.choice));
        // Takes the watcher out before closingWhenOpened, which it points to, goes out of scope at
        // the end of the case.
        UrlOpeners::Set(nullptr);
        EXPECT_EQ(facade_->GetOptionFlag(), c.flag);
        EXPECT_EQ(UrlOpeners::opened(), c.opens ? std::vector<std::string>{UiRoot::kLink}
                                                : std::vector<std::string>{});
        EXPECT_EQ(closingWhenOpened, c.opens);
        Settle(popups_);
        EXPECT_EQ(popups_->GetCurrentScreen(), nullptr);
    }
    // The same slot on a dark accent next time: its own colour again.
    root_->ShowDialog(0, "Pick one", 3, std::vector<Color>(3, Color(1, 0, 0, 1)), {"a", "b", "c"}, [](int) {});
    Settle(popups_);
    // All three accents are red here, so slot 1 must have lost the dark ink it had on yellow. Slot
    // 0 serves as the reference because its accent was not yellow in the prompt.
    EXPECT_EQ(Dialog()->buttons[1]->label->color(), Dialog()->buttons[0]->label->color());
}

TEST_F(UiRootTest, TheLastIconEntryOfAKindWins) {
    Ref<DialogPopup> dialog = Dialog();
    Strong<Sprite> first = Sprites::Load("ui/icons/info");
    Strong<Sprite> second = Sprites::Load("ui/icons/coin");
    ASSERT_TRUE(first && second);
    // Kind 7 stands on both sides of kind 3, so a search that stops at the first match would pick
    // first, while the last match gives second.
    dialog->icons = {{7, first}, {3, first}, {7, second}};
    dialog->ApplyKind(7);
    EXPECT_EQ(dialog->icon->sprite(), second);
    dialog->ApplyKind(99);
    EXPECT_EQ(dialog->icon->sprite(), second) << "no match leaves the icon";
}

TEST_F(UiRootTest, ADialogWithoutContentOrWithShortListsShowsNoGarbage) {
    // Goes straight to the navigator with null content, past ShowDialog, so the dialog opens with
    // nothing to fill it.
    popups_->Show(root_->dialogPrefab, nullptr, 0.0f);
    Settle(popups_);
    EXPECT_TRUE(log_->Contains(LogType::Error, "without its content"));
    ClickOn(Slot(0));  // nothing to call
    popups_->HideCurrent();
    Settle(popups_);
    // Three buttons but one colour and one label: slots 1 and 2 lie past the end of both lists and
    // must not read beyond them. Slot 2 is still shown, with an empty label.
    root_->ShowDialog(0, "Short", 3, {Color(0, 1, 0, 1)}, {"only"}, nullptr);
    Settle(popups_);
    EXPECT_TRUE(Slot(2).activeSelf());
    EXPECT_EQ(Dialog()->buttons[2]->label->text(), "");
    // The callback is null here, so the press must do nothing instead of calling it.
    ClickOn(Slot(2));
}

TEST_F(UiRootTest, TheOverlayShownTwiceIsHiddenByOneHide) {
    Ref<GameObject> host = GameObject::Create("Overlay");
    // Kept inactive while the component is added, so that overlayPrefab is already set when the
    // overlay wakes.
    host->SetActive(false);
    host->transform().SetParent(&canvas_->transform(), false);
    Ref<BlockingOverlay> overlay = host->AddComponent<BlockingOverlay>();
    overlay->overlayPrefab = Prefabs::Get("ui/blocking_overlay");
    host->SetActive(true);
    EXPECT_FALSE(overlay->IsShown());
    int shown = 0, hidden = 0;
    BlockingOverlay::Shown.AddOwned(host.get(), [&] { ++shown; });
    BlockingOverlay::Hidden.AddOwned(host.get(), [&] { ++hidden; });
    ASSERT_EQ(BlockingOverlay::Instance(), overlay);
    EXPECT_FALSE(BlockingOverlay::IsAnyShown());
    overlay->Show();
    overlay->Show();
    EXPECT_TRUE(overlay->IsShown());
    overlay->Hide();
    EXPECT_FALSE(overlay->IsShown());
    // Each Show raises Shown, even when the overlay is already up, but the shows are not counted:
    // two shows and one Hide give 2 and 1, and the overlay is gone.
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(hidden, 1);
    // The events are static and the handlers refer to this test's local counters, so they must be
    // removed before it returns.
    BlockingOverlay::Shown.RemoveAll(host.get());
    BlockingOverlay::Hidden.RemoveAll(host.get());
}

TEST_F(UiRootTest, TheOverlayStretchesItsPictureOverItsParentAndDrawsItOnTop) {
    Ref<GameObject> host = GameObject::Create("Overlay");
    host->SetActive(false);
    Ref<BlockingOverlay> overlay = host->AddComponent<BlockingOverlay>();
    // Here the picture goes under a parent named explicitly, while the host itself stays outside
    // the canvas.
    overlay->overlayParent = Ref<Transform>::FromThis(&canvas_->transform());
    overlay->overlayPrefab = Prefabs::Get("ui/blocking_overlay");
    ASSERT_TRUE(overlay->overlayPrefab);
    host->SetActive(true);
    ASSERT_TRUE(overlay->overlayInstance);
    EXPECT_FALSE(overlay->overlayInstance->activeSelf());
    RectTransform* rect = RectTransform::Of(*overlay->overlayInstance);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->anchorMin(), Vector2(0, 0));
    EXPECT_EQ(rect->anchorMax(), Vector2(1, 1));
    EXPECT_EQ(&overlay->overlayInstance->transform().parent()->gameObject(), &canvas_->gameObject());
    overlay->Show();
    // Siblings are drawn in order, so the last index, childCount() - 1, puts the picture above the
    // canvas's other children.
    EXPECT_EQ(overlay->overlayInstance->transform().GetSiblingIndex(), canvas_->transform().childCount() - 1);
    // It catches the pointer: a click on a dialog button below it goes nowhere.
    ShowNoting(1);
    // Shown again after the dialog opens, so that the overlay is on top even if opening changed
    // the order.
    overlay->Show();
    ClickOn(Slot(0));
    EXPECT_TRUE(pressed_.empty());
}

TEST_F(UiRootTest, ARaisedTransitionEndsOneFrameLater) {
    Ref<PopupHost> host = GameObject::Create("Popups")->AddComponent<PopupHost>();
    int started = 0, ended = 0;
    PopupHost::TransitionStarted.AddOwned(host.get(), [&] { ++started; });
    PopupHost::TransitionEnded.AddOwned(host.get(), [&] { ++ended; });
    host->RaiseTransition();
    // The start is raised inside RaiseTransition, the end by the next frame. The three further
    // frames below show that the end is raised once and not again.
    EXPECT_EQ(started, 1);
    EXPECT_EQ(ended, 0);
    Engine::RunFrame();
    EXPECT_EQ(ended, 1);
    Engine::RunFrames(3);
    EXPECT_EQ(ended, 1);
    PopupHost::TransitionStarted.RemoveAll(host.get());
    PopupHost::TransitionEnded.RemoveAll(host.get());
}

TEST_F(UiRootTest, ThePopupHostMakesItsPopupsInactiveUnderItsParent) {
    Ref<GameObject> object = GameObject::Create("Popups");
    object->SetActive(false);
    Ref<PopupHost> host = object->AddComponent<PopupHost>();
    host->popupParent = Ref<Transform>::FromThis(&canvas_->transform());
    // The empty entry in the middle keeps its place: popupInstances[1] is empty and screenB_ stays
    // at index 2, so both lists share their indices.
    host->popupPrefabs = {screenA_, Ref<Prefab>(), screenB_};
    object->SetActive(true);
    ASSERT_EQ(host->popupInstances.size(), 3u);
    EXPECT_FALSE(host->popupInstances[1]);
    for (std::size_t i : {0u, 2u}) {
        ASSERT_TRUE(host->popupInstances[i]);
        EXPECT_FALSE(host->popupInstances[i]->activeSelf());
        EXPECT_EQ(host->popupInstances[i]->transform().parent(), &canvas_->transform());
    }
    EXPECT_EQ(PopupHost::Instance(), host);
}

TEST_F(UiRootTest, AScreenFileBuildsTheSameTreeAsOneBuiltInCode) {
    // References are written as object names. "Close" is resolved to the object itself for
    // focusElements, and to its Button and Image for the DialogButton's fields, matching the
    // assignments in the built tree below.
    constexpr const char* kFile = R"({
      "name": "Notice",
      "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      "components": [
        {"type": "Animator", "controller": "screen"},
        {"type": "SimpleScreenA", "soundRepeatCount": 1, "soundPlayFirst": false, "focusElements": ["Close"]}
      ],
      "children": [
        {"name": "Close", "rect": {"sizeDelta": [200, 80], "anchoredPosition": [0, -100]},
         "components": [{"type": "Image", "color": [0, 1, 0, 1]}, {"type": "Button"},
                        {"type": "DialogButton", "button": "Close", "background": "Close", "index": 2}]}
      ]
    })";
    Strong<Prefab> file = PrefabFiles::Parse(kFile, "notice", "notice.json");
    ASSERT_TRUE(file);
    Ref<GameObject> fromFile = file->Build();

    Ref<GameObject> built = GameObject::Create("Notice");
    Ref<RectTransform> rect = built->AddComponent<RectTransform>();
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({1, 1});
    rect->SetSizeDelta({0, 0});
    built->AddComponent<Animator>(Strong<RuntimeAnimatorController>(AnimatorControllers::Load("screen")));
    Ref<SimpleScreenA> screen = built->AddComponent<SimpleScreenA>();
    screen->soundRepeatCount = 1;
    screen->soundPlayFirst = false;
    Ref<GameObject> close = GameObject::Create("Close");
    close->transform().SetParent(&built->transform(), false);
    Ref<RectTransform> closeRect = close->AddComponent<RectTransform>();
    closeRect->SetSizeDelta({200, 80});
    closeRect->SetAnchoredPosition({0, -100});
    Ref<Image> image = close->AddComponent<Image>();
    image->SetColor({0, 1, 0, 1});
    Ref<Button> pressable = close->AddComponent<Button>();
    Ref<DialogButton> button = close->AddComponent<DialogButton>();
    button->button = pressable;
    button->background = image;
    button->index = 2;
    // Set last because the child has to exist before it can be listed; the file can name it ahead
    // of its definition.
    screen->focusElements = {close};

    // Compared as indented text, so a mismatch in any dumped field shows up as a readable
    // difference.
    EXPECT_EQ(PrefabFiles::Dump(*fromFile).dump(2), PrefabFiles::Dump(*built).dump(2));
}

TEST_F(UiRootTest, AFaultyScreenFileIsRefusedByPlaceAndTheRootKeepsWhatItHad) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {R"({"components": [{"type": "DialogPopup", "panelHeights": ["low"]}]})",
         "screens/bad.json: /components/0/panelHeights/0: must be a finite number"},
        {R"({"components": [{"type": "SimpleScreenA", "focusElements": ["Play"]}]})",
         "/components/0/focusElements/0: no object 'Play' in this prefab"},
        {R"({"components": [{"type": "ScreenBase"}]})", "/components/0/type: 'ScreenBase' is a base type"},
        {R"({"components": [{"type": "DialogButton", "idx": 1}]})", "DialogButton has no field 'idx'"},
    };
    // The messages locate the fault by path: /components/0/focusElements/0 is the first entry of
    // that list in the first component.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Without this, an error logged by an earlier case could satisfy the check.
        log_->Clear();
        EXPECT_FALSE(PrefabFiles::Parse(c.text, "bad", "screens/bad.json"));
        EXPECT_TRUE(log_->Contains(LogType::Error, c.message))
            << (log_->entries().empty() ? "(nothing logged)" : log_->entries()[0].text);
    }
    // A root left without its dialog (its file refused) reports the show and stays as it was.
    root_->dialogPrefab = nullptr;
    log_->Clear();
    root_->ShowMessage();
    Engine::RunFrames(5);
    EXPECT_TRUE(log_->Contains(LogType::Error, "does not own"));
    EXPECT_EQ(popups_->GetCurrentScreen(), nullptr);
}

TEST_F(UiRootTest, TheDialogFileHoldsItsWholeContract) {
    // A fresh instance straight from the prefab, so the checks see what the file holds and not
    // what a show has changed.
    Ref<DialogPopup> dialog = InstantiateAs<DialogPopup>(root_->dialogPrefab);
    ASSERT_TRUE(dialog);
    // The three lists must agree in length: a dialog with three buttons uses slots 0 to 2 and
    // reads panelHeights[2].
    EXPECT_EQ(dialog->buttons.size(), 3u);
    EXPECT_EQ(dialog->panelHeights.size(), 3u);
    EXPECT_EQ(dialog->focusElements.size(), 3u);
    EXPECT_TRUE(dialog->icon && dialog->messageText && dialog->panel);
    for (const Ref<DialogButton>& b : dialog->buttons)
        EXPECT_TRUE(b && b->button && b->label && b->background);
    ASSERT_TRUE(dialog->GetAnimator());
    // The animator must rest in the closed state before any navigator has touched the dialog.
    EXPECT_TRUE(dialog->GetAnimator()->IsInState(ScreenNavigator::kClosedState));
}

}  // namespace
}  // namespace quorvel
