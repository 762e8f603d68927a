// Small labels of the screens: a percentage label, a label that takes a text and a colour in one call,
// and an announcement label that flashes a coloured message through its animator.
#pragma once

#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/coroutine/coroutine.h"
#include "engine/math/color.h"
#include "engine/object/component.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text_label.h"

namespace quorvel {

class PercentLabel : public Behaviour {
  public:
    // The localised pattern the rounded percentage fills ("{0}%").
    static constexpr const char* kFormatKey = "label.percent";

    Ref<TextLabel> label;

    // The fraction as a whole percentage, a half going to the even number (0.125 gives 12).
    void SetFraction(float fraction);
    // part / total in floats; a total of 0 shows 0.
    void SetRatio(int part, int total);
    void SetColor(Color colour);
    // The text SetFraction writes, for other labels that show a percentage.
    static std::string Text(int percent);
};

class ColouredLabel : public Behaviour {
  public:
    Ref<TextLabel> label;
    void Set(const std::string& text, Color colour);
};

class AnnouncementLabel : public Behaviour {
  public:
    static constexpr const char* kHiddenState = "Hidden";
    static constexpr const char* kShownState = "Shown";

    float minInterval = 1.0f;
    Ref<TextLabel> messageText;
    std::vector<Ref<Graphic>> extraGraphics;
    Ref<Animator> animator;
    // Scene time of the last announcement; far in the past at first.
    float lastShownTime = -1.0e9f;

    // Shows the message in the colour; one coming soon after the last fades that one out first.
    void Announce(std::string message, Color colour);

  private:
    Coroutine AnnounceRoutine(std::string message, Color colour);
};

}  // namespace quorvel
