// Light settings and their ranges.
#include "engine/render/light.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/log/debug.h"
#include "engine/render/component_registry.h"

namespace quorvel {

// Enrols each light in the component registry as it wakes and guards its numeric settings: a
// setter asks Finite first, which logs a refusal, and stores an adjusted value only when that
// passes.
void Light::Awake() {
    ComponentRegistry<Light>::Add(*this);
}

bool Light::Finite(float value, const char* what) const {
    if (std::isfinite(value)) return true;
    Debug::LogWarning("Light '" + name() + "': " + what + " must be a finite number");
    return false;
}

void Light::SetIntensity(float intensity) {
    if (Finite(intensity, "intensity")) intensity_ = std::max(intensity, 0.0f);
}

void Light::SetRange(float range) {
    if (Finite(range, "range")) range_ = std::max(range, 0.0f);
}

void Light::SetSpotAngle(float degrees) {
    // std::clamp would let NaN through, so Finite has to run first; 200 is stored as 179.
    if (Finite(degrees, "spot angle")) spotAngle_ = std::clamp(degrees, 1.0f, 179.0f);
}

}  // namespace quorvel
