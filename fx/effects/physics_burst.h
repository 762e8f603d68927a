// PhysicsBurst: a self-running effect. Its pieces (UI graphics, each with a 2-D rigid body) are pushed
// apart in five fixed directions with a random strength and, when asked, a random spin; they fade out
// together and the whole object removes itself when the fade is over.
#pragma once

#include <array>
#include <vector>

#include "engine/coroutine/coroutine.h"
#include "engine/math/color.h"
#include "engine/math/vector.h"
#include "engine/object/component.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/ui/graphic.h"

namespace quorvel {

class PhysicsBurst : public Behaviour {
  public:
    // Pieces 0 to 4 are pushed along these; further pieces only fade.
    static constexpr std::array<Vector2, 5> kDirections = {Vector2(-1.0f, 1.0f), Vector2(1.0f, 1.0f),
                                                           Vector2(1.0f, 0.0f), Vector2(1.0f, -1.0f),
                                                           Vector2(-1.0f, -1.0f)};
    static constexpr float kFadeStep = 0.02f;
    static constexpr float kFadeWait = 0.01f;

    std::vector<Ref<Graphic>> pieces;
    int forceScale = 0;
    // Given to every piece while fading; its alpha is the fade.
    Color colour = Color::white();
    bool addTorque = false;

    // The pieces' bodies in piece order, collected when the burst starts.
    const std::vector<Ref<Rigidbody2D>>& bodies() const { return bodies_; }

  protected:
    void Start() override;

  private:
    Coroutine BurstSequence();

    std::vector<Ref<Rigidbody2D>> bodies_;
};

}  // namespace quorvel
