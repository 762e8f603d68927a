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
#include <cstdint>
#include <set>

#include "core/autoplay/play_driver.h"
#include "core/autoplay/play_reporter.h"
#include "core/director/game_director.h"
#include "core/judge/tap_timing_judge.h"
#include "core/startup/startup_sequence.h"
#include "engine/backend/backend_factory.h"
#include "engine/backend/window_backend.h"
#include "engine/core/engine.h"
#include "engine/core/world.h"
#include "engine/io/application.h"
#include "engine/io/resources.h"
#include "engine/log/debug.h"
#include "engine/scene/scene_manager.h"
#include "model/catalog/content_catalog.h"
#include "model/modes/play_modes.h"
#include "scenes/play/play_scene.h"
#include "platform/ads/simulated_mediation_plugin.h"
#include "services/root/services_root.h"
#include "services/starter/services_starter.h"
#include "ui/framework/scene_loader.h"

#ifndef QUORVEL_VERSION
#define QUORVEL_VERSION "0.0.0"
#endif

namespace {

using namespace quorvel;

constexpr const char* kUsage =
    "Usage: quorvel [options]\n"
    "\n"
    "A landscape rhythm game: a ball hops across a board of tiles, one move per beat.\n"
    "Without a display it plays headless and prints the play as it goes.\n"
    "\n"
    "Options:\n"
    "  --level W L          play level L of world W, both from 0 (default: 0 0)\n"
    "  --level-name NAME    play the level text NAME (no world)\n"
    "  --challenge N        play challenge stage N\n"
    "  --seed S             play a generated run from seed S (the same run every time)\n"
    "  --taps MODE          every (tap on every beat, the default), none, or beats:3,4,7\n"
    "  --window             play in a window (the default where there is a display)\n"
    "  --headless           run without a window (the default where there is no display)\n"
    "  --frames N           stop after N frames at the latest\n"
    "  --data-dir DIR       keep saved progress and preferences in DIR\n"
    "  --assets DIR         read levels, tables and sounds from DIR\n"
    "  --soundtrack FILE    write the whole run's sound to FILE as a WAV file\n"
    "  --screenshot FILE    in a window, save the frame 5 s into the run as a PNG file\n"
    "  --simulated-ads      play adverts with the simulated provider (a card with a countdown)\n"
    "  --quiet              print only the result\n"
    "  -h, --help           show this help and exit\n"
    "  --version            show the version and exit\n";

enum class Mode { Level, Named, Challenge, Run };

struct Options {
    std::optional<long> frames;
    std::string dataDir;
    std::string assets;
    std::string soundtrack;
    std::string screenshot;
    bool headless = true;
    bool quiet = false;
    bool simulatedAds = false;
    Mode mode = Mode::Level;
    int world = 0;
    int level = 0;
    std::string levelName;
    int challenge = 1;
    int seed = 0;
    std::optional<std::uint32_t> randomSeed;  // --seed also seeds the engine: the same run every time
    TapScript taps = TapScript::EveryBeat();
};

[[noreturn]] void Fail(const std::string& message) {
    std::fprintf(stderr, "quorvel: %s\nTry 'quorvel --help' for more information.\n", message.c_str());
    std::exit(2);
}

// Accepts "--name value" and "--name=value".
std::optional<std::string> TakeValue(std::string_view arg, std::string_view name, int& i, int argc,
                                     char** argv) {
    if (arg == name) {
        if (i + 1 >= argc) Fail("option '" + std::string(name) + "' needs a value");
        return std::string(argv[++i]);
    }
    if (arg.size() > name.size() + 1 && arg.substr(0, name.size()) == name && arg[name.size()] == '=')
        return std::string(arg.substr(name.size() + 1));
    return std::nullopt;
}

long WholeNumber(const std::string& option, const std::string& text, long min, long max) {
    char* end = nullptr;
    errno = 0;
    long n = std::strtol(text.c_str(), &end, 10);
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
        } else if (arg == "--level") {
            if (i + 2 >= argc) Fail("'--level' needs a world and a level");
            o.mode = Mode::Level;
            o.world = static_cast<int>(WholeNumber("--level", argv[++i], 0, 999));
            o.level = static_cast<int>(WholeNumber("--level", argv[++i], 0, 999));
        } else if (auto name = TakeValue(arg, "--level-name", i, argc, argv)) {
            o.mode = Mode::Named;
            o.levelName = *name;
        } else if (auto stage = TakeValue(arg, "--challenge", i, argc, argv)) {
            o.mode = Mode::Challenge;
            o.challenge = static_cast<int>(WholeNumber("--challenge", *stage, 1, 999));
        } else if (auto seed = TakeValue(arg, "--seed", i, argc, argv)) {
            o.mode = Mode::Run;
            o.seed = static_cast<int>(WholeNumber("--seed", *seed, INT32_MIN, INT32_MAX));
            o.randomSeed = static_cast<std::uint32_t>(o.seed);
        } else if (auto taps = TakeValue(arg, "--taps", i, argc, argv)) {
            o.taps = ParseTaps(*taps);
        } else if (auto v = TakeValue(arg, "--frames", i, argc, argv)) {
            o.frames = WholeNumber("--frames", *v, 0, LONG_MAX);
        } else if (auto shot = TakeValue(arg, "--screenshot", i, argc, argv)) {
            o.screenshot = *shot;
        } else if (auto track = TakeValue(arg, "--soundtrack", i, argc, argv)) {
            o.soundtrack = *track;
        } else if (auto v2 = TakeValue(arg, "--data-dir", i, argc, argv)) {
            o.dataDir = *v2;
        } else if (auto v3 = TakeValue(arg, "--assets", i, argc, argv)) {
            if (!std::filesystem::is_directory(*v3)) Fail("no assets folder at '" + *v3 + "'");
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
            Ref<GameObject> probe = GameObject::Create("Catalog probe");
            Ref<ContentCatalog> catalog = probe->AddComponent<ContentCatalog>();
            catalog->LoadFromResources("catalog/content_catalog");
            World::Current().EndBatch();
            std::optional<std::string> name = catalog->LevelName(o.world, o.level);
            DestroyImmediate(probe);
            if (!name)
                Fail("there is no level " + std::to_string(o.level) + " in world " + std::to_string(o.world));
            args->Set(ArgKeys::kLevelParams, LevelParams(*name, o.world, o.level));
            break;
        }
        case Mode::Named:
            if (!Resources::Exists("levels/" + o.levelName))
                Fail("no level text named '" + o.levelName + "'");
            args->Set(ArgKeys::kLevelParams, LevelParams(o.levelName));
            break;
        case Mode::Challenge: {
            ChallengeParams c;
            c.type = o.challenge;
            c.name = ChallengeLevelName(o.challenge);
            args->Set(ArgKeys::kChallengeParams, c);
            break;
        }
        case Mode::Run:
            args->Set(ArgKeys::kRunParams, RunParams(o.seed, 1.0f, 1.0f, 1.0f, 60, 10, 2));
            break;
    }
    return args;
}

}  // namespace

