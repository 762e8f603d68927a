// The quorvel executable: parses the command line, boots the engine and runs frames until done.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <set>

#include "core/autoplay/play_driver.h"
#include "core/autoplay/play_reporter.h"
#include "core/director/game_director.h"
#include "core/startup/startup_sequence.h"
#include "engine/backend/backend_factory.h"
#include "engine/backend/window_backend.h"
#include "engine/core/engine.h"
#include "engine/core/world.h"
#include "engine/audio/mixer.h"
#include "engine/io/application.h"
#include "engine/io/player_prefs.h"
#include "engine/io/resources.h"
#include "engine/log/debug.h"
#include "engine/scene/scene_manager.h"
#include "model/catalog/content_catalog.h"
#include "model/modes/play_modes.h"
#include "save/manager/save_store.h"
#include "save/paths/save_paths.h"
#include "model/level/level_codec.h"
#include "scenes/editor/editor_scene.h"
#include "scenes/menu/menu_scene.h"
#include "scenes/play/play_scene.h"
#include "platform/ads/simulated_mediation_plugin.h"
#include "services/root/services_root.h"
#include "services/starter/services_starter.h"
#include "tools/editor/level_name.h"
#include "ui/framework/scene_loader.h"
#include "ui/play/main_menu_screen.h"
#include "ui/play/play_adverts.h"

#ifndef QUORVEL_VERSION
// Turns the command line into one run of the game and an exit status. main takes out the window
// choice, Parse reads the rest into Options, and the engine boots from them; the save folder is
// then claimed before any scene loads. From there control goes to RunEditor, to RunMenus or to a
// single play in main's own loop, with BuildArgs supplying the scene arguments for the editor and
// the single play. A bad option leaves through Fail. The single play gathers its write problems on
// both sides of Engine::Shutdown, because the save result is known only after it.
#define QUORVEL_VERSION "0.0.0"
#endif

