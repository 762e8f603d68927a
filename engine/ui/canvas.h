// Canvas: the root of a UI tree in screen space. Its rectangle covers the screen (or its camera's part of
// it) in canvas units, scaled from a reference resolution; canvases are drawn over the scene cameras in
// sort order, and GraphicRaycaster marks the ones that take pointer input.
#pragma once

#include <vector>

#include "engine/math/vector.h"
#include "engine/object/component.h"
#include "engine/render/camera.h"
#include "engine/render/rect.h"

namespace quorvel {

class RectTransform;

enum class CanvasRenderMode { ScreenSpaceOverlay, ScreenSpaceCamera };
enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };

class Canvas : public Behaviour {
  public:
    CanvasRenderMode renderMode() const { return renderMode_; }
    void SetRenderMode(CanvasRenderMode mode) { renderMode_ = mode; }
    // Screen-space-camera canvases cover this camera's part of the screen (the whole screen without one).
    const Ref<Camera>& worldCamera() const { return worldCamera_; }
    void SetWorldCamera(Ref<Camera> camera) { worldCamera_ = std::move(camera); }
    // Higher orders are drawn later (on top) and take the pointer first; equal orders by creation.
    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }

    CanvasScaleMode scaleMode() const { return scaleMode_; }
    void SetScaleMode(CanvasScaleMode mode) { scaleMode_ = mode; }
    // The resolution the layout is made for; the canvas scales with the screen from it.
    Vector2 referenceResolution() const { return referenceResolution_; }
    // A size that is not positive and finite is refused with a warning.
    void SetReferenceResolution(Vector2 resolution);
    // 0: follow the width, 1: follow the height, in between: a blend (on a log scale).
    float matchWidthOrHeight() const { return match_; }
    void SetMatchWidthOrHeight(float match);
    // The scale of ConstantPixelSize (canvas units per screen pixel, inverted).
    float constantScaleFactor() const { return constantScale_; }
    void SetConstantScaleFactor(float scale);
    // Sprite pixels per canvas unit are the sprite's pixels per unit over this.
    float referencePixelsPerUnit() const { return referencePixelsPerUnit_; }
    void SetReferencePixelsPerUnit(float value);

    // Screen pixels per canvas unit now.
    float scaleFactor() const;
    // The screen pixels the canvas covers (from the lower-left of the screen).
    Rect pixelRect() const;
    bool isRootCanvas() const;
    // The outermost canvas at or above this one.
    Canvas* rootCanvas() const;
    RectTransform& rectTransform() const;

    // Places the root rectangle for the current screen and lays out the tree below it (layout groups,
    // rect transforms). Cheap when nothing changed.
    void UpdateLayout();
    // UpdateLayout on every root canvas.
    static void ForceUpdateCanvases();
    // Active, enabled root canvases in draw order (sort order, then creation). The list is kept by the
    // class and refilled on each call; it stays valid until the next call.
    static const std::vector<Canvas*>& RootCanvasesInOrder();
    // The canvas an object's UI belongs to: the nearest enabled canvas at or above it.
    static Canvas* Of(const GameObject& object);

  protected:
    // Gives the object a RectTransform and joins the canvas list.
    void Awake() override;

  private:
    CanvasRenderMode renderMode_ = CanvasRenderMode::ScreenSpaceOverlay;
    Ref<Camera> worldCamera_;
    int sortingOrder_ = 0;
    CanvasScaleMode scaleMode_ = CanvasScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution_{1920.0f, 1080.0f};
    float match_ = 0.5f;
    float constantScale_ = 1.0f;
    float referencePixelsPerUnit_ = 100.0f;
};

// Marks a canvas as a pointer target: the event system raycasts only canvases that have one.
class GraphicRaycaster : public Behaviour {};

}  // namespace quorvel
