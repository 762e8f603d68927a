// The event system: selection, the raycast over the canvases, and the input module's routing of pointer
// and key input to the handlers.
#include "engine/ui/event_system.h"

#include <algorithm>

#include "engine/core/time.h"
#include "engine/log/debug.h"
#include "engine/object/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"

namespace quorvel {

namespace {

// Presses this close in time on the same object count as a double click.
constexpr float kMultiClickSeconds = 0.3f;

// Function-local static, so the list exists before its first use whatever the order of static
// initialisation. It holds plain pointers and owns nothing: each system adds itself in OnEnable
// and takes itself out in OnDisable, and an entry left behind after its system was destroyed would
// be handed out by current().
std::vector<EventSystem*>& Systems() {
    static std::vector<EventSystem*> systems;
    return systems;
}

// The test is a plain function pointer that gets the untyped component, so the cast to a concrete
// type and the enabled check both belong to the test.
bool HasEnabled(const GameObject& object, bool (*test)(Component*)) {
    for (const auto& c : object.components())
        if (test(c.get())) return true;
    return false;
}

bool IsRaycaster(Component* c) {
    auto* r = dynamic_cast<GraphicRaycaster*>(c);
    return r && r->isActiveAndEnabled();
}

// Walks a canvas tree from the top of the picture down (children after their parent are drawn over it,
// so they are asked first), calling hit(graphic) for each raycast target under the point. hit returns
// true to stop. Canvas groups that let the pointer through and masks the point is outside are honoured.
template <class Hit>
bool VisitFromTop(const Transform& t, Vector2 point, bool blocks, Hit& hit) {
    // The walk starts at the canvas and comes down level by level, so checking activeSelf here is
    // enough: an inactive parent has already cut off its whole subtree.
    const GameObject& object = t.gameObject();
    if (!object.activeSelf()) return false;
    // Elements without a rect transform carry nothing the pointer can hit; their children may.
    const RectTransform* rect = RectTransform::Of(object);
    // Null for an element without a rect transform. Such an element still passes its parent's
    // blocks value on to its children.
    const UiParts* parts = rect ? &rect->parts() : nullptr;
    bool insideMasks = true;
    if (parts) {
        // blocks is passed by value, so a group changes it for this element and its subtree but
        // not for siblings. A normal group can only turn it off: false from above stays false. One
        // that ignores its parents starts afresh, so with blocksRaycasts set it makes its subtree
        // hittable again under a parent group that lets the pointer through.
        if (const CanvasGroup* g = parts->group; g && g->enabled())
            blocks = g->ignoreParentGroups() ? g->blocksRaycasts() : blocks && g->blocksRaycasts();
        if (const RectMask2D* m = parts->mask; m && m->enabled())
            insideMasks = RectTransformUtility::QuadContains(rect->GetWorldCornersAsPlaced(), point);
    }
    // The mask cuts off only the children. The element's own graphics are still tested below, even
    // when the point is outside the mask.
    if (insideMasks) {
        const auto& children = t.children();
        // The index is unsigned, so it is tested before it is decremented: three children are
        // visited as 2, 1, 0, and with none the body never runs.
        for (std::size_t i = children.size(); i-- > 0;)
            if (VisitFromTop(*children[i], point, blocks, hit)) return true;
    }
    // This check has to come after the children. Returning early on blocks being false would miss
    // a nested group that ignores its parents and blocks again.
    if (!blocks || !parts || parts->graphicCount == 0) return false;
    // The corners are worked out at most once per element, and only when it has an enabled raycast
    // target. Its graphics share one rect, so the answer holds for them all.
    bool placed = false, inside = false;
    for (int i = 0; i < parts->graphicCount; ++i) {
        Graphic& g = *parts->graphics[static_cast<std::size_t>(i)];
        if (!g.enabled() || !g.raycastTarget()) continue;
        if (!placed) {
            inside = RectTransformUtility::QuadContains(rect->GetWorldCornersAsPlaced(), point);
            placed = true;
        }
        if (inside && hit(g)) return true;
    }
    return false;
}

// Goes through the root canvases from last to first, since later ones are drawn over earlier ones.
// A canvas without an enabled GraphicRaycaster on its own object is skipped whole. When hit
// returns true the search ends for the remaining canvases too, not just for the current tree.
template <class Hit>
void RaycastCanvases(Vector2 point, Hit&& hit) {
    const std::vector<Canvas*>& canvases = Canvas::RootCanvasesInOrder();
    for (std::size_t i = canvases.size(); i-- > 0;) {
        Canvas* canvas = canvases[i];
        if (!HasEnabled(canvas->gameObject(), IsRaycaster)) continue;
        auto visit = [&](Graphic& g) { return hit(g, *canvas); };
        if (VisitFromTop(canvas->transform(), point, true, visit)) return;
    }
}

// graphic and canvas are stored as plain addresses that keep nothing alive, so a result held for
// longer must not use them once those components are gone.
RaycastResult MakeResult(Graphic& g, Canvas& canvas, Vector2 point) {
    RaycastResult r;
    r.gameObject = Ref<GameObject>::FromThis(&g.gameObject());
    r.graphic = &g;
    r.canvas = &canvas;
    r.screenPosition = point;
    return r;
}

// Execute without its return value. An empty target is simply ignored there, which is why callers
// pass pointerPress, pointerDrag or the selection without checking them first.
template <class Handler, class F>
void ExecuteOn(const Ref<GameObject>& target, F&& f) {
    ExecuteEvents::Execute<Handler>(target, std::forward<F>(f));
}

}  // namespace

// --- the event system -----------------------------------------------------------------------------

EventSystem* EventSystem::current() {
    // The front is the system that has been enabled longest. One that is disabled and enabled
    // again goes to the back of the queue.
    return Systems().empty() ? nullptr : Systems().front();
}

void EventSystem::OnEnable() {
    Systems().push_back(this);
}

void EventSystem::OnDisable() {
    auto& s = Systems();
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
}

StandardInputModule* EventSystem::inputModule() const {
    for (const auto& c : gameObject().components())
        if (auto* m = dynamic_cast<StandardInputModule*>(c.get()); m && m->isActiveAndEnabled()) return m;
    return nullptr;
}

void EventSystem::SetSelectedGameObject(const Ref<GameObject>& object) {
    if (selecting_) {
        Debug::LogError("EventSystem: '" + (object ? object->name() : std::string("nothing")) +
                        "' was selected while another selection was being made; it stays unselected");
        return;
    }
    // An unchanged selection sends no events. Besides the addresses, the truth values are
    // compared, so two references count as the same only when both agree on having an object.
    if (object.get() == selected_.get() && (static_cast<bool>(object) == static_cast<bool>(selected_)))
        return;
    // Raised around both calls, because handlers are free to call back into this method; the guard
    // above then refuses them instead of nesting one selection change inside another.
    selecting_ = true;
    BaseEventData data(this);
    // Kept as a copy, since selected_ is replaced between the two calls. During OnDeselect the
    // system still reports the old object as selected; during OnSelect it already reports the new
    // one.
    const Ref<GameObject> old = selected_;
    ExecuteOn<IDeselectHandler>(old, [&](IDeselectHandler& h) { h.OnDeselect(data); });
    selected_ = object ? object : Ref<GameObject>();
    ExecuteOn<ISelectHandler>(selected_, [&](ISelectHandler& h) { h.OnSelect(data); });
    selecting_ = false;
}

// Answers from the raycast stored when the pointer was last processed and casts nothing itself.
// False without an enabled module or for a pointer the module has not seen.
bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    const StandardInputModule* module = inputModule();
    const PointerEventData* p = module ? module->pointer(pointerId) : nullptr;
    return p && p->pointerCurrentRaycast.isValid();
}

