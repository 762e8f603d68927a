// Shared by the board view tests: a scene with the configuration, a catalogue whose palette gives every
// id its own colour, one tile prefab for every value, the pickup, flag, goal and marker prefabs, and
// small boards made from rows of values.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "core/board_view/board_view.h"
#include "core/board_view/tile_view.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/object/game_object.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/prefab.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "fx/effects/animated_reveal.h"
#include "fx/effects/mesh_rebuilder.h"
#include "model/board/board_grid.h"
#include "model/catalog/content_catalog.h"
#include "model/config/game_config.h"
#include "save/facade/progress_facade.h"
#include "tests/support/engine_fixture.h"
#include "ui/framework/state_swap_visual.h"

namespace quorvel::testing {

// These short names let a test write a board as rows of values that look like the board itself; 0
// marks an empty cell.
inline constexpr int B = CellValue::Block;
inline constexpr int R = CellValue::Riser;
inline constexpr int S = CellValue::Sinker;
inline constexpr int DR = CellValue::DoubleRiser;
inline constexpr int DS = CellValue::DoubleSinker;
inline constexpr int A = CellValue::ActionTile;
inline constexpr int F = CellValue::FinishBlock;
inline constexpr int TB = CellValue::ToggleBack;
inline constexpr int CP = CellValue::CheckpointBlock;

// Base fixture for the board view tests. SetUp fills the catalogue and registers prefabs whose
// builder functions stand further down, so every tile a test inspects has the known parts that
// MainColor, SecondaryColor and the sprite checks reach into. Derived fixtures call this SetUp
// first and then add their own directors or saves.
class BoardTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Starts with no saved progress, whatever an earlier test installed. TilePickupTest puts
        // its own facade in place after this call.
        ProgressFacade::SetInstance(nullptr);
        GameObject::Create("Config")->AddComponent<GameConfig>();

