// Calendar arithmetic on DateTicks (100 ns ticks since 0001-01-01 00:00, proleptic Gregorian), the
// 64-bit binary date-time form stored in saves, and the small formatter / parser the game needs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

struct LocalDateTime {
    int year = 1;
    int month = 1;  // 1-12
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
    int utcOffsetMinutes = 0;  // local minus UTC

    bool operator==(const LocalDateTime&) const = default;
};

using DateTicks = std::int64_t;

inline constexpr DateTicks kTicksPerMillisecond = 10'000;
inline constexpr DateTicks kTicksPerSecond = 1000 * kTicksPerMillisecond;
inline constexpr DateTicks kTicksPerMinute = 60 * kTicksPerSecond;
inline constexpr DateTicks kTicksPerDay = 86'400 * kTicksPerSecond;
// 1970-01-01 00:00.
inline constexpr DateTicks kUnixEpochTicks = 621'355'968'000'000'000;
// 9999-12-31 23:59:59.9999999.
inline constexpr DateTicks kMaxDateTicks = 3'155'378'975'999'999'999;

// Days from 1970-01-01 to the given civil date (negative before it). Any int fields are accepted;
// out-of-range months and days are the caller's business (see IsValidDate).
std::int64_t DaysFromCivil(std::int64_t year, int month, int day);
bool IsLeapYear(int year);
int DaysInMonth(int year, int month);
// Year 1-9999, month 1-12, day within the month, 0-23 / 0-59 / 0-59 / 0-999 for the time fields.
bool IsValidDate(const LocalDateTime& t);
// 0 = Sunday ... 6 = Saturday.
int DayOfWeek(const LocalDateTime& t);

// Wall-clock fields to ticks; utcOffsetMinutes is ignored. Throws std::out_of_range for an invalid date.
DateTicks ToTicks(const LocalDateTime& t);
// Ticks to fields (utcOffsetMinutes = 0). Throws std::out_of_range outside [0, kMaxDateTicks].
LocalDateTime FromTicks(DateTicks ticks);
// Unix milliseconds (UTC) <-> ticks.
constexpr DateTicks UnixMillisToTicks(std::int64_t unixMillis) {
    return kUnixEpochTicks + unixMillis * kTicksPerMillisecond;
}
constexpr std::int64_t TicksToUnixMillis(DateTicks ticks) {
    const DateTicks d = ticks - kUnixEpochTicks;
    return d >= 0 ? d / kTicksPerMillisecond : -((-d + kTicksPerMillisecond - 1) / kTicksPerMillisecond);
}

// Binary form: bits 0-61 hold the ticks, bits 62-63 the kind (0 unspecified, 1 utc, 2 local; 3 is invalid).
// The ticks are stored as given for every kind: nothing is converted to or from UTC.
enum class DateTimeKind : std::uint8_t { Unspecified = 0, Utc = 1, Local = 2 };

struct BinaryDateTime {
    DateTicks ticks = 0;
    DateTimeKind kind = DateTimeKind::Unspecified;
    bool operator==(const BinaryDateTime&) const = default;
};

// Throws std::out_of_range for ticks outside [0, kMaxDateTicks] or an unknown kind.
std::int64_t ToBinary(DateTicks ticks, DateTimeKind kind);
// nullopt for kind 3 or ticks past kMaxDateTicks (a damaged save must not take the game down).
std::optional<BinaryDateTime> FromBinary(std::int64_t data);

// Tokens yyyy MM dd HH mm ss fff (zero padded); every other character is copied.
std::string FormatDateTime(const LocalDateTime& t, std::string_view format);
// Accepts "yyyy-MM-dd HH:mm:ss" and "MM/dd/yyyy HH:mm:ss" (one- or two-digit fields except the year,
// optional ".fff" after the seconds, surrounding spaces ignored); nullopt for anything else or an
// impossible date.
std::optional<LocalDateTime> ParseDateTime(std::string_view text);

}  // namespace quorvel
