// Name tables of the sound-bank id enumerations and the file formats.
#include "audio/bank/sound_ids.h"

#include <array>

namespace quorvel {

namespace {

// These names are what the bank's JSON may use for a track id, so renaming one makes data with the
// old name lose its entry. The order of the rows does not matter to the look-ups while values and
// names are unique.
constexpr std::array kTrackNames{
    IdName{TrackId::None, "none"},
    IdName{TrackId::Menu, "menu_music"},
    IdName{TrackId::Challenge100, "challenge_music_100"},
    IdName{TrackId::Challenge140, "challenge_music_140"},
    IdName{TrackId::Level1, "level_music_1"},
    IdName{TrackId::Level2, "level_music_2"},
    IdName{TrackId::Level3, "level_music_3"},
};

constexpr std::array kSoundNames{
    IdName{SoundId::None, "none"},
    IdName{SoundId::UiTick, "ui_tick"},
    IdName{SoundId::ScreenOpen, "screen_open"},
    IdName{SoundId::BoardReady, "board_ready"},
    IdName{SoundId::UiConfirm, "ui_confirm"},
    IdName{SoundId::UiBack, "ui_back"},
    IdName{SoundId::Sparkle1, "sparkle_1"},
    IdName{SoundId::Sparkle2, "sparkle_2"},
    IdName{SoundId::Sparkle3, "sparkle_3"},
    IdName{SoundId::Sparkle4, "sparkle_4"},
    IdName{SoundId::Step1, "step_1"},
    IdName{SoundId::Step2, "step_2"},
    IdName{SoundId::Step3, "step_3"},
    IdName{SoundId::Hop1, "hop_1"},
    IdName{SoundId::Hop2, "hop_2"},
    IdName{SoundId::Hop3, "hop_3"},
    IdName{SoundId::Hop4, "hop_4"},
    IdName{SoundId::Jump1, "jump_1"},
    IdName{SoundId::Jump2, "jump_2"},
    IdName{SoundId::Jump3, "jump_3"},
    IdName{SoundId::BoardBuild, "board_build"},
    IdName{SoundId::LevelLost, "level_lost"},
    IdName{SoundId::Coin, "coin"},
    IdName{SoundId::Pickup, "pickup"},
    IdName{SoundId::LevelIntro, "level_intro"},
    IdName{SoundId::LevelWon, "level_won"},
    IdName{SoundId::Notice, "notice"},
    IdName{SoundId::CharacterVoice, "character_voice"},
    IdName{SoundId::ActionTile, "action_tile"},
    IdName{SoundId::Landing, "landing"},
    IdName{SoundId::DoubleJump, "double_jump"},
    IdName{SoundId::RewardSpin, "reward_spin"},
    IdName{SoundId::LifeUsed, "life_used"},
    IdName{SoundId::LevelWonFanfare, "level_won_fanfare"},
    IdName{SoundId::Celebration, "celebration"},
};

// There is no row for None, unlike in the other two id tables, so Name handles that value itself
// and Parse does not know "none".
constexpr std::array kMusicClipNames{
    IdName{MusicClipId::IntroJingle, "intro_jingle"},       IdName{MusicClipId::WonJingle, "won_jingle"},
    IdName{MusicClipId::WonFanfare, "won_fanfare"},         IdName{MusicClipId::LostJingle, "lost_jingle"},
    IdName{MusicClipId::CharacterVoice, "character_voice"},
};

// The position of each name must equal the value of its FileFormat, because Name and Parse convert
// between the two with a plain cast.
constexpr std::array<std::string_view, 4> kFormatNames{"wav", "ogg", "mp3", "aiff"};

// An id without a row comes back as its number, so a log message can still identify it: 99 gives
// "99" when no row has that value.
std::string NameIn(std::span<const IdName> table, int id) {
    for (const IdName& entry : table)
        if (entry.value == id) return std::string(entry.name);
    return std::to_string(id);
}

// The comparison is exact: "coin" is found in the sound table, "Coin" is not. Numbers written as
// text are not converted, so the "99" that NameIn gives for an unlisted id does not parse back.
std::optional<int> ParseIn(std::span<const IdName> table, std::string_view name) {
    for (const IdName& entry : table)
        if (entry.name == name) return entry.value;
    return std::nullopt;
}

}  // namespace

std::string TrackId::Name(int id) {
    return NameIn(kTrackNames, id);
}
std::optional<int> TrackId::Parse(std::string_view name) {
    return ParseIn(kTrackNames, name);
}
// The span refers to a constant table that lives as long as the program, so callers may keep it.
std::span<const IdName> TrackId::Values() {
    return kTrackNames;
}

std::string SoundId::Name(int id) {
    return NameIn(kSoundNames, id);
}
std::optional<int> SoundId::Parse(std::string_view name) {
    return ParseIn(kSoundNames, name);
}
std::span<const IdName> SoundId::Values() {
    return kSoundNames;
}

std::string MusicClipId::Name(int id) {
    // None is caught before the table, which would otherwise give its number.
    return id == None ? "none" : NameIn(kMusicClipNames, id);
}
std::optional<int> MusicClipId::Parse(std::string_view name) {
    return ParseIn(kMusicClipNames, name);
}
// None is not among these values, as the table has no row for it.
std::span<const IdName> MusicClipId::Values() {
    return kMusicClipNames;
}

std::string_view FileFormats::Name(FileFormat format) {
    // The cast to an unsigned type turns a negative value into a very large index, so the one
    // comparison below catches values on both sides of the range.
    const auto index = static_cast<std::size_t>(format);
    return index < kFormatNames.size() ? kFormatNames[index] : std::string_view("unknown");
}

std::optional<FileFormat> FileFormats::Parse(std::string_view name) {
    // The index found is the format: "mp3" is at index 2 and gives the FileFormat with value 2.
    // The "unknown" that Name may return is not in the table and gives nothing.
    for (std::size_t i = 0; i < kFormatNames.size(); ++i)
        if (kFormatNames[i] == name) return static_cast<FileFormat>(i);
    return std::nullopt;
}

}  // namespace quorvel
