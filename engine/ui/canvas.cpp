// Canvas scaling, the root rectangle, the layout pass and the draw order of canvases.
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/input/input.h"
#include "engine/log/debug.h"
#include "engine/object/game_object.h"
#include "engine/render/component_registry.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"

namespace quorvel {

namespace {

// Rejects zero, negatives, NaN and infinities. The setters below rely on it so that scaleFactor()
// never divides by a zero reference size or takes the logarithm of a negative ratio.
bool PositiveFinite(float v) {
    return std::isfinite(v) && v > 0.0f;
}

// Lays out the active tree below a transform: a layout group arranges its children before they are
// placed, so the children's own subtrees see their final rectangles.
void LayoutBelow(const Transform& t) {
    for (Transform* child : t.children()) {
        GameObject& object = child->gameObject();
        // Skipping an inactive child skips its whole subtree, so activeSelf is enough for
        // everything the walk reaches.
        if (!object.activeSelf()) continue;
        if (RectTransform* r = RectTransform::Of(object)) {
            // The object gets its own rectangle before its layout group runs, since the group
            // arranges children inside it.
            r->Place();
            if (LayoutGroup* group = r->parts().layout; group && group->enabled()) group->SetLayout();
        }
        // Runs even for a child without a RectTransform, so UI nested under a plain object is
        // still laid out.
        LayoutBelow(*child);
    }
}

}  // namespace

void Canvas::Awake() {
    if (!RectTransform::Of(gameObject())) gameObject().AddComponent<RectTransform>();
    ComponentRegistry<Canvas>::Add(*this);
}

// Although const, this may add the missing component, so callers always get a valid reference.
RectTransform& Canvas::rectTransform() const {
    RectTransform* r = RectTransform::Of(gameObject());
    if (!r) r = gameObject().AddComponent<RectTransform>().get();
    return *r;
}

void Canvas::SetReferenceResolution(Vector2 resolution) {
    if (!PositiveFinite(resolution.x) || !PositiveFinite(resolution.y)) {
        Debug::LogWarning("Canvas '" + name() + "': the reference resolution must be positive");
        return;
    }
    referenceResolution_ = resolution;
}

void Canvas::SetMatchWidthOrHeight(float match) {
    // Checked before the clamp because std::clamp would pass a NaN straight through.
    if (!std::isfinite(match)) {
        Debug::LogWarning("Canvas '" + name() + "': the width-or-height match must be a finite number");
        return;
    }
    match_ = std::clamp(match, 0.0f, 1.0f);
}

void Canvas::SetConstantScaleFactor(float scale) {
    if (!PositiveFinite(scale)) {
        Debug::LogWarning("Canvas '" + name() + "': the scale factor must be positive");
        return;
    }
    constantScale_ = scale;
}

void Canvas::SetReferencePixelsPerUnit(float value) {
    if (!PositiveFinite(value)) {
        Debug::LogWarning("Canvas '" + name() + "': the reference pixels per unit must be positive");
        return;
    }
    referencePixelsPerUnit_ = value;
}

Rect Canvas::pixelRect() const {
    if (renderMode_ == CanvasRenderMode::ScreenSpaceCamera && worldCamera_) return worldCamera_->pixelRect();
    return {0.0f, 0.0f, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

// A nested canvas takes the scale of its outermost canvas, which has no enabled canvas above it,
// so the call recurses only once.
float Canvas::scaleFactor() const {
    if (!isRootCanvas()) return rootCanvas()->scaleFactor();
    if (scaleMode_ == CanvasScaleMode::ConstantPixelSize) return constantScale_;
    const Rect screen = pixelRect();
    // An empty area would give a logarithm of minus infinity and a scale of 0, by which
    // UpdateLayout divides.
    if (!(screen.width > 0.0f) || !(screen.height > 0.0f)) return 1.0f;
    // Blending on a log scale treats halving and doubling alike.
    const float logWidth = std::log2(screen.width / referenceResolution_.x);
    const float logHeight = std::log2(screen.height / referenceResolution_.y);
    // With reference 1920x1080, match 0.5 and a 3840x1080 screen, the logs are 1 and 0, the blend
    // is 0.5 and the scale is about 1.41.
    return std::exp2(logWidth + (logHeight - logWidth) * match_);
}

bool Canvas::isRootCanvas() const {
    // The search starts at the parent, so this canvas's own enabled state plays no part, and
    // disabled canvases above it are ignored.
    for (const Transform* t = transform().parent(); t; t = t->parent())
        for (const auto& c : t->gameObject().components())
            if (auto* canvas = dynamic_cast<Canvas*>(c.get()); canvas && canvas->enabled()) return false;
    return true;
}

// Each enabled canvas found on the way up replaces the last, leaving the outermost; with none
// above, the result is this canvas, even if disabled.
Canvas* Canvas::rootCanvas() const {
    Canvas* root = const_cast<Canvas*>(this);
    for (const Transform* t = transform().parent(); t; t = t->parent())
        for (const auto& c : t->gameObject().components())
            if (auto* canvas = dynamic_cast<Canvas*>(c.get()); canvas && canvas->enabled()) root = canvas;
    return root;
}

// Unlike rootCanvas(), this includes the object itself and stops at the first match; it gives null
// when no enabled canvas is found.
Canvas* Canvas::Of(const GameObject& object) {
    for (const Transform* t = &object.transform(); t; t = t->parent())
        for (const auto& c : t->gameObject().components())
            if (auto* canvas = dynamic_cast<Canvas*>(c.get()); canvas && canvas->enabled()) return canvas;
    return nullptr;
}

void Canvas::UpdateLayout() {
    RectTransform& root = rectTransform();
    if (isRootCanvas()) {
        // The root covers the screen area in canvas units, centred, scaled to pixels.
        const Rect screen = pixelRect();
        const float scale = scaleFactor();
        root.SetDriven(true);
        root.SetAnchorMin(Vector2::zero());
        root.SetAnchorMax(Vector2::zero());
        root.SetPivot({0.5f, 0.5f});
        // Dividing here and scaling the transform below cancel out: a 2560x1440 screen at scale
        // 1.333 gives 1920x1080 units, which cover 2560x1440 pixels again.
        root.SetSizeDelta({screen.width / scale, screen.height / scale});
        root.SetAnchoredPosition(screen.center());
        const Vector3 s = transform().localScale();
        // Writes the scale only when it differs, leaving the transform untouched on an unchanged
        // screen.
        if (s.x != scale || s.y != scale || s.z != 1.0f) transform().SetLocalScale({scale, scale, 1.0f});
    }
    root.Place();
    if (LayoutGroup* group = root.parts().layout; group && group->enabled()) group->SetLayout();
    LayoutBelow(transform());
}

const std::vector<Canvas*>& Canvas::RootCanvasesInOrder() {
    static std::vector<Canvas*> order;
    order.clear();
    ComponentRegistry<Canvas>::ForEach([](Canvas& canvas) {
        if (canvas.isActiveAndEnabled() && canvas.isRootCanvas()) order.push_back(&canvas);
    });
    std::sort(order.begin(), order.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder() != b->sortingOrder()) return a->sortingOrder() < b->sortingOrder();
        // std::sort is not stable, so the instance ID keeps canvases of equal order in a fixed
        // sequence.
        return a->GetInstanceID() < b->GetInstanceID();
    });
    return order;
}

void Canvas::ForceUpdateCanvases() {
    // This iterates the shared static list itself, so nothing run by UpdateLayout may call
    // RootCanvasesInOrder(), which would clear it mid-loop.
    for (Canvas* canvas : RootCanvasesInOrder())
        canvas->UpdateLayout();
}

}  // namespace quorvel
