// Test fixture implementation.
#include "tests/support/engine_fixture.h"

#include <unistd.h>
#include <atomic>

#include "engine/io/application.h"
#include "engine/io/resources.h"

namespace quorvel::testing {

// Gives each test a folder of its own and an engine booted on it, then takes both away. SetUp
// makes the folder before Reboot, which hands its path to the engine; TearDown shuts the engine
// down before the folder goes. Process id and counter keep folder names apart between and within
// running test processes.
TempFolder::TempFolder() {
    static std::atomic<int> counter{0};
    path_ = std::filesystem::temp_directory_path() /
            ("quorvel-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1)));
    // Clears what an earlier process with the same id may have left.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder() {
    std::error_code ec;
    // The error_code overload reports failure without throwing, as a destructor must not throw.
    std::filesystem::remove_all(path_, ec);
}

void EngineTest::SetUp() {
    data_ = std::make_unique<TempFolder>();
    assetRoot_ = Resources::root();
    log_ = std::make_unique<LogCapture>();
    Reboot(frameSeconds_);
}

void EngineTest::Reboot(double frameSeconds) {
    frameSeconds_ = frameSeconds;
    EngineOptions options;
    options.persistentDataPath = data_->str();
    options.frameSeconds = frameSeconds;
    // Every test runs the same way every time.
    options.randomSeed = 20240310u;
    Engine::Boot(std::move(options));
}

void EngineTest::TearDown() {
    Engine::Shutdown();
    Resources::SetRoot(assetRoot_);
    log_.reset();
    data_.reset();
}

}  // namespace quorvel::testing
