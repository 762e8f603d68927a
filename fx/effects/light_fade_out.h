// LightFadeOut: after an optional delay with the light off, fades the light's intensity linearly from
// its value at waking towards a target over a duration, then destroys the object when asked. The fade
// writes only fractions below 1, so the last value written comes close to the target without being it.
#pragma once

#include "engine/object/component.h"
#include "engine/render/light.h"

namespace quorvel {

class LightFadeOut : public Behaviour {
  public:
    float duration = 1.0f;  // seconds of fading
    float delay = 0.0f;     // seconds with the light off first
    float targetIntensity = 0.0f;
    // The object pool clears it on every copy it prepares, so a faded copy stays for its next spawn.
    bool destroyWhenDone = false;

    // Taken from the light when the component wakes.
    float startIntensity() const { return startIntensity_; }
    float elapsed() const { return elapsed_; }
    float delayLeft() const { return delayLeft_; }

  protected:
    void Awake() override;
    // The reset runs on every enable: a pooled copy fades afresh on each spawn.
    void OnEnable() override;
    void Update() override;

  private:
    Ref<Light> light_;
    float startIntensity_ = 0.0f;
    float elapsed_ = 0.0f;
    float delayLeft_ = 0.0f;
    bool warned_ = false;
};

}  // namespace quorvel
