// The older-save import: detection and key clean-up (the record conversion follows).
#include "save/legacy/legacy_save_importer.h"

#include "engine/io/player_prefs.h"
#include "save/manager/save_store.h"

namespace quorvel {

std::string LegacySaveImporter::LegacyTextKey() { return SaveStore::kPrimaryFileName; }

bool LegacySaveImporter::HasLegacySave() {
    return PlayerPrefs::GetString(LegacyTextKey(), kNoLegacyText) != kNoLegacyText;
}

LegacyImportResult LegacySaveImporter::Import() {
    LegacyImportResult result;
    result.data = GameData::CreateDefault();
    result.keysToDelete.push_back(LegacyTextKey());
    return result;
}

void LegacySaveImporter::DeleteKeys(const std::vector<std::string>& keys) {
    for (const auto& key : keys) PlayerPrefs::DeleteKey(key);
}

}  // namespace quorvel
