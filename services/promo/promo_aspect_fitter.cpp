// PromoAspectFitter: the largest rectangle of a shape inside the element's first box.
#include "services/promo/promo_aspect_fitter.h"

#include <cmath>

#include "engine/object/game_object.h"
#include "engine/ui/rect_transform.h"

namespace quorvel {

// Fits a rect transform to a requested shape inside one remembered box, taken on waking or at the
// first accepted ratio, so that repeated calls measure against the same box and not against the
// last result.
void PromoAspectFitter::Awake() {
    if (RectTransform* rect = RectTransform::Of(gameObject())) {
        box_ = rect->sizeDelta();
        boxTaken_ = true;
    }
}

void PromoAspectFitter::SetAspectRatio(float ratio) {
    if (!(ratio > 0.0f) || !std::isfinite(ratio)) return;
    aspectRatio_ = ratio;
    RectTransform* rect = RectTransform::Of(gameObject());
    if (!rect) return;
    if (!boxTaken_) {
        box_ = rect->sizeDelta();
        boxTaken_ = true;
    }
    if (box_.x <= 0.0f || box_.y <= 0.0f) return;
    // A 200 by 100 box is 2.0 wide; ratio 1.5 keeps the height and gives 150 by 100, ratio 4 keeps
    // the width and gives 200 by 50.
    const bool wider = box_.x / box_.y > ratio;
    rect->SetSizeDelta(wider ? Vector2(box_.y * ratio, box_.y) : Vector2(box_.x, box_.x / ratio));
}

}  // namespace quorvel
