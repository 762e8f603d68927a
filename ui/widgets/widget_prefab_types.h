// The menu widgets prefab files can carry, by name.
#pragma once

namespace quorvel {

// The menu and play widgets, layout helpers, meters and small behaviours, with the methods events may call.
void RegisterMenuWidgetPrefabTypes();

}  // namespace quorvel
