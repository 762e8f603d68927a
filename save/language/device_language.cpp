// DeviceLanguage: the native query and the ordered fragment test of the language tag.
#include "save/language/device_language.h"

#include <memory>
#include <string_view>
#include <utility>

#include "platform/native/native_platform_helpers.h"

namespace quorvel {

namespace {

// Tested in this order; the first fragment found anywhere in the tag decides. Script subtags come
// first, so "zh-Hant-CN" is the second variant whatever its region says.
constexpr std::pair<std::string_view, int> kFragments[] = {
    {"zh-Hans", DeviceLanguage::kFirstVariant}, {"zh-Hant", DeviceLanguage::kSecondVariant},
    {"zh-CN", DeviceLanguage::kFirstVariant},   {"zh-SG", DeviceLanguage::kFirstVariant},
    {"zh-MY", DeviceLanguage::kFirstVariant},   {"zh-TW", DeviceLanguage::kSecondVariant},
};

struct FreeNative {
    void operator()(char* text) const { NativePlatformHelpers::FreeText(text); }
};

}  // namespace

std::optional<std::string> DeviceLanguage::GetPreferred() {
    std::unique_ptr<char, FreeNative> native(NativePlatformHelpers::GetPreferredLanguage());
    if (!native) return std::nullopt;
    return std::string(native.get());
}

int DeviceLanguage::GetCategory() {
    std::optional<std::string> tag = GetPreferred();
    return tag ? CategoryOf(*tag) : kNoVariant;
}

int DeviceLanguage::CategoryOf(const std::string& tag) {
    for (const auto& [fragment, category] : kFragments)
        if (tag.find(fragment) != std::string::npos) return category;
    return kNoVariant;
}

}  // namespace quorvel
