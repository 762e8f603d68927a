// SoundTraceLog: one plain log line per call of the alternative audio path, written only when verbose
// logging was on when the trace was first used.
#pragma once

#include <string>
#include <string_view>

namespace quorvel {

class SoundTraceLog {
  public:
    static constexpr std::string_view kOpen = "[sound path] ";
    static constexpr std::string_view kSeparator = " | ";
    static constexpr std::string_view kClose = " .";
    // Registered file paths are shown with forward slashes.
    static constexpr std::string_view kPathFrom = "\\";
    static constexpr std::string_view kPathTo = "/";

    // Read once, at first use, from the log level (4 and up); later level changes do not count.
    static bool Enabled();
    static void SetEnabledForTests(bool enabled);

    static void FileRegistered(std::string_view path);
    // The pitch is clamped to [0.5, 2] for the line.
    static void Played(int id, float volume, int count, int loop, float pitch);
    static void Stopped(int id);
    static void Paused(int id);
    static void Resumed(int id);
    static void Released(int id);
    static void Volume(int id, float volume);
    static void AllReleased();
    static void AllPaused();
    static void AllResumed();

    static float ClampPitch(float pitch);

  private:
    static void Write(std::string_view what, std::string_view values);
};

}  // namespace quorvel
