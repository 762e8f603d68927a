// The older-save import: reading the older JSON text and ints in order, and building the record from
// what was read. Nothing is deleted here; the keys read are handed back to the save store.
#include "save/legacy/legacy_save_importer.h"

#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <exception>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string_view>

#include "engine/clock/date_time.h"
#include "engine/io/player_prefs.h"
#include "engine/io/resources.h"
#include "model/analytics/analytics_events.h"
#include "model/board/board_grid.h"
#include "model/catalog/content_catalog.h"
#include "model/config/game_config.h"
#include "model/log/game_log.h"
#include "save/manager/save_store.h"

namespace quorvel {

// What the reading steps found; the starting values are what an interrupted import builds from.
struct LegacySaveImporter::State {
    int playerNumber = 0;
    std::string playerTag;
    int dailyPlays = 0;
    // Stays 100 only when reading stops before the daily percent; a record that was read but has
    // no such member gives 0.
    int dailyPercent = 100;
    std::int64_t dailyResetTime = 0;
    // This list and the next two run in parallel by flat level index, counted through all worlds.
    // The percents decide how many levels there are.
    std::vector<int> levelPercents;
    std::vector<int> levelPlays;
    std::vector<float> levelBests;
    bool adsOff = false;
    bool allLevels = false;
    bool soundOn = true;
    bool musicOn = true;
    bool everythingOff = false;
    int selectedCharacter = 0;
    std::vector<int> ownedCharacters;
    int coins = 0;

    int onboarding = 0;
    int lastLevelIndex = 0;
    // Set until the rating int is read, so an interrupted import does not claim the link was taken.
    bool ratingPending = true;
    int keptValue = 0;
    int counter1 = 0;
    int counter2 = 0;
    int counter3 = 0;
    int counter4 = 0;
    int counter5 = 0;
};

namespace {

using Json = nlohmann::json;

// The older build's character enumeration, by value. Names are matched against the current catalogue;
// a character that was dropped since has no match.
constexpr const char* kOlderCharacterNames[] = {"Pip",     "Ember",  "Bramble", "Tide",
                                                "Glimmer", "Nimbus", "Comet"};

// Wraps a list text into an object with one array member.
constexpr std::string_view kListPrefix = "{\"items\":";
constexpr std::string_view kListSuffix = "}";

// Import catches what is thrown here, so one bad field ends all further reading but not the import
// itself.
[[noreturn]] void Fail(const std::string& what) {
    throw std::runtime_error(what);
}

// Returns a view into the caller's text, which must outlive it. The casts are needed because
// std::isspace is undefined for negative char values.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

// Absent, empty and blank texts all count as none.
bool IsNone(const std::optional<std::string>& text) {
    return !text || Trim(*text).empty();
}

// A decimal int with optional surrounding spaces and sign, in the int range.
int ParseInt(std::string_view text, const char* field) {
    std::string_view t = Trim(text);
    // std::from_chars takes a minus sign but not a plus sign, so the plus is removed first.
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    int value = 0;
    auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), value);
    // The end test refuses leftovers: "12" passes, while "12a" and "12.0" fail. A value beyond the
    // int range is reported through error.
    if (t.empty() || error != std::errc() || end != t.data() + t.size())
        Fail(std::string(field) + ": not a decimal int");
    return value;
}

// The fallback covers only a text that is none; a text that is present but malformed still throws.
int IntOr(const std::optional<std::string>& text, int fallback, const char* field) {
    return IsNone(text) ? fallback : ParseInt(*text, field);
}

float ParseFloat(std::string_view text, const char* field) {
    std::string_view t = Trim(text);
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    float value = 0.0f;
    auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), value);
    // std::from_chars also reads "inf" and "nan", which the isfinite test turns away.
    if (t.empty() || error != std::errc() || end != t.data() + t.size() || !std::isfinite(value))
        Fail(std::string(field) + ": not a number");
    // It becomes a column index (rounded up), so it must fit an int.
    if (value > static_cast<float>(INT_MAX / 2) || value < static_cast<float>(INT_MIN / 2))
        Fail(std::string(field) + ": out of range");
    return value;
}

