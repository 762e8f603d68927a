// Graphic colour under canvas groups and the renderer tint, image settings, text settings and the canvas
// group walk.
#include "engine/ui/graphic.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/log/debug.h"
#include "engine/object/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text_label.h"

namespace quorvel {

namespace {

// Visits the enabled groups from the object up, stopping after one that ignores its parents.
template <class F>
void ForEachGroup(const GameObject& object, F&& f) {
    // Every enabled group on one object is visited before the walk stops, even if the first
    // already ignores its parents. A disabled group is passed over together with its ignore flag.
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        bool stop = false;
        for (const auto& c : t->gameObject().components()) {
            auto* g = dynamic_cast<const CanvasGroup*>(c.get());
            if (!g || !g->enabled()) continue;
            f(*g);
            stop = stop || g->ignoreParentGroups();
        }
        if (stop) return;
    }
}

bool Finite(float v) {
    return std::isfinite(v);
}

// Without a current world the clock stands at 0 rather than asking Time.
double Now(bool unscaled) {
    if (!World::HasCurrent()) return 0.0;
    return unscaled ? Time::unscaledTimeAsDouble() : Time::timeAsDouble();
}

}  // namespace

// --- graphic --------------------------------------------------------------------------------------

Color Graphic::rendererColor() const {
    // The tint is worked out on each read, so no update has to run during a fade. A fade of 0.5
    // seconds started at 2.0 is at t = 0.5 when read at 2.25. Without a duration the target is
    // returned directly, which also avoids dividing by zero.
    if (!(fadeDuration_ > 0.0f)) return fadeTo_;
    // Subtracted as doubles and narrowed afterwards, so short fades stay smooth when the clock has
    // grown large.
    const double t = (Now(fadeUnscaled_) - fadeStart_) / fadeDuration_;
    return Color::Lerp(fadeFrom_, fadeTo_, static_cast<float>(t));
}

void Graphic::CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha) {
    // Read before the fade fields are overwritten, because it depends on them. A fade that
    // interrupts another starts from the colour reached so far and does not jump.
    const Color now = rendererColor();
    // Holds the alpha where it is now; an alpha fade still running stops at that value.
    if (!useAlpha) target.a = now.a;
    fadeFrom_ = now;
    fadeTo_ = target;
    fadeStart_ = Now(ignoreTimeScale);
    // The clock is remembered with the start time, since rendererColor must measure on the same
    // one.
    fadeUnscaled_ = ignoreTimeScale;
    fadeDuration_ = Finite(duration) && duration > 0.0f ? duration : 0.0f;
}

// Takes the present red, green and blue as the target, so only alpha moves. A colour fade in
// progress is stopped where it stands.
void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
    Color target = rendererColor();
    target.a = alpha;
    CrossFadeColor(target, duration, ignoreTimeScale, true);
}

Color Graphic::EffectiveColor() const {
    Color c = color_ * rendererColor();
    // Groups scale alpha and leave the colour alone: 0.8 under groups that multiply to 0.5 ends as
    // 0.4.
    c.a *= CanvasGroup::GroupAlpha(gameObject());
    return c;
}

// Adds a rect transform when the object has none, so this const call can change the object's
// components.
RectTransform& Graphic::rectTransform() const {
    if (RectTransform* r = RectTransform::Of(gameObject())) return *r;
    return *gameObject().AddComponent<RectTransform>();
}

// --- image ----------------------------------------------------------------------------------------

void Image::SetFillAmount(float amount) {
    // Checked before the clamp, because NaN passes through std::clamp unchanged.
    if (!Finite(amount)) {
        Debug::LogWarning("Image '" + name() + "': fill amount must be a finite number");
        return;
    }
    fillAmount_ = std::clamp(amount, 0.0f, 1.0f);
}

// The sprite's density relative to the canvas. A sprite at 200 on a canvas with reference 100
// gives 2, so SetNativeSize makes 64 sprite pixels 32 units wide. Without a canvas the reference
// is 100.
float Image::pixelsPerUnit() const {
    if (!sprite_) return 1.0f;
    const Canvas* canvas = Canvas::Of(gameObject());
    const float reference = canvas ? canvas->referencePixelsPerUnit() : 100.0f;
    return sprite_->pixelsPerUnit() / reference;
}

