// BoardView: the build, the tile table, stacking, and the board-wide effects.
#include "core/board_view/board_view.h"

#include <cstdint>

#include "core/director/game_director.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/math/mathf.h"
#include "engine/random/random.h"
#include "engine/ui/canvas_group.h"
#include "fx/effects/mesh_rebuilder.h"
#include "model/board/score_tiers.h"
#include "model/catalog/content_catalog.h"
#include "model/log/game_log.h"

namespace quorvel {

namespace {

// CollectActiveTiles puts tiles with these values into activeTiles, next to the action tiles.
bool IsMover(int value) {
    return value == CellValue::Riser || value == CellValue::Sinker || value == CellValue::DoubleRiser ||
           value == CellValue::DoubleSinker;
}

// A missing tile and a tile without a cell both read as Empty. A caller that gets any other value
// back may therefore use the tile and its cell without further null checks.
int ValueOf(const Ref<TileView>& tile) {
    return tile && tile->cell ? tile->cell->value : CellValue::Empty;
}

// Without a catalog the colour is magenta, so missing content shows on the board and the caller
// needs no check of its own.
Color PaletteColor(const Ref<ContentCatalog>& catalog, int paletteId) {
    return catalog ? catalog->GetColor(paletteId) : Color::magenta();
}

// Parent, last or first among the siblings, at the parent's origin with unit scale.
void AttachTo(GameObject& child, Transform& parent, bool first) {
    Transform& t = child.transform();
    t.SetParent(&parent, false);
    // ShowGoal asks for the first place; launcher decorations and best markers go last.
    if (first)
        t.SetAsFirstSibling();
    else
        t.SetAsLastSibling();
    t.SetLocalPosition(Vector3::zero());
    t.SetLocalScale(Vector3::one());
}

}  // namespace

// Returns a copy read from the configuration at each call, so callers fetch it once before a loop.
BoardGeometry BoardView::Geometry() {
    Ref<GameConfig> config = GameConfig::Instance();
    return config ? config->boardGeometry : BoardGeometry();
}

// --- build ---------------------------------------------------------------------------------------

Coroutine BoardView::BuildBoard(std::shared_ptr<BoardGrid> grid) {
    // Returning before ClearTiles leaves the current board as it was, and BoardReady is not
    // raised.
    if (!grid) {
        GameLog::Error("board view: there is no board to build");
        co_return;
    }
    // Tiles of an earlier build would stay on screen with nothing left to reach them.
    ClearTiles();
    tiles = TileMap();
    boardGrid = grid;
    grid->Prepare();
    // Columns outside, rows inside: a 2 by 2 grid is entered as (0,0), (0,1), (1,0), (1,1). The
    // tile map keeps this order, and ListTiles and TileRowAt follow it. Empty cells add no entry.
    for (std::int32_t x = 0; x < grid->Width(); ++x)
        for (std::int32_t y = 0; y < grid->Height(); ++y)
            CreateTile(grid->GetCell(x, y));
    // Both passes look at neighbouring tiles (the one left of a launcher, those above and below in
    // a column), so they run after the last tile is created. BoardReady comes after them, so
    // listeners find the stacks already merged.
    CollectActiveTiles();
    RefreshAll();
    if (director) director->BoardReady.Raise();
    co_return;
}

// --- the tile table ------------------------------------------------------------------------------

Ref<TileView> BoardView::TryGetTile(GridPoint position) const {
    auto it = tiles.find(position);
    return it == tiles.end() ? Ref<TileView>() : it->second;
}

std::vector<Ref<TileView>> BoardView::ListTiles() const {
    // The list holds its own references, so a caller may create or remove tiles while walking
    // through it.
    std::vector<Ref<TileView>> list;
    list.reserve(tiles.size());
    for (const auto& entry : tiles)
        list.push_back(entry.second);
    return list;
}

int BoardView::TileRowAt(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= tiles.size()) {
        GameLog::Error("board view: no tile at index " + std::to_string(index) + " of " +
                       std::to_string(tiles.size()));
        return -1;
    }
    auto it = tiles.begin();
    std::advance(it, index);
    const Ref<TileView>& tile = it->second;
    // An entry whose tile or cell is gone also gives -1, but without the log line that marks a bad
    // index.
    return tile && tile->cell ? tile->cell->position.y : -1;
}