// Never throws: only a plain 1 is true, and "0", "2", "true" or a blank text are false. The
// fallback applies only when the member is absent, so a blank text is false even where the
// fallback is true.
bool FlagOr(const std::optional<std::string>& text, bool fallback) {
    if (!text) return fallback;
    std::string_view t = Trim(*text);
    int value = 0;
    auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), value);
    return !t.empty() && error == std::errc() && end == t.data() + t.size() && value == 1;
}

// The device format: "yyyy-MM-dd HH:mm:ss" or "MM/dd/yyyy HH:mm:ss", with an optional AM / PM.
std::int64_t ParseResetDate(const std::optional<std::string>& text) {
    LocalDateTime date;
    if (IsNone(text)) {
        // A missing date is not an error; it stands as the first of January 1950.
        date = LocalDateTime{1950, 1, 1};
    } else {
        std::string_view t = Trim(*text);
        int shift = -1;  // -1: 24-hour clock
        if (t.size() > 3 && (t.ends_with(" AM") || t.ends_with(" PM"))) {
            shift = t.ends_with(" PM") ? 12 : 0;
            t.remove_suffix(3);
        }
        std::optional<LocalDateTime> parsed = ParseDateTime(t);
        if (!parsed) Fail("daily reset date: not a date");
        if (shift >= 0) {
            if (parsed->hour < 1 || parsed->hour > 12) Fail("daily reset date: not a 12-hour time");
            // The remainder turns hour 12 into 0 before the half-day is added: 12 AM gives 0, 12
            // PM gives 12 and 3 PM gives 15.
            parsed->hour = parsed->hour % 12 + shift;
        }
        date = *parsed;
    }
    try {
        // The stored form is the tick count marked as local time. Errors from either conversion
        // are rethrown with the field's name.
        return ToBinary(ToTicks(date), DateTimeKind::Local);
    } catch (const std::exception&) {
        Fail("daily reset date: out of range");
    }
}

// All or nothing: one bad element throws before the list is returned, so the caller's list keeps
// its former content.
std::vector<int> IntList(const std::vector<std::string>& texts, const char* field) {
    std::vector<int> values;
    values.reserve(texts.size());
    for (const std::string& t : texts)
        values.push_back(ParseInt(t, field));
    return values;
}

// The older value as it stands in the current enumeration; unknown ones are dropped with a warning.
std::optional<int> Character(int olderValue) {
    std::optional<int> id = LegacySaveImporter::MapEnumByName(olderValue);
    if (!id)
        GameLog::Warning("legacy import: older character " + std::to_string(olderValue) +
                         " no longer exists");
    return id;
}

// An absent or null member leaves the field as it was. A number is taken as its JSON text, so 5
// and "5" read alike; booleans, arrays and objects throw.
void ReadTextMember(const Json& object, const char* name, std::optional<std::string>& field) {
    auto it = object.find(name);
    if (it == object.end() || it->is_null()) return;
    if (it->is_string()) {
        field = it->get<std::string>();
    } else if (it->is_number()) {
        field = it->dump();
    } else {
        Fail(std::string("older record: ") + name + " is not a text");
    }
}

// Replaces the library's exception with a message that names which text was bad.
Json ParseJson(const std::string& text, const char* what) {
    try {
        return Json::parse(text);
    } catch (const Json::exception&) {
        Fail(std::string(what) + ": not JSON");
    }
}

