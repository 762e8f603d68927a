// The native functions over the process environment.
#include "platform/native/native_platform_helpers.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/core/world.h"
#include "engine/log/debug.h"

namespace quorvel {

namespace {

// The first of LC_ALL, LC_MESSAGES and LANG that is set and not empty.
const char* EffectiveLocale() {
    // The order is the precedence: an empty variable is passed over, so LC_ALL="" with
    // LANG="de_DE" gives "de_DE". The pointer belongs to the environment, so it must not be freed,
    // and a later change to the environment may invalidate it.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value) return value;
    }
    return nullptr;
}

bool IsPlainLocale(std::string_view locale) {
    // Cuts the encoding and modifier first, so "C.UTF-8" counts as plain too. With neither
    // present, find_first_of gives npos and the whole name is kept.
    locale = locale.substr(0, locale.find_first_of(".@"));
    return locale == "C" || locale == "POSIX";
}

// "pt_BR.UTF-8@euro" -> "pt-BR"; empty for anything that is not letters, digits and separators.
std::string ToLanguageTag(std::string_view locale) {
    locale = locale.substr(0, locale.find_first_of(".@"));
    if (locale == "C" || locale == "POSIX") return {};
    std::string tag;
    for (char c : locale) {
        if (c == '_' || c == '-') {
            tag += '-';
        } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
            tag += c;
        } else {
            return {};
        }
    }
    // A separator at either end means a part is missing: "_BR" became "-BR" above and is refused
    // here.
    if (tag.empty() || tag.front() == '-' || tag.back() == '-') return {};
    return tag;
}

}  // namespace

std::vector<std::string> NativePlatformHelpers::PreferredLanguages() {
    std::vector<std::string> tags;
    const char* locale = EffectiveLocale();
    // This has to come before LANGUAGE is read, or a list there would still yield languages under
    // a C locale.
    if (locale && IsPlainLocale(locale)) return tags;
    auto add = [&tags](std::string_view entry) {
        std::string tag = ToLanguageTag(entry);
        // A repeated tag keeps its first, more preferred place. LANGUAGE="de:en:de" with
        // LANG="de_DE.UTF-8" gives "de", "en", "de-DE".
        if (!tag.empty() && std::find(tags.begin(), tags.end(), tag) == tags.end()) tags.push_back(tag);
    };
    // LANGUAGE counts only next to a locale that is set; alone it gives no languages.
    if (const char* list = std::getenv("LANGUAGE"); list && locale) {
        std::string_view rest = list;
        while (!rest.empty()) {
            const std::size_t colon = rest.find(':');
            add(rest.substr(0, colon));
            // After the last entry the rest becomes empty, which ends the loop. An empty entry, as
            // in "de::en", turns into an empty tag and is dropped by add.
            rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        }
    }
    if (locale) add(locale);
    return tags;
}

std::string NativePlatformHelpers::LocaleCountry() {
    const char* locale = EffectiveLocale();
    if (!locale) return {};
    std::string_view name = locale;
    name = name.substr(0, name.find_first_of(".@"));
    // Only an underscore starts the country: "zh_CN" gives "CN", while "zh-CN" gives an empty
    // country and so the message "0".
    const std::size_t underscore = name.find('_');
    if (underscore == std::string_view::npos) return {};
    return std::string(name.substr(underscore + 1));
}

const char* NativePlatformHelpers::RegionMessage(const std::string& country) {
    return country == "CN" ? "1" : "0";
}

}  // namespace quorvel

using quorvel::NativePlatformHelpers;

extern "C" {

void SendRegionToAdvertManager() {
    quorvel::Debug::Log(NativePlatformHelpers::kRegionMessage);
    // Without a current world there is no one to post to, so the name is logged and no answer
    // follows.
    if (!quorvel::World::HasCurrent()) return;
    const std::string argument = NativePlatformHelpers::RegionMessage(NativePlatformHelpers::LocaleCountry());
    // As on the device, the answer comes as an engine message, on the main thread.
    quorvel::World::Current().PostMessage(NativePlatformHelpers::kRegionObject, NativePlatformHelpers::kRegionMessage,
                                          argument);
}

char* GetPreferredLanguage() {
    const std::vector<std::string> tags = NativePlatformHelpers::PreferredLanguages();
    // The tags die with this call, so the caller gets its own copy of the first one.
    return tags.empty() ? nullptr : CopyCString(tags.front().c_str());
}

char* CopyCString(const char* text) {
    if (!text) return nullptr;
    // One more byte than the length, so the memcpy below carries the terminating NUL along.
    const std::size_t size = std::strlen(text) + 1;
    char* copy = static_cast<char*>(std::malloc(size));
    if (!copy) return nullptr;
    std::memcpy(copy, text, size);
    return copy;
}

void FreeCString(char* text) {
    std::free(text);
}

int IsMicrophonePermissionGranted() {
    return 1;
}

void RequestMicrophonePermission() {
    // Nothing to ask here: the answer is the permission already held.
    OnMicrophonePermissionResult(IsMicrophonePermissionGranted());
}

void OnMicrophonePermissionResult(int granted) {
    quorvel::Debug::Log(granted ? "Microphone is enabled..." : "Microphone is disabled...");
}

}  // extern "C"
