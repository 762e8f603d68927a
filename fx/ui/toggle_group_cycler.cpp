/*
 * Keeps one option group visible at a time and moves on with each click. Clicks reach Next only
 * while active is set. Start, SelectInitial and SetActive set that state and let ApplyActive swap
 * the options and the off group.
 */
#include "fx/ui/toggle_group_cycler.h"

#include <algorithm>

namespace quorvel {

namespace {
void ShowAll(const OptionGroup& group, bool shown) {
    for (const Ref<GameObject>& object : group.objects)
        if (object) object->SetActive(shown);
}
}  // namespace

int ToggleGroupCycler::OptionsShown() const {
    return std::clamp(optionCount, 0, static_cast<int>(options.size()));
}

void ToggleGroupCycler::Start() {
    if (!startOnWake) return;
    initialIndex = 0;
    current = 0;
    ShowOption(0);
    active = true;
    ApplyActive(true);
}

void ToggleGroupCycler::SelectInitial(int index) {
    initialIndex = index;
    current = index;
    ShowOption(index);
    active = true;
    ApplyActive(true);
}

void ToggleGroupCycler::SetActive(bool on) {
    active = on;
    ApplyActive(on);
    if (on) ShowOption(current);
}

void ToggleGroupCycler::Next() {
    // With optionCount 3, current 2 wraps to 0; a count of 0 or 1 gives 0 as well.
    current = current + 1 < optionCount ? current + 1 : 0;
    // Listeners run before the objects switch, and ShowOption then reads current afresh.
    changed.Raise(current);
    ShowOption(current);
}

void ToggleGroupCycler::ShowOption(int k) {
    // Groups are written in order, so an object listed in two of them ends as the later one says.
    for (int i = 0, n = OptionsShown(); i < n; ++i)
        ShowAll(options[static_cast<std::size_t>(i)], i == k);
}

void ToggleGroupCycler::OnClick() {
    if (active) Next();
}

void ToggleGroupCycler::OnSubmitted() {
    if (active) Next();
}

// Turning on only hides the off group; showing the current option is left to the callers.
void ToggleGroupCycler::ApplyActive(bool on) {
    if (!on)
        for (int i = 0, n = OptionsShown(); i < n; ++i)
            ShowAll(options[static_cast<std::size_t>(i)], false);
    ShowAll(offGroup, !on);
}

}  // namespace quorvel
