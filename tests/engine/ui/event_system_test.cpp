// The event system: pointer input reaches the topmost raycast target (canvas order, canvas groups, masks),
// enter and exit run up the hierarchy, drags take a press over, and selection and key input reach the
// selected object.
#include "engine/ui/event_system.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/canvas_group.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/ui_input.h"
#include "tests/engine/ui/ui_fixture.h"

namespace quorvel {
namespace {

std::vector<std::string> g_events;

// Notes every event it hears as "<object>.<event>".
class Recorder : public Behaviour,
                 public IPointerEnterHandler,
                 public IPointerExitHandler,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public ISelectHandler,
                 public IDeselectHandler,
                 public ISubmitHandler,
                 public ICancelHandler,
                 public IMoveHandler,
                 public IScrollHandler {
  public:
    void OnPointerEnter(PointerEventData&) override { Note("enter"); }
    void OnPointerExit(PointerEventData&) override { Note("exit"); }
    void OnPointerDown(PointerEventData&) override { Note("down"); }
    void OnPointerUp(PointerEventData&) override { Note("up"); }
    void OnPointerClick(PointerEventData&) override { Note("click"); }
    void OnSelect(BaseEventData&) override { Note("select"); }
    void OnDeselect(BaseEventData&) override { Note("deselect"); }
    void OnSubmit(BaseEventData&) override { Note("submit"); }
    void OnCancel(BaseEventData&) override { Note("cancel"); }
    void OnMove(AxisEventData& e) override { Note(e.moveDir == MoveDirection::Up ? "move-up" : "move"); }
    void OnScroll(PointerEventData& e) override {
        Note("scroll " + std::to_string(static_cast<int>(e.scrollDelta.y)));
    }

  private:
    void Note(const std::string& what) { g_events.push_back(gameObject().name() + "." + what); }
};

class Dragger : public Behaviour, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
  public:
    void OnBeginDrag(PointerEventData&) override { g_events.push_back(gameObject().name() + ".begin-drag"); }
    void OnDrag(PointerEventData& e) override {
        g_events.push_back(gameObject().name() + ".drag " + std::to_string(static_cast<int>(e.delta.x)));
    }
    void OnEndDrag(PointerEventData&) override { g_events.push_back(gameObject().name() + ".end-drag"); }
};

class EventSystemTest : public testing::UiFixture {
  protected:
    void SetUp() override {
        UiFixture::SetUp();
        g_events.clear();
        system_ = MakeEventSystem();
        canvas_ = MakeCanvas();
    }

    // A recording image.
    Ref<GameObject> Target(GameObject& parent, const std::string& name, Rect box) {
        Ref<GameObject> o = Box(parent, name, box);
        o->AddComponent<Image>();
        o->AddComponent<Recorder>();
        return o;
    }

    // Runs a frame with a click at the point and returns what was heard.
    std::vector<std::string> ClickAt(Vector2 p) {
        g_events.clear();
        UiInput::Click(p);
        Engine::RunFrame();
        return g_events;
    }

    std::string HitAt(Vector2 p) {
        Canvas::ForceUpdateCanvases();
        RaycastResult r = EventSystem::Raycast(p);
        return r.isValid() ? r.gameObject->name() : "nothing";
    }

