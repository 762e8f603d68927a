// The window backend on a real (or virtual) display: the play scene drawn and captured, mouse taps
// playing as headless taps, sprite placement on screen, input mapping, sound device and its fallback.
// Without a display these skip; the xvfb ctest entry sets QUORVEL_WINDOW_TESTS=required so they cannot.
#include "engine/backend/window_backend.h"
#include "engine/ui/canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/autoplay/play_driver.h"
#include "core/ball/ball_mover.h"
#include "core/ball/ball_view.h"
#include "core/board_view/board_setup.h"
#include "core/board_view/board_view.h"
#include "core/camera/camera_fitter.h"
#include "core/director/game_director.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/mixer.h"
#include "engine/backend/backend_factory.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/io/resources.h"
#include "engine/particles/particle_system.h"
#include "engine/random/random.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/scene_manager.h"
#include "fx/character/ball_break_effect.h"
#include "fx/character/character_sprite_animator.h"
#include "model/catalog/content_catalog.h"
#include "model/modes/play_modes.h"
#include "scenes/play/play_scene.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/window_fixture.h"
#include "tools/artgen/art_set.h"
#include "tools/artgen/character_art.h"
#include "tools/artgen/default_sprites.h"
#include "ui/framework/scene_loader.h"
#include "ui/play/main_menu_screen.h"

#if QUORVEL_HAVE_SDL2
#define SDL_MAIN_HANDLED
#include <SDL.h>
#endif

namespace quorvel {
namespace {

namespace fs = std::filesystem;

#if QUORVEL_HAVE_SDL2

using testing::CaptureFolder;
using testing::Near;
using testing::Pixel;
using testing::Show;

// The engine runs here with a window, and the tests judge it from outside: by the pixels of
// captured frames, by the input state after pushed SDL events, and by the audio clocks. A picture
// test opens the window, builds or loads a scene, runs frames and then captures one. To find where
// an object should appear, its world position goes through the camera to screen units and from
// there through the window to a pixel. Events are pushed before the frame that should take them,
// since input is read as frames run.
class WindowBackendTest : public testing::WindowTest {
  protected:
    // World 0, level 0 with the generated sprites. The play scene gets them and its camera framing
    // itself once its builder calls AssignDefaultSprites and frames the camera; until then the test
    // adds both when the scene has loaded, leaving a camera the scene framed alone.
    static void LoadFirstLevel() {
        PlayScene::Register();
        // The listener has to be in place before LoadScene below, or the load it waits for could
        // pass unseen.
        SceneManager::sceneLoaded().Add([](const SceneInfo& info) {
            if (info.buildIndex != PlayScene::kBuildIndex) return;
            AssignDefaultSprites();
            Ref<Camera> camera = Camera::main();
            // A size of exactly 5 is taken as the sign that the scene has not framed its camera.
            // With another size the whole block is passed over, so the background and the fitter's
            // offsets stay as the scene set them too.
            if (camera && camera->orthographicSize() == 5.0f) {
                camera->SetOrthographicSize(400.0f);
                camera->SetBackgroundColor(Color(0.12f, 0.16f, 0.27f, 1.0f));
                if (Ref<CameraFitter> fitter = camera->GetComponent<CameraFitter>()) {
                    fitter->offsetX = 400.0f;
                    fitter->offsetY = 290.0f;
                }
            }
        });
        auto args = std::make_shared<ScreenArgs>();
        args->Set(ArgKeys::kLevelParams, LevelParams("w0_l0", 0, 0));
        SceneLoader::LoadScene(PlayScene::kBuildIndex, false, args, false);
        // One frame runs before returning because callers use GameDirector::Instance() straight
        // afterwards.
        Engine::RunFrame();
    }

    // The next frame as the window shows it, kept in the captures folder for a person to look at.
    static std::optional<RgbaImage> Capture(WindowBackend& window, const std::string& name) {
        const fs::path file = CaptureFolder() / name;
        // A picture left by an earlier run would otherwise be read as the new one if this capture
        // failed.
        fs::remove(file);
        // The order matters: the request comes first, the next frame is the one captured, and the
        // wait lets the file be finished before it is read. Failures here are non-fatal and give
        // an empty result, so callers assert on it before using the picture.
        window.RequestCapture(file);
        Engine::RunFrame();
        window.WaitForCaptures();
        EXPECT_TRUE(window.lastCaptureWritten());
        std::string error;
        std::optional<RgbaImage> shot = Png::Read(file, &error);
        EXPECT_TRUE(shot) << error;
        return shot;
    }

    // These tests look at the board and the ball: the play screens over them (HUD, results) stop
    // drawing for the capture.
    static void HideScreens() {
        for (const Ref<Canvas>& canvas : FindObjectsOfType<Canvas>())
            if (canvas) canvas->SetEnabled(false);
    }

    // A missing director counts as not playing, so this can be asked at any moment of loading or
    // shutdown.
    static bool Playing() {
        Ref<GameDirector> d = GameDirector::Instance();
        return d && d->State == PlayState::kPlaying;
    }
    // Both endings stop a wait, so a test that needs one of them has to check the state itself
    // afterwards.
    static bool Over() {
        Ref<GameDirector> d = GameDirector::Instance();
        return d && (d->State == PlayState::kWon || d->State == PlayState::kLost);
    }
};

// --- the play scene in a window ------------------------------------------------------------------

TEST_F(WindowBackendTest, PlaySceneShowsTheBoardInCatalogueColoursAndTheBall) {
    WindowBackend* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    LoadFirstLevel();
    GameObject::Create("Player")->AddComponent<PlayDriver>()->director = GameDirector::Instance();
    Engine::RunFrames(240);  // the intro, the ball made ready and the first beats of play
    ASSERT_TRUE(Playing());

    std::optional<RgbaImage> shot = Capture(*window, "play_w0_l0.png");
    ASSERT_TRUE(shot);
    // Samples below are taken at window output pixels. They are right for the picture only while
    // both have the same size.
    ASSERT_EQ(shot->width, window->outputWidth());
    ASSERT_EQ(shot->height, window->outputHeight());

    Ref<Camera> camera = Camera::main();
    ASSERT_TRUE(camera);
    // The screen point is measured within the picture area, so the window's own mapping is needed
    // to account for bars and the direction of y. Rounding down picks the pixel that contains the
    // point: 312.9 lies in column 312.
    auto pixelOf = [&](Vector3 world) {
        const Vector3 s = camera->WorldToScreenPoint(world);
        const Vector2 p = window->ScreenToWindowPixel({s.x, s.y});
        return std::pair<int, int>(static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y)));
    };

