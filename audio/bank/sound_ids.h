// The sound bank's id enumerations (tracks, sound effects, music clips) and the file formats, each with
// its table of value names. Names appear in log lines and, for music clips, as file names.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quorvel {

struct IdName {
    int value;
    std::string_view name;
};

// Music tracks. 0 is no track.
struct TrackId {
    enum : int {
        None = 0,
        Menu = 1,
        Challenge100 = 11,  // challenges at 100 beats per minute
        Challenge140 = 12,  // challenges at 140 beats per minute
        Level1 = 21,        // also every other challenge, and the fallback music choice
        Level2 = 22,
        Level3 = 23,
    };
    // The value's name; the decimal text for a value outside the table.
    static std::string Name(int id);
    static std::optional<int> Parse(std::string_view name);
    static std::span<const IdName> Values();
};

// Sound effects. 0 is no sound.
struct SoundId {
    enum : int {
        None = 0,
        UiTick = 2,
        ScreenOpen = 3,
        BoardReady = 4,
        UiConfirm = 5,
        UiBack = 7,
        Sparkle1 = 8,  // 8 to 11: four variants of one sound
        Sparkle2 = 9,
        Sparkle3 = 10,
        Sparkle4 = 11,
        Step1 = 31,  // step sounds of the variant table's fallback set
        Step2 = 32,
        Step3 = 33,
        Hop1 = 41,
        Hop2 = 42,
        Hop3 = 43,
        Hop4 = 44,
        Jump1 = 51,
        Jump2 = 52,
        Jump3 = 53,
        BoardBuild = 61,
        LevelLost = 62,
        Coin = 64,
        Pickup = 65,
        LevelIntro = 66,
        LevelWon = 67,
        Notice = 68,
        CharacterVoice = 69,
        ActionTile = 70,
        Landing = 71,
        DoubleJump = 72,
        RewardSpin = 73,
        LifeUsed = 74,
        LevelWonFanfare = 75,
        Celebration = 76,
    };
    static std::string Name(int id);
    static std::optional<int> Parse(std::string_view name);
    static std::span<const IdName> Values();
};

// Music clips: recorded jingles kept as files in the persistent data folder, standing in for a sound
// effect when present. The names are the file names. 0 (no clip) is not one of the values.
struct MusicClipId {
    enum : int {
        None = 0,
        IntroJingle = 1,
        WonJingle = 2,
        WonFanfare = 3,
        LostJingle = 4,
        CharacterVoice = 5,
    };
    static std::string Name(int id);
    static std::optional<int> Parse(std::string_view name);
    // Every clip, in enumeration order; without None.
    static std::span<const IdName> Values();
};

// The value's name is the file extension.
enum class FileFormat : int { Wav = 0, Ogg = 1, Mp3 = 2, Aiff = 3 };

struct FileFormats {
    static std::string_view Name(FileFormat format);
    static std::optional<FileFormat> Parse(std::string_view name);
};

}  // namespace quorvel
