// CellGraphicLabel: the number label that pops up over a board cell (the label prefab's component).
#pragma once

#include "engine/math/color.h"
#include "engine/object/component.h"
#include "engine/ui/text_label.h"

namespace quorvel {

class CellGraphicLabel : public Behaviour {
  public:
    // The element that shows the number; its colour is the label's colour.
    Ref<TextLabel> text;

    // Colour first, then the value as decimal text. Without a text element nothing is shown.
    void Set(int value, Color colour);
};

}  // namespace quorvel