namespace {

using namespace quorvel;

// Kept in step with Parse by hand: a new option needs a branch there and a line here. --window is
// listed although Parse has no branch for it, because main removes it from argv beforehand.
constexpr const char* kUsage =
    "Usage: quorvel [options]\n"
    "\n"
    "A landscape rhythm game: a ball hops across a board of tiles, one move per beat.\n"
    "In a window without a level option it starts at the splash and the menus; without a display it\n"
    "plays headless and prints the play as it goes.\n"
    "\n"
    "Options:\n"
    "  --level W L          play level L of world W, both from 0 (default: 0 0)\n"
    "  --level-name NAME    play the level text NAME (no world): one saved by the editor in the data\n"
    "                       folder's levels, else one of the game's\n"
    "  --editor [NAME]      open the level editor (a developer tool), with the level NAME loaded\n"
    "  --challenge N        play challenge stage N\n"
    "  --seed S             play a generated run from seed S (the same run every time)\n"
    "  --taps MODE          every (tap on every beat, the default), none, or beats:3,4,7\n"
    "  --window             play in a window (the default where there is a display)\n"
    "  --headless           run without a window (the default where there is no display)\n"
    "  --frames N           stop after N frames at the latest\n"
    "  --data-dir DIR       keep saved progress and preferences in DIR\n"
    "  --no-save            play without writing progress or preferences (for a second game on\n"
    "                       a data folder that another one is using)\n"
    "  --assets DIR         read levels, tables and sounds from DIR\n"
    "  --soundtrack FILE    write the whole run's sound to FILE as a WAV file\n"
    "  --screenshot FILE    in a window, save the frame 5 s into the run as a PNG file\n"
    "  --simulated-ads      play adverts with the simulated provider (a card with a countdown)\n"
    "  --quiet              print only the result\n"
    "  -h, --help           show this help and exit\n"
    "  --version            show the version and exit\n"
    "\n"
    "Exit status: 0 when the play ran (won, lost or the window closed), 1 when progress, the\n"
    "soundtrack or the screenshot could not be written or the play did not end, 2 for a bad\n"
    "command line, 3 when another game is running on the data folder.\n";

// Selects the branch of BuildArgs. A later mode option replaces an earlier one, so `--level 0 1
// --seed 4` plays a generated run.
enum class Mode { Level, Named, Challenge, Run, Editor };

// The defaults describe a run without options, and Parse overwrites just what is named. Afterwards
// main changes taps alone, once it knows which backend it got.
struct Options {
    // Without a value each loop uses its own limit: 36000 frames for the editor and a single play,
    // LONG_MAX for the menus. 0 is a valid request and so cannot stand for "not given".
    std::optional<long> frames;
    std::string dataDir;
    std::string assets;
    std::string soundtrack;
    std::string screenshot;
    bool headless = true;
    bool quiet = false;
    bool simulatedAds = false;
    bool noSave = false;
    Mode mode = Mode::Level;
    bool modeGiven = false;  // --level, --level-name, --challenge or --seed
    int world = 0;
    int level = 0;
    std::string levelName;
    int challenge = 1;
    int seed = 0;
    std::optional<std::uint32_t> randomSeed;  // --seed also seeds the engine: the same run every time
    TapScript taps = TapScript::EveryBeat();
};

// Callers rely on noreturn: ParseTaps ends on this call without returning a value, and main uses
// the backend right after its null check.
[[noreturn]] void Fail(const std::string& message) {
    std::fprintf(stderr, "quorvel: %s\nTry 'quorvel --help' for more information.\n", message.c_str());
    std::exit(2);
}

// Accepts "--name value" and "--name=value".
std::optional<std::string> TakeValue(std::string_view arg, std::string_view name, int& i, int argc,
                                     char** argv) {
    // The next word is taken even when it starts with a dash, so `--seed -5` works. i advances
    // through the reference, which keeps Parse from reading the value as an option.
    if (arg == name) {
        if (i + 1 >= argc) Fail("option '" + std::string(name) + "' needs a value");
        return std::string(argv[++i]);
    }
    // Demanding '=' straight after the name keeps `--seeds=4` from matching `--seed`. `--seed=`
    // does match and yields an empty string, which the callers refuse themselves.
    if (arg.size() >= name.size() + 1 && arg.substr(0, name.size()) == name && arg[name.size()] == '=')
        return std::string(arg.substr(name.size() + 1));
    return std::nullopt;
}

// The range is checked on the long, before callers narrow it to int, so an oversized number is
// refused instead of being cut down. Since Fail does not return, the result lies within min and
// max.
long WholeNumber(const std::string& option, const std::string& text, long min, long max) {
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it, so a leftover error would make a good
    // number look bad.
    errno = 0;
    long n = std::strtol(text.c_str(), &end, 10);
    // Empty text needs its own test: strtol returns 0 and leaves end on the terminator, just as
    // after a complete number. In "12x" end stops at the x.
    if (text.empty() || *end != '\0' || errno != 0 || n < min || n > max)
        Fail("'" + option + "' needs a whole number from " + std::to_string(min) + " to " +
             std::to_string(max) + ", got '" + text + "'");
    return n;
}

TapScript ParseTaps(const std::string& text) {
    if (text == "every") return TapScript::EveryBeat();
    if (text == "none") return TapScript::None();
    if (text.rfind("beats:", 0) == 0) {
        std::set<int> beats;
        std::string list = text.substr(6);
        std::size_t pos = 0;
        // For "3,4,7" pos goes 0, 2, 4 and the last item ends the loop for want of a comma. The <=
        // gives an empty list or a trailing comma one more turn, so `beats:` and `beats:3,` reach
        // WholeNumber with an empty item and are refused. Repeated beats collapse in the set.
        while (pos <= list.size()) {
            std::size_t comma = list.find(',', pos);
            std::string item = list.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
            beats.insert(static_cast<int>(WholeNumber("--taps", item, 0, 1000000)));
            if (comma == std::string::npos) break;
            pos = comma + 1;
        }
        return TapScript::OnBeats(std::move(beats));
    }
    Fail("'--taps' takes every, none or beats:LIST, got '" + text + "'");
}

// The first bad word ends the program, and of repeated options the last wins. Values of a replaced
// mode stay behind: `--seed 4 --level 0 1` plays the level, yet the engine is still seeded with 4.
Options Parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "-h" || arg == "--help") {
            std::fputs(kUsage, stdout);
            std::exit(0);
        }
        if (arg == "--version") {
            std::printf("quorvel %s\n", QUORVEL_VERSION);
            std::exit(0);
        }
        if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--simulated-ads") {
            o.simulatedAds = true;
        } else if (arg == "--quiet") {
            o.quiet = true;
        } else if (arg == "--no-save") {
            o.noSave = true;
        } else if (arg == "--level") {
            // Both numbers must be separate words after the option: `quorvel --level 0` has argc 3
            // and i 1, so 3 >= 3 fails before argv is read past its end.
            if (i + 2 >= argc) Fail("'--level' needs a world and a level");
            o.mode = Mode::Level;
            o.modeGiven = true;
            o.world = static_cast<int>(WholeNumber("--level", argv[++i], 0, 999));
            o.level = static_cast<int>(WholeNumber("--level", argv[++i], 0, 999));
        } else if (arg == "--editor" || arg.rfind("--editor=", 0) == 0) {
            // The level name is optional: the next word when it is not another option.
            o.mode = Mode::Editor;
            // 9 is the length of "--editor=", so a longer word carries the name itself. Otherwise
            // a following word that starts with a dash is left for the next turn as an option.
            if (arg.size() > 9)
                o.levelName = std::string(arg.substr(9));
            else if (i + 1 < argc && std::string_view(argv[i + 1]).rfind("-", 0) != 0)
                o.levelName = argv[++i];
        } else if (auto name = TakeValue(arg, "--level-name", i, argc, argv)) {
            if (name->empty()) Fail("'--level-name' needs a level name");
            o.mode = Mode::Named;
            o.modeGiven = true;
            o.levelName = *name;
        } else if (auto stage = TakeValue(arg, "--challenge", i, argc, argv)) {
            o.mode = Mode::Challenge;
            o.modeGiven = true;
            o.challenge = static_cast<int>(WholeNumber("--challenge", *stage, 1, 999));
        } else if (auto seed = TakeValue(arg, "--seed", i, argc, argv)) {
            o.mode = Mode::Run;
            o.modeGiven = true;
            o.seed = static_cast<int>(WholeNumber("--seed", *seed, INT32_MIN, INT32_MAX));
            // The cast keeps different seeds different: negative ones land in the upper half of
            // the unsigned range, -1 becoming 4294967295.
            o.randomSeed = static_cast<std::uint32_t>(o.seed);
        } else if (auto taps = TakeValue(arg, "--taps", i, argc, argv)) {
            o.taps = ParseTaps(*taps);
        } else if (auto v = TakeValue(arg, "--frames", i, argc, argv)) {
            o.frames = WholeNumber("--frames", *v, 0, LONG_MAX);
        } else if (auto shot = TakeValue(arg, "--screenshot", i, argc, argv)) {
            if (shot->empty()) Fail("'--screenshot' needs a file name");
            o.screenshot = *shot;
        } else if (auto track = TakeValue(arg, "--soundtrack", i, argc, argv)) {
            if (track->empty()) Fail("'--soundtrack' needs a file name");
            o.soundtrack = *track;
        } else if (auto v2 = TakeValue(arg, "--data-dir", i, argc, argv)) {
            if (v2->empty()) Fail("'--data-dir' needs a folder name");
            o.dataDir = *v2;
        } else if (auto v3 = TakeValue(arg, "--assets", i, argc, argv)) {
            if (!std::filesystem::is_directory(*v3))
                Fail("'--assets' needs a folder; there is none at '" + *v3 + "'");
            o.assets = *v3;
        } else {
            Fail("unknown option '" + std::string(arg) + "'");
        }
    }
    return o;
}

