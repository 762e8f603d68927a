// Move classification of the cells ahead, the path tables, the packed step value and the curve lookup.
#include "core/ball/move_rules.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/ball/hop_curve_table.h"
#include "model/board/move_kind.h"

namespace quorvel {
namespace {

// Rows are given top first; the ball stands on (0, 0) of a two-row base unless a case says otherwise.
std::shared_ptr<BoardGrid> Grid(const std::vector<std::vector<std::int32_t>>& rows) {
    auto grid = BoardGrid::FromValues(rows);
    grid->Prepare();
    return grid;
}

TEST(MoveRules, ClassifyTakesTheFirstMatchingRule) {
    constexpr std::int32_t B = CellValue::Block, H = CellValue::Hazard, L = CellValue::Launcher,
                           T = CellValue::LauncherTarget, D = CellValue::HoldBlock, S = CellValue::StartBlock;
    struct Case {
        const char* name;
        std::vector<std::vector<std::int32_t>> rows;
        GridPoint ball;
        MoveKind kind;
    };
    const std::vector<Case> cases = {
        {"open ground", {{0, 0, 0}, {S, B, B}}, {0, 0}, MoveKind::Hop},
        {"wall one row up", {{0, B, 0}, {S, B, B}}, {0, 0}, MoveKind::Climb},
        {"hazard ahead", {{0, 0, 0}, {S, H, B}}, {0, 0}, MoveKind::Jump},
        // A wall wins over the hazard under it.
        {"hazard under a wall", {{0, B, 0}, {S, H, B}}, {0, 0}, MoveKind::Climb},
        {"launcher ahead", {{0, 0, T}, {0, 0, 0}, {S, L, B}}, {0, 0}, MoveKind::ToLauncher},
        // A launcher below the ball's row is not ahead of it.
        {"launcher below", {{S, 0, T}, {B, L, 0}}, {0, 1}, MoveKind::Hop},
        {"standing on a hold block", {{0, 0, 0}, {D, B, B}}, {0, 0}, MoveKind::Slide},
        // Off the board everything reads empty and free.
        {"past the last column", {{0, 0}, {S, B}}, {1, 0}, MoveKind::Hop},
    };
    for (const Case& c : cases) {
        auto grid = Grid(c.rows);
        EXPECT_EQ(MoveRules::Classify(*grid, c.ball), c.kind) << c.name;
    }
}

TEST(MoveRules, PathOffsetsPerKind) {
    using P = std::vector<GridPoint>;
    EXPECT_EQ(MoveRules::JumpOffsets(MoveKind::Hop), (P{{0, 1}, {1, 1}}));
    EXPECT_EQ(MoveRules::JumpOffsets(MoveKind::Jump), (P{{0, 1}, {1, 1}, {1, 2}, {2, 1}}));
    EXPECT_EQ(MoveRules::JumpOffsets(MoveKind::Climb), (P{{0, 1}, {1, 2}}));
    EXPECT_EQ(MoveRules::JumpOffsets(MoveKind::ToLauncher), (P{{0, 1}, {1, 1}}));
    EXPECT_EQ(MoveRules::JumpOffsets(MoveKind::Launch), (P{{0, 1}}));
    EXPECT_EQ(MoveRules::JumpOffsets(MoveKind::Slide), (P{{1, 0}}));
    for (MoveKind none :
         {MoveKind::Unused5, MoveKind::JumpDown, MoveKind::HopDown, static_cast<MoveKind>(42)})
        EXPECT_TRUE(MoveRules::JumpOffsets(none).empty()) << ToInt(none);
    EXPECT_EQ(MoveRules::ForwardDistance(MoveKind::Jump), 2);
    EXPECT_EQ(MoveRules::ForwardDistance(MoveKind::Slide), 1);
}

TEST(StepInfo, PacksTheKindLowAndTheBeatHigh) {
    const StepInfo step(MoveKind::Climb, 7);
    EXPECT_EQ(step.Pack(), (std::int64_t{7} << 32) | 2);
    EXPECT_EQ(StepInfo::FromPacked(step.Pack()), step);
    const StepInfo negative(MoveKind::HopDown, -1);
    EXPECT_EQ(StepInfo::FromPacked(negative.Pack()), negative);
}

TEST(HopCurveTable, FirstEntryOfAKindWinsAndUnknownKindsFindNothing) {
    HopCurveTable table;
    table.entries.push_back({MoveKind::Hop, AnimationCurve::Constant(0, 1, 1)});
    table.entries.push_back({MoveKind::Hop, AnimationCurve::Constant(0, 1, 2)});
    table.entries.push_back({MoveKind::Jump, AnimationCurve::Constant(0, 1, 3)});
    // Before the build the entries are searched directly, with the same rule.
    ASSERT_NE(table.Find(MoveKind::Hop), nullptr);
    EXPECT_EQ(table.Find(MoveKind::Hop)->Evaluate(0.5f), 1.0f);
    table.Build();
    EXPECT_EQ(table.Find(MoveKind::Hop)->Evaluate(0.5f), 1.0f);
    EXPECT_EQ(table.Find(MoveKind::Jump)->Evaluate(0.5f), 3.0f);
    EXPECT_EQ(table.Find(MoveKind::Launch), nullptr);
    // Entries removed after the build are not reached through stale indices.
    table.entries.resize(1);
    EXPECT_EQ(table.Find(MoveKind::Jump), nullptr);
}

}  // namespace
}  // namespace quorvel
