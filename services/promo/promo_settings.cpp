// PromoSettings: defensive reading of the settings resource.
#include "services/promo/promo_settings.h"

#include <array>
#include <charconv>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/io/resources.h"
#include "services/promo/promo_log.h"

namespace quorvel {

namespace {

// The single store behind Current, Parse and ResetForTests. It is built with the defaults on the
// first call, and a reference taken from Current sees later changes because the object is assigned
// to, never replaced.
PromoSettings::Values& Mutable() {
    static PromoSettings::Values values;
    return values;
}

// The result is a view into the caller's text, so it must not outlive that text. Blank or empty
// input gives an empty view.
std::string_view Trim(std::string_view text) {
    constexpr std::string_view kBlank = " \t\r\n\f\v";
    const auto first = text.find_first_not_of(kBlank);
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(kBlank);
    return text.substr(first, last - first + 1);
}

// A decimal integer with an optional sign and white space around it, in 32 bits.
std::optional<int> ReadInt(std::string_view text) {
    text = Trim(text);
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    // A digit must follow the one sign removed above. from_chars accepts a minus itself, so
    // without this test "--5" would be read as -5 and then negated to 5.
    if (text.empty() || text[0] < '0' || text[0] > '9') return std::nullopt;
    long long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // An error code means the digits overflow long long. The end check refuses trailing
    // characters, so "12a" gives no value instead of 12.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (negative) value = -value;
    // The range is tested after the sign is applied: "-2147483648" passes, while "2147483648" is
    // refused.
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<int>(value);
}

// "true" or "false" in any letter case, with white space around it.
std::optional<bool> ReadBool(std::string_view text) {
    text = Trim(text);
    // Only the text is lowered, so the word passed in must be lower case. The size test comes
    // first and keeps text[i] in range.
    auto same = [&](std::string_view word) {
        if (text.size() != word.size()) return false;
        for (std::size_t i = 0; i < word.size(); ++i) {
            char c = text[i];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (c != word[i]) return false;
        }
        return true;
    };
    if (same("true")) return true;
    if (same("false")) return false;
    return std::nullopt;
}

void Refuse(PromoSettingKey key, std::string_view why) {
    std::string message = "settings: ";
    message += PromoSettingKeyName(key);
    message += ' ';
    message += why;
    message += "; the value stays as it was";
    PromoLog::Warning(message);
}

}  // namespace

std::string_view PromoSettingKeyName(PromoSettingKey key) {
    // The enum value is the index into this table, so the order here must follow PromoSettingKey.
    // A value past the end gives "?".
    static constexpr std::array<std::string_view, 8> kNames = {"Settings", "BaseAddress",  "CatalogueId",
                                                               "Mode",     "AutoDownload", "SpareFlag",
                                                               "DebugLog", "AutoShow"};
    const auto i = static_cast<std::size_t>(key);
    return i < kNames.size() ? kNames[i] : std::string_view("?");
}

const PromoSettings::Values& PromoSettings::Current() {
    return Mutable();
}

void PromoSettings::ResetForTests() {
    Mutable() = Values{};
}

// A resource of the wrong type is logged and leaves the values alone, as a missing one does. Only
// InvalidCastError is caught; other exceptions reach the caller.
void PromoSettings::Load() {
    std::optional<std::string> text;
    try {
        text = Resources::LoadText(kResourcePath);
    } catch (const InvalidCastError& e) {
        PromoLog::Exception(e);
        return;
    }
    if (!text) {
        PromoLog::Error(std::string("the settings resource '") + kResourcePath +
                        "' is missing; the defaults stay");
        return;
    }
    Parse(*text);
}

void PromoSettings::Parse(std::string_view text) {
    using Json = nlohmann::json;
    // With exceptions turned off, malformed text comes back as a discarded value, which must be
    // tested before root is used.
    const Json root = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (root.is_discarded()) {
        PromoLog::Warning("settings: the text is not JSON; every value stays as it was");
        return;
    }
    const std::string settingsKey(PromoSettingKeyName(PromoSettingKey::Settings));
    // The order of the tests matters: root is const, and operator[] on a const JSON object
    // requires the key to exist.
    if (!root.is_object() || !root.contains(settingsKey) || !root[settingsKey].is_object()) {
        PromoLog::Warning("settings: no " + settingsKey + " object; every value stays as it was");
        return;
    }
    const Json& settings = root[settingsKey];
    Values& values = Mutable();
    // Starts at 1 because key 0 is the enclosing object's own name. The upper bound is the last
    // enum value, so a new key needs it raised as well as a name in the table.
    for (int k = 1; k <= 7; ++k) {
        const auto key = static_cast<PromoSettingKey>(k);
        const auto member = settings.find(std::string(PromoSettingKeyName(key)));
        if (member == settings.end()) continue;
        // An unquoted true or 3 is refused here; "true" and "3" go on. This also protects get_ref
        // below, which throws for a value that is not a string.
        if (!member->is_string()) {
            Refuse(key, "is not a text");
            continue;
        }
        const std::string& value = member->get_ref<const std::string&>();
        if (key == PromoSettingKey::BaseAddress) {
            values.baseAddress = value;
        } else if (key == PromoSettingKey::CatalogueId) {
            values.catalogueId = value;
        } else if (key == PromoSettingKey::Mode) {
            if (std::optional<int> mode = ReadInt(value))
                values.mode = *mode;
            else
                Refuse(key, "\"" + value + "\" is not a whole number");
        } else if (std::optional<bool> flag = ReadBool(value)) {
            if (key == PromoSettingKey::AutoDownload) values.autoDownload = *flag;
            if (key == PromoSettingKey::SpareFlag) values.spareFlag = *flag;
            if (key == PromoSettingKey::DebugLog) values.debugLog = *flag;
            if (key == PromoSettingKey::AutoShow) values.autoShow = *flag;
        } else {
            Refuse(key, "\"" + value + "\" is neither true nor false");
        }
    }
}

}  // namespace quorvel
