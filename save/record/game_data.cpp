// GameData: the default record, the lazy member getters, keyed look-ups and the save copy.
#include "save/record/game_data.h"

#include <utility>

namespace quorvel {

namespace {

// The slot is a function-local static, so it is built on first use and a setter that runs during
// start-up still finds it. It holds an empty function until SetPresetInForce fills it.
GameData::PresetInForce& PresetLookup() {
    static GameData::PresetInForce lookup;
    return lookup;
}

// A value already there is returned untouched, so repeated getter calls never reset progress; only
// a missing member gets its type's defaults.
template <class T>
T& Ensure(std::optional<T>& member) {
    if (!member) member.emplace();
    return *member;
}

// Two missing presets match, one missing does not, and two present ones compare by content because
// each save copy holds its own preset object.
bool SamePreset(const std::shared_ptr<EffectsPreset>& a, const std::shared_ptr<EffectsPreset>& b) {
    if (!a || !b) return !a && !b;
    return *a == *b;
}

}  // namespace

void GameData::SetPresetInForce(PresetInForce lookup) {
    PresetLookup() = std::move(lookup);
}

// The first call fetches the slot, the second runs the lookup; an empty slot passes null. Code
// that is loading the record needs the other constructor, since the lookup may read that same
// record.
GameData::GameData(GameData& source, LevelRecordsCopy levels)
    : GameData(source, PresetLookup() ? PresetLookup()() : nullptr, levels) {}

GameData::GameData(GameData& source, const EffectsPreset* presetInForce, LevelRecordsCopy levels) {
    // Member by member, in the order the getters of the source would be asked.
    settings = source.GetSettings();
    settings->syncId = 0;  // a restored file must not claim the cloud backup it came from
    // Built from the preset passed in, not from source.effectsPreset, which plays no part here.
    effectsPreset = std::make_shared<EffectsPreset>(presetInForce);
    playerStats = source.GetPlayerStats();
    // The source is not asked, so it gains no such member, while the copy still carries an empty
    // one.
    soundFileSet.emplace();  // rebuilt from the files found at run time
    shopItems = source.GetShopItems();
    musicChoice = source.GetMusicChoice();
    spare = source.GetSpare();
    ownedCharacters = source.GetOwnedCharacters();
    unlockedWorlds = source.GetUnlockedWorlds();
    // Read directly: copying must not add a level map to a source that has none.
    if (levels == LevelRecordsCopy::Deep && source.levelRecords)
        levelRecords = *source.levelRecords;
    else
        levelRecords.emplace();
    dailyChallenge = source.GetDailyChallenge();
    scoreTotals = source.GetScoreTotals();
    milestones = source.GetMilestones();
}

// The other members stay missing until asked for: the owned characters, for example, appear with
// id 0 on the first GetOwnedCharacters call.
GameData GameData::CreateDefault() {
    GameData data;
    data.playerStats.emplace();
    data.levelRecords.emplace();
    data.settings.emplace();
    data.spare.emplace();
    data.dailyChallenge.emplace();
    return data;
}

SettingsRecord& GameData::GetSettings() {
    return Ensure(settings);
}
PlayerStatsRecord& GameData::GetPlayerStats() {
    return Ensure(playerStats);
}
SoundFileSetRecord& GameData::GetSoundFileSet() {
    return Ensure(soundFileSet);
}
std::vector<ShopItemEntry>& GameData::GetShopItems() {
    return Ensure(shopItems);
}
MusicChoiceRecord& GameData::GetMusicChoice() {
    return Ensure(musicChoice);
}
SpareRecord& GameData::GetSpare() {
    return Ensure(spare);
}

std::vector<OwnedCharacterEntry>& GameData::GetOwnedCharacters() {
    // The arguments are a count and a value, giving one entry with id 0. A list that is present
    // but empty stays empty.
    if (!ownedCharacters) ownedCharacters.emplace(1, OwnedCharacterEntry(0));
    return *ownedCharacters;
}

WorldSet& GameData::GetUnlockedWorlds() {
    return Ensure(unlockedWorlds);
}
LevelRecordMap& GameData::GetLevelRecords() {
    return Ensure(levelRecords);
}
DailyChallengeRecord& GameData::GetDailyChallenge() {
    return Ensure(dailyChallenge);
}
ScoreTotalMap& GameData::GetScoreTotals() {
    return Ensure(scoreTotals);
}
MilestoneMap& GameData::GetMilestones() {
    return Ensure(milestones);
}

LevelProgressRecord& GameData::GetLevelRecord(std::int32_t world, std::int32_t level) {
    // The values false, 0, 0 serve only a new entry. On an empty record, (2, 5) first creates the
    // map, then adds that key as not completed, with 0 pickups and 0 plays; asking again returns
    // the same entry with its progress.
    return GetLevelRecords().try_emplace(LevelKey(world, level), false, 0, 0).first->second;
}

MilestoneEntry& GameData::GetMilestone(std::int32_t key) {
    return GetMilestones().try_emplace(key, 0, false).first->second;
}

ScoreTotalEntry& GameData::GetScoreTotal(std::int32_t key) {
    return GetScoreTotals().try_emplace(key).first->second;
}

// A missing member differs from a present default one, so a getter call on one of two equal
// records can make them unequal.
bool operator==(const GameData& a, const GameData& b) {
    return a.settings == b.settings && SamePreset(a.effectsPreset, b.effectsPreset) &&
           a.playerStats == b.playerStats && a.soundFileSet == b.soundFileSet && a.shopItems == b.shopItems &&
           a.musicChoice == b.musicChoice && a.spare == b.spare && a.ownedCharacters == b.ownedCharacters &&
           a.unlockedWorlds == b.unlockedWorlds && a.levelRecords == b.levelRecords &&
           a.dailyChallenge == b.dailyChallenge && a.scoreTotals == b.scoreTotals &&
           a.milestones == b.milestones;
}

}  // namespace quorvel
