// System and fixed wall clocks, and the process-wide current clock.
#include "engine/clock/wall_clock.h"

#include <cmath>
#include <ctime>

namespace quorvel {

namespace {

// The current clock is a shared pointer behind one mutex, and both are made on first use, so a
// call during static start-up finds them ready. Readers take a copy of the pointer and then ask
// the clock without this lock. FixedWallClock guards its own instant and offset with a second
// mutex and turns them into local fields through LocalFromUtcMillis, which the system clock needs
// only as a fallback.
std::mutex& CurrentMutex() {
    static std::mutex m;
    return m;
}

// Hands out a reference to the shared slot, so the caller must hold CurrentMutex for as long as it
// uses it.
std::shared_ptr<WallClock>& CurrentSlot() {
    static std::shared_ptr<WallClock> clock = std::make_shared<SystemWallClock>();
    return clock;
}

LocalDateTime LocalFromUtcMillis(std::int64_t utcMillis, int offsetMinutes) {
    // Out-of-calendar times are clamped rather than thrown: a clock must always answer.
    constexpr std::int64_t kMinMillis = -kUnixEpochTicks / kTicksPerMillisecond;
    constexpr std::int64_t kMaxMillis = (kMaxDateTicks - kUnixEpochTicks) / kTicksPerMillisecond;
    constexpr std::int64_t kSlack = std::int64_t{1} << 50;  // far beyond any offset, far below overflow
    // The first clamp comes before the offset is added, so the sum cannot overflow even for an
    // extreme instant. The slack leaves room for the offset to bring a time back into the calendar
    // before the exact clamp.
    if (utcMillis < kMinMillis - kSlack) utcMillis = kMinMillis - kSlack;
    if (utcMillis > kMaxMillis + kSlack) utcMillis = kMaxMillis + kSlack;
    const std::int64_t local = utcMillis + static_cast<std::int64_t>(offsetMinutes) * 60'000;
    const std::int64_t clamped = local < kMinMillis ? kMinMillis : (local > kMaxMillis ? kMaxMillis : local);
    const DateTicks ticks = UnixMillisToTicks(clamped);
    LocalDateTime t = FromTicks(ticks);
    t.utcOffsetMinutes = offsetMinutes;
    return t;
}

}  // namespace

// The copy keeps the clock alive for its holder even if SetCurrent replaces it meanwhile.
std::shared_ptr<WallClock> WallClock::Current() {
    std::lock_guard lock(CurrentMutex());
    return CurrentSlot();
}

void WallClock::SetCurrent(std::shared_ptr<WallClock> clock) {
    if (!clock) clock = std::make_shared<SystemWallClock>();
    std::lock_guard lock(CurrentMutex());
    CurrentSlot() = std::move(clock);
}

LocalDateTime SystemWallClock::NowLocal() const {
    // Seconds and milliseconds come from a single reading, so they belong to the same instant.
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    std::tm tm{};
    const time_t seconds = ts.tv_sec;
    // Without a usable zone conversion the answer is UTC with offset 0.
    if (!localtime_r(&seconds, &tm)) return LocalFromUtcMillis(UtcUnixMillis(), 0);
    LocalDateTime t;
    t.year = tm.tm_year + 1900;
    t.month = tm.tm_mon + 1;
    t.day = tm.tm_mday;
    t.hour = tm.tm_hour;
    t.minute = tm.tm_min;
    t.second = tm.tm_sec > 59 ? 59 : tm.tm_sec;  // a leap second shows as :59
    t.millisecond = static_cast<int>(ts.tv_nsec / 1'000'000);
    t.utcOffsetMinutes = static_cast<int>(tm.tm_gmtoff / 60);
    return t;
}

std::int64_t SystemWallClock::UtcUnixMillis() const {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1'000'000;
}

FixedWallClock::FixedWallClock(const LocalDateTime& local) {
    Set(local);
}

LocalDateTime FixedWallClock::NowLocal() const {
    std::lock_guard lock(mutex_);
    return LocalFromUtcMillis(utcMillis_, offsetMinutes_);
}

std::int64_t FixedWallClock::UtcUnixMillis() const {
    std::lock_guard lock(mutex_);
    return utcMillis_;
}

// The conversion comes before the lock and the writes, so an invalid date throws and leaves the
// clock as it was. Local 12:00 with an offset of 120 minutes is stored as 10:00 UTC.
void FixedWallClock::Set(const LocalDateTime& local) {
    const DateTicks ticks = ToTicks(local);
    std::lock_guard lock(mutex_);
    offsetMinutes_ = local.utcOffsetMinutes;
    utcMillis_ = TicksToUnixMillis(ticks) - static_cast<std::int64_t>(local.utcOffsetMinutes) * 60'000;
}

// Takes any instant. UtcUnixMillis returns it unchanged, while NowLocal clamps it to the calendar.
void FixedWallClock::SetUtcUnixMillis(std::int64_t unixMillis, int utcOffsetMinutes) {
    std::lock_guard lock(mutex_);
    utcMillis_ = unixMillis;
    offsetMinutes_ = utcOffsetMinutes;
}

void FixedWallClock::AdvanceMillis(std::int64_t millis) {
    std::lock_guard lock(mutex_);
    utcMillis_ += millis;
}

// NaN, infinities and huge steps are ignored, which also keeps the rounded value within 64 bits.
// Each call rounds by itself: 0.0004 s moves nothing, however often it is repeated.
void FixedWallClock::AdvanceSeconds(double seconds) {
    if (!std::isfinite(seconds) || std::fabs(seconds) > 1e12) return;  // no clock jumps 30000 years
    AdvanceMillis(static_cast<std::int64_t>(std::llround(seconds * 1000.0)));
}

}  // namespace quorvel
