// The input controller: turns the tap and back buttons into input codes for its listeners, and counts
// which half of the screen the player taps.
#pragma once

#include "engine/object/component.h"
#include "engine/object/listener_list.h"

namespace quorvel {

// Input codes handed to listeners.
namespace InputCode {
inline constexpr int kTap = 0;
inline constexpr int kPress = 1;
inline constexpr int kRelease = 2;
inline constexpr int kBack = 3;
}  // namespace InputCode

// One input as the listeners hear it: its code, and when it happened on the engine's clock
// (Time::time). Each listener reads the time from here, so the order they listen in does not matter.
struct InputEvent {
    int code = InputCode::kTap;
    float time = 0.0f;
};

class InputListener {
  public:
    virtual ~InputListener() = default;
    virtual void OnInput(const InputEvent& input) = 0;
};

class GameDirector;

class InputController : public Behaviour {
  public:
    // The scene's director, handed over by the scene's builder: the tap counts are saved when a play ends.
    Ref<GameDirector> director;

    static constexpr const char* kLeftTapsKey = "input.left_taps";
    static constexpr const char* kRightTapsKey = "input.right_taps";
    static constexpr const char* kLeftHandedEvent = "tap_side_left";
    static constexpr const char* kRightHandedEvent = "tap_side_right";
    static constexpr int kReportAfterTaps = 200;

    // Set on awake, returned without a lookup.
    static InputController* Instance();

    // A listener that is destroyed drops out; RemoveListener (the first occurrence) is for one that stays.
    void AddListener(InputListener* listener) { listeners_.Add(listener); }
    void RemoveListener(InputListener* listener) { listeners_.Remove(listener); }

    bool acceptingTaps() const { return acceptingTaps_; }
    void SetAcceptingTaps(bool accepting) { acceptingTaps_ = accepting; }

    void CountTap(float x);
    // The handler of the director's PlayFinished; the result is not used.
    void SaveStats(bool won);

    int leftTaps() const { return leftTaps_; }
    int rightTaps() const { return rightTaps_; }

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void Notify(const InputEvent& input);

    bool acceptingTaps_ = true;
    bool heldLastFrame_ = false;
    ListenerList<InputListener> listeners_;
    int leftTaps_ = 0;
    int rightTaps_ = 0;
};

}  // namespace quorvel
