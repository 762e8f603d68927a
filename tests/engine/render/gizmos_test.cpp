// The gizmo line record: colours, order and the bound on what it keeps.
#include "engine/render/gizmos.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

// Draws two lines with a colour change between them, then floods the record with kMaxLines more
// and checks that kept and dropped lines together account for what was drawn, before a clear puts
// the record back to empty and the colour back to white.
TEST(Gizmos, LinesKeepTheColourSetBeforeThemAndTheRecordStaysBounded) {
    Gizmos::Clear();
    Gizmos::DrawLine({0, 0, 0}, {1, 0, 0});
    Gizmos::SetColor(Color::red());
    Gizmos::DrawLine({1, 0, 0}, {1, 1, 0});
    ASSERT_EQ(Gizmos::lines().size(), 2u);
    EXPECT_EQ(Gizmos::lines()[0].color, Color::white());
    EXPECT_EQ(Gizmos::lines()[1].color, Color::red());
    EXPECT_EQ(Gizmos::lines()[1].to, Vector3(1, 1, 0));
    EXPECT_EQ(Gizmos::color(), Color::red());

    // Two lines are already recorded, so this loop brings the total drawn to kMaxLines + 2 and
    // forces at least two out.
    for (std::size_t i = 0; i < Gizmos::kMaxLines; ++i)
        Gizmos::DrawLine({static_cast<float>(i), 0, 0}, {0, 0, 0});
    EXPECT_LE(Gizmos::lines().size(), Gizmos::kMaxLines);
    EXPECT_EQ(Gizmos::lines().size() + Gizmos::droppedLines(), Gizmos::kMaxLines + 2);
    EXPECT_EQ(Gizmos::lines().back().from.x, static_cast<float>(Gizmos::kMaxLines - 1));  // the newest stay
    Gizmos::Clear();
    EXPECT_TRUE(Gizmos::lines().empty());
    EXPECT_EQ(Gizmos::color(), Color::white());
}

}  // namespace
}  // namespace quorvel
