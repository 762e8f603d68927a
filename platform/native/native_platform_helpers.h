// NativePlatformHelpers: the game's own native functions. On this build they read the process's
// environment in place of the device's settings.
#pragma once

namespace quorvel {

class NativePlatformHelpers {
  public:
    // The player's preferred language as a language tag ("pt-BR"), from the first of LC_ALL,
    // LC_MESSAGES and LANG that is set and not empty; none (null) for the C or POSIX locale or a value
    // that is not a plain tag. The buffer is newly allocated with malloc and owned by the caller, who
    // releases it with FreeText (or std::free).
    static char* GetPreferredLanguage();
    static void FreeText(char* text);
};

}  // namespace quorvel