Ref<TileView> BoardView::CreateTile(const std::shared_ptr<BoardCell>& cell) {
    // An empty result is normal here: BuildBoard passes each cell of the grid, empty ones
    // included, and ignores what comes back.
    if (!cell || cell->value == CellValue::Empty) return {};
    Ref<ContentCatalog> catalog = ContentCatalog::Instance();
    Ref<Prefab> prefab = catalog ? catalog->GetTilePrefab(cell->value) : Ref<Prefab>();
    if (!prefab) return {};

    const GridPoint position = cell->position;
    // The old tile goes only after the checks above, so a cell that is empty or has no prefab
    // leaves the tile already at its position alone. If the instantiation below fails, the
    // position ends up without a tile.
    RemoveTile(position);

    // With a cell width of 10 and a row height of 5, column 3 and row 2 give (30, 10, 0) in the
    // view's space.
    const BoardGeometry geometry = Geometry();
    // 64-bit products: a far column must not overflow before it becomes a float.
    const Vector3 at(static_cast<float>(static_cast<std::int64_t>(position.x) * geometry.cellWidth),
                     static_cast<float>(static_cast<std::int64_t>(position.y) * geometry.rowHeight), 0.0f);
    // In the view's own space: a view placed off the origin (the editor's) carries its tiles along.
    Ref<GameObject> copy = Instantiate(prefab, transform().TransformPoint(at), transform().rotation(), &transform());
    if (!copy) return {};
    Ref<TileView> tile = copy->GetComponent<TileView>();
    if (!tile) {
        GameLog::Error("board view: tile prefab '" + prefab->name() + "' has no tile view");
        // The copy is already in the world but not in the map, so RemoveTile and ClearTiles could
        // not reach it later.
        Destroy(copy);
        return {};
    }
    tiles.insert_or_assign(position, tile);
    // Director and cell must be set before Setup, which reads the cell for row, value and pickup,
    // and the director to decide whether the pickup was already collected.
    tile->director = director;
    // The tile works on its own copy of the cell, so ShiftTiles can change its position without
    // touching the grid.
    tile->cell = cell->Clone();
    tile->Setup(tintByHeight, geometry.bandHeight);
    return tile;
}

void BoardView::RemoveTile(GridPoint position) {
    auto it = tiles.find(position);
    // A position without a tile is accepted silently, which lets CreateTile call this without
    // looking first.
    if (it == tiles.end()) return;
    if (it->second) Destroy(it->second->gameObjectRef());
    tiles.erase(position);
}

void BoardView::ClearTiles() {
    // The map is left unchanged while it is walked; the entries go together afterwards.
    for (const auto& entry : tiles)
        if (entry.second) Destroy(entry.second->gameObjectRef());
    tiles.clear();
}

void BoardView::ShiftTiles(int firstColumn, int firstRow, int lastRow, int deleteFlag) {
    if (deleteFlag != 0 && deleteFlag != 1) {
        GameLog::Warning("board view: shift with delete flag " + std::to_string(deleteFlag) +
                         " (0 or 1 expected) ignored");
        return;
    }
    // With firstColumn 3, flag 0 moves columns 3 and up one to the right, and flag 1 moves columns
    // 4 and up one to the left. The sum is 64-bit because firstColumn + 1 can pass the int limit.
    const std::int64_t fromColumn = static_cast<std::int64_t>(firstColumn) + deleteFlag;
    // The cells are gathered first because RemoveTile and CreateTile change the map that this loop
    // walks. The shared pointers keep each cell alive after its tile is destroyed.
    std::vector<std::shared_ptr<BoardCell>> moved;
    for (const auto& entry : tiles) {
        const Ref<TileView>& tile = entry.second;
        if (!tile || !tile->cell) continue;
        const GridPoint p = tile->cell->position;
        if (p.x >= fromColumn && p.y >= firstRow && p.y <= lastRow) moved.push_back(tile->cell);
    }
    const std::int32_t step = deleteFlag == 0 ? 1 : -1;
    // All old tiles are removed before a new one is created. In a single pass, a tile moved from
    // column 3 to 4 would be removed again when the cell that started in column 4 clears its old
    // place.
    for (const std::shared_ptr<BoardCell>& cell : moved) {
        RemoveTile(cell->position);
        cell->position = cell->position + GridPoint(step, 0);
    }
    // The moved tiles are new views entered at the end of the map, so ListTiles gives them after
    // the tiles that stayed. Stacks and activeTiles are not updated here; that is the work of
    // RefreshAll and CollectActiveTiles.
    for (const std::shared_ptr<BoardCell>& cell : moved)
        CreateTile(cell);
}

