// The developer level loader's names: a level of the catalogue, or a plain name; nothing that could
// name a path.
#include "ui/menu/developer_level_loader.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/object/game_object.h"
#include "model/catalog/content_catalog.h"
#include "tests/support/engine_fixture.h"

namespace quorvel {
namespace {

class DeveloperLevelNameTest : public testing::EngineTest {};

TEST_F(DeveloperLevelNameTest, OnlyCatalogueLevelsAndPlainNamesAreAccepted) {
    Ref<ContentCatalog> catalog = GameObject::Create("Catalog")->AddComponent<ContentCatalog>();
    catalog->worlds = {WorldEntry{"Meadow", {"w0_l0", "Meadow Finale"}}};
    struct Case {
        std::string name;
        bool accepted;
    };
    const Case cases[] = {
        {"w0_l0", true},
        {"Meadow Finale", true},  // the catalogue's own names, whatever their characters
        {"challenge_3", true},
        {"Made-Here_2", true},
        {std::string(DeveloperLevelName::kMaxLength, 'a'), true},
        {"", false},
        {std::string(DeveloperLevelName::kMaxLength + 1, 'a'), false},
        {"..", false},
        {"../save", false},
        {"w0_l0/../../x", false},
        {"levels/w0_l0", false},
        {"/etc/passwd", false},
        {"..\\..\\x", false},
        {"C:level", false},
        {"w0_l0.txt", false},
        {"~root", false},
        {" w0_l0", false},
        {"Meadow finale", false},  // close to a catalogue name is not one
        {std::string("w0_l0\0x", 7), false},
        {"caf\xC3\xA9", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DeveloperLevelName::IsAcceptable(c.name, catalog.get()), c.accepted) << "'" << c.name << "'";
    EXPECT_FALSE(DeveloperLevelName::IsAcceptable("Meadow Finale", nullptr)) << "no catalogue, plain names only";
    EXPECT_TRUE(DeveloperLevelName::IsAcceptable("w0_l0", nullptr));
}

}  // namespace
}  // namespace quorvel