// The result is at least 1 on every path, which BuildGameData relies on when it divides and takes
// remainders by it.
int LevelsPerWorld() {
    constexpr int kDefaultLevelsPerWorld = 9;
    Ref<GameConfig> config = GameConfig::Instance();
    if (config.IsNull()) return kDefaultLevelsPerWorld;
    if (config->levelsPerWorld >= 1) return config->levelsPerWorld;
    GameLog::Warning("legacy import: levels per world " + std::to_string(config->levelsPerWorld) +
                     " is unusable; " + std::to_string(kDefaultLevelsPerWorld) + " is used");
    return kDefaultLevelsPerWorld;
}

// The landing row of column s searched from row 1 on the level's board; 0 (logged) without a board.
int LandingRow(const Ref<ContentCatalog>& catalog, int world, int level, int column) {
    // A null catalogue, a level without a name and a board that does not load all end in the same
    // row 0.
    std::optional<std::string> name = catalog.IsNull() ? std::nullopt : catalog->LevelName(world, level);
    std::shared_ptr<BoardGrid> board = name ? BoardGrid::LoadLevel(*name) : nullptr;
    if (!board) {
        GameLog::Warning("legacy import: no board for level (" + std::to_string(world) + ", " +
                         std::to_string(level) + "); its best keeps row 0");
        return 0;
    }
    board->Prepare();
    return board->FindLanding(column, 1);
}

}  // namespace

// The older save sits in the preferences under the same name that the save store uses for its
// primary file.
std::string LegacySaveImporter::LegacyTextKey() {
    return SaveStore::kPrimaryFileName;
}

// The default passed to GetString doubles as the mark for "no save", so a stored text equal to it
// also counts as none. Import makes the same test.
bool LegacySaveImporter::HasLegacySave() {
    return PlayerPrefs::GetString(LegacyTextKey(), kNoLegacyText) != kNoLegacyText;
}

// Meant for the list in keysToDelete. Import does not call this, so the older entries stay in
// place until a caller passes them here.
void LegacySaveImporter::DeleteKeys(const std::vector<std::string>& keys) {
    for (const auto& key : keys)
        PlayerPrefs::DeleteKey(key);
}

// Matches by name because the numeric values may differ between the two enumerations: 2 becomes
// "Bramble", and the id of the catalogue entry with that name is returned. A value outside the
// older enumeration, or a name with no entry, gives nothing.
std::optional<int> LegacySaveImporter::MapEnumByName(int olderValue) {
    constexpr int kCount = static_cast<int>(std::size(kOlderCharacterNames));
    if (olderValue < 0 || olderValue >= kCount) return std::nullopt;
    std::string_view name = kOlderCharacterNames[olderValue];
    Ref<ContentCatalog> catalog = ContentCatalog::Instance();
    if (catalog.IsNull()) {
        GameLog::Warning("legacy import: no catalogue to convert characters; older values are kept");
        // Without a catalogue the older number is returned as it is, so callers can't take a
        // result as proof that the character exists.
        return olderValue;
    }
    for (const CharacterEntry& entry : catalog->characters)
        if (entry.character.name == name) return entry.id;
    return std::nullopt;
}

// Only members present in the text overwrite the record; unknown members are ignored. If a member
// has the wrong type, those read before it stay set.
void LegacySaveImporter::FromJsonOverwrite(const std::string& text, LegacySaveRecord& record) {
    Json object = ParseJson(text, "older record");
    if (!object.is_object()) Fail("older record: not a JSON object");
    ReadTextMember(object, "saveVersion", record.saveVersion);
    ReadTextMember(object, "playerNumber", record.playerNumber);
    ReadTextMember(object, "playerTag", record.playerTag);
    ReadTextMember(object, "dailyPlays", record.dailyPlays);
    ReadTextMember(object, "dailyLevel", record.dailyLevel);
    ReadTextMember(object, "dailyPercent", record.dailyPercent);
    ReadTextMember(object, "dailyResetDate", record.dailyResetDate);
    ReadTextMember(object, "levelPercents", record.levelPercents);
    ReadTextMember(object, "levelPlays", record.levelPlays);
    ReadTextMember(object, "levelBests", record.levelBests);
    ReadTextMember(object, "adsOff", record.adsOff);
    ReadTextMember(object, "allLevels", record.allLevels);
    ReadTextMember(object, "soundOn", record.soundOn);
    ReadTextMember(object, "musicOn", record.musicOn);
    ReadTextMember(object, "everythingOff", record.everythingOff);
    ReadTextMember(object, "selectedCharacter", record.selectedCharacter);
    ReadTextMember(object, "ownedCharacters", record.ownedCharacters);
    ReadTextMember(object, "coins", record.coins);
}

