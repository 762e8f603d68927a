// The handler interfaces a component implements to hear UI events, and how the event system reaches
// them: Execute calls every active, enabled handler on one object; ExecuteHierarchy goes up from an
// object to the first that has one.
#pragma once

#include <string_view>

#include "engine/object/component.h"
#include "engine/ui/event_data.h"

namespace quorvel {

struct IPointerEnterHandler {
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& eventData) = 0;
};
struct IPointerExitHandler {
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& eventData) = 0;
};
struct IPointerDownHandler {
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& eventData) = 0;
};
struct IPointerUpHandler {
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& eventData) = 0;
};
struct IPointerClickHandler {
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& eventData) = 0;
};
// At the press, on the object that would be dragged (before any drag starts).
struct IInitializePotentialDragHandler {
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& eventData) = 0;
};
struct IBeginDragHandler {
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};
struct IDragHandler {
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& eventData) = 0;
};
struct IEndDragHandler {
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& eventData) = 0;
};
struct IScrollHandler {
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& eventData) = 0;
};
struct ISelectHandler {
    virtual ~ISelectHandler() = default;
    virtual void OnSelect(BaseEventData& eventData) = 0;
};
struct IDeselectHandler {
    virtual ~IDeselectHandler() = default;
    virtual void OnDeselect(BaseEventData& eventData) = 0;
};
struct ISubmitHandler {
    virtual ~ISubmitHandler() = default;
    virtual void OnSubmit(BaseEventData& eventData) = 0;
};
struct ICancelHandler {
    virtual ~ICancelHandler() = default;
    virtual void OnCancel(BaseEventData& eventData) = 0;
};
struct IMoveHandler {
    virtual ~IMoveHandler() = default;
    virtual void OnMove(AxisEventData& eventData) = 0;
};
// Typed text and the delete key, sent to the selected object.
struct ITextInputHandler {
    virtual ~ITextInputHandler() = default;
    virtual void OnTextInput(std::string_view utf8) = 0;
    virtual void OnDeleteBackward() = 0;
    // True while the handler wants typed text (the window then keeps editing keys for it).
    virtual bool WantsTextInput() const = 0;
};

namespace ExecuteEvents {

// The component as a handler when it is one and can hear events (an active, enabled behaviour).
template <class Handler>
Handler* AsHandler(Component* component) {
    auto* handler = dynamic_cast<Handler*>(component);
    if (!handler || component->IsDestroyed()) return nullptr;
    if (auto* b = dynamic_cast<Behaviour*>(component); b && !b->isActiveAndEnabled()) return nullptr;
    return handler;
}

template <class Handler>
bool CanHandle(const GameObject& object) {
    for (const auto& c : object.components())
        if (AsHandler<Handler>(c.get())) return true;
    return false;
}

// Calls f(handler) on each handler on the object; true when there was one. Indexes, not iterators: a
// handler may add or remove components.
template <class Handler, class F>
bool Execute(const Ref<GameObject>& target, F&& f) {
    if (!target) return false;
    bool handled = false;
    const auto& components = target->components();
    for (std::size_t i = 0; i < components.size(); ++i) {
        std::shared_ptr<Component> c = components[i];
        if (Handler* h = AsHandler<Handler>(c.get())) {
            f(*h);
            handled = true;
        }
    }
    return handled;
}

// The object itself or the nearest parent with a handler; none without one.
template <class Handler>
Ref<GameObject> GetEventHandler(const Ref<GameObject>& root) {
    if (!root) return {};
    for (Transform* t = &root->transform(); t; t = t->parent()) {
        if (CanHandle<Handler>(t->gameObject())) return Ref<GameObject>::FromThis(&t->gameObject());
    }
    return {};
}

// Execute on GetEventHandler's object; returns it (none when nobody handled the event).
template <class Handler, class F>
Ref<GameObject> ExecuteHierarchy(const Ref<GameObject>& root, F&& f) {
    Ref<GameObject> target = GetEventHandler<Handler>(root);
    if (target) Execute<Handler>(target, std::forward<F>(f));
    return target;
}

}  // namespace ExecuteEvents

}  // namespace quorvel
