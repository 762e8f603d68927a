// TapTimingJudge: in a challenge stage, labels each tap of the play at the ball's cell as on the beat
// (hit) or off it (miss); in stage 1 it also counts the hits and completes the stage at the target.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/input/input_controller.h"
#include "engine/object/component.h"

namespace quorvel {

class GameDirector;

// What the judge writes on the in-game HUD screen: the stage's title and its caption.
class StageCaption {
  public:
    virtual ~StageCaption() = default;
    virtual void SetTitle(const std::string& text) = 0;
    virtual void SetCaption(const std::string& text) = 0;
};

class TapTimingJudge : public Behaviour, public InputListener {
  public:
    static constexpr std::string_view kTitleKeyPrefix = "challenge.title.";
    static constexpr std::string_view kCaptionKeyPrefix = "challenge.caption.";
    static constexpr int kDefaultTarget = 5;

    // The play to judge: set by whoever creates the judge, before Setup.
    Ref<GameDirector> director;
    int hits = 0;
    // Column of the last cell that received a hit label.
    int lastJudgedColumn = -1;
    // The HUD screen the stage shows; it carries the caption when it is a StageCaption.
    Ref<Behaviour> captionScreen;
    int stage = 1;
    int target = kDefaultTarget;

    // The menu root's part of the set-up: shows the stage's screen and returns the navigator's current
    // screen. Set by the screens; unset, the stage has no caption.
    using StageScreenOpener = std::function<Ref<Behaviour>(int stage)>;
    static void SetStageScreenOpener(StageScreenOpener opener);
    // The localized text of a key, or none; unset (or a key it lacks), the built-in texts are used.
    using TextLookup = std::function<std::optional<std::string>(std::string_view key)>;
    static void SetTextLookup(TextLookup lookup);

    // Once, by whoever creates the judge for a challenge stage. The judge listens to the director's
    // input controller after the ball mover: at once when the ball is already placed, else when the
    // director raises LevelLoaded.
    void Setup(int stageNumber);
    void OnInput(const InputEvent& input) override;
    void UpdateCaption();

    bool IsListening() const { return listening_; }

  private:
    void Listen();
    std::string Text(std::string_view prefix, int number, std::string_view fallback) const;

    Ref<InputController> input_;
    bool listening_ = false;
};

}  // namespace quorvel
