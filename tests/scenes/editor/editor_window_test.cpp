// The level editor in a real window: a loaded level on screen under its screen's bar, keys from the
// keyboard painting, the high-resolution shot drawn off the screen, and F12 beside it.
#if QUORVEL_HAVE_SDL2

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/window_backend.h"
#include "engine/input/input.h"
#include "engine/io/application.h"
#include "engine/io/files.h"
#include "engine/io/player_prefs.h"
#include "engine/render/camera.h"
#include "engine/scene/scene_manager.h"
#include "scenes/editor/editor_scene.h"
#include "scenes/play/play_scene.h"
#include "tests/support/window_fixture.h"
#include "tools/capture/screenshot_taker.h"
#include "tools/editor/level_editor.h"
#include "ui/framework/scene_loader.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using testing::Near;
using testing::Pixel;
using testing::Show;

class WindowEditorTest : public testing::WindowTest {
  protected:
    // Opens the editor on a copy of the game's default level saved in the data folder.
    void OpenWithLevel(WindowOptions options = Fixed()) {
        window_ = OpenWindow(options);
        ASSERT_NE(window_, nullptr);
        const fs::path levels = fs::path(Application::persistentDataPath()) / "levels";
        fs::create_directories(levels);
        fs::copy_file(fs::path(QUORVEL_SOURCE_DIR) / "assets/levels/default.txt", levels / "window_level.txt");
        PlayerPrefs::SetInt(LevelEditor::kColumnModeKey, 1);
        PlayScene::Register();
        EditorScene::Register();
        auto args = std::make_shared<ScreenArgs>();
        args->Set<std::string>(ArgKeys::kLevelName, "window_level");
        args->Set(ArgKeys::kEditMode, true);
        SceneLoader::LoadScene(EditorScene::kBuildIndex, false, args, false);
        Engine::RunFrames(10);
        editor_ = LevelEditor::Instance();
        ASSERT_TRUE(static_cast<bool>(editor_));
        handle_ = TileDragHandle::Current();
        ASSERT_FALSE(handle_->boardView->ListTiles().empty());
    }

    void PushKey(bool down, SDL_Keycode key) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = key;
        e.key.windowID = window_->windowId();
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        SDL_PushEvent(&e);
    }
    void TypeKey(SDL_Keycode key) {
        PushKey(true, key);
        Engine::RunFrame();
        PushKey(false, key);
        Engine::RunFrame();
    }

    Pixel AtWorld(const RgbaImage& shot, Vector3 world) const {
        return At(shot, *window_, *handle_->camera, world);
    }

    WindowBackend* window_ = nullptr;
    Ref<LevelEditor> editor_;
    Ref<TileDragHandle> handle_;
};

TEST_F(WindowEditorTest, ALoadedLevelShowsUnderTheEditorsBarWithItsCursor) {
    OpenWithLevel();
    // The level's start, in view at the lower left.
    handle_->MoveTo(GridPoint(2, 1));
    Engine::RunFrames(2);
    const RgbaImage& shot = Shoot(*window_);
    ASSERT_FALSE(shot.empty());
    const Color sky = handle_->camera->backgroundColor();

    // Tiles of the level stand where the camera sees them: not the sky.
    int tilesSeen = 0;
    for (const Ref<TileView>& tile : handle_->boardView->ListTiles()) {
        if (!tile->gameObject().activeInHierarchy() || tile->merged) continue;
        const Vector3 face = tile->transform().position() + Vector3(0.0f, -10.0f, 0.0f);
        const Vector3 screen = handle_->camera->WorldToScreenPoint(face);
        // Below the editor's bar and inside the picture.
        if (screen.x < 10 || screen.y < 10 || screen.x > Screen::width() - 10 || screen.y > Screen::height() * 0.7f)
            continue;
        if (!Near(AtWorld(shot, face), sky, 8)) ++tilesSeen;
    }
    EXPECT_GE(tilesSeen, 5);

    // The cursor's frame on its cell's edge, in the frame's yellow.
    const Vector3 cursor = handle_->cursorObject->transform().position();
    const Vector3 edge = cursor + Vector3(-0.5f * handle_->lattice.cellWidth + 2.0f, 0.0f, 0.0f);
    const Pixel frame = AtWorld(shot, edge);
    EXPECT_GT(frame[0], 180) << Show(frame);
    EXPECT_GT(frame[1], 150) << Show(frame);
    EXPECT_LT(frame[2], 140) << Show(frame);

    // The bar across the top is darker than the sky.
    const Rect view = window_->viewport();
    const Pixel bar = shot.At(static_cast<int>(view.x + view.width * 0.45f),
                              static_cast<int>(view.y + view.height * 118.0f / 720.0f));
    EXPECT_FALSE(Near(bar, sky, 6)) << Show(bar);
}

