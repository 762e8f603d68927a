// ContentCatalog: lookups and their fallbacks, the platform character list (with exclusions that name
// no character or one twice), the instance before Awake, the data reader and the shipped catalogue data.
#include "model/catalog/content_catalog.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "engine/core/world.h"
#include "engine/io/resources.h"
#include "engine/object/game_object.h"
#include "model/board/board_cell.h"
#include "model/log/game_log.h"
#include "tests/support/engine_fixture.h"

namespace quorvel {
namespace {

// Every test builds its own catalogue in the engine fixture's world and reads the fixture's log_
// to see which warnings were given.
class ContentCatalogTest : public testing::EngineTest {
  protected:
    // The platform override and the prefab registry are reached through static calls, so they
    // outlive a single test. Left in place, they would let one test's platform or prefab names
    // leak into the next.
    void TearDown() override {
        PlatformInfo::SetForTests(std::nullopt);
        Prefabs::Clear();
        EngineTest::TearDown();
    }

    static Ref<Prefab> MakePrefab(const std::string& name) {
        // The factory runs after this function has returned, so it captures the name by value; a
        // reference would dangle.
        return Prefabs::Register(name, [name] { return GameObject::Create(name); });
    }

    // Only the id and skin path are set. The skin path is what the tests compare to tell which
    // entry a lookup returned, above all when two entries share an id.
    static CharacterEntry Character(int id, std::string skin) {
        CharacterEntry e;
        e.id = id;
        e.character.skinPath = std::move(skin);
        return e;
    }

    // Added as a scene build does: content first, Awake once the object is complete.
    template <class Fill>
    static Ref<ContentCatalog> MakeCatalog(Fill fill) {
        World& world = Engine::world();
        // Outside a batch, AddComponent wakes the component at once, and fill would then change
        // lists the catalogue had already read. Inside it, Awake waits for EndBatch and finds the
        // filled lists.
        world.BeginBatch();
        Ref<ContentCatalog> catalog = GameObject::Create("Catalog")->AddComponent<ContentCatalog>();
        fill(*catalog);
        world.EndBatch();
        return catalog;
    }

