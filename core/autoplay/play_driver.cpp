// Play driver: a tap lands in the frame nearest to its beat, since a queued tap takes effect at the start
// of the next frame.
#include "core/autoplay/play_driver.h"

#include "core/director/game_director.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "model/beat/beat_clock.h"

namespace quorvel {

void PlayDriver::Start() {
    if (!director) director = GameDirector::Instance();
}

void PlayDriver::LateUpdate() {
    if (!director) return;
    if (director->State == PlayState::kIntro) {
        // A tap while the input is off (a pausing preview handing it back) would be lost.
        const bool inputOn = !director->inputController || director->inputController->acceptingTaps();
        if (!readyTapSent_ && inputOn && Time::time() >= director->IntroTime + director->TapGuard &&
            director->IntroTime > 0) {
            InputDriver::Tap(Buttons::kTap);
            readyTapSent_ = true;
        }
        return;
    }
    if (director->State == PlayState::kReady) {
        if (readySince_ < 0) readySince_ = Time::time();
        if (Time::time() - readySince_ >= startDelay) director->StartPlay();
        return;
    }
    if (director->State != PlayState::kPlaying || script.source == TapScript::Source::None) return;
    Ref<BeatClock> clock = director->beatClock;
    if (!clock || !clock->running()) return;
    const TempoInfo& tempo = clock->GetTempo();
    float now = clock->GetCurrentTime();
    float next = now + Time::deltaTime();
    int beat = tempo.NearestBeatIndex(next);
    if (beat <= lastTappedBeat_ || !script.TapsOn(beat)) return;
    // Tap in the last frame that reaches the beat before it passes: the tap is read against the
    // clock of that frame, a little ahead of the beat and well inside its window.
    float beatTime = tempo.BeatTime(beat);
    float ahead = beatTime - next;
    // The margin covers float rounding when beats fall exactly on frames; lastTappedBeat_ keeps it once.
    if (ahead >= -1e-4f && ahead < Time::deltaTime() + 1e-3f) {
        InputDriver::Tap(Buttons::kTap);
        lastTappedBeat_ = beat;
        ++tapsSent_;
    }
}

}  // namespace quorvel
