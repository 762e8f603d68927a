// The one-time import of the older save kept in the player preferences.
#pragma once

#include <string>
#include <vector>

#include "save/record/game_data.h"

namespace quorvel {

// What an import produced. The older keys are not deleted by the import itself: the save store deletes
// them once the imported record is on disk, so a process that ends first imports again next time.
struct LegacyImportResult {
    GameData data;
    bool failed = false;                  // a step failed; the record holds what was read so far
    std::vector<std::string> keysToDelete;  // every key of the older save that the import read
};

class LegacySaveImporter {
public:
    // The player-preferences key of the older JSON text: the primary save file's name.
    static std::string LegacyTextKey();
    // The default text that the older-save read falls back to; any other text means an older save.
    static constexpr const char* kNoLegacyText = "none";

    static bool HasLegacySave();
    static LegacyImportResult Import();
    static void DeleteKeys(const std::vector<std::string>& keys);
};

}  // namespace quorvel
