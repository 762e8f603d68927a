// The level editor's scene, opened from its scene file through the scene loader and driven by keys:
// the palette, the count and the column paints, paint and erase by key, column shifts, pickups, the
// wheel, the editing lock, saving and loading levels, links, test play and the way back.
#include "scenes/editor/editor_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/board_view/board_setup.h"
#include "core/board_view/board_view.h"
#include "core/director/game_director.h"
#include "engine/input/input.h"
#include "engine/io/application.h"
#include "engine/io/files.h"
#include "engine/io/player_prefs.h"
#include "engine/io/url_opener.h"
#include "engine/scene/scene_manager.h"
#include "model/catalog/content_catalog.h"
#include "model/store/file_store.h"
#include "scenes/play/play_scene.h"
#include "tests/support/engine_fixture.h"
#include "tools/editor/level_editor.h"
#include "tools/editor/level_name.h"
#include "tools/editor/test_play_return.h"
#include "ui/framework/scene_loader.h"

namespace quorvel {
namespace {

struct Tile {
    int x = 0;
    int y = 0;
    int value = 0;
    friend bool operator==(const Tile&, const Tile&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Tile& t) {
        return out << "(" << t.x << ", " << t.y << ")=" << t.value;
    }
};

std::vector<Tile> TilesOf(const BoardView& view) {
    std::vector<Tile> tiles;
    for (const Ref<TileView>& tile : view.ListTiles())
        tiles.push_back({tile->cell->position.x, tile->cell->position.y, tile->cell->value});
    std::sort(tiles.begin(), tiles.end(), [](const Tile& a, const Tile& b) {
        return a.x != b.x ? a.x < b.x : a.y < b.y;
    });
    return tiles;
}

class EditorSceneTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        PlayScene::Register();
        EditorScene::Register();
    }

    // Opens scene 5 as the menu's developer field or the play scene opens it.
    void Open(const std::string& name = "", bool autoload = false, bool columnMode = true) {
        PlayerPrefs::SetInt(LevelEditor::kColumnModeKey, columnMode ? 1 : 0);
        auto args = std::make_shared<ScreenArgs>();
        args->Set<std::string>(ArgKeys::kLevelName, name);
        args->Set(ArgKeys::kEditMode, autoload);
        SceneLoader::LoadScene(EditorScene::kBuildIndex, false, args, false);
        Engine::RunFrames(4);
        editor_ = LevelEditor::Instance();
        if (!editor_)
            for (const LogCapture::Entry& e : log_->entries())
                ADD_FAILURE() << e.text;
        ASSERT_TRUE(static_cast<bool>(editor_));
        handle_ = TileDragHandle::Current();
        ASSERT_TRUE(static_cast<bool>(handle_));
    }

    static void Key(KeyCode key) {
        InputDriver::TapKey(key);
        Engine::RunFrames(2);
    }
    static void Keys(std::initializer_list<KeyCode> keys) {
        for (KeyCode k : keys)
            Key(k);
    }
    static void Wheel(float amount) {
        InputDriver::Scroll(amount);
        Engine::RunFrames(1);
    }

    BoardView& Board() { return *handle_->boardView; }
    GridPoint Cursor() const { return handle_->CurrentCell(); }
    void MoveTo(int x, int y) { handle_->MoveTo(GridPoint(x, y)); }
    void Place(std::initializer_list<Tile> tiles) {
        for (const Tile& t : tiles)
            Board().CreateTile(std::make_shared<BoardCell>(t.x, t.y, t.value, false));
        Board().RefreshAll();
    }
    std::string Text(const Ref<LocalizedText>& text) const { return text->target()->text(); }
    std::filesystem::path SavedFile(const std::string& name) const {
        return std::filesystem::path(Application::persistentDataPath()) / FileStore::kSubfolder0Name /
               (name + FileStore::kExtension);
    }

    Ref<LevelEditor> editor_;
    Ref<TileDragHandle> handle_;
};

