// Keys as buttons named by their code, any-key, and the scroll wheel's turn that lasts one frame.
#include "engine/input/input.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "tests/support/engine_fixture.h"

namespace quorvel {
namespace {

using InputKeysTest = testing::EngineTest;

TEST_F(InputKeysTest, KeysGoDownAreHeldAndComeUpLikeButtons) {
    EXPECT_EQ(KeyButtonName(KeyCode::PageDown).view(), "key:281");
    InputDriver::PressKey(KeyCode::LeftShift);
    Engine::RunFrame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::LeftShift));
    EXPECT_TRUE(Input::GetKey(KeyCode::LeftShift));
    EXPECT_TRUE(Input::anyKeyDown());
    Engine::RunFrame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::LeftShift));
    EXPECT_TRUE(Input::GetKey(KeyCode::LeftShift));
    EXPECT_FALSE(Input::anyKeyDown());
    InputDriver::ReleaseKey(KeyCode::LeftShift);
    Engine::RunFrame();
    EXPECT_FALSE(Input::GetKey(KeyCode::LeftShift));
    // A tap is down for one frame; the pointer button is no key.
    InputDriver::TapKey(KeyCode::C);
    Engine::RunFrame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::C));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::D));
    Engine::RunFrame();
    EXPECT_FALSE(Input::GetKey(KeyCode::C));
    InputDriver::Tap(Buttons::kTap);
    Engine::RunFrame();
    EXPECT_FALSE(Input::anyKeyDown());
}

TEST_F(InputKeysTest, TheWheelTurnsOfOneFrameAddUpAndLastThatFrame) {
    InputDriver::Scroll(1.0f);
    InputDriver::Scroll(2.0f);
    EXPECT_EQ(Input::scrollWheel(), 0.0f);
    Engine::RunFrame();
    EXPECT_EQ(Input::scrollWheel(), 3.0f);
    Engine::RunFrame();
    EXPECT_EQ(Input::scrollWheel(), 0.0f);
}

}  // namespace
}  // namespace quorvel