void Image::SetNativeSize() {
    if (!sprite_) return;
    const float ppu = pixelsPerUnit();
    RectTransform& r = rectTransform();
    // With both anchors at one point the parent's size adds nothing, so the size delta is the full
    // size.
    r.SetAnchorMax(r.anchorMin());
    r.SetSizeDelta({sprite_->rect().width / ppu, sprite_->rect().height / ppu});
}

// --- text -----------------------------------------------------------------------------------------

void TextLabel::SetText(std::string text) {
    // Like the setters below, returns early on an unchanged value, so code that sets the same text
    // every frame does not call Touch each time.
    if (text == text_) return;
    text_ = std::move(text);
    Touch();
}

void TextLabel::SetFont(Ref<Font> font) {
    if (font == font_) return;
    font_ = std::move(font);
    Touch();
}

void TextLabel::SetFontSize(float size) {
    // Zero, negative and non-finite sizes are refused and the old size stays.
    if (!Finite(size) || !(size > 0.0f)) {
        Debug::LogWarning("TextLabel '" + name() + "': the font size must be positive");
        return;
    }
    if (size == fontSize_) return;
    fontSize_ = size;
    Touch();
}

void TextLabel::SetAlignment(TextAnchor alignment) {
    if (alignment == alignment_) return;
    alignment_ = alignment;
    Touch();
}

void TextLabel::SetHorizontalOverflow(HorizontalWrapMode mode) {
    if (mode == horizontalOverflow_) return;
    horizontalOverflow_ = mode;
    Touch();
}

void TextLabel::SetVerticalOverflow(VerticalWrapMode mode) {
    if (mode == verticalOverflow_) return;
    verticalOverflow_ = mode;
    Touch();
}

void TextLabel::SetLineSpacing(float spacing) {
    if (!Finite(spacing) || !(spacing > 0.0f)) {
        Debug::LogWarning("TextLabel '" + name() + "': the line spacing must be positive");
        return;
    }
    if (spacing == lineSpacing_) return;
    lineSpacing_ = spacing;
    Touch();
}

// --- canvas group ---------------------------------------------------------------------------------

void CanvasGroup::SetAlpha(float alpha) {
    if (!Finite(alpha)) {
        Debug::LogWarning("CanvasGroup '" + name() + "': alpha must be a finite number; it stays " +
                          std::to_string(alpha_));
        return;
    }
    alpha_ = std::clamp(alpha, 0.0f, 1.0f);
}

void CanvasGroup::SetInteractable(bool value) {
    if (value == interactable_) return;
    // Stored before the loop, so a selectable that asks GroupInteractable while refreshing gets
    // the new value.
    interactable_ = value;
    // The selectables below show their new state (disabled or not) at once.
    for (const Ref<Selectable>& s : gameObject().GetComponentsInChildren<Selectable>(true))
        s->RefreshState(true);
}

// The product over the groups from the object up: 0.5 inside 0.8 gives 0.4. A group that ignores
// its parents still counts itself. With no groups the result is 1.
float CanvasGroup::GroupAlpha(const GameObject& object) {
    float alpha = 1.0f;
    ForEachGroup(object, [&](const CanvasGroup& g) { alpha *= g.alpha(); });
    return alpha;
}

// One group that is not interactable is enough to make the answer false; with no groups it is
// true.
bool CanvasGroup::GroupInteractable(const GameObject& object) {
    bool interactable = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { interactable = interactable && g.interactable(); });
    return interactable;
}

// The same rule that the raycast walk in event_system.cpp applies from the canvas down, asked here
// for one object from below. A change to one needs the same change in the other.
bool CanvasGroup::GroupBlocksRaycasts(const GameObject& object) {
    bool blocks = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { blocks = blocks && g.blocksRaycasts(); });
    return blocks;
}

}  // namespace quorvel
