// PromoAspectFitter: keeps a picture's shape. Given the picture's width / height, it sizes its rect
// transform to the largest rectangle of that shape inside the box the element had when it woke.
#pragma once

#include "engine/math/vector.h"
#include "engine/object/component.h"

namespace quorvel {

class PromoAspectFitter : public Behaviour {
  public:
    float aspectRatio() const { return aspectRatio_; }
    // Ratios that are not positive and finite are ignored.
    void SetAspectRatio(float ratio);

  protected:
    void Awake() override;

  private:
    float aspectRatio_ = 1.0f;
    Vector2 box_{};
    bool boxTaken_ = false;
};

}  // namespace quorvel