    static std::vector<int> Ids(const std::vector<CharacterEntry>& entries) {
        std::vector<int> ids;
        for (const CharacterEntry& e : entries)
            ids.push_back(e.id);
        return ids;
    }
};

TEST_F(ContentCatalogTest, LookupsFindTheFirstOfDuplicatesAndFallBackToTheFirstEntry) {
    const Ref<Prefab> block = MakePrefab("block"), hazard = MakePrefab("hazard"), later = MakePrefab("later");
    const Ref<Prefab> coin = MakePrefab("coin"), preview = MakePrefab("preview");
    Ref<ContentCatalog> catalog = MakeCatalog([&](ContentCatalog& c) {
        // The second entry of a repeated value, kind or id points to something else than the
        // first, so a lookup that let the last one win would return `later`, skins/c or blue and
        // fail below.
        c.tiles = {{"Block", 1, {"", block}}, {"Hazard", 4, {"", hazard}}, {"Hazard again", 4, {"", later}}};
        c.characters = {Character(0, "skins/a"), Character(3, "skins/b"), Character(3, "skins/c")};
        c.pickups = {{1, {"", coin}}, {0, {"", later}}, {1, {"", later}}};
        c.palette = {{2, Color::red()}, {2, Color::blue()}};
        c.previews = {{7, {"", preview}}, {7, {"", later}}};
    });

    EXPECT_EQ(catalog->GetTilePrefab(4), hazard);
    EXPECT_EQ(catalog->GetTilePrefab(99), block);
    EXPECT_EQ(catalog->GetCharacter(3).skinPath, "skins/b");
    EXPECT_EQ(catalog->FindCharacter(3).skinPath, "skins/b");
    EXPECT_EQ(catalog->GetCharacter(42).skinPath, "skins/a");
    EXPECT_EQ(catalog->GetPickupPrefab(1), coin);
    EXPECT_EQ(catalog->GetPickupPrefab(0), later);
    // Kind 5 is unknown and gets the first entry in list order, coin, not the entry with the
    // lowest kind, which is kind 0 with `later`.
    EXPECT_EQ(catalog->GetPickupPrefab(5), coin);
    EXPECT_EQ(catalog->GetColor(2), Color::red());
    // Colours do not fall back to the first entry as prefabs and characters do: an unknown id
    // gives magenta, so a missing colour can be told from a real one.
    EXPECT_EQ(catalog->GetColor(3), Color::magenta());
    EXPECT_EQ(catalog->GetPreviewPrefab(7), preview);
    EXPECT_EQ(catalog->GetPreviewPrefab(8), preview);
    EXPECT_TRUE(log_->Contains(LogType::Warning, "tile value 4"));
    EXPECT_TRUE(log_->Contains(LogType::Warning, "character id 3"));
}

TEST_F(ContentCatalogTest, PrefabsByNameAreFoundWhenUsedAndADestroyedOneFallsBack) {
    const Ref<Prefab> block = MakePrefab("tiles/block");
    Ref<ContentCatalog> catalog = MakeCatalog([&](ContentCatalog& c) {
        // These entries carry a name and an empty reference, so the prefab has to be looked up in
        // the registry by name.
        c.tiles = {{"Block", 1, {"tiles/block", {}}}, {"Riser", 10, {"tiles/riser", {}}}};
    });
    EXPECT_EQ(catalog->GetTilePrefab(10), block) << "not registered yet: the first entry's";
    const Ref<Prefab> riser = MakePrefab("tiles/riser");
    EXPECT_EQ(catalog->GetTilePrefab(10), riser) << "registered after the catalogue woke";
    // The lookup has already returned this prefab once. Destroying it shows that a result found
    // earlier is not handed out again when it is dead; value 10 goes back to the block of the
    // first entry.
    DestroyImmediate(riser);
    EXPECT_EQ(catalog->GetTilePrefab(10), block);
}

TEST_F(ContentCatalogTest, EmptyListsGiveNoneAndSayWhy) {
    // With no first entry to fall back to, prefab lookups give a null reference and GetCharacter
    // gives a default CharacterData. Callers must therefore expect a null prefab from an empty
    // catalogue.
    Ref<ContentCatalog> catalog = MakeCatalog([](ContentCatalog&) {});
    EXPECT_TRUE(catalog->GetTilePrefab(1).IsNull());
    EXPECT_TRUE(catalog->GetPickupPrefab(1).IsNull());
    EXPECT_TRUE(catalog->GetPreviewPrefab(1).IsNull());
    EXPECT_EQ(catalog->GetCharacter(1).skinPath, "");
    EXPECT_EQ(catalog->GetColor(1), Color::magenta());
    EXPECT_TRUE(catalog->GetPlatformCharacters().empty());
    EXPECT_TRUE(log_->Contains(LogType::Warning, "no tile entries"));
    EXPECT_TRUE(log_->Contains(LogType::Warning, "no characters"));
}

TEST_F(ContentCatalogTest, PlatformCharactersLeaveOutThatPlatformsExclusionsInOrder) {
    Ref<ContentCatalog> catalog = MakeCatalog([](ContentCatalog& c) {
        for (int id : {0, 1, 2, 3, 4})
            c.characters.push_back(Character(id, "s" + std::to_string(id)));
        // The exclusions are listed as 3, 1 on purpose: the result follows the order of the
        // character list, so platform 8 gets 0, 2, 4 whatever the order of the exclusions.
        c.phoneExclusions = {3, 1};
        c.otherPlatformExclusions = {4};
    });
    struct Case {
        int platform;
        std::vector<int> ids;
    };
    // Platform 8 uses phoneExclusions, 11 and -100 use otherPlatformExclusions, and 3 uses
    // neither, so it keeps all five characters.
    for (const Case& c :
         {Case{8, {0, 2, 4}}, Case{11, {0, 1, 2, 3}}, Case{-100, {0, 1, 2, 3}}, Case{3, {0, 1, 2, 3, 4}}}) {
        PlatformInfo::SetForTests(c.platform);
        EXPECT_EQ(Ids(catalog->GetPlatformCharacters()), c.ids) << "platform " << c.platform;
    }
    PlatformInfo::SetForTests(8);
    EXPECT_EQ(catalog->GetPlatformCharacters()[1].character.skinPath, "s2") << "whole entries are returned";
}

// Sized by subtraction, these lists would overrun the result (absent id) or leave an empty slot in it
// (an id listed twice). Filtering keeps exactly the characters that are not excluded.
TEST_F(ContentCatalogTest, ExclusionsNamingNoCharacterOrOneTwiceAreHarmless) {
    Ref<ContentCatalog> catalog = MakeCatalog([](ContentCatalog& c) {
        for (int id : {0, 1, 2})
            c.characters.push_back(Character(id, "s"));
        // Three characters and five exclusions would make a size of 3 - 5 = -2. Only id 1 matches
        // a character, so 0 and 2 remain.
        c.phoneExclusions = {1, 1, 9, 10, 11};
        // Here every character is excluded, and the repeated 2 makes four exclusions for three
        // characters; the result is an empty list.
        c.otherPlatformExclusions = {0, 1, 2, 2};
    });
    PlatformInfo::SetForTests(8);
    EXPECT_EQ(Ids(catalog->GetPlatformCharacters()), (std::vector<int>{0, 2}));
    PlatformInfo::SetForTests(11);
    EXPECT_TRUE(catalog->GetPlatformCharacters().empty());
    EXPECT_TRUE(log_->Contains(LogType::Warning, "phone exclusion 1 is listed more than once"));
    EXPECT_TRUE(log_->Contains(LogType::Warning, "phone exclusion 9 names no character"));
}

TEST_F(ContentCatalogTest, InstanceFindsTheSceneCatalogueBeforeItsAwake) {
    World& world = Engine::world();
    world.BeginBatch();
    Ref<ContentCatalog> catalog = GameObject::Create("Catalog")->AddComponent<ContentCatalog>();
    catalog->palette = {{5, Color::green()}};
    // The batch is still open, so Awake has not run. Instance() must find the component in the
    // scene itself, and GetColor must work without waiting for Awake.
    EXPECT_FALSE(catalog->awoken());
    EXPECT_EQ(ContentCatalog::Instance(), catalog);
    EXPECT_EQ(ContentCatalog::Instance()->GetColor(5), Color::green()) << "its lookups are usable already";
    world.EndBatch();
    EXPECT_EQ(ContentCatalog::Instance(), catalog);

    // A catalogue of a later scene takes over on its own Awake; a destroyed one is never returned.
    Ref<ContentCatalog> next = GameObject::Create("Next")->AddComponent<ContentCatalog>();
    // This catalogue was added outside a batch, so it woke inside AddComponent and replaced the
    // first one, although that one is still alive.
    EXPECT_EQ(ContentCatalog::Instance(), next);
    DestroyImmediate(next->gameObjectRef());
    // Destroying the current instance does not leave Instance() empty while another catalogue
    // lives: it finds the older one again. Only when that is gone too does it return null.
    EXPECT_EQ(ContentCatalog::Instance(), catalog);
    DestroyImmediate(catalog->gameObjectRef());
    EXPECT_TRUE(ContentCatalog::Instance().IsNull());
}

TEST_F(ContentCatalogTest, DataReaderKeepsDefaultsForBadMembersAndLeavesOutBadEntries) {
    // These values are set before the read so that a member kept because of bad data can be told
    // from one that was cleared or replaced.
    Ref<ContentCatalog> catalog = MakeCatalog([](ContentCatalog& c) {
        c.worlds = {{"old", {"a", "b"}}};
        c.phoneExclusions = {7};
    });
    // The result is false as soon as something was wrong, but the good parts are still applied. A
    // caller must not take false to mean that the catalogue is unchanged.
    const bool clean = catalog->LoadFrom(R"({
        "tiles": [{"name": "Block", "value": 1, "prefab": "t/block"}, {"value": "x", "prefab": "t/bad"},
                  {"name": "No prefab", "value": 4}, 3],
        "characters": [{"id": 0, "skin": "c/a", "music": "yes", "unlockScore": 50},
                       {"id": 1, "skin": "c/b", "name": "B", "unlockScore": 300, "music": true,
                        "advertUnlock": true, "showcase": "shop/b", "colour": 1},
                       {"skin": "c/no-id"}],
        "phoneExclusions": "none",
        "otherPlatformExclusions": [1, "two"],
        "pickups": [{"kind": 1, "prefab": "p/coin"}],
        "palette": [{"id": 2, "color": "#FF000080"}, {"id": 3, "color": "#12345"}, {"id": 4, "color": "#00ff00"}],
        "worlds": [{"name": "W", "levels": ["x0", ""]}],
        "previews": {},
        "tileOverlayPrefab": 5,
        "launcherDecorationPrefab": "t/deco",
        "extra": true
    })");
    EXPECT_FALSE(clean);