    Ref<EventSystem> system_;
    Ref<Canvas> canvas_;
};

using Events = std::vector<std::string>;

TEST_F(EventSystemTest, ThePointerReachesTheTopmostTargetAcrossCanvasesGroupsAndMasks) {
    Ref<GameObject> back = Target(canvas_->gameObject(), "Back", Rect(0, 0, 1920, 1080));
    Ref<GameObject> panel = Target(canvas_->gameObject(), "Panel", Rect(100, 100, 800, 600));
    Ref<GameObject> button = Target(*panel, "Button", Rect(100, 100, 200, 100));
    // The button's label lies over it but lets the pointer through.
    Box(*button, "Label", Rect(0, 0, 200, 100))->AddComponent<Image>()->SetRaycastTarget(false);

    EXPECT_EQ(HitAt({250, 250}), "Button");  // the label is not a target
    EXPECT_EQ(HitAt({150, 150}), "Panel");
    EXPECT_EQ(HitAt({1500, 900}), "Back");

    // A later sibling is drawn over an earlier one, and a canvas with a higher order over both.
    Target(canvas_->gameObject(), "Sheet", Rect(1400, 800, 200, 200));
    EXPECT_EQ(HitAt({1500, 900}), "Sheet");
    Ref<Canvas> popups = MakeCanvas("Popups", 5);
    Ref<GameObject> veil = Target(popups->gameObject(), "Veil", Rect(0, 0, 1920, 1080));
    veil->GetComponent<Image>()->SetColor(Color::clear());  // invisible, still catching
    EXPECT_EQ(HitAt({250, 250}), "Veil");

    // A group that lets the pointer through, an inactive object, a canvas without a raycaster.
    Ref<CanvasGroup> group = veil->AddComponent<CanvasGroup>();
    group->SetBlocksRaycasts(false);
    EXPECT_EQ(HitAt({250, 250}), "Button");
    group->SetBlocksRaycasts(true);
    veil->SetActive(false);
    EXPECT_EQ(HitAt({250, 250}), "Button");
    veil->SetActive(true);
    popups->GetComponent<GraphicRaycaster>()->SetEnabled(false);
    EXPECT_EQ(HitAt({250, 250}), "Button");

    // A mask hides what lies outside it from the pointer (but not its own graphic).
    panel->AddComponent<RectMask2D>();
    Ref<GameObject> outside = Target(*panel, "Outside", Rect(-100, -100, 50, 50));
    EXPECT_EQ(HitAt({25, 25}), "Back");
    RectTransform::Of(*outside)->SetAnchoredPosition({10, 10});
    EXPECT_EQ(HitAt({135, 135}), "Outside");

    // The click itself: enter on the hit and its parents, then down, up and click on the hit.
    EXPECT_EQ(ClickAt({250, 250}),
              (Events{"Button.enter", "Panel.enter", "Button.down", "Button.up", "Button.click"}));
}

TEST_F(EventSystemTest, EnterAndExitRunUpToTheParentBothShareAndAReleaseElsewhereIsNoClick) {
    Ref<GameObject> panel = Target(canvas_->gameObject(), "Panel", Rect(0, 0, 1000, 1000));
    Target(*panel, "A", Rect(0, 0, 100, 100));
    Target(*panel, "B", Rect(200, 0, 100, 100));
    UiInput::PointerMove(UiInput::kMouse, {50, 50});
    Engine::RunFrame();
    EXPECT_EQ(g_events, (Events{"A.enter", "Panel.enter"}));
    g_events.clear();
    UiInput::PointerMove(UiInput::kMouse, {250, 50});
    Engine::RunFrame();
    EXPECT_EQ(g_events, (Events{"A.exit", "B.enter"}));

    // Pressed on B, released over A: B gets down and up, nobody a click.
    g_events.clear();
    UiInput::PointerDown(UiInput::kMouse, {250, 50});
    UiInput::PointerUp(UiInput::kMouse, {50, 50});
    Engine::RunFrame();
    EXPECT_EQ(g_events, (Events{"B.down", "B.exit", "A.enter", "B.up"}));

    // The UI moving away under a still pointer counts as leaving it.
    g_events.clear();
    RectTransform::Of(*panel)->SetAnchoredPosition({1000, 1000});
    Engine::RunFrame();
    EXPECT_EQ(g_events, (Events{"A.exit", "Panel.exit"}));
}

TEST_F(EventSystemTest, ADragStartsPastTheThresholdAndTakesThePressFromAButtonInside) {
    Ref<GameObject> list = Target(canvas_->gameObject(), "List", Rect(0, 0, 1000, 1000));
    list->AddComponent<Dragger>();
    Target(*list, "Item", Rect(0, 0, 200, 200));
    UiInput::PointerDown(UiInput::kMouse, {100, 100});
    UiInput::PointerMove(UiInput::kMouse, {105, 100});  // under the 10-pixel threshold
    Engine::RunFrame();
    EXPECT_EQ(g_events, (Events{"Item.enter", "List.enter", "Item.down"}));
    g_events.clear();
    UiInput::PointerMove(UiInput::kMouse, {125, 100});
    UiInput::PointerUp(UiInput::kMouse, {125, 100});
    Engine::RunFrame();
    EXPECT_EQ(g_events, (Events{"List.begin-drag", "Item.up", "List.drag 20", "List.end-drag"}));
}

TEST_F(EventSystemTest, SelectionTakesSubmitCancelAndMovesAndAPressElsewhereDropsIt) {
    Ref<GameObject> a = Target(canvas_->gameObject(), "A", Rect(200, 200, 100, 100));
    Target(canvas_->gameObject(), "Plain", Rect(500, 0, 100, 100))
        ->GetComponent<Recorder>()
        ->SetEnabled(false);
    system_->SetSelectedGameObject(a);
    UiInput::Submit();
    UiInput::Cancel();
    UiInput::Navigate(MoveDirection::Up);
    UiInput::Scroll({0, 2});  // for what the mouse is over (nothing), not for the selection
    Engine::RunFrame();
    EXPECT_EQ(g_events, (Events{"A.select", "A.submit", "A.cancel", "A.move-up"}));

    // Without navigation events the keys reach nobody.
    g_events.clear();
    system_->SetSendNavigationEvents(false);
    UiInput::Submit();
    Engine::RunFrame();
    EXPECT_TRUE(g_events.empty());

    // A press on something that takes no selection clears it.
    ClickAt({550, 50});
    EXPECT_FALSE(system_->currentSelectedGameObject());
    EXPECT_EQ(g_events.front(), "A.deselect");
}

class Reselector : public Behaviour, public ISelectHandler {
  public:
    Ref<GameObject> other;
    void OnSelect(BaseEventData& e) override { e.eventSystem->SetSelectedGameObject(other); }
};

TEST_F(EventSystemTest, SelectingFromInsideASelectHandlerIsRefused) {
    Ref<GameObject> a = Box(canvas_->gameObject(), "A", Rect(0, 0, 10, 10));
    Ref<GameObject> b = Box(canvas_->gameObject(), "B", Rect(0, 0, 10, 10));
    a->AddComponent<Reselector>()->other = b;
    system_->SetSelectedGameObject(a);
    EXPECT_EQ(system_->currentSelectedGameObject().get(), a.get());
    EXPECT_TRUE(log_->Contains(LogType::Error, "'B' was selected while another selection was being made"));

    // A destroyed selection reads as none.
    DestroyImmediate(a);
    EXPECT_FALSE(system_->currentSelectedGameObject());
}

TEST_F(EventSystemTest, TheModuleReselectsOnActivationAndClearsOnDeactivation) {
    Ref<GameObject> first = Target(canvas_->gameObject(), "First", Rect(0, 0, 10, 10));
    StandardInputModule* module = system_->inputModule();
    ASSERT_NE(module, nullptr);
    system_->SetFirstSelectedGameObject(first);
    EXPECT_FALSE(module->IsModuleActive());
    module->SetForceModuleActive(true);
    EXPECT_TRUE(module->IsModuleActive());
    module->ActivateModule();
    EXPECT_EQ(system_->currentSelectedGameObject().get(), first.get());
    module->SetForceModuleActive(false);
    module->DeactivateModule();
    EXPECT_FALSE(system_->currentSelectedGameObject());
    EXPECT_FALSE(module->IsModuleActive());
    EXPECT_EQ(g_events, (Events{"First.select", "First.deselect"}));
}

}  // namespace
}  // namespace quorvel