// --- after the build -----------------------------------------------------------------------------

void BoardView::CollectActiveTiles() {
    // Starting from an empty set drops references to tiles of an earlier build.
    activeTiles = TileSet();
    Ref<ContentCatalog> catalog = ContentCatalog::Instance();
    const int bandHeight = Geometry().bandHeight;
    for (const auto& entry : tiles) {
        const Ref<TileView>& tile = entry.second;
        if (!tile || !tile->cell) continue;
        // Each tile is first made neutral; the finish tiles get their band colour at the end of
        // the loop, so this has to come before it.
        tile->SetColor(PaletteColor(catalog, TileView::kNeutralPalette));
        tile->ClearSecondaryColor();
        const int value = tile->cell->value;
        const GridPoint p = tile->cell->position;
        if (IsMover(value) || value == CellValue::ActionTile) activeTiles.insert(tile);
        if (value == CellValue::Launcher) {
            Ref<TileView> behind = TryGetTile(p.x - 1, p.y);
            // The decoration belongs to the block left of the launcher, not to the launcher. The
            // comparison also proves that the neighbour exists before its transform is used.
            if (ValueOf(behind) == CellValue::Block) {
                Ref<Prefab> decoration =
                    catalog ? catalog->launcherDecorationPrefab.Resolve() : Ref<Prefab>();
                if (decoration) {
                    if (Ref<GameObject> copy = Instantiate(decoration))
                        AttachTo(*copy, behind->transform(), false);
                } else {
                    GameLog::Warning("board view: no launcher decoration prefab");
                }
            }
        }
        if (value == CellValue::FinishBlock)
            tile->SetColor(PaletteColor(catalog, ScoreTiers::PaletteTier(p.y, bandHeight)));
    }
}

void BoardView::RefreshAll() {
    // A built board is refreshed bottom up within a column. This matters where a tile without a
    // sizable sprite sits inside a stack: the tile beneath it first shows itself as a top of its
    // own, and the real top, refreshed later, hides it.
    for (const auto& entry : tiles)
        if (entry.second) RefreshStack(entry.first, entry.second);
}

void BoardView::RefreshStack(GridPoint position, const Ref<TileView>& tile) {
    if (!tile) return;
    // True is the starting value and stays for covered tiles and tiles without a sizable sprite.
    // When it is false, TileView's pulse changes the sprite's height as well as its position.
    tile->stackMove = true;
    if (!tile->sizableSprite) return;
    // A tile that stands alone skips this check and is the top of its own stack even with a tile
    // above it. The scan below keeps the same border from the other side by stopping at such a
    // tile.
    if (!tile->standsAlone) {
        Ref<TileView> above = TryGetTile(position.x, position.y + 1);
        if (above && above->sizableSprite) return;  // not the top of its stack
    }

    // Index 0 is the top and higher indices lie further down.
    std::vector<Ref<TileView>> stack{tile};
    // The map holds rows 0 and up only, so the scan ends at the first row without a tile.
    for (std::int64_t row = static_cast<std::int64_t>(position.y) - 1; row >= 0; --row) {
        Ref<TileView> below = TryGetTile(position.x, static_cast<std::int32_t>(row));
        if (!below || below->standsAlone) break;
        if (!below->sizableSprite) continue;  // passed over; the stack goes on beneath it
        stack.push_back(below);
    }

    const BoardGeometry geometry = Geometry();
    const int n = static_cast<int>(stack.size());
    const int value = ValueOf(tile);
    if (n == 1) {
        // An earlier refresh may have hidden this tile under a stack, so it is shown again and
        // gets the size of a single tile.
        tile->gameObject().SetActive(true);
        tile->merged = false;
        tile->SetSpriteSize(geometry.tileWidth, geometry.baseTileHeight);
        if (value == CellValue::Riser || value == CellValue::DoubleRiser) tile->stackMove = false;
        return;
    }
    // The top tile is drawn for the whole stack: with a base height of 10 and a step of 4, three
    // tiles give 10 + 4 * 2 = 18.
    tile->SetSpriteSize(geometry.tileWidth,
                        geometry.baseTileHeight + geometry.stackStep * static_cast<float>(n - 1));
    // Starts at 1 to spare the top. Inactive tiles are left out by DropTilesInArea, and the merged
    // flag makes PlaceBestMarker look further up.
    for (int i = 1; i < n; ++i) {
        stack[static_cast<std::size_t>(i)]->gameObject().SetActive(false);
        stack[static_cast<std::size_t>(i)]->merged = true;
    }
    tile->gameObject().SetActive(true);
    tile->merged = false;
    // A sinker that empties its stack moves the whole sprite; one with tiles left under it only
    // shortens it.
    tile->stackMove = (value == CellValue::Sinker && n == 2) || (value == CellValue::DoubleSinker && n == 3);
}