    // Of the four tile entries only the first stays: the second has a value that is no number, the
    // third lacks its prefab, and the fourth is no object.
    ASSERT_EQ(catalog->tiles.size(), 1u);
    EXPECT_EQ(catalog->tiles[0].prefab.name, "t/block");
    // A missing id costs the whole entry, while the first character's bad music flag costs only
    // that flag. Its unlockScore, which comes after the flag in the text, is still read.
    ASSERT_EQ(catalog->characters.size(), 2u);
    EXPECT_FALSE(catalog->characters[0].character.music) << "a bad flag keeps its default";
    EXPECT_EQ(catalog->characters[0].character.unlockScore, 50);
    const CharacterData b = catalog->GetCharacter(1);
    EXPECT_EQ(b.name, "B");
    EXPECT_EQ(b.unlockScore, 300);
    EXPECT_TRUE(b.music);
    EXPECT_TRUE(b.advertUnlock);
    EXPECT_EQ(b.showcase.name, "shop/b");
    // Text in place of a list keeps the old list, {7}. In a real list only the bad element is
    // dropped, so [1, "two"] becomes {1} in the next check.
    EXPECT_EQ(catalog->phoneExclusions, std::vector<int>{7});
    EXPECT_EQ(catalog->otherPlatformExclusions, std::vector<int>{1});
    // Eight digits carry alpha in the last pair: 80 in hex is 128. Six digits give an opaque
    // colour, as id 4 shows, and the five digits of id 3 are refused, so that id has no entry.
    EXPECT_EQ(catalog->GetColor(2), Color(Color32(255, 0, 0, 128)));
    EXPECT_EQ(catalog->GetColor(3), Color::magenta());
    EXPECT_EQ(catalog->GetColor(4), Color::green());
    ASSERT_EQ(catalog->worlds.size(), 1u);
    // Levels are looked up by their index in a world, so dropping one bad name would shift every
    // level after it. The old list stays whole instead.
    EXPECT_EQ(catalog->worlds[0].name, "old") << "one bad level name keeps the whole world list";
    EXPECT_EQ(catalog->launcherDecorationPrefab.name, "t/deco");
    EXPECT_EQ(catalog->tileOverlayPrefab.name, "");
    EXPECT_EQ(catalog->ballPrefab.name, "") << "missing";

