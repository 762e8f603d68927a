// The UI widgets and small behaviours as prefab files name them (the press effect, colour setters and
// switches, text setter, animator switch, option cycler, milestone bar, sprite flash, ...).
#pragma once

namespace quorvel {

// Registers them (and the records and enums they hold); call before reading the files that use them.
void RegisterUiBehaviourPrefabTypes();

}  // namespace quorvel
