// The UI input queue: long typed text arrives in pieces that never split a character, and input nobody
// takes stops piling up.
#include "engine/ui/ui_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvel {
namespace {

TEST(UiInput, LongTextComesInWholeCharactersAndTheQueueIsBounded) {
    UiInput::Clear();
    const std::string text = "Привет, Größe und ñandú: двадцать знаков";  // mostly two-byte letters
    UiInput::Text(text);
    std::vector<UiInputEvent> events;
    UiInput::Drain(events);
    ASSERT_GT(events.size(), 1u);
    std::string joined;
    for (const UiInputEvent& e : events) {
        const std::string piece(e.text.data());
        EXPECT_LT(piece.size(), e.text.size());
        // No piece starts inside a character.
        EXPECT_NE(static_cast<unsigned char>(piece[0]) & 0xC0, 0x80) << piece;
        joined += piece;
    }
    EXPECT_EQ(joined, text);

    for (int i = 0; i < 5000; ++i)
        UiInput::PointerMove(UiInput::kMouse, {1, 1});
    UiInput::Drain(events);
    EXPECT_EQ(events.size(), 1024u);
    UiInput::Drain(events);
    EXPECT_TRUE(events.empty());
}

}  // namespace
}  // namespace quorvel
