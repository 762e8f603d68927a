// PromoSettings: the promotion module's process-wide settings, read from a JSON text resource. The
// resource is one object whose member "Settings" holds any of the other keys, each a JSON string:
//
//   {"Settings": {"BaseAddress": "https://...", "CatalogueId": "...", "Mode": "0",
//                 "AutoDownload": "false", "SpareFlag": "true", "DebugLog": "false", "AutoShow": "false"}}
//
// Every read applies only the members present. A member with a bad value keeps its current value and
// is logged, so a broken resource never stops the game. The shipped resource sets no address: the
// promotion stays off until a build names its server.
#pragma once

#include <string>
#include <string_view>

namespace quorvel {

// The key texts of the resource are the names of these values.
enum class PromoSettingKey {
    Settings = 0,
    BaseAddress = 1,
    CatalogueId = 2,
    Mode = 3,
    AutoDownload = 4,
    SpareFlag = 5,  // read and kept; nothing uses it
    DebugLog = 6,
    AutoShow = 7,
};

std::string_view PromoSettingKeyName(PromoSettingKey key);

class PromoSettings {
  public:
    static constexpr const char* kResourcePath = "promo/promo_settings";

    struct Values {
        std::string baseAddress;  // empty: no server, the promotion is off
        std::string catalogueId;
        int mode = 0;
        bool autoDownload = false;
        bool spareFlag = true;
        bool debugLog = false;
        bool autoShow = false;
    };

    // Main thread only, like everything that reads them.
    static const Values& Current();

    // Reads the resource and parses it; a missing resource is one error line and the values stay.
    static void Load();
    static void Parse(std::string_view text);

    // Back to the defaults (tests).
    static void ResetForTests();
};

}  // namespace quorvel
