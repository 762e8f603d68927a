// WallClock: the real-world date and time (daily run, save stamps), swappable so tests can pin it.
// Game time (frames, delta time) lives elsewhere; this is only the calendar clock.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "engine/clock/date_time.h"

namespace quorvel {

class WallClock {
  public:
    virtual ~WallClock() = default;

    virtual LocalDateTime NowLocal() const = 0;
    virtual std::int64_t UtcUnixMillis() const = 0;

    // The clock the game reads; a SystemWallClock unless replaced. Safe to call from any thread.
    static std::shared_ptr<WallClock> Current();
    // Replaces the current clock; nullptr restores the system clock.
    static void SetCurrent(std::shared_ptr<WallClock> clock);
};

// The operating system's clock and time zone.
class SystemWallClock final : public WallClock {
  public:
    LocalDateTime NowLocal() const override;
    std::int64_t UtcUnixMillis() const override;
};

// A clock that only moves when told to. Thread-safe.
class FixedWallClock final : public WallClock {
  public:
    // Starts at the given local time; its utcOffsetMinutes fixes the zone.
    explicit FixedWallClock(const LocalDateTime& local);

    LocalDateTime NowLocal() const override;
    std::int64_t UtcUnixMillis() const override;

    // Throws std::out_of_range for an invalid date.
    void Set(const LocalDateTime& local);
    void SetUtcUnixMillis(std::int64_t unixMillis, int utcOffsetMinutes = 0);
    void AdvanceMillis(std::int64_t millis);
    void AdvanceSeconds(double seconds);

  private:
    mutable std::mutex mutex_;
    std::int64_t utcMillis_ = 0;
    int offsetMinutes_ = 0;
};

}  // namespace quorvel
