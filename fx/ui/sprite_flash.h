// SpriteFlash: a tinted sprite that flashes and fades over 0.3 s where the HUD places it (a tap's
// mark), large and opaque for a miss, at its own size and half alpha otherwise, with its animation run
// from the start.
#pragma once

#include <string>

#include "engine/animation/animator.h"
#include "engine/math/color.h"
#include "engine/math/vector.h"
#include "engine/object/component.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/graphic.h"

namespace quorvel {

class SpriteFlash : public Behaviour {
  public:
    static constexpr float kFlashSeconds = 0.3f;
    static constexpr float kBigFactor = 1.5f;

    Ref<Animator> animation;
    std::string clip = "Flash";  // the state played when the animation is not running
    Ref<SpriteRenderer> spriteRenderer;  // the one on the object when none is set
    // A UI flash (the HUD's, on its canvas) tints its graphic the same way.
    Ref<Graphic> graphic;
    float startTime = 0.0f;
    float duration = 0.0f;
    bool big = false;
    Vector3 baseScale = Vector3::one();
    Vector3 bigScale = Vector3::one();

    void Play(bool missed, Color colour);

  protected:
    void Awake() override;
    void Update() override;

  private:
    bool AnimationRunning() const;
};

}  // namespace quorvel
