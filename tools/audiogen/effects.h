// The generator's sound effects: one short recipe per effect name of the sound bank.
#pragma once

#include <string_view>

#include "tools/audiogen/synth.h"

namespace quorvel::audiogen {

// The effect for a resource base name ("coin"); a plain blip, with *known set false, for a name that has
// no recipe. Every effect's first sample is already audible, so its start can be found in a recording.
Signal MakeEffect(std::string_view name, bool* known = nullptr);

}  // namespace quorvel::audiogen
