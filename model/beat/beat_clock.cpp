// Beat clock ticking: leave/enter at the half-beat points, the beat itself when its time is passed.
#include "model/beat/beat_clock.h"

#include "engine/core/time.h"
#include "engine/core/world.h"

namespace quorvel {

namespace {
// Turns scaled game time into beat notifications. StartClock sets time zero and tells the
// listeners the beat length; each Update then measures the time since the start, lets Tick compare
// it with the previous frame's time, and only afterwards stores it as the previous time.
Ref<BeatClock> g_instance;
}

Ref<BeatClock> BeatClock::Instance() {
    if (!g_instance) g_instance = FindObjectOfType<BeatClock>();
    return g_instance;
}

float BeatClock::HeardDelay() {
    return static_cast<float>(AudioSettings::outputLatency());
}

double BeatClock::DspTimeOf(float clockTime) const {
    const double now = AudioSettings::dspTime();
    if (!running_) return now;
    // The audio clock is unscaled; this clock runs on scaled time.
    const double scale = Time::timeScale();
    const double behind = (Time::timeAsDouble() - static_cast<double>(startTime_)) - clockTime;
    // The difference is in game seconds, negative for a moment still ahead. At scale 0.5, a beat
    // 0.5 s ahead gives now + 1.0; at scale 0 the division is impossible, so now is returned.
    return scale > 0.0 ? now - behind / scale : now;
}

void BeatClock::Awake() {
    g_instance = Ref<BeatClock>::FromThis(this);
}

void BeatClock::StartClock() {
    startTime_ = Time::time();
    currentTime_ = Time::time() - startTime_;
    // One beat before the start, so the first tick passes beat 0.
    previousTime_ = currentTime_ - tempo_.GetBeatLength();
    running_ = true;
    float beatLength = tempo_.GetBeatLength();
    listeners_.ForEach([&](BeatListener* l) { l->Started(beatLength); });
}

void BeatClock::StopClock() {
    running_ = false;
    listeners_.ForEach([](BeatListener* l) { l->Stopped(); });
}

void BeatClock::Update() {
    if (!running_) return;
    currentTime_ = Time::time() - startTime_;
    Tick();
    previousTime_ = currentTime_;
}

void BeatClock::Tick() {
    float beatLength = tempo_.GetBeatLength();
    int previous = TempoInfo::NearestIndex(previousTime_, beatLength);
    int current = TempoInfo::NearestIndex(currentTime_, beatLength);
    float beatTime = beatLength * static_cast<float>(current);
    // With a beat length of 0.5, going from 0.70 to 0.76 leaves beat 1 and enters beat 2.
    if (previous != current) {
        float leftTime = beatLength * static_cast<float>(previous);
        listeners_.ForEach([&](BeatListener* l) {
            l->BeatLeft(previous, leftTime);
            l->BeatEntered(current, beatTime);
        });
    }
    // Open at the previous time and closed at the current one, so a beat exactly on a frame's time
    // is not announced again in the next frame.
    if (previousTime_ < beatTime && beatTime <= currentTime_) {
        listeners_.ForEach([&](BeatListener* l) { l->Beat(current, beatTime); });
    }
}

}  // namespace quorvel
