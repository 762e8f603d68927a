// Graphic colour under canvas groups, the image fill, the canvas group walk and the graphic handle.
#include "engine/ui/graphic.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/log/debug.h"
#include "engine/object/game_object.h"
#include "engine/render/component_registry.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic_handle.h"

namespace quorvel {

namespace {

Color WithGroupAlpha(Color c, const GameObject& object) {
    c.a *= CanvasGroup::GroupAlpha(object);
    return c;
}

// Visits the enabled groups from the object up, stopping after one that ignores its parents.
template <class F>
void ForEachGroup(const GameObject& object, F&& f) {
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        bool stop = false;
        for (const Ref<CanvasGroup>& g : t->gameObject().GetComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            f(*g);
            stop = stop || g->ignoreParentGroups();
        }
        if (stop) return;
    }
}

}  // namespace

Color Graphic::EffectiveColor() const {
    return WithGroupAlpha(color_, gameObject());
}

void Image::SetFillAmount(float amount) {
    if (!std::isfinite(amount)) {
        Debug::LogWarning("Image '" + name() + "': fill amount must be a finite number");
        return;
    }
    fillAmount_ = std::clamp(amount, 0.0f, 1.0f);
}

void CanvasGroup::SetAlpha(float alpha) {
    if (!std::isfinite(alpha)) {
        Debug::LogWarning("CanvasGroup '" + name() + "': alpha must be a finite number; it stays " +
                          std::to_string(alpha_));
        return;
    }
    alpha_ = std::clamp(alpha, 0.0f, 1.0f);
}

float CanvasGroup::GroupAlpha(const GameObject& object) {
    float alpha = 1.0f;
    ForEachGroup(object, [&](const CanvasGroup& g) { alpha *= g.alpha(); });
    return alpha;
}

bool CanvasGroup::GroupInteractable(const GameObject& object) {
    bool interactable = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { interactable = interactable && g.interactable(); });
    return interactable;
}

GraphicHandle GraphicHandle::On(const GameObject& object) {
    if (Ref<Graphic> g = object.GetComponent<Graphic>()) return GraphicHandle(g);
    if (Ref<TextLabel> l = object.GetComponent<TextLabel>()) return GraphicHandle(l);
    return {};
}

Color GraphicHandle::color() const {
    if (graphic_) return graphic_->color();
    if (label_) return label_->color();
    return Color::clear();
}

void GraphicHandle::SetColor(Color c) const {
    if (graphic_)
        graphic_->SetColor(c);
    else if (label_)
        label_->SetColor(c);
}

Color GraphicHandle::EffectiveColor() const {
    if (graphic_) return graphic_->EffectiveColor();
    if (label_) return WithGroupAlpha(label_->color(), label_->gameObject());
    return Color::clear();
}

Component* GraphicHandle::component() const {
    if (graphic_) return graphic_.get();
    if (label_) return label_.get();
    return nullptr;
}

void RawImage::Awake() {
    ComponentRegistry<RawImage>::Add(*this);
}

}  // namespace quorvel