RaycastResult EventSystem::Raycast(Vector2 screenPoint) {
    RaycastResult result;
    // Returning true ends the walk at the first graphic, which is the topmost. With no hit the
    // default result is returned.
    RaycastCanvases(screenPoint, [&](Graphic& g, Canvas& canvas) {
        result = MakeResult(g, canvas, screenPoint);
        return true;
    });
    return result;
}

void EventSystem::RaycastAll(Vector2 screenPoint, std::vector<RaycastResult>& results) {
    results.clear();
    // Returning false keeps the walk going, so the graphics are collected in the order visited,
    // topmost first. Earlier contents of results are dropped.
    RaycastCanvases(screenPoint, [&](Graphic& g, Canvas& canvas) {
        results.push_back(MakeResult(g, canvas, screenPoint));
        return false;
    });
}

// The order matters: layout first, so that raycasts test this frame's positions, then the input,
// then the text question, because the input may have changed the selection. With several enabled
// systems only the current one does this, so the queue is not drained by more than one.
void EventSystem::Update() {
    if (current() != this) return;
    Canvas::ForceUpdateCanvases();
    if (StandardInputModule* module = inputModule()) module->Process();
    bool wantsText = false;
    if (selected_)
        for (const auto& c : selected_->components())
            if (auto* h = ExecuteEvents::AsHandler<ITextInputHandler>(c.get()); h && h->WantsTextInput())
                wantsText = true;
    // Sent every frame, also when false, so the request for typed text ends once the selection is
    // dropped or its handler no longer wants it.
    UiInput::SetTextInputWanted(wantsText);
}

