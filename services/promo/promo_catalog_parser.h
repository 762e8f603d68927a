// The downloaded promotion catalogue as text: its format and a strict reader. The text comes from a
// server, so it is read in full and checked before anything of it is used.
//
//   {"header": {"title": "...", "image_url": "...", "image_data": "<Base64 PNG or JPEG>"},
//    "items": [{"title": "...", "description": "...", "image_url": "...", "image_data": "...",
//               "store_url": "...", "alt_url": "..."}, ...]}
//
// Every value is a JSON string; a missing member (or null) is none. Other members are ignored.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

struct PromoCatalogEntry {
    int index = 0;  // the position in the catalogue's entry list
    std::optional<std::string> title;
    std::optional<std::string> description;
    std::optional<std::string> imageAddress;
    std::optional<std::string> imageData;  // Base64
    std::optional<std::string> storeLink;
    std::optional<std::string> alternateLink;
};

struct PromoCatalogText {
    std::optional<std::string> headerTitle;
    std::optional<std::string> headerImageAddress;
    std::optional<std::string> headerImageData;
    std::vector<PromoCatalogEntry> entries;  // indices from 0 in list order

    struct Keys {
        static constexpr const char* kHeader = "header";
        static constexpr const char* kList = "items";
        static constexpr const char* kTitle = "title";  // the header's title and an entry's
        static constexpr const char* kDescription = "description";
        static constexpr const char* kImageAddress = "image_url";
        static constexpr const char* kImageData = "image_data";
        static constexpr const char* kStoreLink = "store_url";
        static constexpr const char* kAlternateLink = "alt_url";
    };

    // One item view each in the popup: a server cannot make the game build thousands.
    static constexpr std::size_t kMaxEntries = 100;

    // The whole catalogue, or none with the reason in *error: text that is not JSON, no header object,
    // no item list, more than kMaxEntries items, an item that is not an object, a value that is not a string.
    static std::optional<PromoCatalogText> Parse(std::string_view text, std::string* error = nullptr);
};

}  // namespace quorvel
