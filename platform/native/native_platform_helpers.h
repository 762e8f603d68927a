// The game's own native functions, with plain C linkage: the device region for the advert manager, the
// preferred languages, the microphone permission. On this build they read the process's environment in
// place of the device's settings; the region answer still arrives as an engine message, a frame later.
#pragma once

#include <string>
#include <vector>

extern "C" {
// Sends "ChinaOrInternational" to the object "Advert Manager": "1" when the locale's country is exactly
// "CN", else "0" (also without a country). Delivered at the start of the next frame.
void SendRegionToAdvertManager();
// The first preferred language as a tag ("pt-BR"), or NULL when there is none. The caller frees it with
// FreeCString.
char* GetPreferredLanguage();
// A malloc'd copy of text, NULL for NULL; the caller frees it with FreeCString.
char* CopyCString(const char* text);
void FreeCString(char* text);
// Granted, with nothing to ask, on this build.
int IsMicrophonePermissionGranted();
void RequestMicrophonePermission();
void OnMicrophonePermissionResult(int granted);
}

namespace quorvel {

class NativePlatformHelpers {
  public:
    static constexpr const char* kRegionObject = "Advert Manager";
    static constexpr const char* kRegionMessage = "ChinaOrInternational";

    // The preferred languages as tags, most preferred first: the entries of LANGUAGE (a list split at
    // ':'), then the first of LC_ALL, LC_MESSAGES and LANG that is set and not empty. A C or POSIX
    // locale there means no preference at all (LANGUAGE is then ignored, as the C library does); a
    // value that is not a plain tag is skipped.
    static std::vector<std::string> PreferredLanguages();
    // The locale's country ("CN" of "zh_CN.UTF-8"), from the first of LC_ALL, LC_MESSAGES and LANG
    // that is set; empty when it names none.
    static std::string LocaleCountry();
    // "1" for the country "CN" (exactly), else "0".
    static const char* RegionMessage(const std::string& country);

    // The C functions under their C++ names (the save side's language reader uses these).
    static char* GetPreferredLanguage() { return ::GetPreferredLanguage(); }
    static void FreeText(char* text) { ::FreeCString(text); }
};

// Thin wrappers the game's own code calls.
class NativeHelper {
  public:
    virtual ~NativeHelper() = default;
    static bool IsMicrophoneGranted() { return ::IsMicrophonePermissionGranted() != 0; }
    static void RequestMicrophone() { ::RequestMicrophonePermission(); }
    virtual bool IsFeatureAvailable() const { return true; }
    virtual void OnFeatureHook() {}
};

class NativeFeatureGate : public NativeHelper {
  public:
    // The item shop's feature panel asks this; the argument is not used.
    static bool IsSupported(int) { return NativeHelper().IsFeatureAvailable(); }
    void OnFeatureHook() override { NativeHelper::OnFeatureHook(); }
};

}  // namespace quorvel
