// Drives a play without a person: makes the ball ready after the intro, starts play as the HUD's play
// button would, and taps from a script or on every beat.
#pragma once

#include <optional>
#include <set>

#include "engine/object/component.h"

namespace quorvel {

class GameDirector;

struct TapScript {
    enum class Source { EveryBeat, Beats, None };
    Source source = Source::EveryBeat;
    std::set<int> beats;  // with Beats: the beat indexes to tap on

    static TapScript EveryBeat() { return {}; }
    static TapScript None() { return {Source::None, {}}; }
    static TapScript OnBeats(std::set<int> beats) { return {Source::Beats, std::move(beats)}; }
    bool TapsOn(int beat) const {
        return source == Source::EveryBeat || (source == Source::Beats && beats.count(beat) > 0);
    }
};

class PlayDriver : public Behaviour {
  public:
    // The play to drive. Attached from outside the scene (the executable, tests): when none is handed
    // over, the running play scene's, found at the start.
    Ref<GameDirector> director;
    TapScript script;
    // Seconds in the ready state before play is started, like a player reaching for the button.
    float startDelay = 0.25f;
    int tapsSent() const { return tapsSent_; }

  protected:
    void Start() override;
    void LateUpdate() override;

  private:
    int lastTappedBeat_ = -1;
    float readySince_ = -1.0f;
    bool readyTapSent_ = false;
    int tapsSent_ = 0;
};

}  // namespace quorvel