    // Sky where no tile reaches: the camera's background.
    const Pixel sky = shot->At(shot->width / 2, static_cast<int>(window->viewport().y) + 4);
    EXPECT_TRUE(Near(sky, camera->backgroundColor(), 2)) << Show(sky);

    // The ball: the middle of its character in the skin's body colour.
    Ref<GameDirector> director = GameDirector::Instance();
    ASSERT_TRUE(director->ballMover && director->ballMover->view);
    Ref<CharacterSpriteAnimator> character = director->ballMover->view->character();
    ASSERT_TRUE(character);
    // The last part of the skin's path is the key by which the art generator gives the body
    // colour, so the expected colour follows whichever skin the game chose.
    const std::string skin = fs::path(character->skinPath()).filename().string();
    const auto [bx, by] = pixelOf(character->transform().position());
    const Pixel ball = shot->At(bx, by);
    EXPECT_TRUE(Near(ball, artgen::CharacterColour(skin), 6))
        << "ball at " << bx << "," << by << ": " << Show(ball) << " wanted "
        << Show(artgen::CharacterColour(skin));

    // Every tile top in view shows its palette colour on the plain part of its face.
    Ref<ContentCatalog> catalog = ContentCatalog::Instance();
    ASSERT_TRUE(catalog);
    const Color neutral = catalog->GetColor(TileView::kNeutralPalette);
    Ref<BoardView> board = director->boardSetup->View();
    ASSERT_TRUE(board);
    int checked = 0;
    for (const Ref<TileView>& tile : board->ListTiles()) {
        // Tiles that are inactive, marked merged or without a colour sprite have no face of their
        // own to compare, so they are passed over rather than counted as failures.
        if (!tile || !tile->gameObject().activeInHierarchy() || tile->merged || tile->colourSprites.empty())
            continue;
        Ref<SpriteRenderer> face = tile->colourSprites.front();
        ASSERT_TRUE(face && face->sprite()) << "a tile without a sprite";
        // The neutral colour, or another palette colour the play gave it (a tile the ball has left).
        const bool inPalette = std::any_of(catalog->palette.begin(), catalog->palette.end(),
                                           [&](const PaletteEntry& e) { return e.color == face->color(); });
        EXPECT_TRUE(inPalette || face->color() == neutral)
            << "tile " << tile->cell->position.ToString() << " in " << Show(face->color());
        const auto corners = face->WorldCorners();  // lower-left, lower-right, upper-right, upper-left
        // Both directions are taken from the drawn corners and cut to length one, so the sample
        // offsets below are world units from the upper-left corner. The point stays on the face
        // however the tile is turned.
        const Vector3 right = (corners[2] - corners[3]).normalized();
        const Vector3 down = (corners[0] - corners[3]).normalized();
        const Vector3 sample = corners[3] + right * static_cast<float>(artgen::kTileFaceSampleX) +
                               down * static_cast<float>(artgen::kTileFaceSampleY);
        const auto [x, y] = pixelOf(sample);
        const Rect view = window->viewport();
        // A margin of two pixels keeps samples off the picture's border, where rounding could read
        // a bar or nothing at all. For a view starting at 0 and 1280 wide, columns 2 to 1277 are
        // used.
        if (x < view.x + 2 || x >= view.x + view.width - 2 || y < view.y + 2 || y >= view.y + view.height - 2)
            continue;
        // The distance is in window pixels from the middle of the ball. A tile sample 36 across
        // and 48 down is exactly 60 away and is still checked; anything nearer is skipped.
        if (std::hypot(x - bx, y - by) < 60) continue;  // under the ball
        const Pixel got = shot->At(x, y);
        // The renderer's colour multiplies the texture, so the expected pixel is the product of
        // the tint and the face's own shade, not the palette colour alone.
        EXPECT_TRUE(Near(got, face->color() * artgen::kTileFace, 3))
            << "tile " << tile->cell->position.ToString() << " at " << x << "," << y << ": " << Show(got)
            << " wanted " << Show(face->color());
        ++checked;
    }
    // Every skip above lowers this count. Without a minimum, a board entirely out of view would
    // pass with nothing compared.
    EXPECT_GE(checked, 8) << "too few tiles in view";
}

