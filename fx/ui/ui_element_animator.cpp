// UiElementAnimator: the entrance and exit tweens, the loop rotations and the step fade.
#include "fx/ui/ui_element_animator.h"

#include <array>
#include <string>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/log/debug.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/random/random.h"
#include "engine/scene/prefab_types.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/text_label.h"
#include "engine/ui/toggle.h"
#include "fx/tween/tween_engine.h"

namespace quorvel {

namespace {

// The directions in the order they are processed: offset in whole screens and the pick that selects it.
struct Direction {
    // A pointer to member, so one table can test the switches in Start and PlayExit, clear them in
    // Randomize and set one in PickDirection, on whichever instance is at hand.
    bool UiElementAnimator::*flag;
    float screensX;
    float screensY;
    // The number PickDirection draws and StartPoint looks up. It must be unique in the table; it
    // is not the row index, as the diagonals run 8, 7, 6, 5.
    int pick;
};
// Positive x is right and positive y is up. Every row whose switch is set launches its own tween,
// in this order.
constexpr std::array<Direction, 8> kDirections{{
    {&UiElementAnimator::moveFromBelow, 0, -1, 1},
    {&UiElementAnimator::moveFromLeft, -1, 0, 2},
    {&UiElementAnimator::moveFromRight, 1, 0, 3},
    {&UiElementAnimator::moveFromAbove, 0, 1, 4},
    {&UiElementAnimator::moveFromUpperRight, 1, 1, 8},
    {&UiElementAnimator::moveFromUpperLeft, -1, 1, 7},
    {&UiElementAnimator::moveFromLowerRight, 1, -1, 6},
    {&UiElementAnimator::moveFromLowerLeft, -1, -1, 5},
}};

constexpr const char* kNoAxisError =
    "UiElementAnimator: rotate is set but no axis is; the element turns about all three";

// An unchecked cast, so the value has to be a valid TweenEase number.
TweenEase Ease(int value) {
    return static_cast<TweenEase>(value);
}

// Child `path[0]`, then its child `path[1]`, ...; none when one is missing.
Transform* ChildAt(Transform& root, std::initializer_list<int> path) {
    Transform* at = &root;
    for (int index : path) {
        // Stops at the first missing step, so {1, 0} gives none when there is no second child or
        // when that child is empty. Tint accepts the null.
        if (index < 0 || index >= at->childCount()) return nullptr;
        at = at->GetChild(index);
    }
    return at;
}

// Replaces only the alpha and keeps the rest of the colour. A null transform or a missing
// component is passed over, so callers need not check what the element is made of.
template <class G>
void Tint(Transform* at, float alpha) {
    if (!at) return;
    if (Ref<G> graphic = at->gameObject().GetComponent<G>()) {
        Color c = graphic->color();
        c.a = alpha;
        graphic->SetColor(c);
    }
}

template <class G>
void TintSelf(GameObject& go, float alpha) {
    Tint<G>(&go.transform(), alpha);
}

}  // namespace

// The tweens' donemsg and Invoke refer to these methods by message name, so each name used there
// must be registered here. The message argument is not used.
UiElementAnimator::UiElementAnimator() {
    RegisterMessage(kRotateLoop, [this](const std::any&) { RotateLoop(); });
    RegisterMessage(kRotateLoopCounted, [this](const std::any&) { RotateLoopCounted(); });
    RegisterMessage(kFinishExit, [this](const std::any&) { FinishExit(); });
}

// --- entrance --------------------------------------------------------------------------------------

void UiElementAnimator::Start() {
    SetUpFade();
    if (useSharedSettings) CopySharedSettings();
    // Has to come before the loops below, which read the switches it rewrites.
    if (randomize) Randomize();
    GameObject& go = gameObject();

    for (const Direction& d : kDirections) {
        if (!(this->*d.flag)) continue;
        // StartPoint works in local coordinates, hence uselocal. The speed is turned into a time:
        // moveSpeed 4 gives 0.5 s.
        std::vector<TweenValue> pairs{"place",    StartPoint(d.pick), "uselocal",  true,
                                      "duration", 2.0f / moveSpeed,   "startdelay", moveDelay};
        // Without the switch the easing pair is left out altogether and the tween engine's own
        // default applies.
        if (moveUseEase) pairs.insert(pairs.end(), {"easing", Ease(kEaseIn)});
        pairs.insert(pairs.end(), {"realtime", realTime});
        // TravelFrom takes the off-screen point as the start, so the element ends where the layout
        // put it. Pairs that make no table launch nothing.
        if (std::optional<TweenArgs> t = TweenEngine::PairsToTable(std::move(pairs))) TweenEngine::TravelFrom(go, *t);
    }
    // Variant 0 is scaleUp and variant 1 scaleDown; they differ only in the scale the tween starts
    // from. With both set, both tweens are launched.
    for (int variant = 0; variant < 2; ++variant) {
        if (!(variant == 0 ? scaleUp : scaleDown)) continue;
        const float s = variant == 0 ? scaleUpStart : scaleDownStart;
        std::vector<TweenValue> pairs{"scaling",  Vector3(s, s, s), "uselocal",   true,
                                      "duration", 2.0f / scaleSpeed, "startdelay", scaleDelay};
        if (scaleUseEase) pairs.insert(pairs.end(), {"easing", Ease(kEaseIn)});
        pairs.insert(pairs.end(), {"realtime", realTime});
        if (std::optional<TweenArgs> t = TweenEngine::PairsToTable(std::move(pairs))) TweenEngine::ResizeFrom(go, *t);
    }
    if (rotate) {
        // AimTurns must run first, because LaunchTurn reads the turnAmount it leaves behind.
        AimTurns(1.0f);
        LaunchTurn(rotateDelay, rotateForever ? kRotateLoop : kRotateLoopCounted);
    }
}

// Overwrites the element's own speeds, delays and move, scale and rotate ease switches, so their
// prefab values are lost. rotateLoopDelay and rotateExitTime have no shared counterpart and keep
// theirs.
void UiElementAnimator::CopySharedSettings() {
    rotateSpeed = scaleSpeed = moveSpeed = fadeSpeed = sharedSpeed;
    rotateDelay = scaleDelay = moveDelay = fadeDelay = sharedDelay;
    rotateExitDelay = scaleExitDelay = moveExitDelay = fadeExitDelay = sharedExitDelay;
    rotateUseEase = scaleUseEase = moveUseEase = sharedUseEase;
}

// Shifts the current local position by whole screens. On a 1080 by 1920 screen an element at (100,
// 50) with pick 1 gives (100, -1870). A pick with no row gives the current position, which means
// no movement.
Vector3 UiElementAnimator::StartPoint(int pick) const {
    const Vector3 here = transform().localPosition();
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    for (const Direction& d : kDirections)
        if (d.pick == pick) return Vector3(here.x + d.screensX * w, here.y + d.screensY * h, here.z);
    return here;
}

// The sign is 1 for the entrance and -1 for the exit, so the element turns back the way it came:
// rotateTurns 2 about y gives (0, 2, 0), then (0, -2, 0). One axis is used even if several are
// set, x before y before z.
void UiElementAnimator::AimTurns(float sign) {
    const float t = static_cast<float>(rotateTurns);
    if (rotateX)
        turnAmount = Vector3(sign * t, 0, 0);
    else if (rotateY)
        turnAmount = Vector3(0, sign * t, 0);
    else if (rotateZ)
        turnAmount = Vector3(0, 0, sign * t);
    else {
        // Not negated on the way out either: there is no axis to mirror.
        turnAmount = Vector3(t, t, t);
        Debug::LogError(kNoAxisError);
    }
}

// Launches a single turn. Repeating is not left to the tween: doneMessage calls a loop method when
// the turn ends, and that method launches the next one. Unlike moves and scales, a turn names its
// easing in both cases, with kEaseRotatePlain when rotateUseEase is off.
void UiElementAnimator::LaunchTurn(float delay, const char* doneMessage) {
    std::optional<TweenArgs> t = TweenEngine::PairsToTable(
        {"extent", turnAmount, "duration", 2.0f / rotateSpeed, "startdelay", delay, "repeat", TweenRepeatMode::Once,
         "easing", Ease(rotateUseEase ? kEaseIn : kEaseRotatePlain), "realtime", realTime, "donemsg",
         std::string(doneMessage)});
    if (t) TweenEngine::TurnMultiple(gameObject(), *t);
}

// --- loops -----------------------------------------------------------------------------------------

void UiElementAnimator::RotateLoop() {
    // Uses turnAmount as the last AimTurns left it, so once the exit has begun the loop goes on in
    // the exit's direction. Each turn asks for this message again, so the loop has no end of its
    // own.
    LaunchTurn(rotateLoopDelay, kRotateLoop);
}

void UiElementAnimator::RotateLoopCounted() {
    // Counts finished turns, the first one included. With rotateLoops 3 and a count starting at 0,
    // the turns end at 1, 2 and 3, and the third launches nothing, so three turns are seen. The
    // first turn is launched before any test, so a value of 0 or 1 still shows one.
    ++loopsDone;
    if (loopsDone >= rotateLoops) return;
    LaunchTurn(rotateLoopDelay, kRotateLoopCounted);
    Debug::Log(std::to_string(loopsDone));
}

// --- exit ------------------------------------------------------------------------------------------

void UiElementAnimator::PlayExit() {
    // The effects run side by side, and each books its own FinishExit for the time its delay and
    // length add up to.
    GameObject& go = gameObject();
    if (fade) {
        StartCoroutine(MakeFadeOutRoutine());
        // The same wait as in the fade routine plus the fade's length: a delay of 1 and a
        // fadeSpeed of 2 give 1 + 1 = 2 s.
        Invoke(kFinishExit, fadeExitDelay + 2.0f / fadeSpeed);
    }
    // Remembers whether any move was launched, so that one FinishExit is booked after the loop
    // however many directions are set.
    bool anyDirection = false;
    for (const Direction& d : kDirections) {
        if (!(this->*d.flag)) continue;
        anyDirection = true;
        // The target is worked out from where the element is now, so it leaves towards the side it
        // entered from, a whole screen away.
        std::vector<TweenValue> pairs{"place",    StartPoint(d.pick), "uselocal",   true,
                                      "duration", 2.0f / moveSpeed,   "startdelay", moveExitDelay};
        if (moveUseEase) pairs.insert(pairs.end(), {"easing", Ease(kEaseOut)});
        pairs.insert(pairs.end(), {"realtime", realTime});
        if (std::optional<TweenArgs> t = TweenEngine::PairsToTable(std::move(pairs))) TweenEngine::TravelTo(go, *t);
    }
    for (int variant = 0; variant < 2; ++variant) {
        if (!(variant == 0 ? scaleUp : scaleDown)) continue;
        // The start scale of the entrance is the end scale here, so the element shrinks or grows
        // back to it.
        const float s = variant == 0 ? scaleUpStart : scaleDownStart;
        std::vector<TweenValue> pairs{"scaling",  Vector3(s, s, s),  "uselocal",   true,
                                      "duration", 2.0f / scaleSpeed, "startdelay", scaleExitDelay};
        if (scaleUseEase) pairs.insert(pairs.end(), {"easing", Ease(kEaseIn)});
        pairs.insert(pairs.end(), {"realtime", realTime});
        if (std::optional<TweenArgs> t = TweenEngine::PairsToTable(std::move(pairs))) TweenEngine::ResizeTo(go, *t);
    }
    if (rotate) {
        AimTurns(-1.0f);
        LaunchTurn(rotateExitDelay, rotateForever ? kRotateLoop : kRotateLoopCounted);
        // The wait comes from rotateExitTime and not from the turn's length, since a turn that
        // repeats forever has no end to wait for.
        Invoke(kFinishExit, rotateExitDelay + rotateExitTime);
    }
    if (anyDirection) Invoke(kFinishExit, moveExitDelay + 2.0f / moveSpeed);
    if (scaleUp || scaleDown) Invoke(kFinishExit, scaleExitDelay + 2.0f / scaleSpeed);
}

void UiElementAnimator::PlayGroupExit() {
    // Having no group is an error here, while an empty one passes quietly.
    if (!exitGroup) {
        Debug::LogError("UiElementAnimator: '" + gameObject().name() + "' has no exit group to send out");
        return;
    }
    for (const Ref<GameObject>& member : *exitGroup) {
        Ref<UiElementAnimator> animator = member ? member->GetComponent<UiElementAnimator>() : nullptr;
        // Members before the bad entry have already begun their exit; those after it stay.
        if (!animator) {
            Debug::LogError("UiElementAnimator: an entry of the exit group of '" + gameObject().name() +
                            "' is empty or has no animator; the group exit stops there");
            return;
        }
        // Calls PlayExit and not PlayGroupExit, so a group may list its own owner without calling
        // itself again.
        animator->PlayExit();
    }
}

// Can be reached more than once, as each effect books it. Without destroyOnExit it does nothing
// and the element stays as its tweens left it.
void UiElementAnimator::FinishExit() {
    if (destroyOnExit) Destroy(gameObjectRef());
}

// --- random choices --------------------------------------------------------------------------------

void UiElementAnimator::RandomizeOne(int kind) {
    // Clears nothing first, so the choice is added to the switches already set. Other numbers are
    // ignored.
    switch (kind) {
        case 2: PickDirection(); break;
        case 3: PickScaleVariant(); break;
        case 4: PickRotateAxis(); break;
        default: break;
    }
}

// Drops the direction, scale, rotate and fade switches from the prefab, then picks anew. The fade
// is not among the picks, so it stays off.
void UiElementAnimator::Randomize() {
    rotate = scaleUp = scaleDown = fade = false;
    for (const Direction& d : kDirections)
        this->*d.flag = false;
    PickDirection();
    PickScaleVariant();
    PickRotateAxis();
}

void UiElementAnimator::PickDirection() {
    // Each number from 1 to 8 has its row in kDirections; a number without one would set no
    // switch.
    const int pick = Random::Range(1, 9);
    for (const Direction& d : kDirections)
        if (d.pick == pick) this->*d.flag = true;
}

// The conditional yields the member itself, not a copy, so the assignment sets the switch it
// picked.
void UiElementAnimator::PickScaleVariant() {
    (Random::Range(1, 3) == 1 ? scaleUp : scaleDown) = true;
}

void UiElementAnimator::PickRotateAxis() {
    const int axis = Random::Range(1, 4);
    // The axis switches are read only when rotate is on, so it has to be set along with one of
    // them.
    rotate = true;
    (axis == 1 ? rotateX : axis == 2 ? rotateY : rotateZ) = true;
}

// --- fade ------------------------------------------------------------------------------------------

void UiElementAnimator::SetUpFade() {
    alpha = fadeMin;
    // The fade's length in seconds times the fixed steps per second gives the number of steps the
    // range is split into. From 0 to 1 with fadeSpeed 4 the length is 0.5 s; at 50 steps a second
    // that makes 25 steps of 0.04.
    alphaStep = (fadeMax - fadeMin) / ((2.0f / fadeSpeed) * kFixedStepsPerSecond);
    DetectElementKind();
}

// Looks at the components once, at the start, so one added later is not faded. The flags are only
// ever set here, not cleared, and one element can match several kinds.
void UiElementAnimator::DetectElementKind() {
    GameObject& go = gameObject();
    const bool image = static_cast<bool>(go.GetComponent<Image>());
    const bool button = static_cast<bool>(go.GetComponent<Button>());
    const bool scrollbar = static_cast<bool>(go.GetComponent<Scrollbar>());
    const bool input = static_cast<bool>(go.GetComponent<InputField>());
    if (button && image) isButtonWithLabel = true;
    if (go.GetComponent<TextLabel>()) isText = true;
    // Buttons, scrollbars and input fields have an Image too, so they are ruled out here and
    // handled as their own kinds. skipImageFade concerns this kind alone.
    if (image && !button && !scrollbar && !input && !skipImageFade) isPlainImage = true;
    if (go.GetComponent<RawImage>()) isRawImage = true;
    if (go.GetComponent<Slider>()) isSlider = true;
    if (scrollbar && image) isScrollbar = true;
    if (go.GetComponent<Toggle>()) isToggle = true;
    if (input && image) isInputField = true;
}

void UiElementAnimator::FixedUpdate() {
    // Counts even while fade is off, so the delay runs from the element's first fixed step, and a
    // fade switched on after that time begins at once. With fadeDelay 0.5 and 50 steps a second,
    // the threshold is 25.
    fixedSteps += 1.0f;
    if (!fade || fixedSteps < fadeDelay * kFixedStepsPerSecond) return;
    WriteAlpha();
}

void UiElementAnimator::WriteAlpha() {
    GameObject& go = gameObject();
    Transform& t = transform();
    // The order must match the case numbers below.
    const bool kinds[] = {isButtonWithLabel, isText, isPlainImage, isRawImage,
                          isSlider,          isScrollbar, isToggle, isInputField};
    for (int kind = 0; kind < 8; ++kind) {
        if (!kinds[kind]) continue;
        // A child the kind expects but the element lacks is skipped; the rest still fades.
        switch (kind) {
            case 0:
                TintSelf<Image>(go, alpha);
                Tint<TextLabel>(ChildAt(t, {0}), alpha);
                break;
            case 1: TintSelf<TextLabel>(go, alpha); break;
            case 2: TintSelf<Image>(go, alpha); break;
            case 3: TintSelf<RawImage>(go, alpha); break;
            // The slider's own object is not tinted, only images under it. They are found by
            // position and not by name, so reordering the children changes what fades.
            case 4:
                Tint<Image>(ChildAt(t, {0}), alpha);
                Tint<Image>(ChildAt(t, {1, 0}), alpha);
                Tint<Image>(ChildAt(t, {2, 0}), alpha);
                break;
            case 5:
                TintSelf<Image>(go, alpha);
                Tint<Image>(ChildAt(t, {0, 0}), alpha);
                break;
            // Covers the first child, that child's own first child and the label in second place.
            case 6:
                Tint<Image>(ChildAt(t, {0}), alpha);
                Tint<Image>(ChildAt(t, {0, 0}), alpha);
                Tint<TextLabel>(ChildAt(t, {1}), alpha);
                break;
            case 7: {
                TintSelf<Image>(go, alpha);
                // The two texts are counted from the end, so children added in front of them do
                // not matter. With fewer than two children the missing ones become null, which
                // Tint skips.
                const int n = t.childCount();
                Tint<TextLabel>(n >= 2 ? t.GetChild(n - 2) : nullptr, alpha);
                Tint<TextLabel>(n >= 1 ? t.GetChild(n - 1) : nullptr, alpha);
                break;
            }
        }
        // The test before the step lets the alpha end one step past its bound.
        if (fadingOut && alpha >= fadeMin)
            alpha -= alphaStep;
        else if (!fadingOut && alpha <= fadeMax)
            alpha += alphaStep;
    }
}

Coroutine UiElementAnimator::MakeFadeOutRoutine() {
    // Only turns the direction round; the alpha itself is still written step by step from
    // FixedUpdate. Until the wait is over, an unfinished fade-in goes on rising.
    co_yield WaitForSeconds(fadeExitDelay);
    fadingOut = true;
}

// --- prefab files ----------------------------------------------------------------------------------

void RegisterUiAnimatorPrefabTypes() {
    using A = UiElementAnimator;
    // Lists what a prefab may set. Working state such as alpha, alphaStep, fixedSteps, turnAmount
    // and loopsDone is left out because the code derives it while running. exitGroup is the one
    // field given with a setter; PlayGroupExit reads exitGroup, not exitGroupList.
    PrefabTypes::Register<A>("UiElementAnimator")
        .Field("sharedSpeed", &A::sharedSpeed)
        .Field("sharedDelay", &A::sharedDelay)
        .Field("sharedExitDelay", &A::sharedExitDelay)
        .Field("sharedUseEase", &A::sharedUseEase)
        .Field("fadeSpeed", &A::fadeSpeed)
        .Field("fadeDelay", &A::fadeDelay)
        .Field("fadeExitDelay", &A::fadeExitDelay)
        .Field("fadeMin", &A::fadeMin)
        .Field("fadeMax", &A::fadeMax)
        .Field("moveSpeed", &A::moveSpeed)
        .Field("moveDelay", &A::moveDelay)
        .Field("moveExitDelay", &A::moveExitDelay)
        .Field("moveUseEase", &A::moveUseEase)
        .Field("scaleSpeed", &A::scaleSpeed)
        .Field("scaleDelay", &A::scaleDelay)
        .Field("scaleExitDelay", &A::scaleExitDelay)
        .Field("scaleUpStart", &A::scaleUpStart)
        .Field("scaleDownStart", &A::scaleDownStart)
        .Field("scaleUseEase", &A::scaleUseEase)
        .Field("rotateSpeed", &A::rotateSpeed)
        .Field("rotateDelay", &A::rotateDelay)
        .Field("rotateExitDelay", &A::rotateExitDelay)
        .Field("rotateExitTime", &A::rotateExitTime)
        .Field("rotateForever", &A::rotateForever)
        .Field("rotateX", &A::rotateX)
        .Field("rotateY", &A::rotateY)
        .Field("rotateZ", &A::rotateZ)
        .Field("rotateUseEase", &A::rotateUseEase)
        .Field("rotateLoops", &A::rotateLoops)
        .Field("rotateTurns", &A::rotateTurns)
        .Field("rotateLoopDelay", &A::rotateLoopDelay)
        .Field("realTime", &A::realTime)
        .Field("destroyOnExit", &A::destroyOnExit)
        .Field("useSharedSettings", &A::useSharedSettings)
        .Field("skipImageFade", &A::skipImageFade)
        .Field("randomize", &A::randomize)
        .Field("fade", &A::fade)
        .Field("moveFromBelow", &A::moveFromBelow)
        .Field("moveFromLeft", &A::moveFromLeft)
        .Field("moveFromRight", &A::moveFromRight)
        .Field("moveFromAbove", &A::moveFromAbove)
        .Field("moveFromUpperRight", &A::moveFromUpperRight)
        .Field("moveFromUpperLeft", &A::moveFromUpperLeft)
        .Field("moveFromLowerRight", &A::moveFromLowerRight)
        .Field("moveFromLowerLeft", &A::moveFromLowerLeft)
        .Field("scaleUp", &A::scaleUp)
        .Field("scaleDown", &A::scaleDown)
        .Field("rotate", &A::rotate)
        .Field("exitGroup", &A::exitGroupList, &A::SetExitGroup)
        .Method("PlayExit", &A::PlayExit)
        .Method("PlayGroupExit", &A::PlayGroupExit)
        .Method("EnableFade", &A::EnableFade)
        .Method("RandomizeOne", &A::RandomizeOne);
}

}  // namespace quorvel