// --- the input module -----------------------------------------------------------------------------

EventSystem* StandardInputModule::system() const {
    // A system on the module's own object wins over the current one, even when it is not enabled.
    // The result can be null, so callers check it.
    for (const auto& c : gameObject().components())
        if (auto* s = dynamic_cast<EventSystem*>(c.get())) return s;
    return EventSystem::current();
}

const PointerEventData* StandardInputModule::pointer(int pointerId) const {
    for (const PointerEventData& p : pointers_)
        if (p.pointerId == pointerId) return &p;
    return nullptr;
}

// Finds the pointer's state or appends a new one. Entries are not removed when a finger lifts;
// they carry lastPress and clickTime over to its next press. Handle keeps the returned reference
// while handlers run, so the vector must not reallocate meanwhile.
PointerEventData& StandardInputModule::PointerData(int pointerId) {
    for (PointerEventData& p : pointers_)
        if (p.pointerId == pointerId) return p;
    // The mouse and ten fingers fit without moving the others.
    if (pointers_.capacity() < 11) pointers_.reserve(11);
    PointerEventData p(system());
    p.pointerId = pointerId;
    pointers_.push_back(p);
    return pointers_.back();
}

void StandardInputModule::ActivateModule() {
    active_ = true;
    EventSystem* s = system();
    if (!s) return;
    // A selection that already exists is kept; the first selected object is only the fallback.
    // With neither, the call below has nothing to change.
    Ref<GameObject> target = s->currentSelectedGameObject();
    if (!target) target = s->firstSelectedGameObject();
    s->SetSelectedGameObject(target);
}

void StandardInputModule::DeactivateModule() {
    active_ = false;
    // Hovering over nothing sends the exit events, so objects under the pointers do not stay in
    // their hovered state. The next queued input makes the module active again in Process.
    for (PointerEventData& p : pointers_)
        Hover(p, {});
    if (EventSystem* s = system()) s->SetSelectedGameObject({});
}

void StandardInputModule::OnDisable() {
    for (PointerEventData& p : pointers_)
        Hover(p, {});
}

void StandardInputModule::UpdateRaycast(PointerEventData& p) {
    p.pointerCurrentRaycast = EventSystem::Raycast(p.position);
}

void StandardInputModule::Process() {
    UiInput::Drain(events_);
    if (!events_.empty()) active_ = true;
    for (const UiInputEvent& e : events_)
        Handle(e);
    // The UI may have moved under a pointer that stood still.
    for (PointerEventData& p : pointers_) {
        // The mouse is always somewhere, but a finger counts only while it holds a press or a
        // drag. Release clears both, so a lifted finger is skipped here; otherwise its last
        // position would be raycast again and the object it left would get a new enter.
        const bool present = p.pointerId == PointerEventData::kMouseId || p.pointerPress || p.pointerDrag;
        if (!present) continue;
        UpdateRaycast(p);
        Hover(p, p.pointerCurrentRaycast.gameObject);
    }
}

