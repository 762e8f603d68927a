// TextSetter: a text label that events and screens write to (the menu's coin counts).
#pragma once

#include <string>

#include "engine/object/component.h"
#include "engine/ui/text_label.h"

namespace quorvel {

class TextSetter : public Behaviour {
  public:
    Ref<TextLabel> text;  // the label on the object, found when it wakes

    void SetText(std::string value) {
        if (!text) text = GetComponent<TextLabel>();
        if (text) text->SetText(std::move(value));
    }

  protected:
    void Awake() override { text = GetComponent<TextLabel>(); }
};

}  // namespace quorvel
