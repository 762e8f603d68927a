// CharacterShowcase: the home screen's parade of characters in one sprite view. A character pops in
// (grows from nothing), blinks a few times and shrinks away, and a randomly picked next one follows, for
// as long as the component stays enabled. Advert-unlocked characters are left out; owned or not does
// not matter.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "engine/coroutine/coroutine.h"
#include "engine/object/component.h"
#include "fx/character/character_sprite_animator.h"

namespace quorvel {

class CharacterShowcase : public Behaviour {
  public:
    // The view the characters are shown on; the showcase loads skins into it and scales its transform.
    Ref<CharacterSpriteAnimator> animator;
    // The skins to pick from, rebuilt by every Show.
    std::vector<std::string> skinPaths;

    // Growth per frame while popping in, shrink per fixed step while popping out.
    static constexpr float kScaleStep = 0.05f;
    // The pop-in stops once the scale's squared length reaches this: after 0.80, on the 17th frame.
    static constexpr float kPopInSquaredLength = 2.0f;
    // Blinks per character, the upper bound excluded: 1 to 4.
    static constexpr int kMinBlinks = 1;
    static constexpr int kBlinkLimit = 5;
    // The wait after each blink, seconds of game time.
    static constexpr float kMinBlinkWait = 0.5f;
    static constexpr float kMaxBlinkWait = 2.0f;

    // Rebuilds the list and starts the parade. A parade already running is not stopped: the home
    // screen calls StopAnimation before showing again.
    void Show();
    // Stops the parade where it is; the view keeps the scale it had.
    void StopAnimation() { StopAllCoroutines(); }
    // The skin paths of the running platform's characters in catalogue order, advert unlocks left out.
    void BuildList();

  private:
    Coroutine ShowcaseRoutine();
    // Puts the picked character on the view, from its frames read the first time it came round.
    void ShowPicked(std::size_t index);

    // Per skin path, the frames read for it: the parade lists each folder once, not on every pass.
    std::vector<std::optional<std::vector<Ref<Sprite>>>> skinFrames_;
};

// Lets prefab files carry the showcase (and its view's animator) and their events show and stop it.
void RegisterShowcasePrefabTypes();

}  // namespace quorvel
