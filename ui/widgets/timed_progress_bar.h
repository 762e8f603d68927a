// A progress bar that fills over a span of game time, and a marker component with nothing in it.
#pragma once

#include "engine/coroutine/coroutine.h"
#include "engine/object/component.h"
#include "engine/ui/slider.h"

namespace quorvel {

class TimedProgressBar : public Behaviour {
  public:
    Ref<Slider> progressBar;

    // Fills from the share of the span already passed (a start in the past fills that far at once) to
    // full at startTime + duration, on game time. A span of no length fills at once.
    void Play(float startTime, float duration);

  protected:
    // Stops a fill under way and shows the bar full.
    void OnEnable() override;

  private:
    Coroutine Fill(float startTime, float duration);
};

class EmptyComponentA : public Behaviour {};

}  // namespace quorvel