int main(int argc, char** argv) {
    // ---- backend choice -------------------------------------------------------------------------------
    // --window or --headless forces one; otherwise a window where there is a display. In a window the
    // player taps (mouse, touch, space bar) unless --taps asks for the automatic player.
    BackendChoice backendChoice = BackendChoice::Auto;
    bool tapsGiven = false;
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
    if (!options.quiet)
        std::printf("quorvel %s on the %s backend, data in %s\n", QUORVEL_VERSION,
                    Engine::backend().name().c_str(), Application::persistentDataPath().c_str());

    if (options.simulatedAds) {
        AdPlugins::InstallMediation(std::make_shared<SimulatedMediationPlugin>(
            SimulatedMediationPlugin::ReadSetting().value_or(SimulatedMediationPlugin::Settings{})));
    }
    PlayScene::Register();
    SceneLoader::LoadScene(PlayScene::kBuildIndex, false, BuildArgs(options), false);
    Engine::RunFrame();
    Ref<StartupSequence> startup = GameObject::Create("Startup")->AddComponent<StartupSequence>();
    startup->startAnalyticsService = [] {
        Ref<ServicesRoot> root = ServicesRoot::Instance();
        if (root && root->GetAnalytics()) root->GetAnalytics()->Start();
    };
    // Signs in, starts the analytics session and readies the adverts (the menu scene's, once it exists).
    GameObject::Create("Services Starter")->AddComponent<ServicesStarter>();
    // The judge stands in for the menu's challenge route until the screens exist.
    const Ref<GameDirector> director = GameDirector::Instance();
    if (options.mode == Mode::Challenge) {
        Ref<TapTimingJudge> judge = GameObject::Create("Tap Timing Judge")->AddComponent<TapTimingJudge>();
        judge->director = director;
        judge->Setup(options.challenge);
    }

    Ref<GameObject> runner = GameObject::Create("Headless Player");
    Ref<PlayDriver> driver = runner->AddComponent<PlayDriver>();
    driver->director = director;
    driver->script = options.taps;
    Ref<PlayReporter> reporter = runner->AddComponent<PlayReporter>();
    reporter->director = director;
    reporter->keepLines = false;
    bool quiet = options.quiet;
    reporter->sink = [quiet](const std::string& line) {
        if (!quiet || line.rfind("finished", 0) == 0) std::printf("%s\n", line.c_str());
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
        // A few frames after the end, so the results are written before the process ends.
        if (reporter->finished() && ++afterFinish > 30) break;
    }
    bool finished = reporter->finished();
    bool won = reporter->won();
    Engine::Shutdown();
    if (!finished) {
        std::printf("stopped after %ld frames before the play ended\n", frame);
        return options.frames ? 0 : 1;
    }
    if (!quiet) std::printf("result: %s\n", won ? "won" : "lost");
    return 0;
}
