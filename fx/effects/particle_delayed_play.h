// ParticleDelayedPlay: holds back every particle system on its object and its active children for one
// frame, then plays them (an effect whose first frame would otherwise emit before it is placed).
#pragma once

#include <vector>

#include "engine/coroutine/coroutine.h"
#include "engine/object/component.h"
#include "engine/particles/particle_system.h"

namespace quorvel {

class ParticleDelayedPlay : public Behaviour {
  public:
    // The systems found at start, their emission switched off until the release.
    const std::vector<Ref<ParticleSystem>>& particles() const { return particles_; }

  protected:
    void Start() override;

  private:
    Coroutine ReleaseRoutine();

    std::vector<Ref<ParticleSystem>> particles_;
};

}  // namespace quorvel
