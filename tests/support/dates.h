// Test helper: local date-times, and their binary form as the saved record stores it, in one line.
#pragma once

#include <cstdint>

#include "engine/clock/date_time.h"

namespace quorvel::testing {

inline LocalDateTime At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                        int millisecond = 0) {
    LocalDateTime t;
    t.year = year;
    t.month = month;
    t.day = day;
    t.hour = hour;
    t.minute = minute;
    t.second = second;
    t.millisecond = millisecond;
    return t;
}

// The same, at a distance from UTC (local minus UTC, in minutes).
inline LocalDateTime AtOffset(int year, int month, int day, int hour, int minute, int offsetMinutes) {
    LocalDateTime t = At(year, month, day, hour, minute);
    t.utcOffsetMinutes = offsetMinutes;
    return t;
}

// A local date-time in the binary form of the saved record.
inline std::int64_t Stamp(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    return ToBinary(ToTicks(At(year, month, day, hour, minute, second)), DateTimeKind::Local);
}

}  // namespace quorvel::testing
