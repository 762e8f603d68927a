// WallClock: the fixed test clock, the swappable current clock, and the system clock's consistency.
#include "engine/clock/wall_clock.h"

#include <gtest/gtest.h>

#include <limits>

#include "tests/support/dates.h"

namespace quorvel {
namespace {

// The offset comes last: UTC+2 is 120.
LocalDateTime At(int y, int mo, int d, int h, int mi, int offset) {
    return testing::AtOffset(y, mo, d, h, mi, offset);
}

TEST(FixedWallClock, LocalAndUtcStayConsistentAcrossMidnight) {
    // Local time is UTC plus the offset, so 23:30 at 120 minutes is 21:30 UTC on the same day, the
    // instant the next check builds with offset 0.
    FixedWallClock clock(At(2024, 12, 31, 23, 30, 120));  // UTC+2
    EXPECT_EQ(clock.UtcUnixMillis(), TicksToUnixMillis(ToTicks(At(2024, 12, 31, 21, 30, 0))));
    // 45 * 60'000 is 2,700,000 ms, which carries 23:30 over midnight to 00:15 and rolls day, month
    // and year together; the offset stays 120.
    clock.AdvanceMillis(45 * 60'000);
    EXPECT_EQ(clock.NowLocal(), At(2025, 1, 1, 0, 15, 120));
    clock.AdvanceSeconds(-3600.0);
    EXPECT_EQ(clock.NowLocal(), At(2024, 12, 31, 23, 15, 120));
    // Instant and offset are replaced together: Unix time 0 at -300 minutes is five hours before
    // midnight, 19:00 on the last day of 1969.
    clock.SetUtcUnixMillis(0, -300);
    EXPECT_EQ(clock.NowLocal(), At(1969, 12, 31, 19, 0, -300));
    clock.SetUtcUnixMillis(std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(clock.NowLocal().year, 9999);  // clamped, not overflowed
}

TEST(WallClock, CurrentCanBeSwappedAndRestored) {
    auto fixed = std::make_shared<FixedWallClock>(At(2030, 6, 1, 12, 0, 0));
    WallClock::SetCurrent(fixed);
    EXPECT_EQ(WallClock::Current()->NowLocal().year, 2030);
    // Null puts the system clock back, so the fixed 2030 time does not leak into later tests.
    WallClock::SetCurrent(nullptr);
    EXPECT_NE(dynamic_cast<SystemWallClock*>(WallClock::Current().get()), nullptr);
}

TEST(SystemWallClock, LocalTimeAgreesWithUtcAndOffset) {
    SystemWallClock clock;
    const std::int64_t before = clock.UtcUnixMillis();
    const LocalDateTime local = clock.NowLocal();
    const std::int64_t after = clock.UtcUnixMillis();
    // The fields hold local time, so the offset is taken off to get UTC: 12:00 at 120 becomes
    // 10:00.
    const std::int64_t localAsUtc =
        TicksToUnixMillis(ToTicks(local)) - static_cast<std::int64_t>(local.utcOffsetMinutes) * 60'000;
    EXPECT_GE(localAsUtc, before - 1000);
    EXPECT_LE(localAsUtc, after + 1000);
    EXPECT_GT(local.year, 2020);
}

}  // namespace
}  // namespace quorvel
