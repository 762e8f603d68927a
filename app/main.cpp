// The quorvel executable: parses the command line, boots the engine and runs frames until done.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/io/application.h"
#include "engine/log/debug.h"
#include "engine/scene/scene_manager.h"

#ifndef QUORVEL_VERSION
#define QUORVEL_VERSION "0.0.0"
#endif

namespace {

using namespace quorvel;

constexpr const char* kUsage =
    "Usage: quorvel [options]\n"
    "\n"
    "A landscape rhythm game: a ball hops across a board of tiles, one move per beat.\n"
    "\n"
    "Options:\n"
    "  --headless           run without a window (the default where there is no display)\n"
    "  --frames N           stop after N frames (default: run until the game ends)\n"
    "  --data-dir DIR       keep saved progress and preferences in DIR\n"
    "  --assets DIR         read levels, tables and sounds from DIR\n"
    "  -h, --help           show this help and exit\n"
    "  --version            show the version and exit\n";

struct Options {
    std::optional<long> frames;
    std::string dataDir;
    std::string assets;
    bool headless = true;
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
        } else if (auto v = TakeValue(arg, "--frames", i, argc, argv)) {
            char* end = nullptr;
            long n = std::strtol(v->c_str(), &end, 10);
            if (v->empty() || *end != '\0' || n < 0) Fail("'--frames' needs a whole number, got '" + *v + "'");
            o.frames = n;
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

// The start scene until the splash and menus exist: it reports its lifecycle and ends the run.
class StartScene : public Behaviour {
protected:
    void Awake() override { Debug::Log("start scene: awake"); }
    void OnEnable() override { Debug::Log("start scene: enabled"); }
    void Start() override { Debug::Log("start scene: started"); }
    void Update() override {
        if (++frames_ == 3) {
            Debug::Log("start scene: three frames run, done");
            Engine::RequestQuit();
        }
    }
    void OnDestroy() override { Debug::Log("start scene: destroyed"); }

private:
    int frames_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    Options options = Parse(argc, argv);
    EngineOptions engine;
    engine.persistentDataPath = options.dataDir;
    engine.assetRoot = options.assets;
    Engine::Boot(std::move(engine));
    Debug::Log(std::string("quorvel ") + QUORVEL_VERSION + " on the " + Engine::backend().name() + " backend");

    SceneManager::Register(Scenes::kSplash, "Start", [] {
        GameObject::Create("Start")->AddComponent<StartScene>();
    });
    SceneManager::LoadScene(Scenes::kSplash);

    long frame = 0;
    while (!Engine::quitRequested() && (!options.frames || frame < *options.frames)) {
        Engine::RunFrame();
        ++frame;
    }
    Engine::Shutdown();
    return 0;
}
