// MilestoneProgressBar: a caption with the current and total counts, a progress slider and a row of
// milestone markers (the results screen's stars at the star thresholds). A marker's object shows, and
// the callback fires once, when the progress passes it with announce set. The screens know it as
// ChildToggle (SetIndexed, ShowRange).
#pragma once

#include <vector>

#include "engine/object/component.h"
#include "engine/object/event.h"
#include "engine/object/game_object.h"
#include "engine/ui/slider.h"
#include "engine/ui/text_label.h"

namespace quorvel {

class MilestoneProgressBar : public Behaviour {
  public:
    static constexpr const char* kSeparator = "/";

    Ref<TextLabel> caption;
    Ref<Slider> bar;
    std::vector<Ref<Slider>> markers;          // each value is its milestone's fraction
    std::vector<Ref<GameObject>> markerObjects;  // entry i shows once milestone i is reached
    Event<int> milestoneReached;               // the marker whose object became visible

    void Show(int current, int total, bool announce);
    // Marker index's value := value / max clamped to [0, 1] (0 when max is 0).
    void SetMarker(int index, int value, int max);

    void ShowRange(int value, int max, bool lit) { Show(value, max, lit); }
    void SetIndexed(int index, int value, int max) { SetMarker(index, value, max); }

    // value / max clamped to [0, 1]; 0 when max is 0.
    static float Fraction(int value, int max);
};

using ChildToggle = MilestoneProgressBar;

}  // namespace quorvel
