// The menu at rest allocates nothing on the main thread: the home screen with the showcase parading, the
// character marker idling, the daily labels (their clock pinned) and the credit poll, after the showcase
// has had its cast on once. Counts, not timing: every heap allocation of the main thread is counted, so
// this binary has its own operator new and nothing else in it.
#include <atomic>
#include <cstdlib>
#include <new>
#include <set>
#include <string>

#include "services/ads/advert_manager.h"
#include "tests/scenes/menu/menu_fixture.h"

namespace {

thread_local bool counting = false;
std::atomic<long long> counted{0};

}  // namespace

// Every plain form, so that each allocation and its release meet in malloc and free (the sanitizer
// build checks that they pair up).
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (counting) counted.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void* operator new(std::size_t size) {
    if (void* p = operator new(size, std::nothrow)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return operator new(size, std::nothrow);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}

namespace quorvel::testing {
namespace {

class MenuAtRestTest : public MenuTest {};

TEST_F(MenuAtRestTest, TheHomeScreenAtRestAllocatesNothingOnTheMainThread) {
    // The credit poll as the game wires it: through the advert manager to the offline plug-in, which fails.
    HomeScreen::services.queryOfferwallCredits = [](std::function<void(int)> done) {
        if (Ref<AdvertManager> ads = AdvertManager::Instance()) ads->RequestOfferwallCredits(std::move(done));
    };
    BootToHome();
    Ref<HomeScreen> home = Home();
    ASSERT_TRUE(home && home->showcase && home->showcase->animator);
    // Ten minutes of menu: every character has been on once and its frames are read.
    Engine::RunSeconds(600.0);

    std::set<std::string> shown;
    long long allocations = 0;
    for (int second = 0; second < 60; ++second) {
        counted = 0;
        counting = true;
        Engine::RunFrames(60);
        counting = false;
        allocations += counted.load();
        shown.insert(home->showcase->animator->skinPath());
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_GT(shown.size(), 1u) << "the showcase paraded while it was counted";
}

}  // namespace
}  // namespace quorvel::testing