// The ball's character blinking while it waits for play: the window shows the frame the sprite animator
// chose, where it differs from the rest frame, in the colours our generator drew it in.
TEST_F(WindowBackendTest, TheBallsCharacterIsSeenBlinking) {
    WindowBackend* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    LoadFirstLevel();
    // Each link from the director to the character is tested in turn because the parts may not
    // exist yet in the first frames. The wait gives up after 120 frames.
    ASSERT_TRUE(Engine::RunUntil(
        [] {
            Ref<GameDirector> d = GameDirector::Instance();
            return d && d->ballMover && d->ballMover->view && d->ballMover->view->character();
        },
        120));
    Ref<CharacterSpriteAnimator> character = GameDirector::Instance()->ballMover->view->character();
    Ref<SpriteRenderer> renderer = character->spriteRenderer();
    ASSERT_TRUE(renderer);
    // The index comes from the sprite the renderer holds at this moment. A sprite that is not in
    // the list gives the list's size, which is no valid frame number.
    auto shownFrame = [&] {
        const auto& frames = character->sprites();
        return static_cast<int>(std::find(frames.begin(), frames.end(), renderer->sprite()) - frames.begin());
    };

    // The idle loop blinks every 1 to 3 s; the blink lasts a tenth of a second, so catch it in the capture.
    const fs::path file = CaptureFolder() / "ball_blink.png";
    // Hiding the screens ahead of the search leaves only the captured frame itself between seeing
    // a blink and taking the picture.
    HideScreens();
    bool caught = false;
    for (int attempt = 0; attempt < 5 && !caught; ++attempt) {
        // At 60 frames a second 600 frames are ten seconds, more than three of the longest pauses
        // between blinks, so running out means that the character is not blinking.
        ASSERT_TRUE(
            Engine::RunUntil([&] { return shownFrame() == CharacterSpriteAnimator::kBlinkFrame; }, 600));
        fs::remove(file);
        window->RequestCapture(file);
        Engine::RunFrame();
        window->WaitForCaptures();
        // The animator moves on during the captured frame and may have ended the blink in it. The
        // frame shown is therefore asked for again, and a picture that came too late is thrown
        // away for another attempt.
        caught = window->lastCaptureWritten() && shownFrame() == CharacterSpriteAnimator::kBlinkFrame;
    }
    ASSERT_TRUE(caught) << "no capture while the character blinked";
    std::string error;
    std::optional<RgbaImage> shot = Png::Read(file, &error);
    ASSERT_TRUE(shot) << error;

    const std::string skin = fs::path(character->skinPath()).filename().string();
    const artgen::SpriteArt* blinkArt =
        artgen::FindArt(artgen::CharacterFramePath(skin, CharacterSpriteAnimator::kBlinkFrame));
    const artgen::SpriteArt* restArt =
        artgen::FindArt(artgen::CharacterFramePath(skin, CharacterSpriteAnimator::kRestFrame));
    ASSERT_TRUE(blinkArt && restArt) << skin;
    const RgbaImage blink = artgen::DrawArt(*blinkArt);
    const RgbaImage rest = artgen::DrawArt(*restArt);
    auto colour = [](const RgbaImage& image, int u, int v) {
        const auto p = image.At(u, v);
        return Color(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f);
    };
    // Where the closed eyes are: opaque 5 x 5 patches of one colour in the blink that the rest frame
    // paints plainly otherwise (the open eyes).
    auto uniform = [&](int u, int v) {
        for (int dv = -2; dv <= 2; ++dv)
            for (int du = -2; du <= 2; ++du)
                if (blink.At(u + du, v + dv) != blink.At(u, v)) return false;
        return blink.At(u, v)[3] == 255;
    };
    const auto corners = renderer->WorldCorners();  // lower-left, lower-right, upper-right, upper-left
    Ref<Camera> camera = Camera::main();
    ASSERT_TRUE(camera);
    int checked = 0;
    // The border of two pixels keeps the whole 5 x 5 patch inside the image: u = 2 reaches back to
    // column 0, and u = width - 3 reaches forward to the last column.
    for (int v = 2; v < blink.height - 2; ++v)
        for (int u = 2; u < blink.width - 2; ++u) {
            const Color want = colour(blink, u, v), other = colour(rest, u, v);
            // The three channel differences are added, from 0 for equal colours to 3 for black
            // against white. White against a 0.9 grey gives 0.3 and is skipped; against a 0.5 grey
            // it gives 1.5 and is checked. Only pixels that tell the two frames apart can prove
            // which one is shown.
            const float apart =
                std::abs(want.r - other.r) + std::abs(want.g - other.g) + std::abs(want.b - other.b);
            if (!uniform(u, v) || apart < 0.6f) continue;
            // The edges keep their full length here, so the factors are fractions of the sprite.
            // The half aims at the pixel's centre: column 2 of a picture 100 wide lies at 0.025 of
            // the upper edge.
            const Vector3 world = corners[3] +
                                  (corners[2] - corners[3]) * ((u + 0.5f) / static_cast<float>(blink.width)) +
                                  (corners[0] - corners[3]) * ((v + 0.5f) / static_cast<float>(blink.height));
            const Vector3 s = camera->WorldToScreenPoint(world);
            const Vector2 p = window->ScreenToWindowPixel({s.x, s.y});
            const Pixel got = shot->At(static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y)));
            EXPECT_TRUE(Near(got, want, 12))
                << "sprite pixel " << u << "," << v << ": " << Show(got) << " wanted " << Show(want)
                << ", the rest frame has " << Show(other);
            ++checked;
        }
    EXPECT_GE(checked, 4) << "the blink and the rest frame hardly differ";
}

// A mouse click in the frame a scripted tap would land gives the same moves at the same frames.
TEST_F(WindowBackendTest, ALostPlayShowsTheBallBrokenInTwo) {
    WindowBackend* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    LoadFirstLevel();
    Ref<PlayDriver> driver = GameObject::Create("Player")->AddComponent<PlayDriver>();
    driver->director = GameDirector::Instance();
    driver->script = TapScript::None();  // the ball hops into the first obstacle
    // The limit of 1800 frames keeps a ball that gets stuck from running the test for ever.
    // Winning would end the wait as well, which is why the state is checked next.
    ASSERT_TRUE(Engine::RunUntil([] { return Over(); }, 60 * 30));
    ASSERT_EQ(GameDirector::Instance()->State, PlayState::kLost);
    Engine::RunSeconds(0.5);  // the halves are out and starting to sink
    // The results screen comes up over the board meanwhile; this picture is about the board.
    if (Ref<MainMenuScreen> overlay = MainMenuScreen::Instance()) overlay->gameObject().SetActive(false);

    HideScreens();
    std::optional<RgbaImage> shot = Capture(*window, "lost_w0_l0.png");
    ASSERT_TRUE(shot);

    Ref<BallBreakEffect> effect = FindObjectOfType<BallBreakEffect>();
    ASSERT_TRUE(effect) << "the failed ball has no break effect";
    Ref<Camera> camera = Camera::main();
    ASSERT_TRUE(camera);
    ASSERT_EQ(effect->pieces.size(), 2u);
    for (const Ref<Component>& piece : effect->pieces) {
        ASSERT_TRUE(piece);
        // The middle of each half's own side of the picture.
        Transform& t = piece->transform();
        // The parent tells which half this is: the one under tiltPartA is sampled 14 units to the
        // left of its middle, the other 14 to the right. The offset is in the piece's own space,
        // so TransformPoint carries it along with the tilt and the fall.
        const float side = t.parent() == &effect->tiltPartA->transform() ? -1.0f : 1.0f;
        const Vector3 s = camera->WorldToScreenPoint(t.TransformPoint({side * 14.0f, 0.0f, 0.0f}));
        const Vector2 p = window->ScreenToWindowPixel({s.x, s.y});
        const Pixel got = shot->At(static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y)));
        EXPECT_TRUE(Near(got, artgen::kShardColour, 8))
            << piece->gameObject().name() << " at " << p.x << "," << p.y << ": " << Show(got);
    }
}

