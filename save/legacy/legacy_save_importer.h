// The one-time import of the older save kept in the player preferences: one JSON text plus nine ints.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "save/record/game_data.h"

namespace quorvel {

// What an import produced. The older keys are not deleted by the import itself: the save store deletes
// them once the imported record is on disk, so a process that ends first imports again next time.
struct LegacyImportResult {
    GameData data;
    bool failed = false;                    // a step failed; the record holds what was read so far
    std::vector<std::string> keysToDelete;  // every key of the older save that the import read
};

// The older record as the older build wrote it: every value a text, missing ones none.
struct LegacySaveRecord {
    std::optional<std::string> saveVersion;   // not read
    std::optional<std::string> playerNumber;  // kept, not carried over
    std::optional<std::string> playerTag;     // kept, not carried over
    std::optional<std::string> dailyPlays;
    std::optional<std::string> dailyLevel;  // not read
    std::optional<std::string> dailyPercent;
    std::optional<std::string> dailyResetDate;
    std::optional<std::string> levelPercents;  // list texts: a JSON array of decimal texts
    std::optional<std::string> levelPlays;
    std::optional<std::string> levelBests;
    std::optional<std::string> adsOff;  // flag texts: "1" is set
    std::optional<std::string> allLevels;
    std::optional<std::string> soundOn;
    std::optional<std::string> musicOn;  // kept, not carried over
    std::optional<std::string> everythingOff;
    std::optional<std::string> selectedCharacter;
    std::optional<std::string> ownedCharacters;
    std::optional<std::string> coins;
    // Made by the import from the four list texts.
    std::vector<std::string> levelPercentList;
    std::vector<std::string> levelPlayList;
    std::vector<std::string> levelBestList;
    std::vector<std::string> ownedCharacterList;
};

class LegacySaveImporter {
  public:
    // The player-preferences key of the older JSON text: the primary save file's name.
    static std::string LegacyTextKey();
    // The default text that the older-save read falls back to; any other text means an older save.
    static constexpr const char* kNoLegacyText = "none";

    // The older build's separate ints.
    static constexpr const char* kOnboardingKey = "OnboardingShown";
    static constexpr const char* kLastLevelKey = "LastLevelIndex";
    static constexpr const char* kRatingKey = "RatingPending";
    static constexpr const char* kKeptValueKey = "PlayerValue";
    static constexpr const char* kCounter1Key = "GamesPlayed";
    static constexpr const char* kCounter2Key = "CounterA";
    static constexpr const char* kCounter3Key = "CounterD";
    static constexpr const char* kCounter4Key = "CounterB";
    static constexpr const char* kCounter5Key = "CounterC";

    static constexpr const char* kImportFailedEvent = "legacy_import_failed";
    static constexpr const char* kImportFinishedEvent = "legacy_import_finished";
    // A text resource holding an older JSON text, for InstallTestSave.
    static constexpr const char* kTestSaveResource = "debug/older_save";

    static bool HasLegacySave();
    // Reads the older save (deleting nothing) and builds the record from it. A step that fails ends
    // the reading; the record is then built from what was read so far and the starting values.
    static LegacyImportResult Import();
    static void DeleteKeys(const std::vector<std::string>& keys);

    // An older character value to the current character id of the same name; none when the current
    // catalogue has no character of that name.
    static std::optional<int> MapEnumByName(int olderValue);

    // Developer aid: an older save as a first start would find it.
    static void InstallTestSave();

  private:
    // Flat reading of the older record: the object's members of the record's names overwrite its fields;
    // other members are ignored. Throws std::runtime_error for a text that is not a JSON object or a
    // member that is not a text (a number is taken as its text).
    static void FromJsonOverwrite(const std::string& text, LegacySaveRecord& record);
    // A list text wrapped into a one-member object and read the same way. Throws for a text that does
    // not make a JSON array of texts or numbers.
    static void FromJsonOverwrite(const std::string& listText, std::vector<std::string>& list);

    struct State;
    static void CopyLegacyRecord(const LegacySaveRecord& record, State& state,
                                 std::vector<std::string>& keys);
    static void ImportPrefsInts(State& state, std::vector<std::string>& keys);
    static GameData BuildGameData(const State& state);
};

}  // namespace quorvel
