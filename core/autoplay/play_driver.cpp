// Play driver: a tap on every scripted beat, stamped with the beat's own time on the clock the player
// hears, and sent ahead of the beat so it has arrived when the beat is passed.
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
    // Once the clock is nearer to a beat than to the one before (the mover has let the last one go)
    // and the beat is still ahead, its tap is sent, stamped with the moment the beat is heard: the
    // mover reads the stamp, not the frame, so frame lengths and jitter do not matter.
    const float now = clock->GetCurrentTime();
    const int beat = tempo.NearestBeatIndex(now);
    if (beat <= lastTappedBeat_ || !script.TapsOn(beat)) return;
    const float beatTime = tempo.BeatTime(beat);
    if (!(now < beatTime)) return;
    const double engineNow = Time::timeAsDouble();
    const double heardAt =
        engineNow + (static_cast<double>(beatTime) - clock->TimeAt(static_cast<float>(engineNow)));
    InputDriver::Tap(Buttons::kTap, heardAt);
    lastTappedBeat_ = beat;
    ++tapsSent_;
}

}  // namespace quorvel