// The level is played twice. The headless run taps by script and records in which frames the taps
// counted; the window run gets mouse clicks in exactly those frames. Both runs must then agree in
// their taps, their moves and the way they end.
TEST_F(WindowBackendTest, MouseTapsPlayTheLevelAsHeadlessTapsDo) {
    struct Run {
        std::vector<std::pair<long long, std::int64_t>> moves;  // frame, packed step
        std::vector<long long> tapFrames;                       // tap went down, in play
        // This stays empty when no director is left at the end, so a run that broke off cannot
        // pass for one that was won or lost.
        std::optional<PlayState> endState;
    };
    // Records the moves and the frames a tap went down while playing.
    struct Recorder : Behaviour {
        Run* run = nullptr;
        bool subscribed = false;
        void Update() override {
            Ref<GameDirector> d = GameDirector::Instance();
            if (!d) return;
            // The ball mover may appear some frames after this component, so the subscription
            // waits for it. The flag keeps it to one; a second would record each move twice.
            if (!subscribed && d->ballMover) {
                d->ballMover->Stepped.Add(
                    [this](StepInfo step) { run->moves.emplace_back(Time::frameCount(), step.Pack()); });
                subscribed = true;
            }
            if (d->State == PlayState::kPlaying && Input::GetButtonDown(Buttons::kTap)) {
                // The automatic player's taps carry their beat's moment, sent ahead: such a tap counts
                // at the last frame before that moment, where a click has to land.
                const double ahead = Input::GetButtonDownTime(Buttons::kTap) - Time::time();
                // A tap 0.04 s ahead is 2.4 frames away at 60 frames a second. That rounds up to
                // 3, the first frame at or after the moment, and one less gives 2, the last frame
                // before it. Taps no more than a microsecond ahead count in the current frame.
                const long long frames =
                    ahead > 1e-6 ? static_cast<long long>(std::ceil(ahead * 60.0)) - 1 : 0;
                run->tapFrames.push_back(Time::frameCount() + frames);
            }
        }
    };
    auto play = [&](bool headless, const std::set<long long>& clicks, WindowBackend** windowOut) {
        Run run;
        // Both runs start from the same seed, since different random numbers could change the play
        // and make the comparison of moves meaningless.
        Random::InitState(7);
        WindowBackend* window = nullptr;
        if (headless) {
            BootHeadless();
        } else {
            window = OpenWindow();
            if (!window) return run;
        }
        // The engine is shut down before this lambda returns, so the caller may use the pointer
        // only to learn whether a window was opened.
        if (windowOut) *windowOut = window;
        LoadFirstLevel();
        Ref<GameObject> player = GameObject::Create("Player");
        // Headless the driver taps every beat; in the window it only starts play and the mouse taps.
        Ref<PlayDriver> driver = player->AddComponent<PlayDriver>();
        driver->director = GameDirector::Instance();
        driver->script = headless ? TapScript::EveryBeat() : TapScript::None();
        player->AddComponent<Recorder>()->run = &run;
        // The loop ends with the play, or after 5400 frames, which are 90 seconds at 60 a second.
        for (int frame = 0; frame < 60 * 90 && !Over(); ++frame) {
            const long long next = Time::frameCount() + 1;
            // Events are pushed before the frame that should read them, hence the count plus one.
            // For a click in frame 120 the press goes in while the count is 119 and the release
            // while it is 120. If 121 is a click too, the press wins and the release waits until
            // frame 122.
            if (window && (clicks.count(next) || clicks.count(next - 1))) {
                SDL_Event e{};
                const bool down = clicks.count(next) > 0;
                e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
                e.button.windowID = window->windowId();
                e.button.button = SDL_BUTTON_LEFT;
                e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
                e.button.clicks = 1;
                e.button.x = 640;
                e.button.y = 400;
                SDL_PushEvent(&e);
            }
            Engine::RunFrame();
        }
        Engine::RunFrames(5);
        if (GameDirector::Instance()) run.endState = GameDirector::Instance()->State;
        // The recorder writes through a pointer to the local run, so the engine and its components
        // are shut down before run leaves this scope.
        Engine::Shutdown();
        return run;
    };

    const Run scripted = play(true, {}, nullptr);
    // A script that hardly tapped, or a run that was not won, would make the comparison below
    // prove very little, so both are settled before the window is opened.
    ASSERT_GT(scripted.tapFrames.size(), 10u);
    ASSERT_EQ(scripted.endState, PlayState::kWon);
    WindowBackend* window = nullptr;
    const Run clicked =
        play(false, std::set<long long>(scripted.tapFrames.begin(), scripted.tapFrames.end()), &window);
    ASSERT_NE(window, nullptr);
    // Equal tap frames show that the clicks arrived when they were meant to. Only then does a
    // difference in the moves point at the play itself and not at the timing of the input.
    EXPECT_EQ(clicked.tapFrames, scripted.tapFrames);
    EXPECT_EQ(clicked.moves, scripted.moves);
    EXPECT_EQ(clicked.endState, scripted.endState);
}

// --- sprites on screen ---------------------------------------------------------------------------

