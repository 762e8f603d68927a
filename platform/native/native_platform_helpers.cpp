// NativePlatformHelpers: the preferred language taken from the process locale.
#include "platform/native/native_platform_helpers.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace quorvel {

namespace {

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
    if (tag.empty() || tag.front() == '-' || tag.back() == '-') return {};
    return tag;
}

}  // namespace

char* NativePlatformHelpers::GetPreferredLanguage() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (!value || !*value) continue;
        std::string tag = ToLanguageTag(value);
        if (tag.empty()) return nullptr;
        char* copy = static_cast<char*>(std::malloc(tag.size() + 1));
        if (!copy) return nullptr;
        std::memcpy(copy, tag.c_str(), tag.size() + 1);
        return copy;
    }
    return nullptr;
}

void NativePlatformHelpers::FreeText(char* text) {
    std::free(text);
}

}  // namespace quorvel