// The scene arguments a menu route would build for the chosen mode.
ScreenArgsRef BuildArgs(const Options& o) {
    auto args = std::make_shared<ScreenArgs>();
    switch (o.mode) {
        case Mode::Level: {
            // The catalogue names the level, as the menu's level start does.
            // Loaded before it wakes, as a scene's catalogue is.
            World::Current().BeginBatch();
            // The catalogue is a component and needs an object to sit on; this one lives just for
            // the lookup.
            Ref<GameObject> probe = GameObject::Create("Catalog probe");
            Ref<ContentCatalog> catalog = probe->AddComponent<ContentCatalog>();
            catalog->LoadFromResources("catalog/content_catalog");
            World::Current().EndBatch();
            // The name is held in a string of its own, so the probe can be destroyed before the
            // result is tested and used.
            std::optional<std::string> name = catalog->LevelName(o.world, o.level);
            DestroyImmediate(probe);
            if (!name)
                Fail("'--level': there is no level " + std::to_string(o.level) + " in world " +
                     std::to_string(o.world));
            args->Set(ArgKeys::kLevelParams, LevelParams(*name, o.world, o.level));
            break;
        }
        case Mode::Named: {
            // A level made in the editor is kept under its normalised name in the data folder.
            std::string name = o.levelName;
            // The editor's saved levels are tried first, so one of them hides a game level of the
            // same name. Failing that, the name is looked up among the resources exactly as typed.
            if (std::optional<std::string> saved = LevelName::Normalise(name);
                saved && LevelCodec::HasSavedLevel(*saved))
                name = *saved;
            else if (!Resources::Exists("levels/" + name))
                Fail("'--level-name': no level text named '" + o.levelName + "'");
            args->Set(ArgKeys::kLevelParams, LevelParams(name));
            break;
        }
        case Mode::Editor:
            args->Set<std::string>(ArgKeys::kLevelName, o.levelName);
            // `--editor` alone passes false and `--editor demo` passes true. The name is not
            // looked up here, unlike that of a named play.
            args->Set(ArgKeys::kEditMode, !o.levelName.empty());
            break;
        case Mode::Challenge: {
            if (!Resources::Exists("levels/" + ChallengeLevelName(o.challenge))) {
                // Stages are counted only to word the error, and the count stops at the first
                // missing number: with stages 1 to 12 present, last ends at 12.
                int last = 0;
                while (Resources::Exists("levels/" + ChallengeLevelName(last + 1)))
                    ++last;
                Fail("'--challenge' needs a stage from 1 to " + std::to_string(last) + ", got '" +
                     std::to_string(o.challenge) + "'");
            }
            ChallengeParams c;
            c.type = o.challenge;
            c.name = ChallengeLevelName(o.challenge);
            args->Set(ArgKeys::kChallengeParams, c);
            break;
        }
        case Mode::Run:
            // Just the seed comes from the command line. The other values are fixed, since varying
            // them would make the same seed give another run.
            args->Set(ArgKeys::kRunParams, RunParams(o.seed, 1.0f, 1.0f, 1.0f, 60, 10, 2));
            break;
    }
    return args;
}

