// Date ticks, the binary save form, and the formatter / parser.
#include "engine/clock/date_time.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/support/dates.h"

namespace quorvel {
namespace {

using testing::At;

// A tick is 100 ns counted from 0001-01-01, so 1970 lies 719162 days in: 719162 * 864000000000 =
// 621355968000000000. The 1900 and 2000 rows straddle the century leap rule: 1900 has no 29
// February, 2000 does.
TEST(DateTime, TicksMatchKnownInstantsAndRoundTrip) {
    const struct {
        LocalDateTime t;
        DateTicks ticks;
    } cases[] = {
        {At(1, 1, 1), 0},
        {At(1970, 1, 1), 621355968000000000},
        {At(2000, 1, 1), 630822816000000000},
        {At(2000, 2, 29, 12, 30, 15, 250), 630874242152500000},
        {At(1900, 3, 1), 599317056000000000},
        {At(9999, 12, 31, 23, 59, 59, 999), kMaxDateTicks - 9999},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(FormatDateTime(c.t, "yyyy-MM-dd HH:mm:ss.fff"));
        EXPECT_EQ(ToTicks(c.t), c.ticks);
        EXPECT_EQ(FromTicks(c.ticks), c.t);
    }
    // The last tick is 9999 past the final whole millisecond (10000 ticks each), and FromTicks
    // drops that remainder instead of rounding up into year 10000.
    EXPECT_EQ(FromTicks(kMaxDateTicks), At(9999, 12, 31, 23, 59, 59, 999));
}

// Out-of-range fields throw rather than roll over: 29 February 2023 does not become 1 March, nor
// hour 24 the next day.
TEST(DateTime, InvalidFieldsAndTicksThrow) {
    EXPECT_THROW(ToTicks(At(2023, 2, 29)), std::out_of_range);
    EXPECT_THROW(ToTicks(At(2024, 13, 1)), std::out_of_range);
    EXPECT_THROW(ToTicks(At(0, 1, 1)), std::out_of_range);
    EXPECT_THROW(ToTicks(At(2024, 1, 1, 24)), std::out_of_range);
    EXPECT_THROW(FromTicks(-1), std::out_of_range);
    EXPECT_THROW(FromTicks(kMaxDateTicks + 1), std::out_of_range);
}

TEST(DateTime, DaysFromCivilAndDayOfWeek) {
    EXPECT_EQ(DaysFromCivil(1970, 1, 1), 0);
    EXPECT_EQ(DaysFromCivil(1969, 12, 31), -1);
    // 30 * 365 + 7 leap days reach 2000-01-01 (10957); January and the leap February add 60.
    EXPECT_EQ(DaysFromCivil(2000, 3, 1), 11017);
    // Weekdays count from Sunday = 0, so Thursday 1970-01-01 is 4.
    const struct {
        LocalDateTime t;
        int weekday;
    } cases[] = {{At(1970, 1, 1), 4},
                 {At(2000, 1, 1), 6},
                 {At(2024, 2, 29), 4},
                 {At(1, 1, 1), 1},
                 {At(2023, 12, 31), 0}};
    for (const auto& c : cases)
        EXPECT_EQ(DayOfWeek(c.t), c.weekday) << c.t.year << "-" << c.t.month << "-" << c.t.day;
}

// The kind sits in the top two bits (Utc 1, Local 2) and the ticks in the lower 62.
TEST(DateTime, BinaryFormKeepsTicksAndKind) {
    const DateTicks ticks = ToTicks(At(2024, 5, 17, 8, 9, 10, 11));
    for (DateTimeKind kind : {DateTimeKind::Unspecified, DateTimeKind::Utc, DateTimeKind::Local}) {
        const std::int64_t bin = ToBinary(ticks, kind);
        EXPECT_EQ(FromBinary(bin), (BinaryDateTime{ticks, kind}));
    }
    EXPECT_EQ(ToBinary(5, DateTimeKind::Utc), 0x4000000000000005);
    // Local sets the sign bit, making the stored value negative, hence the unsigned comparison.
    EXPECT_EQ(static_cast<std::uint64_t>(ToBinary(kMaxDateTicks, DateTimeKind::Local)),
              0x8000000000000000u | static_cast<std::uint64_t>(kMaxDateTicks));
    EXPECT_EQ(FromBinary(static_cast<std::int64_t>(0xC000000000000001u)), std::nullopt);  // kind 3
    // Here the kind bits are a valid 0, so only the tick range check can refuse it. Bad stored
    // data gives nullopt, while bad arguments to ToBinary throw.
    EXPECT_EQ(FromBinary(0x3FFFFFFFFFFFFFFF), std::nullopt);  // ticks past year 9999
    EXPECT_THROW(ToBinary(-1, DateTimeKind::Utc), std::out_of_range);
}

TEST(DateTime, FormatReplacesTokensAndCopiesTheRest) {
    const LocalDateTime t = At(2024, 3, 7, 9, 5, 4, 42);
    EXPECT_EQ(FormatDateTime(t, "yyyyMMdd_HHmmss"), "20240307_090504");
    EXPECT_EQ(FormatDateTime(t, "dd/MM/yyyy HH:mm:ss.fff"), "07/03/2024 09:05:04.042");
    EXPECT_EQ(FormatDateTime(At(5, 1, 1), "yyyy M [x]"), "0005 M [x]");
}

TEST(DateTime, ParseAcceptsBothLayoutsAndRejectsTheRest) {
    EXPECT_EQ(ParseDateTime("2024-03-07 09:05:04"), At(2024, 3, 7, 9, 5, 4));
    // Slashed dates are read month first, so text formatted as dd/MM/yyyy does not round-trip:
    // 07/03/2024 would come back as 3 July.
    EXPECT_EQ(ParseDateTime("03/07/2024 09:05:04"), At(2024, 3, 7, 9, 5, 4));
    // A fraction is scaled by its digits: .5 is 500 ms, not 5.
    EXPECT_EQ(ParseDateTime(" 3/7/2024 9:05:04.5 "), At(2024, 3, 7, 9, 5, 4, 500));
    EXPECT_EQ(ParseDateTime("2024-02-29 23:59:59.999"), At(2024, 2, 29, 23, 59, 59, 999));
    // 13/01/2024 shows there is no fallback to day first.
    for (const char* bad :
         {"", "2024-02-30 00:00:00", "2023-13-01 00:00:00", "2024-03-07", "2024-03-07 24:00:00",
          "2024-03-07 09:05:04x", "07.03.2024 09:05:04", "13/01/2024 00:00:00", "2024-003-07 09:05:04",
          "24-03-07 09:05:04", "2024-03-07 09:05:60"}) {
        EXPECT_EQ(ParseDateTime(bad), std::nullopt) << bad;
    }
}

}  // namespace
}  // namespace quorvel
