// Camera conversions between world, viewport and screen, the aspect from the screen, and Camera::main.
#include "engine/render/camera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/input.h"
#include "engine/object/game_object.h"
#include "tests/support/engine_fixture.h"

namespace quorvel {
namespace {

// Places orthographic cameras on a screen of known size and compares their conversions with
// positions worked out by hand. World points map into the camera's pixel rectangle, and the third
// screen component carries the depth in front of the camera. The aspect follows the screen and the
// viewport rectangle until it is set by hand. The last test covers how the main camera is picked
// as cameras are tagged, disabled and destroyed.
class CameraTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Comes after the base setup, and the pixel figures in the tests rely on it.
        InputDriver::SetScreenSize(1920, 1080);
    }
    // The default place puts points at z 0 at a depth of 10.
    Ref<Camera> Make(const char* name, Vector3 position = {0, 0, -10}) {
        auto go = GameObject::Create(name);
        go->transform().SetPosition(position);
        return go->AddComponent<Camera>();
    }
};

void ExpectNear(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.z, expected.z, 1e-3f);
}

TEST_F(CameraTest, ConvertsBetweenWorldAndScreen) {
    auto camera = Make("cam", {100, 50, -10});
    // The size is half the visible height, so 1080 units fill 1080 pixels and one unit is one
    // pixel.
    camera->SetOrthographicSize(540);
    EXPECT_FLOAT_EQ(camera->aspect(), 1920.0f / 1080.0f);

    struct Case {
        Vector3 world;
        Vector3 screen;
    };
    const Case cases[] = {
        {{100, 50, 0}, {960, 540, 10}},          // the camera's centre at the screen's
        {{100 - 960, 50 - 540, 0}, {0, 0, 10}},  // lower-left corner
        {{100 + 960, 50 + 540, 5}, {1920, 1080, 15}},
        {{100 + 480, 50, 0}, {1440, 540, 10}},
    };
    // Each pair is checked both ways, so the two conversions must be inverses, depth included: z 5
    // seen from z -10 is 15.
    for (const Case& c : cases) {
        ExpectNear(camera->WorldToScreenPoint(c.world), c.screen);
        ExpectNear(camera->ScreenToWorldPoint(c.screen), c.world);
    }
    ExpectNear(camera->WorldToViewportPoint({100 + 960, 50, 0}), {1, 0.5f, 10});
}

TEST_F(CameraTest, ConversionsFollowViewportRectRotationAndScreenSize) {
    auto camera = Make("cam");
    camera->SetOrthographicSize(10);
    camera->SetRect(Rect(0.5f, 0, 0.5f, 1));  // the right half of the screen: 960 x 1080
    EXPECT_EQ(camera->pixelRect(), Rect(960, 0, 960, 1080));
    // The world origin lands in the middle of the right half: 960 + 960 / 2 = 1440.
    ExpectNear(camera->WorldToScreenPoint({0, 0, 0}), {1440, 540, 10});

    camera->transform().SetRotation(Quaternion::Euler(0, 0, 90));  // rolled: world up is screen right
    const Vector3 screen = camera->WorldToScreenPoint({0, 5, 0});
    // The view is 20 units high and 20 * 960 / 1080 = 17.78 wide, so 960 pixels give 54 per unit;
    // 5 units put the point 270 pixels right of 1440, at 1710.
    EXPECT_NEAR(screen.x, 1440.0f + 960.0f * 5.0f / 20.0f / (960.0f / 1080.0f), 1e-2f);
    EXPECT_NEAR(screen.y, 540.0f, 1e-3f);
    ExpectNear(camera->ScreenToWorldPoint(screen), {0, 5, 0});

    InputDriver::SetScreenSize(1000, 1000);
    EXPECT_FLOAT_EQ(camera->aspect(), 0.5f);  // half of a square screen
    // An aspect set by hand survives the change of screen size below, until ResetAspect returns to
    // the one derived from the rectangle.
    camera->SetAspect(2.0f);
    InputDriver::SetScreenSize(1920, 1080);
    EXPECT_FLOAT_EQ(camera->aspect(), 2.0f);
    camera->ResetAspect();
    EXPECT_FLOAT_EQ(camera->aspect(), 960.0f / 1080.0f);
}

TEST_F(CameraTest, RefusesBadSettings) {
    auto camera = Make("cam");
    camera->SetOrthographicSize(0);
    camera->SetOrthographicSize(std::nanf(""));
    camera->SetAspect(-1);
    // The far plane lies before the near one, so the pair is refused; each of the four bad calls
    // warns once and leaves the old value.
    camera->SetClipPlanes(10, 1);
    EXPECT_FLOAT_EQ(camera->orthographicSize(), 5.0f);
    EXPECT_FLOAT_EQ(camera->aspect(), 1920.0f / 1080.0f);
    EXPECT_FLOAT_EQ(camera->farClipPlane(), 1000.0f);
    EXPECT_EQ(log_->Count(LogType::Warning), 4u);

    camera->SetRect(Rect(0.5f, 0.5f, 2, 2));  // clamped to the screen
    EXPECT_EQ(camera->rect(), Rect(0.5f, 0.5f, 0.5f, 0.5f));
    camera->SetRect(Rect(0, 0, 0, 0));  // nothing left to draw into: conversions stay finite
    // With an empty rectangle, dividing by its pixel size would give infinity or NaN.
    const Vector3 world = camera->ScreenToWorldPoint({10, 10, 10});
    EXPECT_TRUE(std::isfinite(world.x) && std::isfinite(world.y));
}

TEST_F(CameraTest, MainIsTheFirstTaggedCameraElseTheFirstEnabledOne) {
    EXPECT_FALSE(Camera::main());
    auto first = Make("first");
    auto second = Make("second");
    auto third = Make("third");
    EXPECT_EQ(Camera::main(), first);

    third->SetTaggedMain(true);
    second->SetTaggedMain(true);
    // The third camera was tagged earlier, yet the second wins, so the order of tagging does not
    // decide.
    EXPECT_EQ(Camera::main(), second);
    second->SetEnabled(false);
    EXPECT_EQ(Camera::main(), third);
    third->gameObject().SetActive(false);
    // Both tagged cameras are out, one disabled and one on an inactive object, so the untagged
    // first camera takes over.
    EXPECT_EQ(Camera::main(), first);
    DestroyImmediate(first->gameObjectRef());
    EXPECT_FALSE(Camera::main());

    second->SetEnabled(true);
    third->gameObject().SetActive(true);
    third->SetDepth(-1);
    // Holds the two cameras switched back on; the destroyed one is gone from the list.
    const auto all = Camera::allCameras();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], third);  // lower depth draws first
}

}  // namespace
}  // namespace quorvel