TEST_F(EditorSceneTest, TheSceneFileBuildsThePaletteFromTheCatalogueAndShowsTheCursor) {
    Open();
    Ref<ContentCatalog> catalog = ContentCatalog::Instance();
    ASSERT_TRUE(static_cast<bool>(catalog));
    std::size_t usable = 0;
    for (const TileEntry& entry : catalog->tiles)
        usable += entry.value != 0 && entry.prefab.Resolve() ? 1 : 0;
    ASSERT_EQ(editor_->tools.size(), usable);
    ASSERT_GT(usable, 5u);
    // Only the current tool's preview shows, and its value is the cursor's.
    int shown = 0;
    for (const EditorTool& tool : editor_->tools)
        shown += tool.preview->activeSelf() ? 1 : 0;
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(handle_->cursorCell->value, editor_->tools[0].value);
    EXPECT_EQ(editor_->toolNameText->text(), editor_->tools[0].name);
    EXPECT_EQ(Cursor(), GridPoint(0, 1));
    EXPECT_EQ(Text(editor_->positionText), "Column 0, row 1");
    EXPECT_EQ(editor_->pageRow, 1);
    EXPECT_TRUE(editor_->columnMode);
    EXPECT_FALSE(editor_->linkPanel->activeSelf());
    EXPECT_FALSE(editor_->confirmPanel->activeSelf());
}

