// CellGraphicLabel: colour and number.
#include "fx/effects/cell_graphic_label.h"

#include <string>

namespace quorvel {

void CellGraphicLabel::Set(int value, Color colour) {
    if (!text) return;
    text->SetColor(colour);
    text->SetText(std::to_string(value));
}

}  // namespace quorvel
