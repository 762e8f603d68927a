// The strict catalogue reader.
#include "services/promo/promo_catalog_parser.h"

#include <nlohmann/json.hpp>

namespace quorvel {

namespace {

using Json = nlohmann::json;

// Turns catalogue JSON into a PromoCatalogText, or into nothing plus a reason. Parse checks the
// outer structure first, then reads the header and each item through ReadText, which reports the
// first mistyped member by its path. Results collect in a local object that is returned only when
// everything has passed, so a caller does not see a partial catalogue.
void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

// A string member, none for a missing or null one; false for any other kind of value.
bool ReadText(const Json& object, const char* key, std::optional<std::string>& out, const std::string& where,
              std::string* error) {
    const auto it = object.find(key);
    // Absence counts as success and leaves out untouched, so the field stays without a value.
    if (it == object.end() || it->is_null()) return true;
    if (!it->is_string()) {
        SetError(error, where + "." + key + " is " + it->type_name() + ", not a string");
        return false;
    }
    out = it->get<std::string>();
    return true;
}

}  // namespace

std::optional<PromoCatalogText> PromoCatalogText::Parse(std::string_view text, std::string* error) {
    Json root;
    try {
        // The parser throws on malformed text, including extra characters after the root value;
        // the catch turns that into an ordinary refusal.
        root = Json::parse(text);
    } catch (const Json::exception& e) {
        SetError(error, std::string("not JSON: ") + e.what());
        return std::nullopt;
    }
    // A root that is not an object gets the end iterator, and the test below then refuses it
    // together with a missing or mistyped header.
    const auto header = root.is_object() ? root.find(Keys::kHeader) : root.end();
    if (!root.is_object() || header == root.end() || !header->is_object()) {
        SetError(error, std::string("no ") + Keys::kHeader + " object");
        return std::nullopt;
    }
    const auto list = root.find(Keys::kList);
    if (list == root.end() || !list->is_array()) {
        SetError(error, std::string("no ") + Keys::kList + " list");
        return std::nullopt;
    }
    // The size is checked before anything is built: 100 items pass, 101 refuse the whole catalogue
    // and do not shorten it.
    if (list->size() > kMaxEntries) {
        SetError(error, std::to_string(list->size()) + " items; at most " + std::to_string(kMaxEntries) +
                            " are shown");
        return std::nullopt;
    }
    PromoCatalogText catalog;
    const std::string headerName = Keys::kHeader;
    // The chain stops at the first failing member, so the error names that one and is not
    // overwritten.
    if (!ReadText(*header, Keys::kTitle, catalog.headerTitle, headerName, error) ||
        !ReadText(*header, Keys::kImageAddress, catalog.headerImageAddress, headerName, error) ||
        !ReadText(*header, Keys::kImageData, catalog.headerImageData, headerName, error))
        return std::nullopt;
    catalog.entries.reserve(list->size());
    for (const Json& item : *list) {
        // The size so far is the position of this item, since each earlier item was either
        // appended or ended the parse. A number as the third item's title reads "items[2].title is
        // number, not a string".
        const int index = static_cast<int>(catalog.entries.size());
        const std::string where = std::string(Keys::kList) + "[" + std::to_string(index) + "]";
        if (!item.is_object()) {
            SetError(error, where + " is " + item.type_name() + ", not an object");
            return std::nullopt;
        }
        PromoCatalogEntry entry;
        entry.index = index;
        if (!ReadText(item, Keys::kTitle, entry.title, where, error) ||
            !ReadText(item, Keys::kDescription, entry.description, where, error) ||
            !ReadText(item, Keys::kImageAddress, entry.imageAddress, where, error) ||
            !ReadText(item, Keys::kImageData, entry.imageData, where, error) ||
            !ReadText(item, Keys::kStoreLink, entry.storeLink, where, error) ||
            !ReadText(item, Keys::kAlternateLink, entry.alternateLink, where, error))
            return std::nullopt;
        catalog.entries.push_back(std::move(entry));
    }
    return catalog;
}

}  // namespace quorvel
