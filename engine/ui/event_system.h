// EventSystem: the scene's UI input hub. It keeps the selected object, lays the canvases out each frame
// and lets its input module turn the queued pointer and key input (UiInput) into events for the topmost
// raycast-target graphic under the pointer (canvases in sort order, canvas groups that let the pointer
// through skipped) or for the selection.
//
//   pointer:    enter / exit (up the hierarchy), down, up, click, initialise-potential-drag,
//               begin-drag / drag / end-drag, scroll
//   selection:  select / deselect, submit, cancel, move (navigation), typed text
#pragma once

#include <vector>

#include "engine/object/component.h"
#include "engine/ui/event_data.h"
#include "engine/ui/ui_input.h"

namespace quorvel {

class StandardInputModule;

class EventSystem : public Behaviour {
  public:
    // The first enabled event system; none when there is none.
    static EventSystem* current();

    const Ref<GameObject>& currentSelectedGameObject() const { return selected_; }
    // Deselects the old selection, then selects the new one (none clears). A selection made from inside
    // a select or deselect handler is refused with an error.
    void SetSelectedGameObject(const Ref<GameObject>& object);
    bool alreadySelecting() const { return selecting_; }
    // What the input module selects when it is activated with nothing selected.
    const Ref<GameObject>& firstSelectedGameObject() const { return firstSelected_; }
    void SetFirstSelectedGameObject(Ref<GameObject> object) { firstSelected_ = std::move(object); }
    // Move, submit and cancel reach the selection only while this is set.
    bool sendNavigationEvents() const { return sendNavigationEvents_; }
    void SetSendNavigationEvents(bool value) { sendNavigationEvents_ = value; }
    // Screen pixels a pointer moves after its press before a drag begins.
    float pixelDragThreshold() const { return pixelDragThreshold_; }
    void SetPixelDragThreshold(float pixels) { pixelDragThreshold_ = pixels < 0.0f ? 0.0f : pixels; }

    // The module on this object; none without one.
    StandardInputModule* inputModule() const;
    // True when the pointer (the mouse by default) is over a raycast-target graphic.
    bool IsPointerOverGameObject(int pointerId = PointerEventData::kMouseId) const;

    // The topmost raycast-target graphic at a screen point (a miss gives an invalid result).
    static RaycastResult Raycast(Vector2 screenPoint);
    // Every raycast-target graphic at the point, topmost first.
    static void RaycastAll(Vector2 screenPoint, std::vector<RaycastResult>& results);

  protected:
    void OnEnable() override;
    void OnDisable() override;
    // The current system lays the canvases out and runs its module.
    void Update() override;

  private:
    friend class StandardInputModule;
    Ref<GameObject> selected_;
    Ref<GameObject> firstSelected_;
    bool selecting_ = false;
    bool sendNavigationEvents_ = true;
    float pixelDragThreshold_ = 10.0f;
};

// Turns the queued UiInput into events. Active once it had input or was activated; a forced module is
// always active. Deactivating it clears the selection and the pointers' hover.
class StandardInputModule : public Behaviour {
  public:
    bool forceModuleActive() const { return forceModuleActive_; }
    void SetForceModuleActive(bool value) { forceModuleActive_ = value; }
    bool IsModuleActive() const { return active_ || forceModuleActive_; }
    // Selects the current selection again, or the first selected object when there is none.
    void ActivateModule();
    void DeactivateModule();

    // Handles what UiInput queued since the last call, then re-checks the hover of present pointers.
    void Process();
    // The state of a pointer the module has seen; none for one it has not.
    const PointerEventData* pointer(int pointerId) const;

  protected:
    void OnDisable() override;

  private:
    PointerEventData& PointerData(int pointerId);
    void Handle(const UiInputEvent& e);
    void Press(PointerEventData& p);
    void Release(PointerEventData& p);
    void Drag(PointerEventData& p);
    void Hover(PointerEventData& p, const Ref<GameObject>& over);
    void UpdateRaycast(PointerEventData& p);
    EventSystem* system() const;

    bool forceModuleActive_ = false;
    bool active_ = false;
    std::vector<PointerEventData> pointers_;
    std::vector<UiInputEvent> events_;
};

}  // namespace quorvel
