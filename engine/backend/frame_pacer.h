// FramePacer: when the next frame may begin. It never sleeps past a deadline already missed (a late
// frame goes on at once and the count starts again from it), and lets a display that really waits in
// its present pace the frames by itself.
#pragma once

namespace quorvel {

class FramePacer {
  public:
    // A present that took this share of the period or more waited for the display (a slow software
    // present that only claims to wait takes a few milliseconds).
    static constexpr double kPresentWaitedShare = 0.5;

    // Seconds between frames; 0 or less: no holding at all.
    void SetPeriod(double seconds) { period_ = seconds; }
    double period() const { return period_; }

    // After a frame was presented, at `now` (seconds on a steady clock): the time to sleep until (now
    // itself when there is nothing to wait for). `presentSeconds` is how long the present took and
    // `vsync` whether the renderer says it waits for the display.
    double After(double now, double presentSeconds, bool vsync);

    // Frames that began late (their deadline had passed), since the start.
    long long missed() const { return missed_; }

  private:
    double period_ = 1.0 / 60.0;
    double next_ = 0.0;
    bool started_ = false;
    long long missed_ = 0;
};

}  // namespace quorvel
