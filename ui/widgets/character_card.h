// CharacterCard: one character's page in the character shop: its sprite preview (dimmed while not
// owned), a background in the colour of its state, and a delayed animator trigger that tells the shop.
// PagedScrollSnap: pages laid side by side in a content rectangle; it moves to a page and says which
// page it left, which one is nearest and where it settled.
#pragma once

#include <functional>
#include <string>

#include "engine/animation/animator.h"
#include "engine/object/component.h"
#include "engine/object/event.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "fx/character/character_sprite_animator.h"

namespace quorvel {

class CharacterCard : public Behaviour {
  public:
    static constexpr int kSelectedColour = 3;
    static constexpr int kOwnedColour = 2;
    static constexpr int kLockedColour = 5;
    static constexpr const char* kTrigger = "Pop";

    Ref<CharacterSpriteAnimator> preview;
    Ref<Graphic> previewGraphic;
    Ref<Graphic> background;
    Ref<GameObject> marker;
    Ref<Animator> animator;
    int characterId = 0;
    std::string skinPath;
    bool owned = false;
    bool selected = false;
    bool visible = false;
    std::function<void(int)> triggerCallback;
    Event<int> Clicked;

    void SetCharacter(const std::string& skin, int id);
    void SetState(bool isOwned, bool isSelected);
    void SetPreviewAlpha(float alpha);
    void SetVisible(bool show);
    void SetSelected(bool value) { selected = value; }
    void PlayTriggerAfter(float delay);
    // The card's button.
    void OnClick() { Clicked.Raise(characterId); }
    void OnEnable() override;

  private:
    Coroutine TriggerRoutine(float delay);
};

class PagedScrollSnap : public Behaviour {
  public:
    Ref<RectTransform> content;
    float pageWidth = 600.0f;
    int pageCount = 0;
    int currentPage = 0;

    Event<int> DragBegan;
    Event<int> PageNearest;
    Event<int> PageSettled;

    void GoToPage(int page);
    void NextPage() { GoToPage(currentPage + 1); }
    void PreviousPage() { GoToPage(currentPage - 1); }
};

}  // namespace quorvel