class WindowDrawTest : public WindowBackendTest {
  protected:
    void SetUp() override {
        WindowBackendTest::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function only. Without this
        // check the rest would go on after it.
        if (IsSkipped() || HasFatalFailure()) return;
        assets_ = std::make_unique<testing::TempFolder>();
        // Top half red, bottom half blue: shows which way up a picture lands.
        RgbaImage halves(20, 20);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                halves.Set(x, y, y < 10 ? Pixel{255, 0, 0, 255} : Pixel{0, 0, 255, 255});
        ASSERT_TRUE(Png::Write(assets_->path() / "test" / "halves.png", halves));
        // White with a 4-pixel red frame: a sliced draw keeps the frame 4 units wide.
        RgbaImage frame(20, 20);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                frame.Set(x, y,
                          (x < 4 || y < 4 || x >= 16 || y >= 16) ? Pixel{255, 0, 0, 255}
                                                                 : Pixel{255, 255, 255, 255});
        ASSERT_TRUE(Png::Write(assets_->path() / "test" / "frame.png", frame));
        RgbaImage white(8, 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                white.Set(x, y, Pixel{255, 255, 255, 255});
        ASSERT_TRUE(Png::Write(assets_->path() / "test" / "white.png", white));
        // The folder joins the search roots, so the name test/halves finds the file written above.
        // It has to be taken out again in TearDown, before the temporary folder goes away.
        Resources::AddSearchRoot(assets_->str());
    }
    void TearDown() override {
        // The folder is missing when SetUp returned early, and then no search root was added
        // either.
        if (assets_) Resources::RemoveSearchRoot(assets_->str());
        Sprites::Clear();
        WindowBackendTest::TearDown();
    }

    // A camera at one world unit per pixel of the 1280 x 720 picture, looking at the origin.
    Ref<Camera> UnitCamera() {
        Ref<GameObject> go = GameObject::Create("Camera");
        go->transform().SetPosition({0, 0, -10});
        Ref<Camera> camera = go->AddComponent<Camera>();
        // The orthographic size is half the visible height: 2 x 360 gives 720 units for 720 rows,
        // so the positions in the drawing test can be read as pixels from the middle of the
        // picture.
        camera->SetOrthographicSize(360.0f);
        camera->SetBackgroundColor(Color::black());
        return camera;
    }

    // The new object's sprite is centred on the given point and has one unit to a texture pixel. A
    // 20-pixel picture at scale 4 therefore covers 80 x 80 units, as does the 8-pixel white one at
    // scale 10.
    Ref<SpriteRenderer> Put(const char* texture, Vector3 at, float scale, Color tint = Color::white(),
                            int order = 0, Vector4 border = {}) {
        // The rectangle has to match the picture written in SetUp: 8 pixels for white, 20 for the
        // others. Going through std::string compares the text; comparing the bare pointers would
        // not.
        Strong<Sprite> sprite = Sprite::Create(texture, std::string("test/") + texture,
                                               Rect(0, 0, texture == std::string("white") ? 8.0f : 20.0f,
                                                    texture == std::string("white") ? 8.0f : 20.0f),
                                               {0.5f, 0.5f}, 1.0f, border);
        Ref<SpriteRenderer> r = GameObject::Create(texture)->AddComponent<SpriteRenderer>(sprite);
        r->transform().SetPosition(at);
        r->transform().SetLocalScale({scale, scale, 1});
        r->SetColor(tint);
        r->SetSortingOrder(order);
        return r;
    }

    std::unique_ptr<testing::TempFolder> assets_;
};

TEST_F(WindowDrawTest, SpritesLandWhereTheCameraSeesThemTintedScaledRotatedAndInOrder) {
    WindowBackend* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    Ref<Camera> camera = UnitCamera();
    Put("halves", {-400, 0, 0}, 4);  // 80 x 80, upright
    Ref<SpriteRenderer> turned = Put("halves", {-150, 0, 0}, 4);
    turned->transform().Rotate(Vector3::forward(), 90.0f);
    // Where the picture's top went, whichever way the engine turns.
    const Vector3 top = turned->transform().rotation() * Vector3::up() * 25.0f;
    // After a quarter turn the offset that pointed up has to lie along x. The probes use its sign,
    // so they hold for either direction of turning.
    ASSERT_LT(std::abs(top.y), 1.0f);
    Put("halves", {100, 0, 0}, 4, Color(0.5f, 1.0f, 1.0f));  // red tinted to half
    Put("halves", {-400, 200, 0}, 4)->SetFlipY(true);        // upside down
    Put("halves", {-150, 200, 0}, 4)->transform().Rotate(Vector3::forward(), 45.0f);
    Put("white", {350, 0, 0}, 10, Color::green(), 2);  // over the later yellow one
    Put("white", {350, 0, 0}, 10, Color::yellow(), 1);
    Ref<SpriteRenderer> sliced = Put("frame", {-300, -250, 0}, 1, Color::white(), 0, {4, 4, 4, 4});
    sliced->SetDrawMode(SpriteDrawMode::Sliced);
    // The sprite now covers x from -400 to -200. Its frame stays 4 units wide, so -398 is red and
    // -390 white. Plain stretching to ten times the width would make the frame 40 units wide and
    // turn -390 red.
    sliced->SetSize({200, 60});
    Put("missing", {300, -250, 0}, 2, Color::blue());  // no picture: a plain quad of its tint
    Ref<GameObject> sparksObject = GameObject::Create("sparks");
    sparksObject->transform().SetPosition({0, -250, 0});
    Ref<ParticleSystem> sparks = sparksObject->AddComponent<ParticleSystem>();
    sparks->main().SetStartColor(Color::cyan());
    // The start size is the disc's diameter, which leaves a radius of 20: the probe 15 units from
    // the centre must hit it and the one at 25 must miss.
    sparks->main().SetStartSize(40.0f);
    sparks->Emit(3);  // three particles at its place, each a disc of its start size
    Engine::RunFrame();
    const RgbaImage shot = Shoot(*window);
    ASSERT_FALSE(shot.empty());

    auto at = [&](float wx, float wy) { return At(shot, *window, *camera, {wx, wy, 0}); };
    struct Probe {
        const char* what;
        float x, y;
        Color want;
    };
    // Points are in world units and keep clear of the edges, where blending would blur the answer.
    // A quad 80 units wide reaches 40 from its centre, so 37 is still inside and 45 outside. The
    // half tint turns full red into 0.5 red.
    const Probe probes[] = {
        {"upright top", -400, 25, Color::red()},
        {"upright bottom", -400, -25, Color::blue()},
        {"upright scaled edge", -400 + 37, 25, Color::red()},
        {"outside the scaled quad", -400 + 45, 25, Color::black()},
        {"turned top", -150 + top.x, top.y, Color::red()},
        {"turned bottom", -150 - top.x, -top.y, Color::blue()},
        {"tinted", 100, 25, Color(0.5f, 0, 0)},
        {"flipped top", -400, 225, Color::blue()},
        {"flipped bottom", -400, 175, Color::red()},
        {"eighth turn, above the middle", -150, 220, Color::red()},
        {"eighth turn, below the middle", -150, 180, Color::blue()},
        {"higher order on top", 350, 0, Color::green()},
        {"sliced frame kept thin", -300 - 100 + 2, -250, Color::red()},
        {"sliced inside not stretched frame", -300 - 100 + 10, -250, Color::white()},
        {"sliced top edge", -300, -250 + 28, Color::red()},
        {"sliced middle", -300, -250, Color::white()},
        {"missing picture drawn plain", 300, -250, Color::blue()},
        {"particles", 0, -250 + 15, Color::cyan()},
        {"beside the particles", 0, -250 + 25, Color::black()},
        {"background", 0, 300, Color::black()},
    };
    for (const Probe& p : probes) {
        const Pixel got = at(p.x, p.y);
        EXPECT_TRUE(Near(got, p.want, 6)) << p.what << ": " << Show(got) << " wanted " << Show(p.want);
    }
    // The missing picture has two effects, and both are checked: the quad is still drawn in its
    // tint, and the log names the texture that was not found.
    EXPECT_TRUE(log_->Contains(LogType::Warning, "test/missing"));
}

TEST_F(WindowDrawTest, AnyWindowShapeKeepsTheSixteenByNinePictureBetweenBars) {
    WindowBackend* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    Ref<Camera> camera = UnitCamera();
    // White separates the picture from the black bars; on the black background of UnitCamera the
    // two would look alike.
    camera->SetBackgroundColor(Color::white());
    struct Shape {
        int width, height;
    };
    // The first shape fits exactly. At 800 x 800 the picture is 800 wide and 450 high, which
    // leaves 350 rows for the bars above and below. At 1600 x 600 it is about 1067 wide, and some
    // 533 columns are left at the sides.
    for (const Shape shape : {Shape{1280, 720}, Shape{800, 800}, Shape{1600, 600}}) {
        window->SetWindowSize(shape.width, shape.height);
        Engine::RunFrames(3);
        const Rect view = window->viewport();
        EXPECT_NEAR(view.width / view.height, 16.0f / 9.0f, 0.01f) << shape.width << "x" << shape.height;
        // The game's Screen size is that of the picture, not of the window, so layout code does
        // not see the bars.
        EXPECT_EQ(Screen::width(), static_cast<int>(view.width));
        EXPECT_EQ(Screen::height(), static_cast<int>(view.height));
        EXPECT_NEAR(camera->aspect(), 16.0f / 9.0f, 0.01f);
        const RgbaImage shot = Shoot(*window);
        ASSERT_EQ(shot.width, window->outputWidth());
        const int cx = static_cast<int>(view.x + view.width / 2),
                  cy = static_cast<int>(view.y + view.height / 2);
        EXPECT_TRUE(Near(shot.At(cx, cy), Color::white(), 1)) << "picture";
        // A shape that fits has no bar to look at, and a sliver under two pixels may come from
        // rounding alone, so row 0 is examined only for a real bar.
        if (view.y >= 2) {
            EXPECT_TRUE(Near(shot.At(cx, 0), Color::black(), 1)) << "bar above";
        }
        if (view.x >= 2) {
            EXPECT_TRUE(Near(shot.At(0, cy), Color::black(), 1)) << "bar left";
        }
    }
}

// --- input ---------------------------------------------------------------------------------------

class WindowInputTest : public WindowBackendTest {
  protected:
    // The window's id and the pressed state are filled in from the event's type, so the builders
    // below need no window. The window_ pointer has to be set first. SDL queues a copy, which is
    // why the address of the parameter is enough.
    void Push(SDL_Event e) {
        switch (e.type) {
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                e.button.windowID = window_->windowId();
                e.button.state = e.type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                e.key.windowID = window_->windowId();
                e.key.state = e.type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
                e.tfinger.windowID = window_->windowId();
                break;
            default:
                break;
        }
        SDL_PushEvent(&e);
    }
    // The last parameter is the device. SDL gives the mouse events it makes from touches the id
    // SDL_TOUCH_MOUSEID, and a test can pass that to imitate them.
    static SDL_Event Mouse(bool down, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = button;
        e.button.which = which;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
    static SDL_Event Key(bool down, SDL_Keycode key, bool repeat = false) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = key;
        e.key.repeat = repeat ? 1 : 0;
        return e;
    }
    // SDL measures a finger from 0 to 1 across the window, not in pixels like the mouse.
    static SDL_Event Finger(bool down, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = down ? SDL_FINGERDOWN : SDL_FINGERUP;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }

