// The menu widgets prefab files can carry, by name.
#pragma once

namespace quorvel {

// PercentLabel, ColouredLabel, AnnouncementLabel, AnimatorBoolWidget, LevelButton, LevelButtonSpawner,
// LoadingStepSpinner and ChildPrefabAttacher, with the methods events may call.
void RegisterMenuWidgetPrefabTypes();

}  // namespace quorvel