// --- reuse ---------------------------------------------------------------------------------------

void BoardView::ResetForReuse() {
    // Stopped first, so that a running Shake cannot write its held positions over the ones Respawn
    // restores.
    StopAllCoroutines();
    DestroyGoalEffect();
    ClearBestMarkers();
    if (boardGrid) boardGrid->ResetPickups();
    const int bandHeight = Geometry().bandHeight;
    for (const auto& entry : tiles) {
        if (!entry.second) continue;
        // TakeReferencesFrom does not copy the director, so tiles taken over still hold their
        // earlier one. It is replaced before Respawn, whose Setup reads it.
        entry.second->director = director;
        entry.second->Respawn(tintByHeight, bandHeight);
    }
    // Must follow the loop, because Respawn recolours each tile and would overwrite the finish
    // colours.
    TintFinishTiles(bandHeight);
}

void BoardView::TintFinishTiles(int bandHeight) {
    Ref<ContentCatalog> catalog = ContentCatalog::Instance();
    for (const auto& entry : tiles) {
        const Ref<TileView>& tile = entry.second;
        if (ValueOf(tile) != CellValue::FinishBlock) continue;
        tile->SetColor(PaletteColor(catalog, ScoreTiers::PaletteTier(tile->cell->position.y, bandHeight)));
    }
}

// Both views then refer to the same tiles, grid and effects, so destroying a tile through one
// affects the other. The containers themselves are copies: an entry added to one map does not
// appear in the other.
void BoardView::TakeReferencesFrom(const BoardView& other) {
    goalEffectPrefab = other.goalEffectPrefab;
    bestMarkerPrefab = other.bestMarkerPrefab;
    activeTiles = other.activeTiles;
    boardGrid = other.boardGrid;
    tintByHeight = other.tintByHeight;
    tiles = other.tiles;
    goalEffect = other.goalEffect;
    bestMarkers = other.bestMarkers;
}

// --- play effects --------------------------------------------------------------------------------

void BoardView::SlideToggleTile(GridPoint position, int columnOffset) {
    Ref<TileView> tile = TryGetTile(position);
    if (!tile) {
        GameLog::Warning("board view: no toggle tile at " + position.ToString());
        return;
    }
    // The offset counts from the tile's base position, not from where it stands now: with a cell
    // width of 10, an offset of 2 puts it 20 to the right, and 0 brings it home.
    tile->SlideTo(static_cast<float>(static_cast<std::int64_t>(columnOffset) * Geometry().cellWidth));
}

void BoardView::ShowPickupCollected(GridPoint position) {
    // A position without a tile is skipped without a log line, unlike in SlideToggleTile.
    if (Ref<TileView> tile = TryGetTile(position)) tile->CollectPickup();
}

void BoardView::ShowCheckpointReached(GridPoint position) {
    if (Ref<TileView> tile = TryGetTile(position)) tile->MarkCheckpointReached();
}

