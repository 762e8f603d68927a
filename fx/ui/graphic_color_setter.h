// GraphicColorSetter: three fixed colours for a graphic, for buttons and events to call.
#pragma once

#include "engine/math/color.h"
#include "engine/object/component.h"
#include "engine/ui/graphic.h"

namespace quorvel {

class GraphicColorSetter : public Behaviour {
  public:
    Ref<Graphic> graphic;  // the graphic on the object when none is set

    void SetRed() { Set({1, 0, 0, 1}); }
    void SetCyan() { Set({0, 1, 1, 1}); }
    void SetGreen() { Set({0, 1, 0, 1}); }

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