    // Each test sets this after opening its window, and Push reads the window's id through it.
    WindowBackend* window_ = nullptr;
};

TEST_F(WindowInputTest, MouseTouchAndKeysBecomeTheTapAndBackButtons) {
    window_ = OpenWindow();
    ASSERT_NE(window_, nullptr);
    struct Step {
        const char* what;
        std::vector<SDL_Event> events;
        bool tapDown, tapHeld, tapUp, backDown;
    };
    // The steps form one sequence: what is pressed in one is still pressed in the next until its
    // release. Down and up are true only in the frame where the button as a whole changes. With
    // space held, pressing the mouse gives no new down, and letting go of space gives no up while
    // the mouse is down. A press and release in one frame give both edges but no held state.
    const Step steps[] = {
        {"left button", {Mouse(true, 100, 100)}, true, true, false, false},
        {"left button held", {}, false, true, false, false},
        {"left button up", {Mouse(false, 100, 100)}, false, false, true, false},
        {"right button is not a tap", {Mouse(true, 100, 100, SDL_BUTTON_RIGHT)}, false, false, false, false},
        {"right button up", {Mouse(false, 100, 100, SDL_BUTTON_RIGHT)}, false, false, false, false},
        {"mouse made from a finger is left to the touch events",
         {Mouse(true, 100, 100, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)},
         false,
         false,
         false,
         false},
        {"its release",
         {Mouse(false, 100, 100, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)},
         false,
         false,
         false,
         false},
        {"space bar", {Key(true, SDLK_SPACE)}, true, true, false, false},
        {"key repeat is no new tap", {Key(true, SDLK_SPACE, true)}, false, true, false, false},
        {"mouse joins the held space", {Mouse(true, 10, 10)}, false, true, false, false},
        {"space up, mouse still down", {Key(false, SDLK_SPACE)}, false, true, false, false},
        {"mouse up", {Mouse(false, 10, 10)}, false, false, true, false},
        {"two fingers", {Finger(true, 1, 0.5f, 0.5f), Finger(true, 2, 0.2f, 0.2f)}, true, true, false, false},
        {"one finger lifted", {Finger(false, 1, 0.5f, 0.5f)}, false, true, false, false},
        {"both lifted", {Finger(false, 2, 0.2f, 0.2f)}, false, false, true, false},
        {"click within one frame still taps",
         {Mouse(true, 5, 5), Mouse(false, 5, 5)},
         true,
         false,
         true,
         false},
        {"escape", {Key(true, SDLK_ESCAPE)}, false, false, false, true},
        {"escape up", {Key(false, SDLK_ESCAPE)}, false, false, false, false},
        {"backspace", {Key(true, SDLK_BACKSPACE)}, false, false, false, true},
        {"backspace up", {Key(false, SDLK_BACKSPACE)}, false, false, false, false},
    };
    // All of a step's events go in before its single frame, so that frame has to settle several
    // changes at once, such as two fingers landing together.
    for (const Step& step : steps) {
        for (const SDL_Event& e : step.events)
            Push(e);
        Engine::RunFrame();
        EXPECT_EQ(Input::GetButtonDown(Buttons::kTap), step.tapDown) << step.what;
        EXPECT_EQ(Input::GetButton(Buttons::kTap), step.tapHeld) << step.what;
        EXPECT_EQ(Input::GetButtonUp(Buttons::kTap), step.tapUp) << step.what;
        EXPECT_EQ(Input::GetButtonDown(Buttons::kBack), step.backDown) << step.what;
    }
}

TEST_F(WindowInputTest, PointerIsMeasuredInThePictureFromItsLowerLeft) {
    window_ = OpenWindow();
    ASSERT_NE(window_, nullptr);
    // A width of 1280 gives a picture 720 high, which leaves 180 of the 900 rows for the bars.
    window_->SetWindowSize(1280, 900);  // bars above and below
    Engine::RunFrames(2);
    const Rect view = window_->viewport();
    ASSERT_GT(view.y, 10.0f);
    ASSERT_EQ(window_->outputWidth(), 1280) << "the test needs window points to be pixels";
    // Window rows count down from the top while the pointer's y counts up from the picture's lower
    // edge. With the picture from row 90 to 810, a click in row 800 has to read as y = 10.
    Push(Mouse(true, 100, static_cast<int>(view.y + view.height) - 10));
    Engine::RunFrame();
    EXPECT_NEAR(Input::mousePosition().x, 100.0f, 0.5f);
    EXPECT_NEAR(Input::mousePosition().y, 10.0f, 0.5f);
    // Half of the window's 900 rows is 450, and 90 rows of bar above leave 360, the middle of the
    // picture. A position taken as a share of the picture alone would agree here, since the bars
    // are equal.
    Push(Finger(true, 9, 0.5f, 0.5f));
    Engine::RunFrame();
    EXPECT_NEAR(Input::mousePosition().x, view.width / 2, 1.0f);
    EXPECT_NEAR(Input::mousePosition().y, view.height / 2, 1.0f);
}

TEST_F(WindowInputTest, F12WritesTheFrameAsAScreenshot) {
    WindowOptions options = Fixed();
    options.screenshotFolder = data_->path() / "shots";
    window_ = OpenWindow(options);
    ASSERT_NE(window_, nullptr);
    Push(Key(true, SDLK_F12));
    Engine::RunFrame();
    // The release gets a frame of its own, and the count of files below then shows that it did not
    // take a second screenshot.
    Push(Key(false, SDLK_F12));
    Engine::RunFrame();
    window_->WaitForCaptures();
    std::vector<fs::path> shots;
    for (const auto& entry : fs::directory_iterator(options.screenshotFolder))
        shots.push_back(entry.path());
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0].extension(), ".png");
    std::optional<RgbaImage> shot = Png::Read(shots[0]);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width, window_->outputWidth());
}