        Ref<GameObject> content = GameObject::Create("Catalog");
        catalog_ = content->AddComponent<ContentCatalog>();
        // The catalogue's lists and overlay prefabs are filled in before Build() is called on it,
        // so keep new entries above that call.
        catalog_->tiles = {
            TileEntry{"block", CellValue::Block, PrefabSlot{"", Prefabs::Register("test.tile", BuildTile)}}};
        // Only kind 0 is listed, yet the pickup tests also use kind 1 and expect a visual for it.
        catalog_->pickups = {PickupEntry{0, PrefabSlot{"", Prefabs::Register("test.pickup", BuildPickup)}}};
        catalog_->tileOverlayPrefab.prefab = Prefabs::Register("test.flag", BuildFlag);
        catalog_->launcherDecorationPrefab.prefab = Prefabs::Register("test.decoration", BuildPlain);
        // These are the ids the tests expect to see: 2, 3, 4 and 14 for the height bands, from the
        // bottom up, and 5 for a neutral tile. Palette() turns each into a different red value,
        // for example 0.14 for id 14, so a wrong id shows up as a wrong colour.
        for (int id : {2, 3, 4, 5, 14})
            catalog_->palette.push_back(PaletteEntry{id, Palette(id)});
        catalog_->Build();
        goalPrefab_ = Prefabs::Register("test.goal", [] {
            Ref<GameObject> goal = GameObject::Create("Goal");
            goal->AddComponent<CanvasGroup>();
            return goal;
        });
        markerPrefab_ = Prefabs::Register("test.marker", BuildPlain);
        // The goal and marker prefabs must be registered before this line, because the lambda
        // copies the two references when it is created. It then needs nothing from the fixture.
        boardPrefab_ = Prefabs::Register("test.board", [goal = goalPrefab_, marker = markerPrefab_] {
            Ref<GameObject> board = GameObject::Create("Board");
            Ref<BoardView> view = board->AddComponent<BoardView>();
            view->goalEffectPrefab = goal;
            view->bestMarkerPrefab = marker;
            return board;
        });
    }

    // The instance is static and would outlive the scene, so it is cleared before the engine
    // fixture is torn down.
    void TearDown() override {
        ProgressFacade::SetInstance(nullptr);
        EngineTest::TearDown();
    }

    // Each palette id has a colour of its own.
    static Color Palette(int id) { return Color(static_cast<float>(id) / 100.0f, 0.5f, 0.25f, 1.0f); }

    // Rows from the top, as FromValues takes them.
    static std::shared_ptr<BoardGrid> Grid(const std::vector<std::vector<std::int32_t>>& rows) {
        auto grid = BoardGrid::FromValues(rows);
        // ASSERT_NE cannot be used in a function that returns a value. A null grid is therefore
        // recorded as a failure and still returned to the caller.
        EXPECT_NE(grid, nullptr);
        return grid;
    }

    // A built board view on its own, outside any set-up.
    Ref<BoardView> BuildView(const std::shared_ptr<BoardGrid>& grid) {
        Ref<BoardView> view = Instantiate(boardPrefab_)->GetComponent<BoardView>();
        // Callers inspect the tiles straight away without running a frame, so they rely on the
        // coroutine having built the board by the time StartCoroutine returns.
        view->StartCoroutine(view->BuildBoard(grid));
        return view;
    }

    // Reads the first sprite of the list; at() throws if a tile prefab has none. BuildTile adds
    // exactly one to each of the two lists.
    static Color MainColor(const TileView& tile) { return tile.colourSprites.at(0)->color(); }
    static Color SecondaryColor(const TileView& tile) { return tile.secondarySprites.at(0)->color(); }
    static Vector3 Local(const Ref<TileView>& tile) { return tile->transform().localPosition(); }

    // Runs whole frames until at least this much time has passed, so it can overshoot by part of a
    // frame. Tests that look at a movement halfway need to leave room for that. It ends only if
    // each frame advances the clock.
    static void RunFor(float seconds) {
        const float end = Time::time() + seconds;
        while (Time::time() < end)
            Engine::RunFrame();
    }

    static Ref<GameObject> BuildPlain() { return GameObject::Create("Plain"); }

    // The root carries the tile view, the main sprite and the resizable mesh. The tint, overlay
    // and action objects are children and so move with the tile. The action object is not hidden
    // here; whoever builds the board has to do that.
    static Ref<GameObject> BuildTile() {
        Ref<GameObject> root = GameObject::Create("Tile");
        Ref<TileView> tile = root->AddComponent<TileView>();
        tile->colourSprites.push_back(root->AddComponent<SpriteRenderer>());
        tile->sizableSprite = root->AddComponent<MeshRebuilder>();
        Ref<GameObject> tint = GameObject::Create("Tint");
        tint->transform().SetParent(&root->transform(), false);
        tile->secondarySprites.push_back(tint->AddComponent<SpriteRenderer>());
        Ref<GameObject> overlay = GameObject::Create("Overlay");
        overlay->transform().SetParent(&root->transform(), false);
        tile->overlayGraphic = overlay->AddComponent<Image>();
        Ref<GameObject> action = GameObject::Create("Action");
        action->transform().SetParent(&root->transform(), false);
        tile->actionObject = action;
        return root;
    }

    // Both looks are children of the root, with the collected one hidden, so a new pickup starts
    // in its normal state.
    static Ref<GameObject> BuildPickup() {
        Ref<GameObject> root = GameObject::Create("Pickup");
        Ref<StateSwapVisual> visual = root->AddComponent<StateSwapVisual>();
        visual->normalLook = GameObject::Create("Normal");
        visual->normalLook->transform().SetParent(&root->transform(), false);
        visual->alternateLook = GameObject::Create("Collected");
        visual->alternateLook->transform().SetParent(&root->transform(), false);
        visual->alternateLook->SetActive(false);
        return root;
    }

    static Ref<GameObject> BuildFlag() {
        Ref<GameObject> root = GameObject::Create("Flag");
        Ref<AnimatedReveal> reveal = root->AddComponent<AnimatedReveal>();
        reveal->target = GameObject::Create("Banner");
        reveal->target->transform().SetParent(&root->transform(), false);
        // The banner begins hidden, so a test that finds it active knows the reveal was triggered.
        reveal->target->SetActive(false);
        return root;
    }

    Ref<ContentCatalog> catalog_;
    Ref<Prefab> goalPrefab_, markerPrefab_, boardPrefab_;
};

}  // namespace quorvel::testing
