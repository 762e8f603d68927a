// The game's logger, its debug switches (developer flag, log level) and the platform value.
#pragma once

#include <exception>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

// Four gated levels over the engine log. The switches start on and nothing in the game turns them off.
class GameLog {
  public:
    static inline bool infoEnabled = true;
    static inline bool errorEnabled = true;
    static inline bool warningEnabled = true;

    static void Info(std::string_view message);
    // Whether Info would log now: a caller on a frame path builds its text only then.
    static bool InfoPasses();
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Exception(const std::exception& exception);

    // Wraps the message in a rich-text colour tag and logs it as information.
    static void Colored(std::string_view message, std::string_view color);
    static void ColoredRgb(std::string_view message, float r, float g, float b);
    static unsigned char ColorByte(float x);
};

// Reads two optional text resources: the developer flag and the log level. A build without them logs
// nothing and has the developer flag off.
class DebugSwitches {
  public:
    // Resource names and the text that switches the developer flag on.
    static constexpr const char* kLogLevelResource = "debug/log_level";
    static constexpr const char* kDeveloperFlagResource = "debug/developer";
    static constexpr const char* kDeveloperFlagText = "developer-on";

    static int GetLogLevel();
    static bool IsLogLevel(int n);
    static bool IsVerbose() { return IsLogLevel(4); }
    static bool IsDeveloperFlag();
    static void SetLogLevel(int level);
    static void Load();

    // Forget what was read, so the next call looks at the resources again (tests, a changed asset root).
    static void ResetForTests();
};

// The cached platform value: 8 on this build (the phone player), 11 Android, -100 the controller mode.
class PlatformInfo {
  public:
    static constexpr int kPhone = 8;
    static constexpr int kAndroid = 11;
    static constexpr int kController = -100;

    static std::optional<int> Current();
    static bool Is(int code);
    // Tests pin the value; nothing in the game changes it once set.
    static void SetForTests(std::optional<int> value);
};

// Whether a platform-tagged entry (an offer, a menu item) applies to the running platform.
class PlatformFilter {
  public:
    static bool Matches(int code);
};

}  // namespace quorvel