void BoardView::DropTilesInArea(int firstColumn, int lastColumn, int firstRow, int lastRow) {
    // 64-bit counters: bounds near the int limits must not wrap into an endless loop.
    for (std::int64_t x = firstColumn; x <= lastColumn; ++x) {
        for (std::int64_t y = firstRow; y <= lastRow; ++y) {
            Ref<TileView> tile = TryGetTile(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
            // Tiles hidden under a stack are inactive and skipped, since the top's sprite stands
            // for them. DropAway does not check this itself.
            if (tile && tile->gameObject().activeInHierarchy()) tile->DropAway(kDropDelay);
        }
    }
}

void BoardView::ShowGoal(GridPoint position) {
    if (!goalEffectPrefab) {
        GameLog::Warning("board view: no goal effect prefab");
        return;
    }
    // A second goal would leave the first one where nothing can remove it.
    DestroyGoalEffect();
    goalEffect = Instantiate(goalEffectPrefab);
    if (!goalEffect) return;
    // Without a tile at the position, the effect stays where it was instantiated and still fades
    // in.
    if (Ref<TileView> tile = TryGetTile(position)) AttachTo(*goalEffect, tile->transform(), true);
    StartCoroutine(GoalFadeRoutine(goalEffect));
}

// Takes the effect as a parameter because a second goal replaces the goalEffect field while an
// earlier fade may still be running.
Coroutine BoardView::GoalFadeRoutine(Ref<GameObject> effect) {
    Ref<CanvasGroup> group = effect ? effect->GetComponent<CanvasGroup>() : Ref<CanvasGroup>();
    if (!group) co_return;
    const float t0 = Time::time();
    group->SetAlpha(0.0f);
    while (Time::time() < t0 + GoalFadeTime) {
        // DestroyGoalEffect may remove the effect between two frames; this check then ends the
        // fade.
        if (!group) co_return;
        // With a fade time of 1.5 seconds, the alpha is 0.4 after 0.6 seconds.
        group->SetAlpha(Mathf::InverseLerp(t0, t0 + GoalFadeTime, Time::time()));
        co_yield nullptr;
    }
    // The last pass of the loop ends a little short of 1, so the full alpha is set here.
    if (group) group->SetAlpha(1.0f);
}

void BoardView::DestroyGoalEffect() {
    if (goalEffect) Destroy(goalEffect);
    goalEffect = Ref<GameObject>();
}

void BoardView::PlaceBestMarker(GridPoint position) {
    Ref<TileView> target;
    // The tile at the position may be merged into a stack and hidden, so the search climbs to the
    // visible top. From row 2 it tries rows 2 to 6; if rows 2 to 4 form a stack, the marker goes
    // on row 4. Rows without a tile are passed over.
    for (int i = 0; i < kBestMarkerReach && !target; ++i) {
        const std::int64_t row = static_cast<std::int64_t>(position.y) + i;
        if (row > INT32_MAX) break;
        Ref<TileView> tile = TryGetTile(position.x, static_cast<std::int32_t>(row));
        if (tile && !tile->merged) target = tile;
    }
    if (!target) return;
    if (!bestMarkerPrefab) {
        GameLog::Warning("board view: no best marker prefab");
        return;
    }
    Ref<GameObject> marker = Instantiate(bestMarkerPrefab);
    if (!marker) return;
    // Markers add up over several calls until ClearBestMarkers removes them.
    bestMarkers.push_back(marker);
    AttachTo(*marker, target->transform(), false);
}

void BoardView::ClearBestMarkers() {
    for (const Ref<GameObject>& marker : bestMarkers)
        if (marker) Destroy(marker);
    bestMarkers.clear();
}

Coroutine BoardView::Shake() {
    struct Held {
        Ref<TileView> tile;
        Vector3 position;
    };
    // The positions are held as found at the start, not taken from the tiles' base positions, so a
    // toggle that has slid returns to its slid place.
    std::vector<Held> held;
    held.reserve(tiles.size());
    for (const auto& entry : tiles)
        if (entry.second) held.push_back({entry.second, entry.second->transform().localPosition()});
    for (int step = 0; step < kShakeSteps; ++step) {
        for (const Held& h : held) {
            // A tile can be destroyed during the wait between two steps.
            if (!h.tile) continue;
            const int r = Random::Range(-1, 2);
            const int s = Random::Range(0, 3);
            Transform& t = h.tile->transform();
            // Each step adds to where the tile stands now, along its own up axis, so the offsets
            // pile up over the steps. Only the held positions bring the tiles back exactly.
            t.SetLocalPosition(t.localPosition() +
                               t.localRotation() * Vector3(0.0f, static_cast<float>(r * s), 0.0f));
        }
        // The wait also follows the last step, so its offset is seen before the tiles return. Four
        // steps of 0.08 seconds take about 0.32 seconds.
        co_yield WaitForSeconds(kShakeStepSeconds);
    }
    for (const Held& h : held)
        if (h.tile) h.tile->transform().SetLocalPosition(h.position);
}

}  // namespace quorvel