    // The index in a path counts entries in the text, not in the resulting list: characters[2] is
    // reported although only two characters remain. Unknown keys such as colour and extra are
    // reported too, and so is ballPrefab, which the text lacks.
    for (const char* path :
         {"tiles[1].value", "tiles[2].prefab", "tiles[3]", "characters[0].music", "characters[1].colour",
          "characters[2].id", "phoneExclusions", "otherPlatformExclusions[1]", "palette[1].color",
          "worlds[0].levels[1]", "previews", "tileOverlayPrefab", "ballPrefab", "extra"}) {
        EXPECT_TRUE(log_->Contains(LogType::Warning, path)) << path;
    }
}

TEST_F(ContentCatalogTest, AWorldsBadColourIsLeftOutAndTheWorldStays) {
    Ref<ContentCatalog> catalog = MakeCatalog([](ContentCatalog&) {});
    // In contrast to a bad level name, a bad palette does not reject the world list. World A loses
    // only its unreadable colour and keeps id 5; world B, whose palette is no list, gets an empty
    // one.
    EXPECT_FALSE(catalog->LoadFrom(R"({"worlds": [
        {"name": "A", "levels": ["a0"], "palette": [{"id": 2, "color": "red"}, {"id": 5, "color": "#102030"}]},
        {"name": "B", "levels": ["b0"], "palette": {"id": 2}}]})"));
    ASSERT_EQ(catalog->worlds.size(), 2u);
    ASSERT_EQ(catalog->worlds[0].palette.size(), 1u);
    EXPECT_EQ(catalog->worlds[0].palette[0].id, 5);
    EXPECT_TRUE(catalog->worlds[1].palette.empty());
    EXPECT_TRUE(log_->Contains(LogType::Warning, "worlds[0].palette[0].color"));
    EXPECT_TRUE(log_->Contains(LogType::Warning, "worlds[1].palette"));
}

