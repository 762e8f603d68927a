// Listing the canvases' graphics in draw order.
#include "engine/ui/ui_render_queue.h"

#include <algorithm>

#include "engine/object/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_label.h"

namespace quorvel {

namespace {

// Flattens the tree of each root canvas into a list of UiDraw entries, parents first, so that
// later entries paint over earlier ones. Collect makes one Walk per canvas for the values that
// stay fixed across it, and Visit recurses from the canvas's transform. Alpha and clip are passed
// by value, so what a group or mask changes reaches its own subtree and not its siblings.
struct Walk {
    std::vector<UiDraw>& out;
    float scale;
    float referencePpu;
    int canvas;
};

// Rectangles that do not meet get a size of zero, not a negative one: x spans 0 to 10 and 20 to 30
// give x0 = 20, x1 = 10 and width 0.
Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
    const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

void Visit(const Transform& t, Walk& w, float alpha, bool clipped, Rect clip) {
    const GameObject& object = t.gameObject();
    if (!object.activeSelf()) return;
    const RectTransform* rect = RectTransform::Of(object);
    const UiParts* parts = rect ? &rect->parts() : nullptr;
    bool masks = false;
    if (parts) {
        if (const CanvasGroup* g = parts->group; g && g->enabled())
            alpha = g->ignoreParentGroups() ? g->alpha() : alpha * g->alpha();
        masks = parts->mask && parts->mask->enabled();
    }
    // Zero alpha skips only this object's graphics. The children are still visited, because a
    // group below may ignore its parents and be visible.
    if (parts && alpha > 0.0f) {
        for (int i = 0; i < parts->graphicCount; ++i) {
            const Graphic* g = parts->graphics[static_cast<std::size_t>(i)];
            if (!g->enabled()) continue;
            Color color = g->color() * g->rendererColor();
            color.a *= alpha;
            // Written as a negated test so that a NaN alpha is skipped too.
            if (!(color.a > 0.0f)) continue;
            UiDraw d;
            if (auto* text = dynamic_cast<const TextLabel*>(g)) {
                if (text->text().empty()) continue;
                d.kind = UiDraw::Kind::Text;
            } else if (dynamic_cast<const RawImage*>(g)) {
                d.kind = UiDraw::Kind::RawImage;
            } else if (dynamic_cast<const Image*>(g)) {
                d.kind = UiDraw::Kind::Image;
            } else {
                continue;  // a graphic of another kind has nothing the window knows how to draw
            }
            d.graphic = g;
            d.corners = rect->GetWorldCornersAsPlaced();
            d.rect = rect->rect();
            d.color = color;
            d.clipped = clipped;
            d.clip = clip;
            d.canvasScale = w.scale;
            d.referencePixelsPerUnit = w.referencePpu;
            d.canvas = w.canvas;
            w.out.push_back(d);
        }
    }
    // A mask clips what lies below it, not its own graphic.
    if (masks) {
        // Nested masks can only narrow the clip. The outermost one replaces it, since the empty
        // Rect passed in by Collect would intersect to nothing.
        const Rect own = RectTransformUtility::Bounds(rect->GetWorldCornersAsPlaced());
        clip = clipped ? Intersect(clip, own) : own;
        clipped = true;
    }
    for (const Transform* child : t.children())
        Visit(*child, w, alpha, clipped, clip);
}

}  // namespace

void UiRenderQueue::Collect(std::vector<UiDraw>& out) {
    out.clear();
    int index = 0;
    for (Canvas* canvas : Canvas::RootCanvasesInOrder()) {
        Walk w{out, canvas->scaleFactor(), canvas->referencePixelsPerUnit(), index++};
        Visit(canvas->transform(), w, 1.0f, false, Rect());
    }
}

std::vector<UiDraw> UiRenderQueue::Collect() {
    std::vector<UiDraw> out;
    Collect(out);
    return out;
}

}  // namespace quorvel