// The editor scene until the window closes (headless: until the frames run out); its test plays
// come back to it.
int RunEditor(const Options& o, ScreenArgsRef args) {
    // Must come before LoadScene, which names the scene by its index. main has registered the play
    // and menu scenes by now.
    EditorScene::Register();
    SceneLoader::LoadScene(EditorScene::kBuildIndex, false, std::move(args), false);
    const long limit = o.frames.value_or(60L * 600L);
    for (long frame = 0; frame < limit && !Engine::quitRequested(); ++frame) {
        // Frame 300 is 5 s at 60 frames a second. The cast gives null on a backend without a
        // window, and then no capture is requested.
        if (frame == 300 && !o.screenshot.empty())
            if (auto* window = dynamic_cast<WindowBackend*>(&Engine::backend())) window->RequestCapture(o.screenshot);
        Engine::RunFrame();
    }
    Engine::Shutdown();
    return 0;
}

// The game as a player meets it: the splash, the menus, play and back, until the window closes.
int RunMenus(const Options& options) {
    SceneLoader::LoadScene(MenuScene::kSplashIndex, false, nullptr, false);
    Ref<StartupSequence> startup = GameObject::Create("Startup")->AddComponent<StartupSequence>();
    // This object and the services starter have to outlast the scene changes that moving between
    // menus and plays brings.
    DontDestroyOnLoad(startup->gameObject());
    startup->startAnalyticsService = [] {
        // Looked up when the hook runs, not when it is assigned: the starter object is created
        // only further down, and the root or its analytics may still be absent.
        Ref<ServicesRoot> root = ServicesRoot::Instance();
        if (root && root->GetAnalytics()) root->GetAnalytics()->Start();
    };
    Ref<GameObject> starter = GameObject::Create("Services Starter");
    DontDestroyOnLoad(*starter);
    starter->AddComponent<ServicesStarter>();
    // Unlike the editor and the single play, the menus have no ten-minute cap.
    const long limit = options.frames.value_or(LONG_MAX);
    long frame = 0;
    for (; frame < limit && !Engine::quitRequested(); ++frame) {
        if (frame == 300 && !options.screenshot.empty())
            if (auto* window = dynamic_cast<WindowBackend*>(&Engine::backend())) window->RequestCapture(options.screenshot);
        Engine::RunFrame();
    }
    // Read while the engine is still up, because the line that prints it comes after Shutdown.
    const int scene = SceneManager::GetActiveScene().buildIndex;
    Engine::Shutdown();
    if (!options.quiet) std::printf("ended in scene %d after %ld frames\n", scene, frame);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Past a file-size limit a write fails with an error the game reports, instead of a kill.
    std::signal(SIGXFSZ, SIG_IGN);
    // ---- backend choice -------------------------------------------------------------------------------
    // --window or --headless forces one; otherwise a window where there is a display. In a window the
    // player taps (mouse, touch, space bar) unless --taps asks for the automatic player.
    BackendChoice backendChoice = BackendChoice::Auto;
    // Options::taps starts out as every beat, so it cannot tell a typed --taps from the default.
    // This flag can, and it decides whether a window leaves the tapping to the player.
    bool tapsGiven = false;
    // Closes the gaps in argv as the window options are dropped: {quorvel, --window, --level, 0,
    // 1} becomes {quorvel, --level, 0, 1} and argc goes from 5 to 4. kept starts at 1 to spare the
    // program name and never overtakes i, so no unread word is overwritten.
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--taps" || arg.rfind("--taps=", 0) == 0) tapsGiven = true;
        if (arg == "--window" || arg == "--headless")
            backendChoice = arg == "--window" ? BackendChoice::Window : BackendChoice::Headless;
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    Options options = Parse(argc, argv);
    EngineOptions engine;
    std::string backendError, backendNote;
    // Created ahead of Boot because the backend's name settles the taps below. Once engine has
    // been moved into Boot, the backend is reached through Engine::backend().
    engine.backend = BackendFactory::Create(backendChoice, WindowOptions{}, &backendError, &backendNote);
    if (!engine.backend) Fail("cannot open a window: " + backendError);
    if (!backendNote.empty()) std::fprintf(stderr, "quorvel: %s\n", backendNote.c_str());
    if (engine.backend->name() == "window" && !tapsGiven) options.taps = TapScript::None();
    // ---- end of backend choice ------------------------------------------------------------------------
    engine.persistentDataPath = options.dataDir;
    engine.assetRoot = options.assets;
    engine.audioRecordingPath = options.soundtrack;
    engine.randomSeed = options.randomSeed;
    Engine::Boot(std::move(engine));
    // One game per data folder: a second one would load once and write its record over the first
    // one's progress. Taken before anything loads or saves.
    SaveStore& store = SaveStore::Process();
    // Progress and preferences have separate switches, and both are set before Configure names the
    // folder.
    if (options.noSave) {
        store.DisableWriting();
        PlayerPrefs::DisableWriting(true);
    }
    store.Configure(SavePaths::GetFolder());
    if (store.folderBusy()) {
        std::fprintf(stderr,
                     "quorvel: %s; close that game first, or play without saving progress with --no-save\n",
                     store.lockProblem().c_str());
        Engine::Shutdown();
        return 3;
    }
    // The folder is asked of Application because options.dataDir is empty without --data-dir.
    if (!options.quiet)
        std::printf("quorvel %s on the %s backend, data in %s%s\n", QUORVEL_VERSION,
                    Engine::backend().name().c_str(), Application::persistentDataPath().c_str(),
                    options.noSave ? " (not saving)" : "");

    // The play screens' rewarded videos come from the advert manager's provider (offline: none).
    PlayAdverts::fromAdvertManager = true;
    if (options.simulatedAds) {
        AdPlugins::InstallMediation(std::make_shared<SimulatedMediationPlugin>(
            SimulatedMediationPlugin::ReadSetting().value_or(SimulatedMediationPlugin::Settings{})));
    }
    // Both scenes are loaded by index, so they must be registered before any of the three paths
    // starts.
    PlayScene::Register();
    MenuScene::Register();
    // Tested first because --editor leaves modeGiven false; in a window the next test would
    // otherwise send it to the menus.
    if (options.mode == Mode::Editor) return RunEditor(options, BuildArgs(options));
    // Without a window and without a level option, control falls through to a single play of world
    // 0, level 0, the defaults in Options.
    if (!options.modeGiven && Engine::backend().name() == "window") return RunMenus(options);
    SceneLoader::LoadScene(PlayScene::kBuildIndex, false, BuildArgs(options), false);
    // Gives the requested scene one frame before the director is looked up below. It is not
    // counted in frame, so even `--frames 0` runs it.
    Engine::RunFrame();
    Ref<StartupSequence> startup = GameObject::Create("Startup")->AddComponent<StartupSequence>();
    startup->startAnalyticsService = [] {
        Ref<ServicesRoot> root = ServicesRoot::Instance();
        if (root && root->GetAnalytics()) root->GetAnalytics()->Start();
    };
    // Signs in, starts the analytics session and readies the adverts (the menu scene's, once it exists).
    GameObject::Create("Services Starter")->AddComponent<ServicesStarter>();
    // The play overlay sets up a challenge's judge itself.
    const Ref<GameDirector> director = GameDirector::Instance();

    Ref<GameObject> runner = GameObject::Create("Headless Player");
    Ref<PlayDriver> driver = runner->AddComponent<PlayDriver>();
    driver->director = director;
    // The driver is added in a window too, where the script is None unless --taps was given.
    driver->script = options.taps;
    Ref<PlayReporter> reporter = runner->AddComponent<PlayReporter>();
    reporter->director = director;
    reporter->keepLines = false;
    bool quiet = options.quiet;
    reporter->sink = [quiet](const std::string& line) {
        if (!quiet || line.rfind("finished", 0) == 0) std::printf("%s\n", line.c_str());
        // Flushed line by line so that the play can be followed as it goes even when stdout is a
        // pipe or a file.
        std::fflush(stdout);
    };

    // Ten minutes of play at the most, or the frames asked for.
    long limit = options.frames.value_or(60L * 600L);
    long frame = 0;
    long afterFinish = 0;
    while (frame < limit && !Engine::quitRequested()) {
        if (frame == 300 && !options.screenshot.empty()) {
            if (auto* window = dynamic_cast<WindowBackend*>(&Engine::backend()))
                window->RequestCapture(options.screenshot);
            else
                std::fprintf(stderr, "quorvel: --screenshot needs a window; none is open\n");
        }
        Engine::RunFrame();
        ++frame;
        // The automatic player presses the start button of a challenge's pausing preview.
        if (options.mode == Mode::Challenge)
            if (Ref<MainMenuScreen> overlay = MainMenuScreen::Instance()) overlay->ClosePausePopup();
        // After the end: half a second for the results to be written, then until the win or loss
        // jingle has played out (ten seconds at the most).
        if (reporter->finished()) {
            ++afterFinish;
            const Mixer* mixer = Mixer::Current();
            const bool sounding = mixer && mixer->voiceCount() > 0;
            if (afterFinish > 30 && (!sounding || afterFinish > 600)) break;
        }
    }
    const bool finished = reporter->finished();
    const bool won = reporter->won();
    // A window closed while the jingle plays out still counts as a finished play and keeps its
    // result.
    const bool windowClosed = !finished && Engine::quitRequested();

    // What could not be written is said, and makes the exit status 1.
    std::vector<std::string> problems;
    if (!options.screenshot.empty()) {
        if (auto* window = dynamic_cast<WindowBackend*>(&Engine::backend())) {
            // Comes before the check, since a capture still being written would otherwise be
            // reported as failed.
            window->WaitForCaptures();
            // frame is raised after the frame that made the request, so it is at least 301 once a
            // capture was asked for. 300 or less means the run was too short to ask.
            if (!window->CaptureWritten(options.screenshot))
                problems.push_back(frame > 300
                                       ? "the screenshot could not be written to " + options.screenshot
                                       : "no screenshot: the run ended before 5 s");
        }
    }
    if (!options.soundtrack.empty()) {
        if (Mixer* mixer = Mixer::Current(); mixer && !mixer->StopRecording())
            problems.push_back("the soundtrack is not whole: " + mixer->recordingError());
    }
    Engine::Shutdown();  // the save writer's last pass
    // Asked after Shutdown, as an earlier answer would miss the final save. With --no-save there
    // is no write to ask about.
    if (!options.noSave && !SaveStore::LastProcessSaveReachedDisk())
        problems.push_back(
            "progress could not be saved (see the log above); the save files keep the last save that "
            "reached them");

    // Winning, losing, closing the window and reaching a limit set by --frames all leave 0.
    // Running into the default 36000 frames gives 1, and so does any entry in problems, whatever
    // the play's outcome.
    int status = 0;
    if (windowClosed) {
        std::printf("the window was closed before the play ended\n");
    } else if (!finished) {
        std::printf("stopped after %ld frames before the play ended\n", frame);
        if (!options.frames) status = 1;
    } else if (!quiet) {
        std::printf("result: %s\n", won ? "won" : "lost");
    }
    for (const std::string& problem : problems)
        std::printf("quorvel: %s\n", problem.c_str());
    if (!problems.empty()) status = 1;
    return status;
}