// A level plays in its world's colours: the world's entries stand in for the catalogue's, the ids the
// world leaves out keep the catalogue's colour, and runs and challenges (-1) use the catalogue's alone.
TEST_F(ContentCatalogTest, AWorldPaletteStandsInForTheCataloguesColoursOfItsIds) {
    Ref<ContentCatalog> catalog = MakeCatalog([](ContentCatalog& c) {
        c.palette = {{2, Color::red()}, {5, Color::white()}};
        // Id 2 is in both palettes and twice in the world's, id 5 is only in the catalogue's and
        // id 9 only in the world's, so each order of lookup gives a different colour.
        c.worlds = {{"plain", {"a"}},
                    {"blue", {"b"}, {{2, Color::blue()}, {2, Color::black()}, {9, Color::green()}}}};
    });
    EXPECT_EQ(catalog->paletteWorld(), -1);
    catalog->UseWorldPalette(1);
    EXPECT_EQ(catalog->paletteWorld(), 1);
    EXPECT_EQ(catalog->GetColor(2), Color::blue()) << "the world's first entry of an id";
    EXPECT_EQ(catalog->GetColor(5), Color::white());
    EXPECT_EQ(catalog->GetColor(9), Color::green());
    // FindColor reports an id that neither palette holds as nullopt, where GetColor would give
    // magenta. Use it where the caller has to know that the colour is missing.
    EXPECT_EQ(catalog->FindColor(7), std::nullopt);

    // Data read again keeps the world in use, with its new colours.
    catalog->LoadFrom(R"({"worlds": [{"levels": ["a"]},
        {"levels": ["b"], "palette": [{"id": 2, "color": "#00FF00"}]}]})");
    // The world index survives the read, but the world's old colours do not: id 2 is now green,
    // and id 9, which only the old palette held, is magenta.
    EXPECT_EQ(catalog->GetColor(2), Color::green());
    EXPECT_EQ(catalog->GetColor(9), Color::magenta());

    // World 0 has no palette, -1 means no world, and 2 is past the end of the two worlds. Red also
    // shows that the read above, which had no palette member, left the catalogue's own colours
    // alone.
    for (int world : {0, -1, 2}) {
        catalog->UseWorldPalette(world);
        EXPECT_EQ(catalog->GetColor(2), Color::red()) << world;
    }
    // The loop ends with world 2, so an index out of range is stored as -1 and not kept as given.
    EXPECT_EQ(catalog->paletteWorld(), -1) << "a world the catalogue does not have";
    // World indices start at 0 but caption keys at 1, so world 0 reads world.caption.1.
    EXPECT_EQ(ContentCatalog::WorldCaptionKey(0), "world.caption.1");
}