TEST_F(EditorSceneTest, KeysPaintEraseAndShiftByModeToolAndCount) {
    using K = KeyCode;
    struct Case {
        const char* what;
        bool columnMode;
        std::vector<Tile> before;
        std::vector<KeyCode> keys;
        std::vector<Tile> after;
        GridPoint cursor;
        std::optional<KeyCode> held = std::nullopt;  // down through all the keys
    };
    const std::vector<Case> cases = {
        // Hazard tool with count 3: two blocks topped by the hazard.
        {"column hazard 3", true, {}, {K::Alpha2, K::KeypadMultiply, K::KeypadMultiply, K::C},
         {{0, 1, 1}, {0, 2, 1}, {0, 3, 4}}, {0, 1}},
        // Down walks the count up; the block tool with count 4 replaces the stack and row -1.
        {"column block 4", true, {{0, -1, 1}, {0, 1, 6}, {0, 2, 6}, {0, 3, 6}, {0, 4, 6}, {0, 5, 6}},
         {K::Alpha1, K::DownArrow, K::DownArrow, K::DownArrow, K::C},
         {{0, 1, 1}, {0, 2, 1}, {0, 3, 1}, {0, 4, 1}}, {0, 1}},
        // d erases the stack from the cursor up and the tile under the board.
        {"column erase", true, {{0, -1, 1}, {0, 0, 1}, {0, 1, 1}, {0, 2, 1}}, {K::D}, {{0, 0, 1}}, {0, 1}},
        // Page mode: Up moves, c paints one cell; shift paints the column down to the page's bottom.
        {"page paint", false, {}, {K::UpArrow, K::UpArrow, K::C}, {{0, 3, 1}}, {0, 3}},
        {"page move paint", false, {}, {K::RightArrow, K::RightArrow, K::C, K::LeftArrow}, {{2, 1, 1}}, {1, 1}},
        // Control held with Right paints, then moves on; d held erases, then moves on.
        {"control right", false, {}, {K::RightArrow, K::RightArrow}, {{0, 1, 1}, {1, 1, 1}}, {2, 1}, K::LeftControl},
        {"d right", false, {{0, 1, 1}, {1, 1, 1}, {2, 1, 1}}, {K::RightArrow, K::RightArrow}, {{2, 1, 1}}, {2, 1}, K::D},
        // c and Right in the same frame paint once and do not move.
        {"c and right together", false, {}, {}, {{0, 1, 1}}, {0, 1}},
        // Insert opens column 0 inside the band of rows 0 to 7; Delete closes it again.
        {"insert", true, {{0, 1, 1}, {0, 9, 1}, {1, 1, 6}}, {K::Insert}, {{0, 9, 1}, {1, 1, 1}, {2, 1, 6}}, {0, 1}},
        {"insert delete", true, {{0, 1, 1}, {0, 9, 1}, {1, 1, 6}}, {K::Insert, K::Delete},
         {{0, 1, 1}, {0, 9, 1}, {1, 1, 6}}, {0, 1}},
        // Page Down jumps to row 17, Page Up back from there to row 1 (17 -> 1).
        {"pages", false, {}, {K::PageDown, K::C}, {{0, 17, 1}}, {0, 17}},
        {"pages back", false, {}, {K::PageDown, K::PageUp, K::C}, {{0, 1, 1}}, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open("", false, c.columnMode);
        for (const Tile& t : c.before)
            Board().CreateTile(std::make_shared<BoardCell>(t.x, t.y, t.value, false));
        Board().RefreshAll();
        if (c.keys.empty()) {
            InputDriver::TapKey(K::C);
            InputDriver::TapKey(K::RightArrow);
            Engine::RunFrames(2);
        }
        if (c.held) {
            InputDriver::PressKey(*c.held);
            Engine::RunFrame();
        }
        for (KeyCode k : c.keys)
            Key(k);
        if (c.held) {
            InputDriver::ReleaseKey(*c.held);
            Engine::RunFrame();
        }
        EXPECT_EQ(TilesOf(Board()), c.after);
        EXPECT_EQ(Cursor(), c.cursor);
    }
}

TEST_F(EditorSceneTest, TheCountWalksToolsAtItsEndsAndTheWheelCyclesOrZoomsByMode) {
    Open();
    // Column mode: Down past 4 moves to the next tool with its first count, Up back to 4.
    Key(KeyCode::Alpha1);
    const int block = editor_->currentTool;
    for (int i = 0; i < 3; ++i)
        Key(KeyCode::DownArrow);
    EXPECT_EQ(editor_->count, 4);
    EXPECT_EQ(Text(editor_->countText), "Height 4");
    Key(KeyCode::DownArrow);
    EXPECT_EQ(editor_->currentTool, block + 1);
    Key(KeyCode::UpArrow);
    EXPECT_EQ(editor_->currentTool, block);
    EXPECT_EQ(editor_->count, 4);

    // Column mode: the wheel zooms in 100s, never to 0 or below.
    Camera& camera = *handle_->camera;
    camera.SetOrthographicSize(150.0f);
    Wheel(1.0f);
    EXPECT_FLOAT_EQ(camera.orthographicSize(), 50.0f);
    Wheel(1.0f);
    EXPECT_FLOAT_EQ(camera.orthographicSize(), 50.0f);
    Wheel(-1.0f);
    EXPECT_FLOAT_EQ(camera.orthographicSize(), 150.0f);

    // Page mode: the wheel cycles the tools, wrapping at both ends; the count follows.
    Open("", false, false);
    const int last = static_cast<int>(editor_->tools.size()) - 1;
    Wheel(-1.0f);
    EXPECT_EQ(editor_->currentTool, last);
    EXPECT_EQ(editor_->count, 4);
    Wheel(1.0f);
    EXPECT_EQ(editor_->currentTool, 0);
    EXPECT_EQ(editor_->count, editor_->tools[0].value == CellValue::Hazard ? 0 : 1);
    EXPECT_EQ(editor_->toolNameText->text(), editor_->tools[0].name);
}

TEST_F(EditorSceneTest, PickupKeysToggleTheTopOfTheStackAndAMoveCancelsAnArmedEdit) {
    Open();
    Place({{0, 1, 1}, {0, 2, 1}, {0, 3, 1}});
    Key(KeyCode::P);
    Ref<TileView> top = Board().TryGetTile(GridPoint(0, 3));
    ASSERT_TRUE(top && top->cell->pickup);
    EXPECT_EQ(top->cell->pickup->kind, 0);
    EXPECT_FALSE(Board().TryGetTile(GridPoint(0, 1))->cell->pickup);
    EXPECT_EQ(Text(editor_->lowerBandText), "Bottom: 1");
    Key(KeyCode::Space);
    EXPECT_FALSE(Board().TryGetTile(GridPoint(0, 3))->cell->pickup);
    Key(KeyCode::O);
    EXPECT_EQ(Board().TryGetTile(GridPoint(0, 3))->cell->pickup->kind, 1);

    Ref<BoardEditOperations> ops = editor_->editOperations;
    ops->ArmPickupEdit();
    ASSERT_TRUE(ops->pendingAction.has_value());
    Key(KeyCode::RightArrow);
    EXPECT_FALSE(ops->pendingAction.has_value());

    // Without a tile the toggle shows its notice on the message line, which clears after 4 s.
    Key(KeyCode::P);
    EXPECT_EQ(Text(editor_->messageText), "No tile here to put a pickup on");
    Engine::RunSeconds(4.2);
    EXPECT_EQ(Text(editor_->messageText), "");
}

TEST_F(EditorSceneTest, WhileEditingIsLockedKeysDoNothing) {
    Open();
    editor_->LockEditing();
    EXPECT_FALSE(PinchZoomCamera::Instance()->panningEnabled);
    Keys({KeyCode::C, KeyCode::RightArrow});
    EXPECT_TRUE(Board().ListTiles().empty());
    EXPECT_EQ(Cursor(), GridPoint(0, 1));
    editor_->UnlockEditing();
    Key(KeyCode::C);
    EXPECT_EQ(Board().ListTiles().size(), 1u);
}

TEST_F(EditorSceneTest, SaveWritesTheNormalisedNameAndLoadRebuildsTilesPickupsAndLinks) {
    Open();
    Place({{0, 1, 2}, {1, 1, 1}, {1, 2, 1}, {2, 1, 16}, {3, 1, 3}});
    MoveTo(1, 1);
    Key(KeyCode::P);
    MoveTo(2, 1);
    ASSERT_TRUE(editor_->linkPanel->activeSelf());
    EXPECT_EQ(editor_->linkInput->text(), "-1");
    editor_->LockEditing();
    editor_->linkInput->SetText("2");
    editor_->SubmitLink();
    editor_->UnlockEditing();

    editor_->levelNameField->SetText("  MyLevel ");
    ASSERT_TRUE(editor_->Save());
    EXPECT_EQ(editor_->levelNameField->text(), "mylevel");
    EXPECT_TRUE(std::filesystem::exists(SavedFile("mylevel")));
    EXPECT_EQ(Text(editor_->messageText), "Saved: mylevel");

    const std::vector<Tile> saved = TilesOf(Board());
    editor_->ClearBoard();
    handle_->linkTable.clear();
    ASSERT_TRUE(Board().ListTiles().empty());
    editor_->levelNameField->SetText("MYLEVEL");
    editor_->Load();
    EXPECT_EQ(TilesOf(Board()), saved);
    Ref<TileView> picked = Board().TryGetTile(GridPoint(1, 2));
    ASSERT_TRUE(picked && picked->cell->pickup);
    EXPECT_EQ(picked->cell->pickup->kind, 0);
    ASSERT_TRUE(handle_->linkTable.contains(GridPoint(2, 1)));
    EXPECT_EQ(handle_->linkTable.find(GridPoint(2, 1))->second, 2);

    // Names outside the set are refused: nothing is written and the board stays.
    for (const char* bad : {"", "../up", "a/b", "a\\b", "two words", "dot.ted", "ünï"}) {
        SCOPED_TRACE(bad);
        editor_->levelNameField->SetText(bad);
        EXPECT_FALSE(editor_->Save());
        EXPECT_EQ(Text(editor_->messageText), "Use letters, digits, _ and - only");
        editor_->Load();
        EXPECT_EQ(TilesOf(Board()), saved);
    }
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(Application::persistentDataPath()) / "up.txt"));
}

