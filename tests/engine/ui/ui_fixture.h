// A headless engine with a 1920 x 1080 screen, and small builders for canvases and elements.
#pragma once

#include <string>

#include "engine/input/input.h"
#include "engine/object/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "tests/support/engine_fixture.h"

namespace quorvel::testing {

class UiFixture : public EngineTest {
  public:
    // One canvas unit per screen pixel over the whole screen, taking pointer input.
    static Ref<Canvas> MakeCanvas(const std::string& name = "Canvas", int order = 0) {
        Ref<GameObject> object = GameObject::Create(name);
        Ref<Canvas> canvas = object->AddComponent<Canvas>();
        canvas->SetScaleMode(CanvasScaleMode::ConstantPixelSize);
        canvas->SetSortingOrder(order);
        object->AddComponent<GraphicRaycaster>();
        canvas->UpdateLayout();
        return canvas;
    }

    static Ref<EventSystem> MakeEventSystem() {
        Ref<GameObject> object = GameObject::Create("EventSystem");
        object->AddComponent<StandardInputModule>();
        return object->AddComponent<EventSystem>();
    }

    // An element pinned to its parent's lower-left corner with its pivot there: `box` is its rectangle
    // in the parent's lower-left-based space.
    static Ref<GameObject> Box(GameObject& parent, const std::string& name, Rect box) {
        Ref<GameObject> object = GameObject::Create(name);
        object->transform().SetParent(&parent.transform(), false);
        Ref<RectTransform> r = object->AddComponent<RectTransform>();
        r->SetAnchorMin({0, 0});
        r->SetAnchorMax({0, 0});
        r->SetPivot({0, 0});
        r->SetSizeDelta(box.size());
        r->SetAnchoredPosition(box.position());
        return object;
    }

  protected:
    void SetUp() override {
        EngineTest::SetUp();
        Screen::SetResolution(1920, 1080, false);
    }

  public:
    // A box with an image that takes the pointer.
    template <class T = Image>
    static Ref<T> Picture(GameObject& parent, const std::string& name, Rect box) {
        return Box(parent, name, box)->template AddComponent<T>();
    }
};

}  // namespace quorvel::testing