void LegacySaveImporter::FromJsonOverwrite(const std::string& listText, std::vector<std::string>& list) {
    std::string wrapped;
    // The list ["1","2"] becomes {"items":["1","2"]}, so it can be read as a member of an object.
    wrapped.append(kListPrefix).append(listText).append(kListSuffix);
    Json object = ParseJson(wrapped, "list text");
    if (!object.is_object()) Fail("list text: not a list");
    auto items = object.find("items");
    if (items == object.end() || items->is_null()) return;
    if (!items->is_array()) Fail("list text: not a list");
    std::vector<std::string> read;
    for (const Json& item : *items) {
        if (item.is_string()) {
            read.push_back(item.get<std::string>());
        } else if (item.is_number()) {
            read.push_back(item.dump());
        } else {
            Fail("list text: an element is not a text");
        }
    }
    // Assigned only after every element has passed, so a failure leaves the caller's list
    // untouched. The new elements replace the old ones and are not appended.
    list = std::move(read);
}

LegacyImportResult LegacySaveImporter::Import() {
    LegacyImportResult result;
    std::string text = PlayerPrefs::GetString(LegacyTextKey(), kNoLegacyText);
    if (text == kNoLegacyText) {
        GameLog::Info("legacy import: no older save");
        result.data = GameData::CreateDefault();
        return result;
    }
    // Listed before any parsing, so a failed import hands this key back too.
    result.keysToDelete.push_back(LegacyTextKey());

    // Declared outside the try block so that the values read before a failure survive it and reach
    // BuildGameData.
    State state;
    try {
        LegacySaveRecord record;
        FromJsonOverwrite(text, record);
        // A list text that is none leaves its list empty.
        if (!IsNone(record.levelPercents)) FromJsonOverwrite(*record.levelPercents, record.levelPercentList);
        // The list texts are unpacked before anything is copied into the state. A malformed one
        // therefore leaves every state field at its starting value.
        if (!IsNone(record.levelPlays)) FromJsonOverwrite(*record.levelPlays, record.levelPlayList);
        if (!IsNone(record.levelBests)) FromJsonOverwrite(*record.levelBests, record.levelBestList);
        if (!IsNone(record.ownedCharacters))
            FromJsonOverwrite(*record.ownedCharacters, record.ownedCharacterList);
        // The order matters on failure: if a record field is bad, ImportPrefsInts is skipped, so
        // the counters stay 0 and their keys are not handed back.
        CopyLegacyRecord(record, state, result.keysToDelete);
        ImportPrefsInts(state, result.keysToDelete);
    } catch (const std::exception& e) {
        GameLog::Error(std::string("legacy import: the older save could not be read (") + e.what() +
                       "); the record is built from what was read");
        AnalyticsEvents::LogEvent(kImportFailedEvent);
        result.failed = true;
    }
    // Logged after a failed import as well, in addition to the failure event; result.failed tells
    // the two outcomes apart.
    AnalyticsEvents::LogEvent(kImportFinishedEvent);
    result.data = BuildGameData(state);
    return result;
}

