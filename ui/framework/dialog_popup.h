// DialogPopup: the one dialog screen, fed a DialogArgs record under the `dialog` key. Its DialogButtons
// call back with their index; the dialog never closes itself, its callback does.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/math/color.h"
#include "engine/render/sprite.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text_label.h"
#include "ui/framework/screen_base.h"

namespace quorvel {

struct DialogArgs {
    int kind = 0;  // picks the icon
    std::string text;  // localised already
    int buttonCount = 1;
    std::vector<Color> colours;        // one accent per shown button
    std::vector<std::string> labels;   // localised already
    std::function<void(int)> callback;  // the pressed button's index, from 0
};

struct DialogIconEntry {
    int kind = 0;
    Strong<Sprite> sprite;  // the dialog draws it
};

class DialogPopup;

class DialogButton : public Behaviour {
  public:
    Ref<Button> button;
    Ref<TextLabel> label;
    Ref<Graphic> background;
    Ref<DialogPopup> owner;
    int index = 0;

    void Init(Ref<DialogPopup> owner, int index);
    // Label ink on light accents (yellow, white): the label's own colour would not read on them.
    static constexpr Color kDarkInk{0.12f, 0.16f, 0.27f, 1.0f};

    // The kit's default colour block with the normal colour, and the accent when highlighted or pressed;
    // the label in dark ink on a light accent, else in its own colour.
    void SetColours(Color normal, Color accent);
    void SetLabel(const std::string& text);
    void Click();
    // Further entries the prefab may wire; each is a click.
    void OnPressed() { Click(); }
    void OnSubmitted() { Click(); }

  protected:
    void Awake() override;

  private:
    Color labelColour_{1, 1, 1, 1};
};

class DialogPopup : public ScreenBase {
  public:
    // The buttons' normal colour in the catalogue's palette.
    static constexpr int kButtonPalette = 10;

    std::vector<float> panelHeights;  // the panel's local height for 1, 2, 3 ... buttons
    Ref<Image> icon;
    Ref<TextLabel> messageText;
    std::vector<Ref<DialogButton>> buttons;
    Ref<Transform> panel;
    std::vector<DialogIconEntry> icons;
    const DialogArgs* currentArgs() const { return hasArgs_ ? &current_ : nullptr; }

    void OnShow(const ScreenArgsRef& args) override;
    void OnButton(int index);
    // The last entry of the kind wins; none leaves the icon as it is.
    void ApplyKind(int kind);

  private:
    DialogArgs current_;
    bool hasArgs_ = false;
};

}  // namespace quorvel
