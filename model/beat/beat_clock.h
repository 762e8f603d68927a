// The beat clock: turns game time into beats and tells its listeners, in the order they were added.
#pragma once

#include "engine/object/component.h"
#include "engine/object/listener_list.h"
#include "model/beat/tempo.h"

namespace quorvel {

class BeatListener {
  public:
    virtual ~BeatListener() = default;
    virtual void Started(float beatLength) = 0;
    virtual void Stopped() = 0;
    // The beat with this index has just been passed.
    virtual void Beat(int index, float time) = 0;
    // The beat nearest to the current time is now this one.
    virtual void BeatEntered(int index, float time) = 0;
    // The beat that was nearest until now.
    virtual void BeatLeft(int index, float time) = 0;
};

class BeatClock : public Behaviour {
  public:
    static Ref<BeatClock> Instance();

    const TempoInfo& GetTempo() const { return tempo_; }
    void SetTempo(const TempoInfo& tempo) { tempo_ = tempo; }

    // Appends. A listener that is destroyed drops out; RemoveListener is for one that stays.
    void AddListener(BeatListener* listener) { listeners_.Add(listener); }
    // For a listener kept by a shared pointer: it drops out once freed.
    template <class T>
    void AddListener(const std::shared_ptr<T>& listener) {
        listeners_.Add(listener.get(), listener);
    }
    void RemoveListener(BeatListener* listener) { listeners_.Remove(listener); }
    float GetCurrentTime() const { return currentTime_; }
    // The clock's time of what the player heard at a moment of the engine's clock (an input's time):
    // the beats are passed when they are mixed, and heard the device's output latency later, so a tap on
    // the heard beat reads as on the beat. While the clock is stopped, its current time.
    float TimeAt(float engineTime) const {
        return running_ ? engineTime - startTime_ - HeardDelay() : currentTime_;
    }
    // How far behind the clock the sound of it is heard (0 headless).
    static float HeardDelay();
    // The audio clock's time of a moment of this clock (a beat's time): where a sound that belongs on
    // that moment is placed. The current audio time while the clock is stopped.
    double DspTimeOf(float clockTime) const;
    bool running() const { return running_; }

    void StartClock();
    void StopClock();

  protected:
    void Awake() override;
    void Update() override;

  private:
    void Tick();

    TempoInfo tempo_;
    float currentTime_ = 0.0f;
    float previousTime_ = 0.0f;
    bool running_ = false;
    float startTime_ = 0.0f;
    // A listener added while the clock notifies is reached in the same pass.
    ListenerList<BeatListener> listeners_;
};

}  // namespace quorvel
