// SoundIdRegistry: the bookkeeping of the alternative audio path. Every string key (a track segment, a
// sound-effect or music-clip name) gets a small id per kind, and a played id keeps a non-zero play
// handle so that stop, pause, resume, volume and release can find it. It makes no sound itself.
#pragma once

#include <string>
#include <string_view>

namespace quorvel {

class SoundIdRegistry {
  public:
    static constexpr int kSegments = 0;
    static constexpr int kEffects = 1;
    static constexpr int kMusicClips = 2;
    static constexpr int kKindCount = 3;

    // The key's id; 0 for a key that is not registered (or a kind that does not exist).
    static int GetId(std::string_view key, int kind);
    static bool HasKey(std::string_view key, int kind);
    // The key's id, registering it under the smallest free id above 0 when it is new.
    static int Register(std::string_view key, int kind);
    // True when the key was already registered; otherwise traces the path and registers the key.
    static bool RegisterFile(std::string_view key, std::string_view path, int kind);
    // Registers the key when needed, traces the play and records a fresh handle for its id.
    // loop: -1 loops, 0 plays once.
    static void Play(std::string_view key, int count, int loop, int kind, float volume, float pitch);
    // The play handle of the key's id; 0 when it has not been played (or is unknown).
    static int PlayingId(std::string_view key, int kind);

    // These act only on a key that has a play handle.
    static void Stop(std::string_view key, int kind);
    static void Pause(std::string_view key, int kind);
    static void Resume(std::string_view key, int kind);
    static void SetVolume(std::string_view key, int kind, float volume);
    // Forgets the key (and its play handle); traces the release of a played key.
    static void Release(std::string_view key, int kind);
    static void ReleaseAll(int kind);
    static void PauseAll();
    static void ResumeAll();

    // Empties every map and restarts the handles (tests: the registry lives for the whole process).
    static void ResetForTests();
};

}  // namespace quorvel
