/*
 * Turns counts into fractions for a progress slider, and shows a milestone's object when that
 * fraction reaches the value of its marker. The markers' values serve as the thresholds, so
 * SetMarker has to run before the Show that should use them.
 */
#include "fx/ui/milestone_progress_bar.h"

#include <algorithm>
#include <string>

namespace quorvel {

float MilestoneProgressBar::Fraction(int value, int max) {
    if (max == 0) return 0.0f;
    return std::clamp(static_cast<float>(value) / static_cast<float>(max), 0.0f, 1.0f);
}

void MilestoneProgressBar::SetMarker(int index, int value, int max) {
    if (index < 0 || index >= static_cast<int>(markers.size())) return;
    if (const Ref<Slider>& marker = markers[static_cast<std::size_t>(index)]) marker->SetValue(Fraction(value, max));
}

void MilestoneProgressBar::Show(int current, int total, bool announce) {
    if (caption) caption->SetText(std::to_string(current) + kSeparator + std::to_string(total));
    const float fraction = Fraction(current, total);
    if (bar) bar->SetValue(fraction);
    // A marker without its object (a shorter list) is left out.
    const std::size_t n = std::min(markers.size(), markerObjects.size());
    for (std::size_t i = 0; i < n; ++i) {
        const Ref<GameObject>& object = markerObjects[i];
        if (!object) continue;
        const bool reached = announce && markers[i] && fraction >= markers[i]->value();
        if (reached) {
            // Raised before the object is activated and only while it is inactive, so repeated
            // calls do not announce it again. A Show that hides the object makes it ready to be
            // announced once more.
            if (!object->activeSelf()) milestoneReached.Raise(static_cast<int>(i));
            object->SetActive(true);
        } else {
            object->SetActive(false);
        }
    }
}

}  // namespace quorvel
