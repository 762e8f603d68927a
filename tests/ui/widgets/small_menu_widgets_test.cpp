// The region toggle: on the phone player hidden by its flag, else shown only in the China region; shown
// on every other platform whatever the flags.
#include "ui/widgets/small_menu_widgets.h"

#include <gtest/gtest.h>

#include "engine/io/player_prefs.h"
#include "engine/object/game_object.h"
#include "model/log/game_log.h"
#include "services/ads/advert_manager.h"
#include "tests/support/engine_fixture.h"

namespace quorvel {
namespace {

// Runs the region toggle through a table of platform, flag and region, with a fresh object for
// each row so that no active state carries over. The platform override is static and outlives the
// test body, so TearDown clears it before the base fixture shuts down.
class RegionToggleTest : public testing::EngineTest {
  protected:
    void TearDown() override {
        PlatformInfo::SetForTests(std::nullopt);
        EngineTest::TearDown();
    }
};

TEST_F(RegionToggleTest, ThePhoneHidesByTheFlagOrTheRegionAndOtherPlatformsShow) {
    struct Case {
        int platform;
        bool hideOnIphone;
        bool china;
        bool shown;
    };
    const Case cases[] = {
        {PlatformInfo::kPhone, true, true, false},       {PlatformInfo::kPhone, true, false, false},
        {PlatformInfo::kPhone, false, true, true},       {PlatformInfo::kPhone, false, false, false},
        {PlatformInfo::kAndroid, true, false, true},     {PlatformInfo::kAndroid, false, false, true},
        {PlatformInfo::kController, true, true, true},   {PlatformInfo::kController, false, false, true},
    };
    for (const Case& c : cases) {
        PlatformInfo::SetForTests(c.platform);
        // Written before the component is added and the frame runs, so the toggle can't act on the
        // previous row's region.
        PlayerPrefs::SetString(AdvertManager::kRegionKey, c.china ? "1" : "0");
        Ref<GameObject> object = GameObject::Create("Toggled");
        object->AddComponent<RegionToggle>()->hideOnIphone = c.hideOnIphone;
        Engine::RunFrame();
        // Row one is hidden by the flag although the region is China; row four is hidden by the
        // region although the flag is off.
        EXPECT_EQ(object->activeSelf(), c.shown)
            << "platform " << c.platform << " hide " << c.hideOnIphone << " china " << c.china;
        Destroy(object);
    }
}

}  // namespace
}  // namespace quorvel
