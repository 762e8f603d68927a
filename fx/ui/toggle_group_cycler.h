// ToggleGroupCycler: a multi-state option button. Each option is a group of objects shown while it is
// current; a click advances to the next option (wrapping to the first) and reports the new index. While
// inactive every option is hidden, the off group shown, and clicks do nothing.
#pragma once

#include <vector>

#include "engine/object/component.h"
#include "engine/object/event.h"
#include "engine/object/game_object.h"
#include "engine/ui/event_handlers.h"

namespace quorvel {

struct OptionGroup {
    std::vector<Ref<GameObject>> objects;
};

class ToggleGroupCycler : public Behaviour {
  public:
    bool startOnWake = true;  // select option 0 at the start
    int initialIndex = 0;     // the option last given to SelectInitial
    int optionCount = 0;
    std::vector<OptionGroup> options;
    OptionGroup offGroup;
    Event<int> changed;  // the option a click chose
    int current = 0;
    bool active = false;

    // Sets and shows the option and activates the cycler; reports nothing.
    void SelectInitial(int index);
    void SetActive(bool on);
    void SetEnabled(bool on) { SetActive(on); }
    void Next();
    void ShowOption(int k);
    // The button's click hooks: advance while active.
    void OnClick();
    void OnSubmitted();

  protected:
    void Start() override;

  private:
    void ApplyActive(bool on);
    // Options past the list (optionCount larger than the list) have no objects.
    int OptionsShown() const;
};

}  // namespace quorvel
