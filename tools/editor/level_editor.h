// LevelEditor: the on-device level editor of the editor scene. It owns the tool palette (one preview
// per catalogue tile), the editing mode, the count and the page row; it reads the keyboard and the
// scroll wheel every frame, and offers what the editor screen's buttons call: save, load, test play,
// the confirm dialog, link entry for checkpoint cells, camera steps and the editing lock.
//
// Levels are saved through the level codec into the data folder's levels under one normalised name
// (LevelName), which loading, test play and the link use as well.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/coroutine/coroutine.h"
#include "engine/object/component.h"
#include "engine/object/game_object.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text_label.h"
#include "model/level/level_codec.h"
#include "platform/localisation/localized_text.h"
#include "tools/editor/board_edit_operations.h"
#include "tools/editor/board_painter.h"
#include "tools/editor/editor_notice.h"
#include "tools/editor/pinch_zoom_camera.h"
#include "tools/editor/tile_drag_handle.h"
#include "ui/framework/screen_args.h"

namespace quorvel {

struct EditorTool {
    Ref<GameObject> preview;
    std::string name;
    int value = 0;
};

class LevelEditor : public Behaviour {
  public:
    // Player-preferences key of the mode (1 column mode, 0 page mode).
    static constexpr const char* kColumnModeKey = "editor.columnMode";
    // The object layer the tool previews are drawn on.
    static constexpr int kPreviewLayer = 5;
    // Orthographic size step of the zoom keys and the wheel.
    static constexpr float kZoomStep = 100.0f;
    // Seconds a message stays up.
    static constexpr float kMessageSeconds = 4.0f;
    // Fixed parts of the external link; the level name between them is percent-encoded.
    static constexpr const char* kLinkPrefix = "https://levels.quorvel.invalid/edit/";
    static constexpr const char* kLinkSeparator = "?board=";
    // Confirm actions.
    static constexpr int kConfirmSave = 0;
    static constexpr int kConfirmTestPlay = 1;
    static constexpr int kConfirmTestPlayFromCursor = 2;

    // --- set in the scene --------------------------------------------------------------------------
    // The tool previews are placed under it, at the template's local position.
    Ref<GameObject> previewParent;
    Ref<GameObject> previewTemplate;
    Ref<LocalizedText> positionText;
    Ref<TextLabel> toolNameText;
    Ref<LocalizedText> messageText;
    Ref<LocalizedText> countText;
    // Its text is the level name; the scene arguments write it.
    Ref<InputField> levelNameField;
    Ref<BoardEditOperations> editOperations;
    // Handed to the tile drag handle when it has none: releases above it are on the controls.
    Ref<GameObject> releaseLimitMarker;
    Ref<GameObject> confirmPanel;
    // Shown while the cursor stands on a checkpoint tile.
    Ref<GameObject> linkPanel;
    Ref<InputField> linkInput;
    Ref<LocalizedText> upperBandText;
    Ref<LocalizedText> middleBandText;
    Ref<LocalizedText> lowerBandText;
    // The scene's handle and camera controller when none is set.
    Ref<TileDragHandle> handle;
    Ref<PinchZoomCamera> cameraControl;

    // --- state -------------------------------------------------------------------------------------
    std::vector<EditorTool> tools;
    int currentTool = 0;
    // 1, 9 or 17 once started.
    int pageRow = 0;
    // 1 to 4; 0 too for the hazard tool in column mode.
    int count = 1;
    bool columnMode = true;
    LevelCodec codec;
    int pendingConfirm = kConfirmSave;

    static Ref<LevelEditor> Instance();

    // The message line shows the key's text for kMessageSeconds.
    void ShowMessage(std::string_view key, std::vector<std::string> arguments = {});
    void ShowNotice(EditorNotice notice) { ShowMessage(NoticeKey(notice)); }

    // --- the tool palette and the count ------------------------------------------------------------
    void SetUpTools();
    void CycleTool(bool forward);
    // The first tool of that cell value; nothing when there is none. The count stays.
    void SelectToolByValue(int value);
    // Column mode's Up and Down: walks (tool, count) pairs.
    void StepCount(bool down);
    const EditorTool* CurrentTool() const;

    // --- painting (BoardPainter with the editor's mode and count) ------------------------------------
    void Apply(bool shift);
    void Erase(bool shift, bool stack, bool clearBelow);
    void ShiftColumns(bool deleteColumn);
    void RefreshCursorTile();
    void RefreshLinkPanel();
    void RefreshPickupCounts();

    // --- levels ------------------------------------------------------------------------------------
    // The normalised name of the name field; none (with a message) for a name outside the set.
    std::optional<std::string> LevelNameOrNotice();
    // Writes the board and its links as a level text in the data folder's levels. False, with a
    // message, for a bad name or a failed write.
    bool Save();
    void SaveAndRefresh();
    // Clears the board and builds the named level: the one saved in the data folder, else the one
    // packaged with the game. A bad name changes nothing.
    void Load();
    void LoadFromResources() { Load(); }
    void ClearBoard();
    void TestPlay();
    void TestPlayFromCursor();
    void OpenInScene4();
    void OpenLink();
    // The board part of the external link; none is defined yet.
    std::string LinkBody() const;
    // Stores the link field's value for the checkpoint under the cursor, when it is a link target.
    void SubmitLink();
    void OnSceneArguments(const ScreenArgs& args);

    // --- the confirm dialog ------------------------------------------------------------------------
    void AskConfirm(int action);
    void Confirm();
    void HideConfirm();

    // --- camera and lock ---------------------------------------------------------------------------
    // "up", "down", "right" or "left"; anything else does nothing.
    void PanCamera(std::string direction);
    void SetEditingEnabled(bool enabled);
    void LockEditing();
    void UnlockEditing();

    // The screen point of a world point through the main camera, y measured from the top.
    static Vector3 WorldToGuiPoint(Vector3 world);

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;

  private:
    Ref<TileDragHandle> Handle() const { return handle ? handle : TileDragHandle::Current(); }
    Ref<PinchZoomCamera> CameraControl() const { return cameraControl ? cameraControl : PinchZoomCamera::Instance(); }
    Ref<BoardEditOperations> EditOperations() const {
        return editOperations ? editOperations : BoardEditOperations::Instance();
    }
    EditMode Mode() const { return columnMode ? EditMode::Column : EditMode::Page; }
    void ActivateTool(int index);
    void WriteCountText();
    void Zoom(float step);
    void OnCursorMoved(GridPoint cell);
    void HandleKeys();
    void StartTestPlay(bool fromCursor);
    Coroutine ClearMessageAfter(float seconds);
    Coroutine AutoloadAfterTwoFrames();
};

void RegisterEditorPrefabTypes();

}  // namespace quorvel
