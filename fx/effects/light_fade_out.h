// LightFadeOut: fades a light's intensity to zero, then destroys the object unless it is a pooled copy.
// Only what the object pool relies on is here; the light itself and the rest of the component come with
// the effects subsystem. Until then `intensity()` is the faded value a light would show.
#pragma once

#include "engine/object/component.h"

namespace quorvel {

class LightFadeOut : public Behaviour {
  public:
    float startIntensity = 1.0f;
    float fadeSeconds = 0.5f;
    // The object pool clears it on every copy it prepares, so a faded copy stays for the next spawn.
    bool destroyWhenDone = true;

    float intensity() const { return intensity_; }
    bool done() const { return done_; }

  protected:
    void OnEnable() override;
    void Update() override;

  private:
    float intensity_ = 1.0f;
    float elapsed_ = 0.0f;
    bool done_ = false;
};

}  // namespace quorvel