TEST_F(WindowEditorTest, KeyboardKeysPaintAndThePrintShotAndF12EachWriteTheirPicture) {
    OpenWithLevel();
    // The keyboard reaches the editor: 1 picks the block, Right moves, c paints in an empty column.
    handle_->MoveTo(GridPoint(60, 3));
    Engine::RunFrame();
    TypeKey(SDLK_1);
    TypeKey(SDLK_RIGHT);
    TypeKey(SDLK_c);
    EXPECT_EQ(handle_->CurrentCell(), GridPoint(61, 3));
    Ref<TileView> painted = handle_->boardView->TryGetTile(GridPoint(61, 3));
    ASSERT_TRUE(painted);
    EXPECT_EQ(painted->cell->value, CellValue::Block);
    // The wheel too: turned away in column mode, it zooms in.
    const float size = handle_->camera->orthographicSize();
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.windowID = window_->windowId();
    wheel.wheel.y = 1;
    SDL_PushEvent(&wheel);
    Engine::RunFrames(2);
    EXPECT_FLOAT_EQ(handle_->camera->orthographicSize(), size - LevelEditor::kZoomStep);

    // The print shot: the editor camera at 2550 x 3300, whatever the window.
    Ref<capture::ScreenshotTaker> taker = FindObjectOfType<capture::ScreenshotTaker>();
    ASSERT_TRUE(taker);
    handle_->MoveTo(GridPoint(2, 1));
    Engine::RunFrame();
    taker->TakeHighResShot();
    Engine::RunFrames(2);
    ASSERT_FALSE(taker->lastFile().empty());
    std::optional<RgbaImage> print = Png::Read(taker->lastFile());
    ASSERT_TRUE(print);
    EXPECT_EQ(print->width, 2550);
    EXPECT_EQ(print->height, 3300);
    // Something besides the sky is drawn on it: the board.
    const Color sky = handle_->camera->backgroundColor();
    int drawn = 0;
    for (int y = 0; y < print->height; y += 50)
        for (int x = 0; x < print->width; x += 50)
            drawn += Near(print->At(x, y), sky, 6) ? 0 : 1;
    EXPECT_GT(drawn, 20);
    const fs::path copy = testing::CaptureFolder() / "editor_print_shot.png";
    fs::create_directories(copy.parent_path());
    fs::copy_file(taker->lastFile(), copy, fs::copy_options::overwrite_existing);

    // F12 still writes the window's picture, next to it.
    PushKey(true, SDLK_F12);
    Engine::RunFrame();
    PushKey(false, SDLK_F12);
    Engine::RunFrame();
    window_->WaitForCaptures();  // the PNG is encoded off the frame
    std::vector<fs::path> shots;
    for (const auto& entry : fs::directory_iterator(fs::path(Application::persistentDataPath()) / "screenshots"))
        shots.push_back(entry.path());
    ASSERT_EQ(shots.size(), 2u);
    int windowSized = 0;
    for (const fs::path& file : shots)
        if (std::optional<RgbaImage> image = Png::Read(file); image && image->width == window_->outputWidth())
            ++windowSized;
    EXPECT_EQ(windowSized, 1);
}

}  // namespace
}  // namespace quorvel

#endif
