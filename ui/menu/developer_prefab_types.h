// The developer tools' component types, by the names prefab files use.
#pragma once

namespace quorvel {

// DeveloperActions, DeveloperPlayPanel, RunChunkLabel and DeveloperLevelLoader with their button
// methods. Calling again is harmless.
void RegisterDeveloperPrefabTypes();

}  // namespace quorvel
