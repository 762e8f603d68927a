// The two process-wide developer hooks (cloud backup and restore), each given a text display to report on.
#pragma once

#include <functional>

namespace quorvel {

class TextLabel;

struct DeveloperActions {
    using Hook = std::function<void(TextLabel* display)>;
    static inline Hook backupHook;
    static inline Hook restoreHook;

    // The developer panel's two actions; nothing while a hook is not set.
    static void RunBackup(TextLabel* display) {
        if (backupHook) backupHook(display);
    }
    static void RunRestore(TextLabel* display) {
        if (restoreHook) restoreHook(display);
    }
};

}  // namespace quorvel