// The preference ints are read first, so they are kept even if a record field turns out bad. The
// record fields follow one by one, and a throw leaves the later ones at their starting values: bad
// coins lose only the coins and the counters.
void LegacySaveImporter::CopyLegacyRecord(const LegacySaveRecord& record, State& state,
                                          std::vector<std::string>& keys) {
    GameLog::Info("legacy import: copying the older record");
    state.onboarding = PlayerPrefs::GetInt(kOnboardingKey, 0);
    // This key is handed back only when it held a nonzero value; the other keys are listed whether
    // or not they were stored.
    if (state.onboarding != 0) keys.push_back(kOnboardingKey);
    state.lastLevelIndex = PlayerPrefs::GetInt(kLastLevelKey, 0);
    keys.push_back(kLastLevelKey);
    state.ratingPending = PlayerPrefs::GetInt(kRatingKey, 0) != 0;
    keys.push_back(kRatingKey);
    state.keptValue = PlayerPrefs::GetInt(kKeptValueKey, 0);
    keys.push_back(kKeptValueKey);

    state.playerNumber = IntOr(record.playerNumber, 0, "player number");
    state.playerTag = record.playerTag.value_or("");
    state.dailyPlays = IntOr(record.dailyPlays, 0, "daily plays");
    state.dailyPercent = IntOr(record.dailyPercent, 0, "daily percent");
    state.dailyResetTime = ParseResetDate(record.dailyResetDate);
    state.levelPercents = IntList(record.levelPercentList, "level percents");
    state.levelPlays = IntList(record.levelPlayList, "level plays");
    state.levelBests.clear();
    // Elements are added one at a time, so unlike the int lists a bad element keeps the bests that
    // came before it.
    for (const std::string& t : record.levelBestList)
        state.levelBests.push_back(ParseFloat(t, "level bests"));
    state.adsOff = FlagOr(record.adsOff, false);
    state.allLevels = FlagOr(record.allLevels, false);
    state.soundOn = FlagOr(record.soundOn, true);
    state.musicOn = FlagOr(record.musicOn, true);
    state.everythingOff = FlagOr(record.everythingOff, false);
    // An absent selection is read as older value 0 and still goes through the name match. A
    // character with no match falls back to id 0.
    state.selectedCharacter = Character(IntOr(record.selectedCharacter, 0, "selected character")).value_or(0);
    state.ownedCharacters.clear();
    // Characters without a match are skipped, so this list can be shorter than the older one.
    // Order and duplicates are kept.
    for (int older : IntList(record.ownedCharacterList, "owned characters"))
        if (std::optional<int> id = Character(older)) state.ownedCharacters.push_back(*id);
    state.coins = IntOr(record.coins, 0, "coins");
}

void LegacySaveImporter::ImportPrefsInts(State& state, std::vector<std::string>& keys) {
    state.counter1 = PlayerPrefs::GetInt(kCounter1Key, 0);
    state.counter2 = PlayerPrefs::GetInt(kCounter2Key, 0);
    state.counter3 = PlayerPrefs::GetInt(kCounter3Key, 0);
    state.counter4 = PlayerPrefs::GetInt(kCounter4Key, 0);
    state.counter5 = PlayerPrefs::GetInt(kCounter5Key, 0);
    for (const char* key : {kCounter1Key, kCounter2Key, kCounter3Key, kCounter4Key, kCounter5Key})
        keys.push_back(key);
}

