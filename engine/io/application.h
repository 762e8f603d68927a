// Application: process-wide facts and settings (data folders, platform id, play state, frame rate).
#pragma once

#include <string>

namespace quorvel {

class Application {
  public:
    // Where saves and settings live; created on first use. Default: $QUORVEL_DATA_DIR, else
    // $XDG_DATA_HOME/quorvel, else $HOME/.local/share/quorvel.
    static std::string persistentDataPath();
    // Overrides the folder (command-line option, tests); an empty path returns to the default.
    static void SetPersistentDataPath(const std::string& path);
    // The default folder as the environment gives it right now.
    static std::string DefaultPersistentDataPath();

    // The assets folder (the Resources root).
    static std::string dataPath();

    static int platform();
    static void SetPlatform(int platform);
    // The device generation the platform reports (0 off a handheld); the play scene runs at half its
    // resolution on the one generation that cannot keep the full one.
    static int deviceGeneration();
    static void SetDeviceGeneration(int generation);
    static bool isPlaying();
    static void SetIsPlaying(bool playing);
    // -1 (the default) means no cap.
    static int targetFrameRate();
    static void SetTargetFrameRate(int frameRate);
    static std::string version();

    // Hands a web or mail link to the system (the window's browser); headless it is only recorded.
    // Only http, https and mailto links go out; others are refused with a warning. False when refused
    // or when the system could not open it. Defined with the opener in engine/io/url_opener.cpp.
    static bool OpenURL(const std::string& url);

    static constexpr int kLinuxPlatform = 8;
};

}  // namespace quorvel
