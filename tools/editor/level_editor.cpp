// LevelEditor: the palette, the key map, the level files, test play and the link entry.
#include "tools/editor/level_editor.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "engine/input/input.h"
#include "engine/io/application.h"
#include "engine/io/player_prefs.h"
#include "engine/object/transform.h"
#include "engine/render/camera.h"
#include "engine/scene/prefab_types.h"
#include "model/catalog/content_catalog.h"
#include "model/config/game_config.h"
#include "model/log/game_log.h"
#include "model/modes/play_modes.h"
#include "model/store/file_store.h"
#include "tools/editor/editor_canvas.h"
#include "tools/editor/level_name.h"
#include "ui/framework/state_swap_visual.h"
#include "tools/editor/test_play_return.h"
#include "tools/editor/scene_instance.h"
#include "ui/framework/scene_loader.h"

namespace quorvel {

namespace {

constexpr int kPlayScene = 3;
constexpr int kLoaderScene = 4;
// The cell value for which RefreshLinkPanel opens the link panel.
constexpr int kCheckpointValue = 16;

// The page rows Page Down and Page Up walk through.
int NextPageRow(int row, bool down) {
    // Down walks 1, 17, 9 and back to 1; up walks 1, 9, 17 and back to 1. Another row comes back
    // unchanged, which HandleKeys takes as the sign to send the cursor to (1, 1).
    switch (row) {
        case 1:
            return down ? 17 : 9;
        case 9:
            return down ? 1 : 17;
        case 17:
            return down ? 9 : 1;
        default:
            return row;
    }
}

}  // namespace

Ref<LevelEditor> LevelEditor::Instance() {
    return SceneInstance<LevelEditor>::Get();
}

// --- lifecycle -----------------------------------------------------------------------------------

void LevelEditor::Awake() {
    SceneInstance<LevelEditor>::Set(this);
    tools.clear();
    // Column mode is the default: only a stored 0 selects page mode.
    columnMode = PlayerPrefs::GetInt(kColumnModeKey, 1) != 0;
    codec = LevelCodec();
    if (linkPanel) linkPanel->SetActive(false);
    OnMessage<ScreenArgsRef>(SceneLoader::kReceiverName, [this](const ScreenArgsRef& args) {
        if (args) OnSceneArguments(*args);
    });
}

void LevelEditor::Start() {
    Ref<TileDragHandle> h = Handle();
    // A marker already set on the handle wins; the editor's own only fills the gap.
    if (h && !h->releaseLimitMarker && releaseLimitMarker) h->releaseLimitMarker = releaseLimitMarker;
    if (h) h->Notice.Add(this, &LevelEditor::ShowNotice);
    if (Ref<BoardEditOperations> ops = EditOperations()) ops->Notice.Add(this, &LevelEditor::ShowNotice);
    SetUpTools();
    pageRow = 1;
    WriteCountText();
    RefreshPickupCounts();
    // No move has been raised yet, so the first position text and link panel state are set by a
    // direct call.
    if (h) OnCursorMoved(h->CurrentCell());
}

void LevelEditor::Update() {
    Ref<TileDragHandle> h = Handle();
    // With editing locked no key reaches the board, so text can be typed into a field without
    // painting or erasing.
    if (!h || !h->editingEnabled) return;
    HandleKeys();
    // Counted after HandleKeys so that this frame's edits are included, and only on a key press
    // because the count walks every tile.
    if (Input::anyKeyDown()) RefreshPickupCounts();
}

// --- messages ------------------------------------------------------------------------------------

void LevelEditor::ShowMessage(std::string_view key, std::vector<std::string> arguments) {
    if (messageText) {
        messageText->SetArguments(std::move(arguments));
        messageText->SetKey(std::string(key));
    }
    // Each message has its own timer: an earlier one may clear a later message.
    StartCoroutine(ClearMessageAfter(kMessageSeconds));
}

Coroutine LevelEditor::ClearMessageAfter(float seconds) {
    co_yield WaitForSeconds(seconds);
    // The text object is tested again because it may have gone during the wait.
    if (!messageText) co_return;
    messageText->SetKey("");
    if (Ref<TextLabel> label = messageText->target()) label->SetText("");
}

// --- the palette ---------------------------------------------------------------------------------

void LevelEditor::SetUpTools() {
    Ref<ContentCatalog> catalog = ContentCatalog::Instance();
    if (!catalog) {
        GameLog::Error("LevelEditor: no content catalogue; the palette is empty");
        return;
    }
    Transform* parent = previewParent ? &previewParent->transform() : nullptr;
    const Vector3 place = previewTemplate ? previewTemplate->transform().localPosition() : Vector3::zero();
    for (const TileEntry& entry : catalog->tiles) {
        Ref<Prefab> prefab = entry.prefab.Resolve();
        // Entries of value 0 or without a prefab get no tool, so an index into tools is not an
        // index into the catalogue.
        if (entry.value == 0 || !prefab) continue;
        Ref<GameObject> preview = Instantiate(prefab, parent, false);
        if (!preview) continue;
        preview->transform().SetLocalPosition(place);
        // The layer is set on the preview and its direct children only; objects nested deeper keep
        // their own.
        preview->SetLayer(kPreviewLayer);
        for (int i = 0; i < preview->transform().childCount(); ++i)
            preview->transform().GetChild(i)->gameObject().SetLayer(kPreviewLayer);
        preview->transform().SetLocalScale(Vector3(0.8f, 0.8f, 1.0f));
        // Every preview starts hidden; ActivateTool below shows the one in use.
        preview->SetActive(false);
        tools.push_back({preview, entry.name, entry.value});
    }
    if (tools.empty()) {
        GameLog::Error("LevelEditor: the catalogue has no tile to paint with");
        return;
    }
    // A start index beyond the palette is pulled to its nearest end: with 5 tools, 9 becomes 4 and
    // -2 becomes 0.
    currentTool = std::clamp(currentTool, 0, static_cast<int>(tools.size()) - 1);
    ActivateTool(currentTool);
    if (Ref<TileDragHandle> h = Handle()) h->Moved.Add(this, &LevelEditor::OnCursorMoved);
}

// The pointer goes into the tools vector, so it must not be kept across a change to that vector.
// Null stands for an index outside the palette.
const EditorTool* LevelEditor::CurrentTool() const {
    if (currentTool < 0 || currentTool >= static_cast<int>(tools.size())) return nullptr;
    return &tools[static_cast<std::size_t>(currentTool)];
}

void LevelEditor::ActivateTool(int index) {
    // The old preview must be hidden before currentTool changes, because CurrentTool looks the
    // tool up by that index.
    if (const EditorTool* old = CurrentTool(); old && old->preview) old->preview->SetActive(false);
    currentTool = index;
    const EditorTool* tool = CurrentTool();
    if (!tool) return;
    if (tool->preview) tool->preview->SetActive(true);
    if (toolNameText) toolNameText->SetText(tool->name);
    // The cursor cell's value is what BoardPainter paints, so this is the step that really
    // switches the tool. The count is left to the callers.
    if (Ref<TileDragHandle> h = Handle()) h->cursorCell->value = tool->value;
}

void LevelEditor::CycleTool(bool forward) {
    if (tools.empty()) return;
    const int n = static_cast<int>(tools.size());
    // Wraps at both ends: with 5 tools, forward from 4 gives 0 and backward from 0 gives 4.
    const int next = forward ? (currentTool + 1 < n ? currentTool + 1 : 0)
                             : (currentTool - 1 >= 0 ? currentTool - 1 : n - 1);
    ActivateTool(next);
    // Going forward, the new tool starts at its lowest count, 0 for the hazard and 1 for the
    // others; going backward it starts at 4. StepCount can so run through counts and tools as one
    // continuous sequence.
    count = forward ? (tools[static_cast<std::size_t>(next)].value != CellValue::Hazard ? 1 : 0) : 4;
    WriteCountText();
}

// The first tool with the value wins. A value that the palette lacks changes nothing, and the
// count is kept in either case.
void LevelEditor::SelectToolByValue(int value) {
    for (std::size_t i = 0; i < tools.size(); ++i) {
        if (tools[i].value != value) continue;
        ActivateTool(static_cast<int>(i));
        return;
    }
}

// Down raises the count and up lowers it, moving on to the neighbouring tool at either end. A
// block at count 3 goes down to 4, and the next down takes the following tool; a block at count 1
// goes up to the previous tool at count 4.
void LevelEditor::StepCount(bool down) {
    Ref<TileDragHandle> h = Handle();
    if (!h) return;
    const int value = h->cursorCell->value;
    // The count has no effect on the height these tools paint, so each step goes straight to
    // another tool.
    if (!BoardPainter::IsCountedValue(value)) {
        CycleTool(down);
        return;
    }
    // The hazard has one step more than the rest: at count 0 BoardPainter puts it one row below
    // the cursor.
    const int min = value == CellValue::Hazard ? 0 : 1;
    if (down) {
        if (count > 3) {
            CycleTool(true);
        } else {
            ++count;
            WriteCountText();
        }
    } else {
        if (count <= min) {
            CycleTool(false);
        } else {
            --count;
            WriteCountText();
        }
    }
}

void LevelEditor::WriteCountText() {
    if (countText) countText->SetArguments({std::to_string(count)});
}

// --- keys ----------------------------------------------------------------------------------------

void LevelEditor::Zoom(float step) {
    Ref<TileDragHandle> h = Handle();
    if (!h || !h->camera) return;
    Camera& camera = *h->camera;
    // Only the sign of step is used; the size changes by kZoomStep either way. A negative step
    // shows less of the board, which makes the tiles larger.
    if (step < 0.0f) {
        // Shrinking needs a size above one full step, so the result stays greater than zero.
        // Growing has no upper limit here.
        if (camera.orthographicSize() > kZoomStep) camera.SetOrthographicSize(camera.orthographicSize() - kZoomStep);
    } else {
        camera.SetOrthographicSize(camera.orthographicSize() + kZoomStep);
    }
}

// Runs three steps in turn, and each can act in the same frame: a tool picked in step B is already
// the one painted in step C. It uses the handle without a test, so the caller must have found one,
// as Update does.
void LevelEditor::HandleKeys() {
    Ref<TileDragHandle> h = Handle();
    const float scroll = Input::scrollWheel();
    const bool shift = Input::GetKey(KeyCode::LeftShift);

    // Step A: the wheel and the count keys.
    if (!columnMode) {
        // In page mode the wheel changes the tool; in column mode it zooms instead.
        if (scroll < 0.0f) CycleTool(false);
        if (scroll > 0.0f) CycleTool(true);
    } else if (scroll > 0.0f) {
        Zoom(-kZoomStep);
    } else if (scroll < 0.0f) {
        Zoom(kZoomStep);
    } else if (Input::GetKeyDown(KeyCode::KeypadDivide)) {
        // These two keys exist in column mode only and change the count without ever changing the
        // tool. Divide stops at 1, so it does not reach the hazard's count of 0; multiply stops at
        // 4.
        if (count >= 2) --count;
        WriteCountText();
    } else if (Input::GetKeyDown(KeyCode::KeypadMultiply)) {
        if (count <= 3) ++count;
        WriteCountText();
    }

    // Step B: the digit keys pick tools by value.
    if (Input::GetKeyDown(KeyCode::Alpha1)) SelectToolByValue(CellValue::Block);
    if (Input::GetKeyDown(KeyCode::Alpha2)) SelectToolByValue(CellValue::Hazard);
    if (Input::GetKeyDown(KeyCode::Alpha3)) SelectToolByValue(5);
    if (Input::GetKeyDown(KeyCode::Alpha4)) SelectToolByValue(CellValue::Launcher);
    if (Input::GetKeyDown(KeyCode::Alpha5)) SelectToolByValue(7);

    // Step C: the first matching row. The arrow rows read the cursor after their own paint or erase.
    auto cell = [&] { return h->CurrentCell(); };
    // Reads the position at the moment of the call, so it steps from wherever the cursor is by
    // then.
    auto moveBy = [&](int dx, int dy) {
        const GridPoint p = cell();
        h->MoveTo(GridPoint(p.x + dx, p.y + dy));
    };
    const bool right = Input::GetKeyDown(KeyCode::RightArrow);
    const bool left = Input::GetKeyDown(KeyCode::LeftArrow);
    const bool paintHeld = Input::GetKey(KeyCode::LeftControl) || Input::GetKey(KeyCode::C);
    const bool eraseHeld = Input::GetKey(KeyCode::D);
    // The order of the rows matters from here on, since just one of them runs in a frame. A key
    // that has its own row is caught there on the frame it goes down, before the arrow rows that
    // test whether it is held.
    if (Input::GetKeyDown(KeyCode::PageDown) || Input::GetKeyDown(KeyCode::PageUp)) {
        const bool down = Input::GetKeyDown(KeyCode::PageDown);
        const int next = NextPageRow(pageRow, down);
        if (next == pageRow) {
            h->MoveTo(GridPoint(1, 1));
        } else {
            pageRow = next;
            // The column is kept; only the row jumps to the new page.
            h->MoveTo(GridPoint(cell().x, pageRow));
        }
        // Comes after the move, so that the camera centres on the new cursor position.
        if (Ref<PinchZoomCamera> cam = CameraControl()) cam->RecentreOnCursor();
    } else if (Input::GetKeyDown(KeyCode::D)) {
        // This row covers the first press of D. While D stays down, each press of a side arrow is
        // handled by the erasing arrow row further on.
        Erase(shift, true, true);
    } else if (Input::GetKeyDown(KeyCode::P) || Input::GetKeyDown(KeyCode::Space)) {
        if (Ref<BoardEditOperations> ops = EditOperations()) ops->TogglePickupOnStack(0);
    } else if (Input::GetKeyDown(KeyCode::O)) {
        if (Ref<BoardEditOperations> ops = EditOperations()) ops->TogglePickupOnStack(1);
    } else if (Input::GetKeyDown(KeyCode::C)) {
        Apply(shift);
    } else if (Input::GetKeyDown(KeyCode::Insert)) {
        ShiftColumns(false);
    } else if (Input::GetKeyDown(KeyCode::Delete)) {
        ShiftColumns(true);
    } else if (Input::GetKeyDown(KeyCode::KeypadPlus)) {
        Zoom(-kZoomStep);
    } else if (Input::GetKeyDown(KeyCode::KeypadMinus)) {
        Zoom(kZoomStep);
    } else if ((right || left) && paintHeld) {
        // Paint first, then move: Apply works at the cursor, so the reverse order would paint the
        // neighbouring cell. With both paint and erase keys held, this row comes first and
        // painting wins.
        Apply(shift);
        moveBy(right ? 1 : -1, 0);
    } else if ((right || left) && eraseHeld) {
        Erase(shift, true, true);
        moveBy(right ? 1 : -1, 0);
    } else if (right || left) {
        // When both arrows go down in the same frame, right wins.
        moveBy(right ? 1 : -1, 0);
    } else if (Input::GetKeyDown(KeyCode::UpArrow)) {
        // In column mode the up and down arrows step the count and the tool, and the cursor keeps
        // its row; in page mode they move it.
        columnMode ? StepCount(false) : moveBy(0, 1);
    } else if (Input::GetKeyDown(KeyCode::DownArrow)) {
        columnMode ? StepCount(true) : moveBy(0, -1);
    }
}

// --- painting ------------------------------------------------------------------------------------

void LevelEditor::Apply(bool shift) {
    Ref<TileDragHandle> h = Handle();
    if (!h || !h->boardView) return;
    // The painter holds references to the board and the cursor cell and copies the mode and count,
    // so a new one is made for each call instead of being stored.
    BoardPainter(*h->boardView, *h->cursorCell, Mode(), count).Apply(shift);
    // Painting moves no cursor, so OnCursorMoved does not run; the panel is updated here in case a
    // checkpoint tile was just painted or covered.
    RefreshLinkPanel();
}

void LevelEditor::Erase(bool shift, bool stack, bool clearBelow) {
    Ref<TileDragHandle> h = Handle();
    if (!h || !h->boardView) return;
    BoardPainter(*h->boardView, *h->cursorCell, Mode(), count).Erase(shift, stack, clearBelow);
}

void LevelEditor::ShiftColumns(bool deleteColumn) {
    Ref<TileDragHandle> h = Handle();
    if (!h || !h->boardView) return;
    BoardPainter(*h->boardView, *h->cursorCell, Mode(), count).ShiftColumns(deleteColumn);
}

void LevelEditor::RefreshCursorTile() {
    Ref<TileDragHandle> h = Handle();
    if (!h || !h->boardView) return;
    BoardPainter(*h->boardView, *h->cursorCell, Mode(), count).RefreshCursorTile();
}

// Runs on each move the handle raises, and once from Start for the opening position.
void LevelEditor::OnCursorMoved(GridPoint cell) {
    if (positionText) positionText->SetArguments({std::to_string(cell.x), std::to_string(cell.y)});
    // A move drops a pending pickup edit.
    if (Ref<BoardEditOperations> ops = EditOperations()) ops->ApplyPendingAdd(true);
    RefreshLinkPanel();
}

void LevelEditor::RefreshLinkPanel() {
    Ref<TileDragHandle> h = Handle();
    Ref<TileView> tile = h && h->boardView ? h->boardView->TryGetTile(h->cursorCell->position) : Ref<TileView>();
    if (tile && tile->cell && tile->cell->value == kCheckpointValue) {
        if (linkPanel) linkPanel->SetActive(true);
        const auto it = h->linkTable.find(h->cursorCell->position);
        // A checkpoint without an entry shows -1. SubmitLink refuses negative numbers, so
        // submitting that text unchanged stores nothing.
        const int link = it == h->linkTable.end() ? -1 : it->second;
        if (linkInput) linkInput->SetTextWithoutNotify(std::to_string(link));
    } else if (linkPanel && linkPanel->activeSelf()) {
        linkPanel->SetActive(false);
    }
}

void LevelEditor::RefreshPickupCounts() {
    Ref<TileDragHandle> h = Handle();
    if (!h || !h->boardView) return;
    int upper = 0, middle = 0, lower = 0;
    for (const Ref<TileView>& tile : h->boardView->ListTiles()) {
        // Only pickups of kind 0 that also have a visual are counted; tiles carrying the other
        // kind are passed over.
        if (!tile || !tile->pickupVisual || !tile->cell || !tile->cell->pickup || tile->cell->pickup->kind != 0)
            continue;
        const int row = tile->cell->position.y;
        // The bands meet at rows 8 and 16: row 7 counts as lower, rows 8 to 15 as middle, and row
        // 16 and above as upper.
        if (row >= 16)
            ++upper;
        else if (row >= 8)
            ++middle;
        else
            ++lower;
    }
    if (upperBandText) upperBandText->SetArguments({std::to_string(upper)});
    if (middleBandText) middleBandText->SetArguments({std::to_string(middle)});
    if (lowerBandText) lowerBandText->SetArguments({std::to_string(lower)});
}

// --- links ---------------------------------------------------------------------------------------

void LevelEditor::SubmitLink() {
    Ref<TileDragHandle> h = Handle();
    // The field is typed into with editing locked.
    if (!h || h->editingEnabled) return;
    const std::string text = linkInput ? linkInput->text() : std::string();
    const std::optional<std::int32_t> link = LevelCodec::ParseInt(text);
    if (!link) {
        GameLog::Error("LevelEditor: the link '" + text + "' is not a whole number; the links stay as they were");
        return;
    }
    Ref<GameConfig> config = GameConfig::Instance();
    // Without a config there are no targets, so every link is refused. With 3 targets, 0 to 2 are
    // accepted.
    const std::size_t targets = config ? config->linkTargets.size() : 0;
    // The play side indexes the targets with it: only a real target is stored.
    if (*link < 0 || static_cast<std::size_t>(*link) >= targets) {
        GameLog::Error("LevelEditor: link out of range: " + std::to_string(*link));
        return;
    }
    // Replaces an earlier link of the same cell. The table lives in the handle until Save writes
    // it with the level.
    h->linkTable.insert_or_assign(h->cursorCell->position, *link);
}

// --- levels --------------------------------------------------------------------------------------

std::optional<std::string> LevelEditor::LevelNameOrNotice() {
    const std::string typed = levelNameField ? levelNameField->text() : std::string();
    // An empty result means that the typed text cannot serve as a level name; callers must stop
    // then, as the message has already been shown.
    std::optional<std::string> name = LevelName::Normalise(typed);
    if (!name) ShowMessage("editor.level.bad_name");
    return name;
}

bool LevelEditor::Save() {
    Ref<TileDragHandle> h = Handle();
    // The name is checked before the board, so a bad name gets its message even when there is no
    // board to save.
    std::optional<std::string> name = LevelNameOrNotice();
    if (!name || !h || !h->boardView) return false;
    // The field shows the name the level is kept under.
    if (levelNameField) levelNameField->SetTextWithoutNotify(*name);
    // The list shares the cells with the tile views, so the codec is given the board as it stands
    // now, without copies made here.
    std::vector<std::shared_ptr<BoardCell>> cells;
    for (const Ref<TileView>& tile : h->boardView->ListTiles())
        if (tile && tile->cell) cells.push_back(tile->cell);
    const bool ok = codec.SaveBoard(*name, cells, h->linkTable, true, true, FileStore::kPersistent,
                                    FileStore::kSubfolder0);
    ShowMessage(ok ? "editor.level.saved" : "editor.level.save_failed", {*name});
    h->boardView->RefreshAll();
    return ok;
}

void LevelEditor::SaveAndRefresh() {
    Save();
    // Save refreshes the board only after it has tried to write; this call also covers the case
    // where it returned early over the name.
    if (Ref<TileDragHandle> h = Handle(); h && h->boardView) h->boardView->RefreshAll();
}

void LevelEditor::Load() {
    Ref<TileDragHandle> h = Handle();
    std::optional<std::string> name = LevelNameOrNotice();
    if (!name || !h || !h->boardView) return;
    if (levelNameField) levelNameField->SetTextWithoutNotify(*name);
    // The tiles go before the level is read, so a failed load ends with an empty board.
    h->boardView->ClearTiles();
    std::shared_ptr<BoardGrid> grid = codec.LoadSavedOrPackaged(*name);
    if (!grid) {
        ShowMessage("editor.level.load_failed", {*name});
        return;
    }
    for (std::int32_t x = 0; x < grid->Width(); ++x)
        for (std::int32_t y = 0; y < grid->Height(); ++y)
            h->boardView->CreateTile(grid->GetCell(x, y));
    // Replaces the whole table, so links of the level edited before do not carry over.
    h->linkTable = grid->checkpointMap;
    h->boardView->RefreshAll();
    RefreshPickupCounts();
    // Must follow both the new tiles and the new link table, because the panel is filled from the
    // two.
    RefreshLinkPanel();
    ShowMessage("editor.level.loaded", {*name});
}

void LevelEditor::ClearBoard() {
    if (Ref<TileDragHandle> h = Handle(); h && h->boardView) h->boardView->ClearTiles();
}

void LevelEditor::OnSceneArguments(const ScreenArgs& args) {
    const std::string* name = args.TryGet<std::string>(ArgKeys::kLevelName);
    // Arguments without a name empty the field instead of leaving the former text in it.
    if (levelNameField) levelNameField->SetTextWithoutNotify(name ? *name : std::string());
    const bool* autoload = args.TryGet<bool>(ArgKeys::kEditMode);
    if (autoload && *autoload) StartCoroutine(AutoloadAfterTwoFrames());
}

// Each yield waits one frame. Load then takes the name from the field that OnSceneArguments has
// filled.
Coroutine LevelEditor::AutoloadAfterTwoFrames() {
    co_yield nullptr;
    co_yield nullptr;
    Load();
}

void LevelEditor::StartTestPlay(bool fromCursor) {
    // The play scene is given just the level's name, not the board, so the current state must be
    // saved first; when that fails, no play starts.
    if (!Save()) return;
    // Save has put the normalised name into the field, and this reads it back from there.
    std::optional<std::string> name = LevelNameOrNotice();
    if (!name) return;
    auto table = std::make_shared<ScreenArgs>();
    table->Set(ArgKeys::kLevelParams, LevelParams(*name, -1, -1));
    // The start cell is added only for a play from the cursor; otherwise the table has no such
    // entry.
    if (fromCursor) {
        if (Ref<TileDragHandle> h = Handle())
            table->Set(ArgKeys::kStartCell, std::optional<GridPoint>(h->CurrentCell()));
    }
    // The play comes back here when it ends.
    TestPlayReturn::Begin();
    // The two calls belong together in this order: the first prepares the scene with its
    // arguments, the second switches to it.
    SceneLoader::LoadSceneWithArgs(kPlayScene, table);
    SceneLoader::ActivatePendingScene();
}

void LevelEditor::TestPlay() {
    StartTestPlay(false);
}

void LevelEditor::TestPlayFromCursor() {
    StartTestPlay(true);
}

void LevelEditor::OpenInScene4() {
    auto table = std::make_shared<ScreenArgs>();
    // Passes the typed text as it stands, without normalising it, and saves nothing beforehand.
    table->Set<std::string>(ArgKeys::kLevelName, levelNameField ? levelNameField->text() : std::string());
    SceneLoader::LoadSceneWithArgs(kLoaderScene, table);
    SceneLoader::ActivatePendingScene();
}

void LevelEditor::OpenLink() {
    if (!Save()) return;
    std::optional<std::string> name = LevelNameOrNotice();
    if (!name) return;
    // Name and body are encoded separately, so a character in the name cannot be mistaken for the
    // separator between them.
    Application::OpenURL(std::string(kLinkPrefix) + LevelName::PercentEncode(*name) + kLinkSeparator +
                         LevelName::PercentEncode(LinkBody()));
}

std::string LevelEditor::LinkBody() const {
    GameLog::Warning("LevelEditor: the link carries no board yet");
    return {};
}

// --- confirm dialog, camera, lock ----------------------------------------------------------------

void LevelEditor::AskConfirm(int action) {
    if (confirmPanel) confirmPanel->SetActive(true);
    // Holds one action at a time: asking again before the answer replaces the earlier one.
    pendingConfirm = action;
}

void LevelEditor::Confirm() {
    switch (pendingConfirm) {
        case kConfirmTestPlayFromCursor:
            TestPlayFromCursor();
            break;
        case kConfirmTestPlay:
            TestPlay();
            break;
        case kConfirmSave:
            Save();
            break;
        // An unknown action does nothing except close the dialog.
        default:
            break;
    }
    // The dialog closes whether or not the action succeeded; a failed save is reported through the
    // message line.
    HideConfirm();
}

void LevelEditor::HideConfirm() {
    if (confirmPanel) confirmPanel->SetActive(false);
}

// Turns the word into the camera's direction number: up 0, down 1, left 2, right 3. Matching is
// exact, so "Up" or other text moves nothing.
void LevelEditor::PanCamera(std::string direction) {
    Ref<PinchZoomCamera> cam = CameraControl();
    if (!cam) return;
    if (direction == "up")
        cam->Pan(0);
    else if (direction == "down")
        cam->Pan(1);
    else if (direction == "right")
        cam->Pan(3);
    else if (direction == "left")
        cam->Pan(2);
}

void LevelEditor::SetEditingEnabled(bool enabled) {
    // One flag with two effects: off, it stops Update from handling keys and lets SubmitLink
    // accept a link; on, it does the reverse.
    if (Ref<TileDragHandle> h = Handle()) h->editingEnabled = enabled;
}

// Goes further than SetEditingEnabled(false) in that it holds the camera still as well.
// UnlockEditing is the counterpart and turns both back on.
void LevelEditor::LockEditing() {
    SetEditingEnabled(false);
    if (Ref<PinchZoomCamera> cam = CameraControl()) cam->panningEnabled = false;
}

void LevelEditor::UnlockEditing() {
    SetEditingEnabled(true);
    if (Ref<PinchZoomCamera> cam = CameraControl()) cam->panningEnabled = true;
}

Vector3 LevelEditor::WorldToGuiPoint(Vector3 world) {
    Ref<Camera> camera = Camera::main();
    if (!camera) return world;
    const Vector3 screen = camera->WorldToScreenPoint(world);
    // Screen points count y from the bottom and GUI points from the top, so y is flipped: on a
    // screen 1080 high, 200 becomes 880. The depth in z passes through unchanged.
    return Vector3(screen.x, static_cast<float>(Screen::height()) - screen.y, screen.z);
}

// --- prefab files --------------------------------------------------------------------------------

void RegisterEditorPrefabTypes() {
    RegisterLocalisationPrefabTypes();
    // In all these registrations the quoted text is the registered name, separate from the C++
    // member. Renaming a member needs only its pointer changed here; changing the text changes the
    // name that is looked up.
    PrefabTypes::Register<EditorCanvas>("EditorCanvas")
        .Field("shownOnAwake", &EditorCanvas::shownOnAwake)
        .Field("hiddenOnAwake", &EditorCanvas::hiddenOnAwake)
        .Field("canvasCamera", &EditorCanvas::canvasCamera);
    PrefabTypes::Register<TileDragHandle>("TileDragHandle")
        .Field("extraPrefabA", &TileDragHandle::extraPrefabA)
        .Field("extraPrefabB", &TileDragHandle::extraPrefabB)
        .Field("cursorPrefab", &TileDragHandle::cursorPrefab)
        .Field("boardViewPrefab", &TileDragHandle::boardViewPrefab)
        .Field("camera", &TileDragHandle::camera)
        .Field("boardRoot", &TileDragHandle::boardRoot)
        .Field("releaseLimitMarker", &TileDragHandle::releaseLimitMarker);
    // Registered by type name alone, with no field or method to bind.
    PrefabTypes::Register<PinchZoomCamera>("PinchZoomCamera");
    PrefabTypes::Register<BoardEditOperations>("BoardEditOperations")
        .Field("handle", &BoardEditOperations::handle)
        .Field("addKindText", &BoardEditOperations::addKindText)
        .Method("ArmPickupEdit", &BoardEditOperations::ArmPickupEdit)
        .Method("ArmRefresh", &BoardEditOperations::ArmRefresh)
        .Method("ApplyPendingRemove", &BoardEditOperations::ApplyPendingRemove)
        .Method("ApplyPendingAdd", &BoardEditOperations::ApplyPendingAdd)
        .Method("CancelPending", &BoardEditOperations::CancelPending);
    // Save, TestPlay and TestPlayFromCursor are not bound by name; the bound way to them is
    // AskConfirm with the action's number, followed by Confirm.
    PrefabTypes::Register<LevelEditor>("LevelEditor")
        .Field("previewParent", &LevelEditor::previewParent)
        .Field("previewTemplate", &LevelEditor::previewTemplate)
        .Field("positionText", &LevelEditor::positionText)
        .Field("toolNameText", &LevelEditor::toolNameText)
        .Field("messageText", &LevelEditor::messageText)
        .Field("countText", &LevelEditor::countText)
        .Field("levelNameField", &LevelEditor::levelNameField)
        .Field("editOperations", &LevelEditor::editOperations)
        .Field("releaseLimitMarker", &LevelEditor::releaseLimitMarker)
        .Field("confirmPanel", &LevelEditor::confirmPanel)
        .Field("linkPanel", &LevelEditor::linkPanel)
        .Field("linkInput", &LevelEditor::linkInput)
        .Field("upperBandText", &LevelEditor::upperBandText)
        .Field("middleBandText", &LevelEditor::middleBandText)
        .Field("lowerBandText", &LevelEditor::lowerBandText)
        .Field("handle", &LevelEditor::handle)
        .Field("cameraControl", &LevelEditor::cameraControl)
        .Method("AskConfirm", &LevelEditor::AskConfirm)
        .Method("Confirm", &LevelEditor::Confirm)
        .Method("HideConfirm", &LevelEditor::HideConfirm)
        .Method("SaveAndRefresh", &LevelEditor::SaveAndRefresh)
        .Method("LoadFromResources", &LevelEditor::LoadFromResources)
        .Method("ClearBoard", &LevelEditor::ClearBoard)
        .Method("OpenInScene4", &LevelEditor::OpenInScene4)
        .Method("OpenLink", &LevelEditor::OpenLink)
        .Method("SubmitLink", &LevelEditor::SubmitLink)
        .Method("PanCamera", &LevelEditor::PanCamera)
        .Method("SetEditingEnabled", &LevelEditor::SetEditingEnabled)
        .Method("LockEditing", &LevelEditor::LockEditing)
        .Method("UnlockEditing", &LevelEditor::UnlockEditing)
        .Method("RefreshCursorTile", &LevelEditor::RefreshCursorTile);
}

}  // namespace quorvel
