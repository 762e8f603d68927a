// PlayerPrefs: small typed settings (volume, last song, ...) kept in prefs.json inside the persistent
// data folder. Loaded lazily on first use, written only by Save(). Safe to use from several threads.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quorvel {

class PlayerPrefs {
  public:
    // Each key holds one type; reading it as another type gives the default.
    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetInt(std::string_view key, int value);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static void SetFloat(std::string_view key, float value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    // Writes prefs.json atomically to the folder the values were loaded from. Errors are logged; false
    // then. A damaged file found while loading is logged, moved aside to prefs.json.bad and treated as empty.
    static bool Save();
    // A second game on the data folder, asked to play without saving: Save keeps everything in memory.
    static void DisableWriting(bool disabled);
    // Drops unsaved changes; the next use reads prefs.json again from the current persistent data folder.
    static void Reload();

    static constexpr std::string_view kFileName = "prefs.json";
    // A prefs file larger than this is refused (moved aside, like a damaged one).
    static constexpr std::size_t kMaxFileBytes = std::size_t{4} << 20;
};

}  // namespace quorvel