TEST_F(WindowInputTest, ClosingTheWindowAsksTheEngineToQuit) {
    window_ = OpenWindow();
    ASSERT_NE(window_, nullptr);
    Engine::RunFrame();
    // The request must be absent after an ordinary frame, or the check at the end would prove
    // nothing about the quit event.
    EXPECT_FALSE(Engine::quitRequested());
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    Engine::RunFrame();
    EXPECT_TRUE(Engine::quitRequested());
    EXPECT_TRUE(window_->quitRequested());
}

// --- sound ---------------------------------------------------------------------------------------

TEST_F(WindowBackendTest, ASoundDeviceThatCannotOpenLeavesTheMixerRunningSilent) {
    WindowOptions options = Fixed();
    // SDL knows no driver of this name, so opening the device fails in the same way on any
    // machine.
    options.audioDriver = "no-such-driver";
    WindowBackend* window = OpenWindow(options);
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->audioOpen());
    EXPECT_TRUE(log_->Contains(LogType::Warning, "runs silent"));
    // With fixed frames, 60 of them are exactly one second of game time. The mixer's clock has to
    // advance by that much although no device asks for samples.
    const double before = AudioSettings::dspTime();
    Engine::RunFrames(60);
    EXPECT_NEAR(AudioSettings::dspTime() - before, 1.0, 1e-6);
}

