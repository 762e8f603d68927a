// The developer panel's cloud backup and restore, each given a text display to report on. They go to
// the save manager that woke last; nothing happens before one has.
#pragma once

#include "save/manager/save_manager.h"

namespace quorvel {

class TextLabel;

struct DeveloperActions {
    static void RunBackup(TextLabel* display) { SaveManager::RunDeveloperBackup(display); }
    static void RunRestore(TextLabel* display) { SaveManager::RunDeveloperRestore(display); }
};

}  // namespace quorvel
