// UiElementAnimator: the entrance and exit of an interface element. At start it moves the element in
// from off the screen (eight directions), scales it in from a small or a large size, turns it by whole
// turns (then again, endlessly or a counted number of times) and fades its graphics in by fixed steps;
// PlayExit plays the mirror image and, with destroyOnExit, removes the element once the exit is over.
// Every motion is one tween of the tween engine; the fade writes alpha itself on each fixed step.
#pragma once

#include <optional>
#include <vector>

#include "engine/coroutine/coroutine.h"
#include "engine/math/vector.h"
#include "engine/object/component.h"

namespace quorvel {

class GameObject;

class UiElementAnimator : public Behaviour {
  public:
    // The names the completion messages and the delayed invokes carry.
    static constexpr const char* kRotateLoop = "RotateLoop";
    static constexpr const char* kRotateLoopCounted = "RotateLoopCounted";
    static constexpr const char* kFinishExit = "FinishExit";
    // The eases of the entrance and exit motions.
    static constexpr int kEaseIn = 22;
    static constexpr int kEaseOut = 28;
    static constexpr int kEaseRotatePlain = 21;
    // The fade counts fixed steps at the engine's default rate.
    static constexpr float kFixedStepsPerSecond = 50.0f;

    // --- settings ----------------------------------------------------------------------------------
    float sharedSpeed = 1.0f;
    float sharedDelay = 0.0f;
    float sharedExitDelay = 0.0f;
    bool sharedUseEase = false;
    float fadeSpeed = 1.0f;
    float fadeDelay = 0.0f;
    float fadeExitDelay = 0.0f;
    float fadeMin = 0.0f;
    float fadeMax = 1.0f;
    float moveSpeed = 1.0f;
    float moveDelay = 0.0f;
    float moveExitDelay = 0.0f;
    bool moveUseEase = true;
    float scaleSpeed = 1.0f;
    float scaleDelay = 0.0f;
    float scaleExitDelay = 0.0f;
    float scaleUpStart = 0.0f;
    float scaleDownStart = 5.0f;
    bool scaleUseEase = true;
    float rotateSpeed = 1.0f;
    float rotateDelay = 0.0f;
    float rotateExitDelay = 0.0f;
    float rotateExitTime = 1.0f;
    bool rotateForever = false;
    bool rotateX = false;
    bool rotateY = false;
    bool rotateZ = false;
    bool rotateUseEase = true;
    int rotateLoops = 1;
    int rotateTurns = 1;
    float rotateLoopDelay = 0.01f;
    bool realTime = false;
    bool destroyOnExit = false;
    bool useSharedSettings = false;
    bool skipImageFade = false;
    bool randomize = false;
    bool fade = false;
    bool moveFromBelow = false;
    bool moveFromLeft = false;
    bool moveFromRight = false;
    bool moveFromAbove = false;
    bool moveFromUpperRight = false;
    bool moveFromUpperLeft = false;
    bool moveFromLowerRight = false;
    bool moveFromLowerLeft = false;
    bool scaleUp = false;
    bool scaleDown = false;
    bool rotate = false;
    // Elements PlayGroupExit sends out; none until set (a new component has no list).
    std::optional<std::vector<Ref<GameObject>>> exitGroup;

    // --- run-time state ----------------------------------------------------------------------------
    int loopsDone = 0;
    Vector3 turnAmount{};
    bool isButtonWithLabel = false;
    bool isText = false;
    bool isPlainImage = false;
    bool isRawImage = false;
    bool isSlider = false;
    bool isScrollbar = false;
    bool isToggle = false;
    bool isInputField = false;
    float alpha = 0.0f;
    float alphaStep = 0.0f;
    float fixedSteps = 0.0f;
    bool fadingOut = false;

    UiElementAnimator();

    void PlayExit();
    void PlayGroupExit();
    void RotateLoop();
    void RotateLoopCounted();
    void FinishExit();
    // 2 a direction, 3 a scale variant, 4 a rotate axis; anything else nothing. Clears nothing first.
    void RandomizeOne(int kind);
    void Randomize();
    void PickDirection();
    void PickScaleVariant();
    void PickRotateAxis();
    void EnableFade() { fade = true; }
    // Only sets kind flags, never clears them.
    void DetectElementKind();
    // Waits fadeExitDelay of game time, then turns the fade downwards.
    Coroutine MakeFadeOutRoutine();

    // The list for prefab files (an empty list when none is set).
    std::vector<Ref<GameObject>> exitGroupList() const { return exitGroup.value_or(std::vector<Ref<GameObject>>{}); }
    void SetExitGroup(std::vector<Ref<GameObject>> group) { exitGroup = std::move(group); }

  protected:
    void Start() override;
    void FixedUpdate() override;

  private:
    void SetUpFade();
    void CopySharedSettings();
    // The start point of a direction: the element's local position plus whole screens.
    Vector3 StartPoint(int direction) const;
    bool DirectionSet(int direction) const;
    void SetDirection(int pickValue);
    // turnAmount for the first set axis (sign ±1), or all three axes with an error when none is set.
    void AimTurns(float sign);
    void LaunchTurn(float delay, const char* doneMessage);
    void WriteAlpha();
};

// Lets prefab files carry the animator and their events play its exit.
void RegisterUiAnimatorPrefabTypes();

}  // namespace quorvel