void StandardInputModule::Handle(const UiInputEvent& e) {
    EventSystem* s = system();
    if (!s) return;
    using Kind = UiInputEvent::Kind;
    switch (e.kind) {
        case Kind::PointerMove:
        case Kind::PointerDown:
        case Kind::PointerUp: {
            PointerEventData& p = PointerData(e.pointerId);
            // Must be taken before position is overwritten: from (100, 50) to (104, 50) gives a
            // delta of (4, 0).
            p.delta = e.position - p.position;
            p.position = e.position;
            p.used = false;
            // Done before any routing, since Hover, Press and Release all read the object under
            // the pointer from this result.
            UpdateRaycast(p);
            if (e.kind == Kind::PointerMove) {
                Drag(p);
                Hover(p, p.pointerCurrentRaycast.gameObject);
            } else if (e.kind == Kind::PointerDown) {
                // Enter comes before down, also for a finger that had no earlier move event.
                Hover(p, p.pointerCurrentRaycast.gameObject);
                Press(p);
            } else {
                // The lift may carry a last bit of movement. It is delivered as a drag before
                // Release ends the drag.
                if (p.IsPointerMoving()) Drag(p);
                if (e.pointerId == PointerEventData::kMouseId) Hover(p, p.pointerCurrentRaycast.gameObject);
                Release(p);
                // A finger that lifts leaves whatever it was over; the mouse stays.
                if (e.pointerId != PointerEventData::kMouseId) Hover(p, {});
            }
            break;
        }
        case Kind::Scroll: {
            PointerEventData& p = PointerData(PointerEventData::kMouseId);
            // The wheel event's own position is not used: the ray goes through the mouse's last
            // known position. The event then climbs to the nearest scroll handler, so a wheel turn
            // over a label reaches the scrolling parent around it.
            UpdateRaycast(p);
            p.scrollDelta = e.scroll;
            ExecuteEvents::ExecuteHierarchy<IScrollHandler>(p.pointerCurrentRaycast.gameObject,
                                                            [&](IScrollHandler& h) { h.OnScroll(p); });
            // The same pointer state serves later events, so the wheel amount is cleared once it
            // has been delivered.
            p.scrollDelta = Vector2::zero();
            break;
        }
        case Kind::Move: {
            if (!s->sendNavigationEvents()) break;
            AxisEventData data(s);
            data.moveDir = e.direction;
            data.moveVector = e.direction == MoveDirection::Left    ? Vector2::left()
                              : e.direction == MoveDirection::Right ? Vector2::right()
                              : e.direction == MoveDirection::Up    ? Vector2::up()
                              : e.direction == MoveDirection::Down  ? Vector2::down()
                                                                    : Vector2::zero();
            ExecuteOn<IMoveHandler>(s->currentSelectedGameObject(), [&](IMoveHandler& h) { h.OnMove(data); });
            break;
        }
        case Kind::Submit:
        case Kind::Cancel: {
            if (!s->sendNavigationEvents()) break;
            BaseEventData data(s);
            if (e.kind == Kind::Submit)
                ExecuteOn<ISubmitHandler>(s->currentSelectedGameObject(),
                                          [&](ISubmitHandler& h) { h.OnSubmit(data); });
            else
                ExecuteOn<ICancelHandler>(s->currentSelectedGameObject(),
                                          [&](ICancelHandler& h) { h.OnCancel(data); });
            break;
        }
        case Kind::Text:
            ExecuteOn<ITextInputHandler>(s->currentSelectedGameObject(),
                                         [&](ITextInputHandler& h) { h.OnTextInput(e.text.data()); });
            break;
        case Kind::DeleteBackward:
            ExecuteOn<ITextInputHandler>(s->currentSelectedGameObject(),
                                         [&](ITextInputHandler& h) { h.OnDeleteBackward(); });
            break;
    }
}

// Records where and on what the pointer went down; Drag and Release work from these fields.
// Without a handler for the press, pointerPress stays empty but the drag target is still looked
// up.
void StandardInputModule::Press(PointerEventData& p) {
    EventSystem* s = system();
    p.eligibleForClick = true;
    // The jump to the press position is not movement of the press, so down handlers see no delta.
    p.delta = Vector2::zero();
    p.dragging = false;
    p.useDragThreshold = true;
    p.pressPosition = p.position;
    p.pointerPressRaycast = p.pointerCurrentRaycast;
    const Ref<GameObject> over = p.pointerCurrentRaycast.gameObject;

    // A press on something that does not take the selection drops it.
    const Ref<GameObject> selectable = ExecuteEvents::GetEventHandler<ISelectHandler>(over);
    // Runs before the down handlers, so that one of them can take the selection without it being
    // cleared afterwards. Nothing is selected here: the press only drops a selection other than
    // the nearest select handler.
    if (s && selectable.get() != s->currentSelectedGameObject().get()) s->SetSelectedGameObject({});

    Ref<GameObject> pressed = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
        over, [&](IPointerDownHandler& h) { h.OnPointerDown(p); });
    // An object that only handles clicks still has to be remembered as pressed, or Release would
    // have nothing to match its click handler against.
    if (!pressed) pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);

    const float now = Time::unscaledTime();
    // Time runs from the previous press, not from the first of a series. Presses on one object at
    // 10.0, 10.2 and 10.6 seconds count 1, 2, 1, as the last gap of 0.4 is over the limit. If a
    // drag took the press away, lastPress is empty and counting starts again at 1.
    if (pressed && pressed == p.lastPress && now - p.clickTime < kMultiClickSeconds)
        ++p.clickCount;
    else
        p.clickCount = 1;
    p.clickTime = now;
    p.pointerPress = pressed;
    p.rawPointerPress = over;
    p.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(over);
    // The threshold flag was set above, so a handler can clear useDragThreshold here and have the
    // drag start with the next move.
    ExecuteOn<IInitializePotentialDragHandler>(
        p.pointerDrag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(p); });
}