// Real-time frames: the game's clock keeps pace with what the device plays, and the queue stays short.
TEST_F(WindowBackendTest, TheClockFollowsTheSamplesTheDevicePlays) {
    WindowOptions options = Fixed();
    // Without a fixed length the frames follow real time, which a comparison with a playing device
    // needs.
    options.fixedFrameSeconds.reset();
    // SDL's dummy driver takes samples at about the real rate without any sound hardware, so this
    // also runs on a machine that has none.
    options.audioDriver = "dummy";
    WindowBackend* window = OpenWindow(options);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->audioOpen());
    Engine::RunFrames(60);  // settle
    const double dsp0 = AudioSettings::dspTime();
    // Both counters go into the starting value because their sum is compared later. What was
    // played or skipped while settling must not count towards the measured stretch.
    const long long played0 = window->audioFramesPlayed() + window->audioSkippedFrames();
    double longestQueue = 0.0;
    for (int i = 0; i < 150; ++i) {
        Engine::RunFrame();
        longestQueue = std::max(longestQueue, window->audioQueuedSeconds());
    }
    const double clock = AudioSettings::dspTime() - dsp0;
    // A device held up (a loaded machine) is caught up by skipping: the clock goes on as the render does.
    const double played =
        static_cast<double>(window->audioFramesPlayed() + window->audioSkippedFrames() - played0) /
        Mixer::kSampleRate;
    // At 60 frames a second the 150 frames take 2.5 s. Above 75 a second they would be over in
    // less than 2 s, and the message then names the renderer and the vsync setting that let them
    // run so fast.
    EXPECT_GT(played, 2.0) << window->rendererName() << (window->vsync() ? " with vsync" : "");
    // Within a few device buffers over two and a half seconds.
    EXPECT_NEAR(clock, played, 0.06) << "clock " << clock << " s, device " << played << " s";
    // The longest queue over all the frames is kept, so even one moment with a tenth of a second
    // waiting fails the test.
    EXPECT_LT(longestQueue, 0.1);
}

// The device renders the mixer: a sound placed in the past (a tap's, whose beat is already heard) starts
// where the device's render stands, a lead ahead of the clock, and a Play() on the clock.
TEST_F(WindowBackendTest, ASoundPlacedInThePastStartsWhereTheDeviceRenders) {
    WindowOptions options = Fixed();
    options.fixedFrameSeconds.reset();
    options.audioDriver = "dummy";
    WindowBackend* window = OpenWindow(options);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->audioOpen());
    Engine::RunFrames(30);
    // Playing on awake is switched off so that each speaker starts only by the call under test.
    // The two levels differ, but the speakers are told apart by their instance ids.
    auto source = [](float level) {
        Ref<AudioSource> s = GameObject::Create("Speaker")->AddComponent<AudioSource>();
        s->SetPlayOnAwake(false);
        s->SetClip(AudioClip::FromFloat("click", 1, Mixer::kSampleRate, std::vector<float>(4800, level)));
        return s;
    };
    Ref<AudioSource> tap = source(0.5f), onClock = source(0.25f);
    // Between frames the main thread holds the device off: neither position moves here.
    Mixer& mixer = *Engine::mixer();
    const long long rendered = mixer.renderedSamples(), clock = mixer.clockSamples();
    tap->PlayScheduled(0.0);
    onClock->Play();
    // The result is empty until the mixer has begun the source, which lets the same lambda serve
    // as the condition of the wait and as the value compared afterwards.
    auto startOf = [&](const Ref<AudioSource>& s) -> std::optional<long long> {
        for (const MixerStart& start : mixer.starts())
            if (start.sourceInstanceId == s->GetInstanceID()) return start.sample;
        return std::nullopt;
    };
    // Frames have to run before the device renders the new sounds. The expected positions were
    // read before that, so both clocks have moved on by the time of the comparison.
    ASSERT_TRUE(Engine::RunUntil([&] { return startOf(tap) && startOf(onClock); }, 600))
        << "the device never rendered them";
    EXPECT_EQ(*startOf(tap), rendered);
    EXPECT_EQ(*startOf(onClock), clock);
}

// Pushes a tap during the frame's step, as a player's tap lands while the game is busy.
class TapInTheStep : public Behaviour {
  public:
    std::uint32_t window = 0;
    // One arming gives one tap: Update clears the flag before it pushes the event, and later
    // frames push nothing. There is no release, so the button stays down.
    bool armed = false;

  protected:
    void Update() override {
        if (!armed) return;
        armed = false;
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.windowID = window;
        e.button.state = SDL_PRESSED;
        e.button.button = SDL_BUTTON_LEFT;
        SDL_PushEvent(&e);
    }
};

// A frame a second: a tap ends the wait at once, so the frame that takes it runs without waiting for the
// deadline, and the frame after keeps the deadline that was cut short.
TEST_F(WindowBackendTest, ATapEndsTheFrameWaitAndTheDeadlineIsKept) {
    WindowOptions options = Fixed();
    options.fixedFrameSeconds.reset();
    options.targetFrameRate = 1.0;
    options.audio = false;
    WindowBackend* window = OpenWindow(options);
    ASSERT_NE(window, nullptr);
    Ref<TapInTheStep> tapper = GameObject::Create("Tapper")->AddComponent<TapInTheStep>();
    tapper->window = window->windowId();
    Engine::RunFrame();  // the pacer's count starts here
    // Timing starts as the first frame ends, close to where the pacer's count begins. With a
    // period of one second the deadline then falls near 1.0 on this clock. The limits of 0.75 and
    // 0.95 leave room on either side for a slow machine or a small timing error.
    const auto start = std::chrono::steady_clock::now();
    auto since = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    tapper->armed = true;
    Engine::RunFrame();
    const double cut = since();
    // The counter shows that input ended the wait. The elapsed time alone could also be short
    // because no wait took place at all.
    EXPECT_EQ(window->stats().framesBegunForInput, 1);
    EXPECT_LT(cut, 0.75) << "the wait ran on to its deadline";
    Engine::RunFrame();
    EXPECT_TRUE(Input::GetButton(Buttons::kTap));
    EXPECT_GE(since(), 0.95) << "the deadline cut short was not kept";
}

#endif  // QUORVEL_HAVE_SDL2

}  // namespace
}  // namespace quorvel