// Works on a complete or a partly filled state alike. It starts from the default record, so
// whatever is not set below keeps its default.
GameData LegacySaveImporter::BuildGameData(const State& state) {
    GameLog::Info("legacy import: building the record");
    GameData data = GameData::CreateDefault();
    const int n = LevelsPerWorld();
    Ref<ContentCatalog> catalog = ContentCatalog::Instance();

    DailyChallengeRecord& daily = data.GetDailyChallenge();
    daily.lastPercent = state.dailyPercent;
    daily.resetTime = state.dailyResetTime;
    daily.runRecord.playCount = state.dailyPlays;

    PlayerStatsRecord& stats = data.GetPlayerStats();
    // A bought unlock is carried even when the older save holds no level yet.
    if (state.allLevels) stats.allLevelsUnlocked = true;

    // Surplus plays or bests are ignored. A level beyond the end of a shorter list gets a play
    // count of 0 or no best.
    const std::size_t levels = state.levelPercents.size();
    if (state.levelPlays.size() < levels || state.levelBests.size() < levels)
        GameLog::Warning("legacy import: level plays or bests are missing for some levels");
    for (std::size_t i = 0; i < levels; ++i) {
        const int index = static_cast<int>(i);
        // The flat index is split by world: with 9 levels per world, index 20 is world 2, level 2,
        // both counted from 0.
        const int world = index / n;
        const int level = index % n;
        LevelProgressRecord& record = data.GetLevelRecord(world, level);
        const int percent = state.levelPercents[i];
        // A level at 0 percent keeps its default record, even if the older save holds plays or a
        // best for it.
        if (percent == 0) continue;
        record.progress = static_cast<float>(percent) / 100.0f;
        record.bestProgress = record.progress;
        record.playCount = i < state.levelPlays.size() ? state.levelPlays[i] : 0;
        if (i >= state.levelBests.size()) continue;
        // Rounded up, so 12.3 gives column 13. The range check in ParseFloat keeps this cast
        // within int.
        const int column = static_cast<int>(std::ceil(state.levelBests[i]));
        // The older save gives only a column, so the row is searched for on the level's board.
        record.tierBests[0] = ScoreResult(column, LandingRow(catalog, world, level, column));
    }

    int lastIndex = state.lastLevelIndex;
    if (lastIndex < 0) {
        GameLog::Warning("legacy import: a negative last level is read as the first level");
        // Needed before the split below, because division and remainder of a negative int would
        // give a negative level: -1 % 9 is -1.
        lastIndex = 0;
    }
    stats.lastLevel = LevelKey(lastIndex / n, lastIndex % n);
    // The two flags have opposite senses: a rating still pending means that the link was not
    // opened.
    stats.ratingLinkOpened = !state.ratingPending;
    stats.legacyValue = state.keptValue;
    stats.noAdsA = state.adsOff;
    // This only switches flags on, so without it noAdsA keeps the value taken from adsOff.
    if (state.everythingOff) {
        stats.noAdsB = true;
        stats.noAdsA = true;
        stats.spareFlag = true;
    }
    data.GetSettings().masterVolume = state.soundOn ? 1.0f : 0.0f;
    stats.selectedCharacter = state.selectedCharacter;
    // Creates the list even when no character is owned, so the record holds an empty list and not
    // an absent one.
    std::vector<OwnedCharacterEntry>& owned = data.ownedCharacters.emplace();
    for (int id : state.ownedCharacters)
        owned.emplace_back(id);
    stats.coins = state.coins;
    stats.onboardingDone = state.onboarding != 0;
    stats.gamesPlayed = state.counter1;
    // The counters do not map in numeric order: 2 goes to A, 4 to B, 5 to C and 3 to D.
    stats.achievementCounterA = state.counter2;
    stats.achievementCounterB = state.counter4;
    stats.achievementCounterC = state.counter5;
    stats.achievementCounterD = state.counter3;
    return data;
}

// Puts an older save into the preferences so that a later Import finds one. The two ints are
// written whether or not the resource loads.
void LegacySaveImporter::InstallTestSave() {
    PlayerPrefs::SetInt(kOnboardingKey, 1);
    PlayerPrefs::SetInt(kCounter4Key, 230);
    std::optional<std::string> text;
    try {
        text = Resources::LoadText(kTestSaveResource);
    } catch (const std::exception& e) {
        // The text stays absent after an exception, so a failed load also gets the warning below
        // and leaves any stored older text in place.
        GameLog::Exception(e);
    }
    if (!text) {
        GameLog::Warning(std::string("legacy import: the test save resource ") + kTestSaveResource +
                         " is missing");
    } else {
        PlayerPrefs::SetString(LegacyTextKey(), *text);
    }
    PlayerPrefs::Save();
}

}  // namespace quorvel
