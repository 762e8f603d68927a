// The small screens of the play scene beside the HUD and the results: the pausing preview at the start of
// a challenge, the popup that compares two saved progress records, and a plain screen.
#pragma once

#include <functional>
#include <memory>

#include "engine/object/transform.h"
#include "engine/ui/text_label.h"
#include "ui/framework/screen_base.h"

namespace quorvel {

class MainMenuScreen;

// Time stands still from its show to its hide; its close button hands input back to the overlay.
class CharacterPausePopup : public ScreenBase {
  public:
    static constexpr const char* kNameKeyPrefix = "pause.preview.";
    static constexpr const char* kControllerSuffix = ".controller";

    Ref<Transform> previewParent;
    Ref<TextLabel> nameLabel;
    Ref<MainMenuScreen> menu;

    void OnShow(const ScreenArgsRef& args) override;
    void OnHide() override;
    void Close();

  private:
    bool hidden_ = true;
};

// One side of the comparison: stars, characters and plays of a record.
struct ComparePanelTexts {
    Ref<TextLabel> stars;
    Ref<TextLabel> characters;
    Ref<TextLabel> plays;
};

class ProgressComparePopup : public ScreenBase {
  public:
    using Choice = std::function<void(int)>;

    ComparePanelTexts panelA;
    ComparePanelTexts panelB;
    Choice onChoice = [](int) {};

    void OnShow(const ScreenArgsRef& args) override;
    void OnHide() override;
    void ChooseFirst() { Choose(0); }
    void ChooseSecond() { Choose(1); }
    void ChooseThird() { Choose(2); }

  private:
    void Choose(int choice);
};

class PlainHudScreen : public ScreenBase {
  public:
    void OnShow(const ScreenArgsRef& args) override { ScreenBase::OnShow(args); }
};

}  // namespace quorvel
