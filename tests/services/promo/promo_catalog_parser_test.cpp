// The catalogue text: a whole catalogue reads into header and entries; anything malformed is refused
// as a whole with its reason.
#include "services/promo/promo_catalog_parser.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace quorvel {
namespace {

// Checks both outcomes of PromoCatalogText::Parse: a filled catalogue, or no value and a reason in
// the error string. The first test reads one text with full, partial and null members and compares
// the fields; the second runs a table of broken texts and looks for a telling part of each reason.
TEST(PromoCatalogText, ReadsHeaderAndEntriesInOrderWithMissingMembersAsNone) {
    std::string error;
    // The members rating and version have no field to go to and must not cause a refusal. Beta's
    // alt_url is null, which counts the same as a missing member.
    std::optional<PromoCatalogText> catalog = PromoCatalogText::Parse(R"({
        "header": {"title": "More games", "image_url": "https://games.example/h.png"},
        "items": [
            {"title": "Alpha", "description": "First", "image_url": "https://games.example/a.png",
             "image_data": "AAAA", "store_url": "https://store.example/a", "alt_url": "https://alpha.example",
             "rating": 5},
            {"title": "Beta", "alt_url": null}
        ],
        "version": 2})",
                                                                      &error);
    ASSERT_TRUE(catalog) << error;
    EXPECT_EQ(catalog->headerTitle, "More games");
    EXPECT_EQ(catalog->headerImageAddress, "https://games.example/h.png");
    EXPECT_FALSE(catalog->headerImageData);
    ASSERT_EQ(catalog->entries.size(), 2u);
    const PromoCatalogEntry& alpha = catalog->entries[0];
    // The index is the entry's place in items, counted from 0.
    EXPECT_EQ(alpha.index, 0);
    EXPECT_EQ(alpha.title, "Alpha");
    EXPECT_EQ(alpha.description, "First");
    EXPECT_EQ(alpha.imageAddress, "https://games.example/a.png");
    EXPECT_EQ(alpha.imageData, "AAAA");
    EXPECT_EQ(alpha.storeLink, "https://store.example/a");
    EXPECT_EQ(alpha.alternateLink, "https://alpha.example");
    const PromoCatalogEntry& beta = catalog->entries[1];
    EXPECT_EQ(beta.index, 1);
    EXPECT_EQ(beta.title, "Beta");
    // One optional holding a value is enough to fail this check.
    EXPECT_FALSE(beta.description || beta.imageAddress || beta.imageData || beta.storeLink ||
                 beta.alternateLink);
}

TEST(PromoCatalogText, MalformedCataloguesAreRefusedWhole) {
    // The loop below runs to kMaxEntries inclusive and so adds one item too many. With the cap at
    // 100 that makes the "101 items" of the last case.
    nlohmann::json tooMany = {{"header", nlohmann::json::object()}, {"items", nlohmann::json::array()}};
    for (std::size_t i = 0; i <= PromoCatalogText::kMaxEntries; ++i)
        tooMany["items"].push_back({{"title", "x"}});
    struct Case {
        std::string text;
        const char* why;
    };
    // A reason names the place and the JSON type found there, as in "items[1] is string". In that
    // case the first item is good, yet the catalogue is refused all the same. Texts that break off
    // early or go on after the closing brace count as not JSON.
    const Case cases[] = {
        {"<html>502 Bad Gateway</html>", "not JSON"},
        {R"({"header": {}, "items": [{"title": "cut)", "not JSON"},
        {R"({"header": {}, "items": []} trailing)", "not JSON"},
        {R"({"header": {}, "items": [{"title": "\xff"}]})", "not JSON"},  // not UTF-8
        {"[]", "no header"},
        {R"({"items": []})", "no header"},
        {R"({"header": "title", "items": []})", "no header"},
        {R"({"header": {}})", "no items"},
        {R"({"header": {}, "items": {"0": {}}})", "no items"},
        {R"({"header": {"title": 7}, "items": []})", "header.title is number"},
        {R"({"header": {}, "items": [{"title": "a"}, "b"]})", "items[1] is string"},
        {R"({"header": {}, "items": [{"store_url": ["https://x"]}]})", "items[0].store_url is array"},
        {R"({"header": {}, "items": [{"image_data": {"png": ""}}]})", "items[0].image_data is object"},
        {tooMany.dump(), "101 items"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(PromoCatalogText::Parse(c.text, &error)) << c.text;
        // Only a part of the reason is looked for, so the words around it may change without
        // breaking the test.
        EXPECT_NE(error.find(c.why), std::string::npos) << c.text << " -> " << error;
    }
}

}  // namespace
}  // namespace quorvel