TEST_F(EditorSceneTest, OnlyLinksToRealTargetsAreStored) {
    Open();
    Place({{0, 1, 16}});
    struct Case {
        const char* typed;
        bool locked;
        int stored;  // -1: no entry
    };
    // The configuration lists four link targets.
    const Case cases[] = {{"3", true, 3}, {"0", true, 0}, {"4", true, -1}, {"-1", true, -1},
                          {"abc", true, -1}, {"", true, -1}, {"2", false, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        handle_->linkTable.clear();
        editor_->SetEditingEnabled(!c.locked);
        editor_->linkInput->SetText(c.typed);
        editor_->SubmitLink();
        const auto it = handle_->linkTable.find(GridPoint(0, 1));
        EXPECT_EQ(it == handle_->linkTable.end() ? -1 : it->second, c.stored);
    }
    // A later valid link replaces the entry; a bad one leaves it.
    editor_->SetEditingEnabled(false);
    editor_->linkInput->SetText("1");
    editor_->SubmitLink();
    editor_->linkInput->SetText("9");
    editor_->SubmitLink();
    EXPECT_EQ(handle_->linkTable.find(GridPoint(0, 1))->second, 1);
}

TEST_F(EditorSceneTest, TheExternalLinkCarriesThePercentEncodedName) {
    EXPECT_EQ(LevelName::PercentEncode("a b/ü?&"), "a%20b%2F%C3%BC%3F%26");
    EXPECT_EQ(LevelName::PercentEncode("level_1-a.b~"), "level_1-a.b~");
    Open();
    UrlOpeners::ClearOpened();
    editor_->levelNameField->SetText("Link_Test");
    editor_->OpenLink();
    ASSERT_EQ(UrlOpeners::opened().size(), 1u);
    EXPECT_EQ(UrlOpeners::opened()[0], std::string(LevelEditor::kLinkPrefix) + "link_test" +
                                           LevelEditor::kLinkSeparator);
}

TEST_F(EditorSceneTest, TestPlayPlaysTheSavedLevelAndComesBackToTheEditorWithIt) {
    Open();
    // A short level: start, a run of blocks, the finish.
    Place({{0, 1, 2}, {1, 1, 1}, {2, 1, 1}, {3, 1, 1}, {4, 1, 3}});
    const std::vector<Tile> made = TilesOf(Board());
    editor_->levelNameField->SetText("Trial");
    editor_->AskConfirm(LevelEditor::kConfirmTestPlay);
    EXPECT_TRUE(editor_->confirmPanel->activeSelf());
    editor_->Confirm();
    ASSERT_TRUE(Engine::RunUntil([] { return SceneManager::GetActiveScene().buildIndex == 3; }, 120));
    Engine::RunFrames(10);
    Ref<GameDirector> director = GameDirector::Instance();
    ASSERT_TRUE(static_cast<bool>(director));
    ASSERT_TRUE(director->IsLevelMode());
    // The play's board is the editor's level from the data folder.
    std::shared_ptr<const BoardGrid> played = director->boardSetup->Grid();
    ASSERT_TRUE(played);
    for (const Tile& t : made)
        EXPECT_EQ(played->GetCell(t.x, t.y)->value, t.value) << t;

    // Back ends the test play: the editor opens with the name and loads the level by itself.
    InputDriver::Tap(Buttons::kBack);
    ASSERT_TRUE(Engine::RunUntil([] { return SceneManager::GetActiveScene().buildIndex == 5; }, 120));
    Engine::RunFrames(6);
    editor_ = LevelEditor::Instance();
    handle_ = TileDragHandle::Current();
    ASSERT_TRUE(editor_ && handle_);
    EXPECT_EQ(editor_->levelNameField->text(), "trial");
    EXPECT_EQ(TilesOf(Board()), made);
    EXPECT_FALSE(static_cast<bool>(FindObjectOfType<TestPlayReturn>()));
}

TEST_F(EditorSceneTest, AFailedSaveStartsNoTestPlay) {
    Open();
    Place({{0, 1, 2}});
    editor_->levelNameField->SetText("no/way");
    editor_->TestPlay();
    Engine::RunFrames(10);
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, EditorScene::kBuildIndex);
    EXPECT_FALSE(static_cast<bool>(FindObjectOfType<TestPlayReturn>()));
}

}  // namespace
}  // namespace quorvel
