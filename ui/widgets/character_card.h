// CharacterCard: one character of the catalogue in a list or pager: its animated sprite preview, a
// background in the colour of its state (selected, owned, neither), a selection marker with animator
// states of its own, and idle blinks now and then that keep the list alive. It shows what it is told and
// knows nothing of prices or ownership rules; its owner listens to its two events.
#pragma once

#include <string>

#include "engine/animation/animator.h"
#include "engine/object/component.h"
#include "engine/object/event.h"
#include "engine/ui/graphic.h"
#include "fx/character/character_sprite_animator.h"

namespace quorvel {

class CharacterCard : public Behaviour {
  public:
    // Palette ids of the content catalogue.
    static constexpr int kSelectedColour = 3;
    static constexpr int kOwnedColour = 2;
    static constexpr int kNeitherColour = 5;
    // The card's animator controller (animators/character_card).
    static constexpr const char* kSelectedState = "CardSelected";
    static constexpr const char* kUnselectedState = "CardUnselected";
    static constexpr const char* kTrigger = "Pop";
    // Seconds between two idle blinks, drawn anew each time.
    static constexpr float kIdleMinSeconds = 1.0f;
    static constexpr float kIdleMaxSeconds = 3.0f;

    // What SetVisible shows and hides: the picture part, not the card itself (its routines run on).
    Ref<GameObject> root;
    Ref<CharacterSpriteAnimator> preview;
    Ref<Graphic> background;
    // Takes the background's colour.
    Ref<Graphic> secondGraphic;
    Ref<GameObject> selectedMarker;
    Ref<Animator> animator;
    // With the character id, when a delayed trigger fires; emptied by every enable.
    Event<int> TriggerFired;
    // With the character id, when the card is pressed.
    Event<int> Clicked;
    int characterId = 0;

    void SetCharacter(const std::string& skinPath, int id);
    void SetState(bool owned, bool selected);
    void SetPreviewAlpha(float alpha);
    void SetVisible(bool visible);
    // True shows the marker and plays the selected state; false plays the other state and leaves the
    // marker as it is (the next enable hides it).
    void SetSelected(bool selected);
    void PlayTriggerAfter(float delay);
    // Starts another idle routine beside any running one.
    void RestartIdle();
    // The card's button.
    void OnPressed() { Clicked.Raise(characterId); }
    // Also called by the owner to reset a card: stops its routines, starts the idle blinks, hides the
    // marker and lets go of every trigger handler.
    void OnEnable() override;

  private:
    Coroutine IdleRoutine();
    Coroutine TriggerRoutine(const char* trigger, float delay);
};

}  // namespace quorvel