TEST_F(ContentCatalogTest, TextThatIsNoObjectChangesNothing) {
    Ref<ContentCatalog> catalog =
        MakeCatalog([](ContentCatalog& c) { c.characters = {Character(2, "keep")}; });
    // The four texts are nothing at all, a list, an object cut off in the middle, and valid JSON
    // that is no object. Each must be refused before any member is touched.
    for (const char* text : {"", "[1, 2]", "{\"tiles\": [", "null"}) {
        EXPECT_FALSE(catalog->LoadFrom(text)) << text;
        EXPECT_EQ(catalog->GetCharacter(2).skinPath, "keep");
    }
    EXPECT_FALSE(catalog->LoadFromResources("catalog/no_such_file"));
    EXPECT_TRUE(log_->Contains(LogType::Warning, "no_such_file"));
}

TEST_F(ContentCatalogTest, LoadAfterAwakeRebuildsTheLookups) {
    Ref<ContentCatalog> catalog = MakeCatalog([](ContentCatalog& c) { c.palette = {{2, Color::red()}}; });
    ASSERT_TRUE(catalog->awoken());
    // The red entry was already in use after Awake. Id 2 turning magenta shows that the read
    // replaces the old lookup and does not add to it.
    catalog->LoadFrom(R"({"palette": [{"id": 9, "color": "#0000FF"}]})");
    EXPECT_EQ(catalog->GetColor(9), Color::blue());
    EXPECT_EQ(catalog->GetColor(2), Color::magenta());
}

// The shipped data: read without a warning, a tile for every cell code the board uses, every pickup kind,
// the palette ids the game reads, and world 0 with its nine levels.
TEST_F(ContentCatalogTest, ShippedCatalogueIsComplete) {
    // The data is read before Awake, so the warning count below covers both the reader's
    // complaints and those of the waking catalogue, such as repeated ids.
    Ref<ContentCatalog> catalog = MakeCatalog([](ContentCatalog& c) { EXPECT_TRUE(c.LoadFromResources()); });
    EXPECT_EQ(log_->Count(LogType::Warning), 0u);

    std::set<int> tileValues;
    for (const TileEntry& t : catalog->tiles) {
        tileValues.insert(t.value);
        EXPECT_FALSE(t.prefab.name.empty()) << "tile " << t.value;
    }
    const int boardCodes[] = {CellValue::Block,
                              CellValue::StartBlock,
                              CellValue::FinishBlock,
                              CellValue::Hazard,
                              5,
                              CellValue::Launcher,
                              CellValue::LauncherTarget,
                              CellValue::ToggleBack,
                              CellValue::ToggleAhead,
                              CellValue::Riser,
                              CellValue::Sinker,
                              CellValue::DoubleRiser,
                              CellValue::DoubleSinker,
                              CellValue::ActionTile,
                              15,
                              CellValue::CheckpointBlock,
                              CellValue::HoldBlock,
                              CellValue::Value18};
    // The values are compared with the entries themselves because GetTilePrefab would hide a gap:
    // a code without an entry gets the first tile's prefab.
    for (int code : boardCodes)
        EXPECT_TRUE(tileValues.count(code)) << "no tile for cell value " << code;

    std::set<int> kinds;
    for (const PickupEntry& p : catalog->pickups)
        kinds.insert(p.kind);
    // The sets must be equal, so a new pickup kind in the data fails here until it is added to
    // this list.
    EXPECT_EQ(kinds, (std::set<int>{0, 1, 2}));

    // No world palette is in use yet, so this checks the catalogue's own colours, the ones used
    // outside worlds. Magenta marks a missing id, so none of these ids can have magenta as its
    // real colour.
    for (int id : {2, 3, 4, 5, 7, 10, 12, 13, 14, 20, ContentCatalog::kBackgroundPalette})
        EXPECT_NE(catalog->GetColor(id), Color::magenta()) << "palette id " << id;

    ASSERT_GE(catalog->characters.size(), 3u);
    // The first entry is also what GetCharacter returns for an unknown id, so its place in the
    // list matters.
    EXPECT_EQ(catalog->characters[0].id, 0) << "the character every player owns comes first";
    for (const CharacterEntry& c : catalog->characters) {
        EXPECT_FALSE(c.character.skinPath.empty()) << c.id;
        EXPECT_FALSE(c.character.name.empty()) << c.id;
    }
    for (int platform : {8, 11, -100}) {
        PlatformInfo::SetForTests(platform);
        EXPECT_FALSE(catalog->GetPlatformCharacters().empty());
    }

    // Worlds of nine levels each, each with its colours for the tiles, the lit tiles, the higher bands, the
    // cell effects and the background; no two worlds share the tile, lit or background colour.
    const int worlds = static_cast<int>(catalog->worlds.size());
    ASSERT_GE(worlds, 4);
    // Maps a palette id to the packed colours that the worlds so far use for it.
    std::map<int, std::set<std::uint32_t>> seen;
    for (int w = 0; w < worlds; ++w) {
        SCOPED_TRACE("world " + std::to_string(w));
        ASSERT_EQ(catalog->LevelCount(w), 9);
        for (int l = 0; l < 9; ++l)
            EXPECT_EQ(catalog->LevelName(w, l), "w" + std::to_string(w) + "_l" + std::to_string(l));
        // Index 9 is one past the last of nine levels and must give nullopt.
        EXPECT_EQ(catalog->LevelName(w, 9), std::nullopt);
        std::set<int> own;
        for (const PaletteEntry& e : catalog->worlds[static_cast<std::size_t>(w)].palette)
            own.insert(e.id);
        // The world's own entries are checked, since GetColor would fill a gap with the
        // catalogue's colour and hide it.
        for (int id : {2, 3, 4, 5, 12, 13, 14, ContentCatalog::kBackgroundPalette})
            EXPECT_TRUE(own.count(id)) << "palette id " << id;
        catalog->UseWorldPalette(w);
        for (int id : {2, 5, ContentCatalog::kBackgroundPalette}) {
            const Color32 c(catalog->GetColor(id));
            // Packs the colour into one number so that a set can compare it: an opaque #102030
            // becomes 0x102030FF. Red is widened to 32 unsigned bits first because 255 << 24 does
            // not fit in an int.
            const std::uint32_t rgba = std::uint32_t{c.r} << 24 | std::uint32_t{c.g} << 16 | c.b << 8 | c.a;
            // insert gives false in `second` when an earlier world already put the same colour
            // under this id.
            EXPECT_TRUE(seen[id].insert(rgba).second) << "palette id " << id << " as in an earlier world";
        }
    }
    EXPECT_EQ(catalog->LevelName(-1, 0), std::nullopt);
    EXPECT_EQ(catalog->LevelCount(99), 0);
}

// Once level texts ship, every level the catalogue names must be one of them.
TEST_F(ContentCatalogTest, ShippedLevelNamesHaveTheirTexts) {
    const std::vector<std::string> shipped = Resources::ListFolder("levels");
    // An empty folder skips the test, which keeps it from failing before there is anything to
    // compare with.
    if (shipped.empty()) GTEST_SKIP() << "no level texts in assets/levels yet";
    Ref<ContentCatalog> catalog = MakeCatalog([](ContentCatalog& c) { c.LoadFromResources(); });
    const std::set<std::string> names(shipped.begin(), shipped.end());
    // The check goes one way only: each name in the catalogue needs a text, but a text that no
    // world names is allowed.
    for (const WorldEntry& world : catalog->worlds)
        for (const std::string& level : world.levels)
            EXPECT_TRUE(names.count(level)) << level;
}

}  // namespace
}  // namespace quorvel