void StandardInputModule::Release(PointerEventData& p) {
    ExecuteOn<IPointerUpHandler>(p.pointerPress, [&](IPointerUpHandler& h) { h.OnPointerUp(p); });
    // Looked up from what is under the pointer now, so a release elsewhere gives no click. A press
    // on a button's label and a release on its icon both resolve to the button and do click.
    const Ref<GameObject> clickHandler =
        ExecuteEvents::GetEventHandler<IPointerClickHandler>(p.pointerCurrentRaycast.gameObject);
    if (p.pointerPress && p.pointerPress == clickHandler && p.eligibleForClick)
        ExecuteOn<IPointerClickHandler>(p.pointerPress,
                                        [&](IPointerClickHandler& h) { h.OnPointerClick(p); });
    p.eligibleForClick = false;
    // Cleared only after up and click, whose handlers can still read pointerPress. OnEndDrag runs
    // later and finds pointerPress empty, but dragging still true.
    p.lastPress = p.pointerPress;
    p.pointerPress = {};
    p.rawPointerPress = {};
    if (p.pointerDrag && p.dragging)
        ExecuteOn<IEndDragHandler>(p.pointerDrag, [&](IEndDragHandler& h) { h.OnEndDrag(p); });
    p.dragging = false;
    p.pointerDrag = {};
}

void StandardInputModule::Drag(PointerEventData& p) {
    if (!p.pointerDrag) return;
    EventSystem* s = system();
    const float threshold = s ? s->pixelDragThreshold() : 10.0f;
    // Compares squares to avoid a root. With a threshold of 10, a move of (6, 8) gives 36 + 64 =
    // 100 and starts the drag; the same event then also delivers the first OnDrag.
    if (!p.dragging &&
        (!p.useDragThreshold || (p.position - p.pressPosition).sqrMagnitude() >= threshold * threshold)) {
        ExecuteOn<IBeginDragHandler>(p.pointerDrag, [&](IBeginDragHandler& h) { h.OnBeginDrag(p); });
        p.dragging = true;
    }
    if (!p.dragging) return;
    // A drag takes the press over: the pressed object gets its release and no click.
    if (p.pointerPress && p.pointerPress != p.pointerDrag) {
        ExecuteOn<IPointerUpHandler>(p.pointerPress, [&](IPointerUpHandler& h) { h.OnPointerUp(p); });
        p.eligibleForClick = false;
        p.pointerPress = {};
        p.rawPointerPress = {};
    }
    ExecuteOn<IDragHandler>(p.pointerDrag, [&](IDragHandler& h) { h.OnDrag(p); });
}

void StandardInputModule::Hover(PointerEventData& p, const Ref<GameObject>& over) {
    const Ref<GameObject> old = p.pointerEnter;
    if (over.get() == old.get() && static_cast<bool>(over) == static_cast<bool>(old)) return;
    // Exits from the old object up to the nearest parent both share, then enters down to the new one.
    const Transform* common = nullptr;
    // Takes the first ancestor of the old object that also contains the new one. Moving from
    // Panel/A/Icon to Panel/B, Icon and A do not contain B but Panel does, so Icon and A get an
    // exit, B an enter, and Panel hears nothing. Without a shared parent both walks run to their
    // roots.
    if (old && over)
        for (const Transform* a = &old->transform(); a && !common; a = a->parent())
            if (over->transform().IsChildOf(*a)) common = a;
    if (old)
        for (Transform* t = &old->transform(); t && t != common; t = t->parent())
            ExecuteOn<IPointerExitHandler>(Ref<GameObject>::FromThis(&t->gameObject()),
                                           [&](IPointerExitHandler& h) { h.OnPointerExit(p); });
    // Switched between the two walks: exit handlers still find the old object in pointerEnter,
    // enter handlers the new one. The enters start at the new object and go up from there.
    p.pointerEnter = over ? over : Ref<GameObject>();
    if (over)
        for (Transform* t = &over->transform(); t && t != common; t = t->parent())
            ExecuteOn<IPointerEnterHandler>(Ref<GameObject>::FromThis(&t->gameObject()),
                                            [&](IPointerEnterHandler& h) { h.OnPointerEnter(p); });
}

}  // namespace quorvel
