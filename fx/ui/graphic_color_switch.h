// GraphicColorSwitch: shows a graphic in white or hides it as clear white (the prize machine's light).
#pragma once

#include "engine/math/color.h"
#include "engine/object/component.h"
#include "engine/ui/graphic.h"

namespace quorvel {

class GraphicColorSwitch : public Behaviour {
  public:
    Ref<Graphic> graphic;  // the graphic on the object when none is set

    void Show() { Set({1, 1, 1, 1}); }
    void Hide() { Set({1, 1, 1, 0}); }
    // A second hide for a second caller (the end of a spin); the same colour as Hide.
    void HideAgain() { Hide(); }

  protected:
    void Awake() override {
        if (!graphic) graphic = GetComponent<Graphic>();
    }

  private:
    void Set(Color colour) {
        if (graphic) graphic->SetColor(colour);
    }
};

}  // namespace quorvel
