// The entry points: each normalises the caller's table, checks it, does its own preparation (values
// read from or written to the target at once), sets the kind and variant and enlists the table. A values
// form packs its arguments into pairs and calls the table form of the same name.
#include <cmath>

#include "fx/tween/tween_checks.h"
#include "fx/tween/tween_engine.h"
#include "model/log/game_log.h"

namespace quorvel {

namespace K = TweenKey;
namespace N = TweenKind;

namespace {

// Copies the name into an owned string, so that a key can sit in the same list of TweenValue items
// as the values it goes with.
TweenValue Key(std::string_view key) {
    return std::string(key);
}

// Step 1 of every table form: the normalised, checked table, or none (already reported).
std::optional<TweenArgs> Prepare(TweenArgs& args, std::string_view kind, std::string_view caller) {
    // The result is a table of its own. From here on the entry points read and edit that one, and
    // it is the one handed to the engine.
    std::optional<TweenArgs> table = TweenEngine::NormaliseArguments(args);
    if (!table) {
        GameLog::Error(std::string(caller) + ": nothing launched");
        return std::nullopt;
    }
    // The check is told the kind the caller is about to launch, so the same table may be judged
    // differently under another kind. It runs before any entry point touches its target, so a
    // refused table leaves the object as it was.
    if (!CheckTweenTable(*table, kind, caller, TweenCheckStage::Prepare)) return std::nullopt;
    return table;
}

// Last step of every launch. The table is taken by value and moved on to the engine, so callers
// pass theirs with std::move and must not read it afterwards. Kind and variant go in here, after
// the checks and preparation, so they are the entry point's own choice whatever the caller's table
// held.
void Launch(GameObject& target, TweenArgs table, std::string_view kind, std::string_view variant) {
    table.Set(K::kKind, std::string(kind));
    // An empty variant writes no key at all; OneShotSound launches that way.
    if (!variant.empty()) table.Set(K::kVariant, std::string(variant));
    TweenEngine::Enlist(target, std::move(table));
}

// Runs a values form. `pairs` alternates key and value, so its length must be even: key, position,
// key, duration makes two entries. The table lives in this frame because the table forms take a
// non-const reference. Callers pass a lambda rather than the method itself, since an overloaded
// name cannot be deduced as a template argument; handing over a TweenArgs& then picks the table
// overload.
template <class TableForm>
void WithPairs(GameObject& target, std::vector<TweenValue> pairs, TableForm&& form) {
    // When the pairs make no table, the form is not called and nothing starts.
    if (std::optional<TweenArgs> table = TweenEngine::PairsToTable(std::move(pairs))) form(target, *table);
}

// A transform under `key` becomes plain values: its world position, world angles and local scale.
void ExpandTransform(TweenArgs& t, std::string_view key) {
    // The pointer is null when the key is absent or holds something else, such as a plain Vector3;
    // the table then stays as the caller wrote it. A reference to no transform is left alone too.
    const Ref<Transform>* value = t.Get<Ref<Transform>>(key);
    if (!value || !*value) return;
    const Transform& tr = **value;
    // All three are copied out before the first Set, because one of the keys written below can be
    // `key` itself, and that write replaces the very reference being read.
    const Vector3 position = tr.position(), angles = tr.eulerAngles(), scale = tr.localScale();
    // The three keys are written whichever one held the transform. TravelTo with a transform as
    // its place therefore also carries that transform's angles and scale, and these replace
    // entries the caller had under those keys.
    t.Set(K::kPlace, position);
    t.Set(K::kAngles, angles);
    t.Set(K::kScaling, scale);
}

// Fills in the ease only when the caller gave none, so an explicit choice stands. The colour,
// sound and free value forms use it; the motion forms leave a missing ease out of the table.
void DefaultEase(TweenArgs& t) {
    if (!t.Contains(K::kEasing)) t.Set(K::kEasing, TweenDefaults::kEntryPointEase);
}

// Runs a preparation that reads the table; a wrong type it meets is reported and launches nothing.
template <class F>
void Guarded(std::string_view caller, F&& f) {
    // Only TweenArgError is caught; other exceptions pass through to the caller. Changes that f
    // made to the target before the throw are not undone.
    try {
        f();
    } catch (const TweenArgError& e) {
        GameLog::Error(std::string(caller) + ": " + e.what() + "; nothing launched");
    }
}

}  // namespace

// --- motion ---------------------------------------------------------------------------------------------

void TweenEngine::WarmUp(GameObject& target) {
    // Goes through the whole ordinary launch, from pairs to Enlist, with a zero amount and zero
    // duration.
    TravelMultiple(target, Vector3::zero(), 0.0f);
}

void TweenEngine::FaceFrom(GameObject& target, Vector3 point, float duration) {
    WithPairs(target, {Key(K::kFacePoint), point, Key(K::kDuration), duration},
              [](GameObject& t, TweenArgs& a) { FaceFrom(t, a); });
}

// Turns the host towards the point at once, then launches a turn back to the rotation it had. The
// kind is the plain turn, not the facing one, because the goal is a fixed set of angles by then.
// For example, a host at yaw 0 with a point to its right snaps to yaw 90 and turns back to 0.
void TweenEngine::FaceFrom(GameObject& target, TweenArgs& args) {
    constexpr std::string_view kCaller = "TweenEngine::FaceFrom";
    std::optional<TweenArgs> t = Prepare(args, N::kTurn, kCaller);
    if (!t) return;
    // Tested before the transform is touched, so a call without a point leaves the host's rotation
    // alone.
    if (!t->Contains(K::kFacePoint)) {
        GameLog::Error(std::string(kCaller) + ": 'facepoint' is required; nothing launched");
        return;
    }
    Transform& host = target.transform();
    // Must be read before LookAtFacePoint changes the host. It serves twice: as the reference for
    // the axis lock and as the goal of the tween.
    const Vector3 before = host.eulerAngles();
    LookAtFacePoint(host, *t);
    // The lock works on the angles the host has after looking at the point, together with those
    // from before, and the result is written back before the tween starts.
    if (t->Contains(K::kLockAxis)) host.SetEulerAngles(LockToAxis(*t, host.eulerAngles(), before));
    // The goal is in world angles, matching how `before` was read.
    t->Set(K::kAngles, before);
    Launch(target, std::move(*t), N::kTurn, N::kAbsolute);
}

void TweenEngine::FaceTo(GameObject& target, Vector3 point, float duration) {
    WithPairs(target, {Key(K::kFacePoint), point, Key(K::kDuration), duration},
              [](GameObject& t, TweenArgs& a) { FaceTo(t, a); });
}

// Unlike FaceFrom, this leaves the host's rotation to the running tween and only prepares the
// table.
void TweenEngine::FaceTo(GameObject& target, TweenArgs& args) {
    std::optional<TweenArgs> t = Prepare(args, N::kFace, "TweenEngine::FaceTo");
    if (!t) return;
    // A face point given as a plain vector fails this test and stays as it is. For a transform,
    // its position and angles are added beside the face point, which keeps its reference.
    if (const Ref<Transform>* tr = t->Get<Ref<Transform>>(K::kFacePoint); tr && *tr) {
        // Both are read before the first Set, so `tr`, which points into the table, is no longer
        // needed once the table changes.
        const Vector3 position = (*tr)->position(), angles = (*tr)->eulerAngles();
        t->Set(K::kPlace, position);
        t->Set(K::kAngles, angles);
    }
    Launch(target, std::move(*t), N::kFace, N::kAbsolute);
}

void TweenEngine::TravelTo(GameObject& target, Vector3 position, float duration) {
    WithPairs(target, {Key(K::kPlace), position, Key(K::kDuration), duration},
              [](GameObject& t, TweenArgs& a) { TravelTo(t, a); });
}

// The host is not moved here. A place given as a transform is fixed to that transform's position
// at the moment of the call.
void TweenEngine::TravelTo(GameObject& target, TweenArgs& args) {
    std::optional<TweenArgs> t = Prepare(args, N::kTravel, "TweenEngine::TravelTo");
    if (!t) return;
    ExpandTransform(*t, K::kPlace);
    Launch(target, std::move(*t), N::kTravel, N::kAbsolute);
}

void TweenEngine::TravelFrom(GameObject& target, Vector3 position, float duration) {
    WithPairs(target, {Key(K::kPlace), position, Key(K::kDuration), duration},
              [](GameObject& t, TweenArgs& a) { TravelFrom(t, a); });
}

// Puts the host at the start point at once and sends it back to where it stood. The body runs
// inside Guarded, with Launch as its last step, so an argument of the wrong type skips the launch
// as well.
void TweenEngine::TravelFrom(GameObject& target, TweenArgs& args) {
    constexpr std::string_view kCaller = "TweenEngine::TravelFrom";
    std::optional<TweenArgs> t = Prepare(args, N::kTravel, kCaller);
    if (!t) return;
    Guarded(kCaller, [&] {
        Transform& host = target.transform();
        // One flag governs both the read of the current position and the write of the start.
        // Mixing the two would store a world position as a local one, or the reverse, for any host
        // whose parent is not at the origin.
        const bool local = ReadFlag(*t, K::kUseLocal, TweenDefaults::kUseLocal);
        auto put = [&](Vector3 p) {
            if (local)
                host.SetLocalPosition(p);
            else
                host.SetPosition(p);
        };
        // Has to come before put(), which overwrites it; it is the goal of the journey in both
        // branches.
        const Vector3 current = local ? host.localPosition() : host.position();
        // A route takes precedence over a single place. It needs at least one point, as back() and
        // front() are read without a test. With the host at (5,0,0), a route of (0,0,0), (2,0,0)
        // gains (5,0,0) as its third point and the host is put at (0,0,0). Had the route ended at
        // (5,0,0) already, it would stay at its own length.
        if (std::optional<std::vector<Vector3>> route = ReadRoute(*t)) {
            // The route ends where the host is now, adding that point when it does not already.
            if (current != route->back()) route->push_back(current);
            put(route->front());
            t->Set(K::kRoute, std::move(*route));
        } else {
            // With no route, the host jumps to the place given and its old position takes over as
            // the goal: standing at (5,0,0) with a place of (1,0,0), it starts at 1 and travels to
            // 5.
            put(ReadTarget(*t, K::kPlace, current, WorldPositionOf));
            t->Set(K::kPlace, current);
        }
        Launch(target, std::move(*t), N::kTravel, N::kAbsolute);
    });
}

void TweenEngine::TravelOffset(GameObject& target, Vector3 amount, float duration) {
    WithPairs(target, {Key(K::kExtent), amount, Key(K::kDuration), duration},
              [](GameObject& t, TweenArgs& a) { TravelOffset(t, a); });
}

// Nothing is read from the host here. The amount stays under the extent key, and the offset
// variant tells this launch apart from TravelMultiple, which uses the same kind and keys.
void TweenEngine::TravelOffset(GameObject& target, TweenArgs& args) {
    if (std::optional<TweenArgs> t = Prepare(args, N::kTravel, "TweenEngine::TravelOffset"))
        Launch(target, std::move(*t), N::kTravel, N::kOffset);
}

void TweenEngine::TravelMultiple(GameObject& target, Vector3 amount, float duration) {
    WithPairs(target, {Key(K::kExtent), amount, Key(K::kDuration), duration},
              [](GameObject& t, TweenArgs& a) { TravelMultiple(t, a); });
}

void TweenEngine::TravelMultiple(GameObject& target, TweenArgs& args) {
    if (std::optional<TweenArgs> t = Prepare(args, N::kTravel, "TweenEngine::TravelMultiple"))
        Launch(target, std::move(*t), N::kTravel, N::kMultiple);
}

void TweenEngine::ResizeTo(GameObject& target, Vector3 scale, float duration) {
    WithPairs(target, {Key(K::kScaling), scale, Key(K::kDuration), duration},
              [](GameObject& t, TweenArgs& a) { ResizeTo(t, a); });
}

// A transform under the scaling key is replaced by its local scale, read once at the call.
void TweenEngine::ResizeTo(GameObject& target, TweenArgs& args) {
    std::optional<TweenArgs> t = Prepare(args, N::kResize, "TweenEngine::ResizeTo");
    if (!t) return;
    ExpandTransform(*t, K::kScaling);
    Launch(target, std::move(*t), N::kResize, N::kAbsolute);
}

void TweenEngine::ResizeFrom(GameObject& target, Vector3 scale, float duration) {
    WithPairs(target, {Key(K::kScaling), scale, Key(K::kDuration), duration},
              [](GameObject& t, TweenArgs& a) { ResizeFrom(t, a); });
}

// Swaps start and goal: the host takes the given scale now, and the scale it had becomes the goal.
// A host at (2,2,2) given (0,0,0) vanishes at once and grows back to 2.
void TweenEngine::ResizeFrom(GameObject& target, TweenArgs& args) {
    std::optional<TweenArgs> t = Prepare(args, N::kResize, "TweenEngine::ResizeFrom");
    if (!t) return;
    Transform& host = target.transform();
    // Read before SetLocalScale; read afterwards, it would make start and goal equal and nothing
    // would seem to move.
    const Vector3 current = host.localScale();
    host.SetLocalScale(ReadTarget(*t, K::kScaling, current, LocalScaleOf));
    t->Set(K::kScaling, current);
    Launch(target, std::move(*t), N::kResize, N::kAbsolute);
}

void TweenEngine::ResizeOffset(GameObject& target, Vector3 amount, float duration) {
    WithPairs(target, {Key(K::kExtent), amount, Key(K::kDuration), duration},
              [](GameObject& t, TweenArgs& a) { ResizeOffset(t, a); });
}

void TweenEngine::ResizeOffset(GameObject& target, TweenArgs& args) {
    if (std::optional<TweenArgs> t = Prepare(args, N::kResize, "TweenEngine::ResizeOffset"))
        Launch(target, std::move(*t), N::kResize, N::kOffset);
}

void TweenEngine::ResizeMultiple(GameObject& target, Vector3 amount, float duration) {
    WithPairs(target, {Key(K::kExtent), amount, Key(K::kDuration), duration},
              [](GameObject& t, TweenArgs& a) { ResizeMultiple(t, a); });
}

void TweenEngine::ResizeMultiple(GameObject& target, TweenArgs& args) {
    if (std::optional<TweenArgs> t = Prepare(args, N::kResize, "TweenEngine::ResizeMultiple"))
        Launch(target, std::move(*t), N::kResize, N::kMultiple);
}

// The angles are a goal, not an amount to turn by; TurnOffset takes an amount.
void TweenEngine::TurnTo(GameObject& target, Vector3 angles, float duration) {
    WithPairs(target, {Key(K::kAngles), angles, Key(K::kDuration), duration},
              [](GameObject& t, TweenArgs& a) { TurnTo(t, a); });
}

void TweenEngine::TurnTo(GameObject& target, TweenArgs& args) {
    std::optional<TweenArgs> t = Prepare(args, N::kTurn, "TweenEngine::TurnTo");
    if (!t) return;
    // Replaces a transform under the angles key by its world angles.
    ExpandTransform(*t, K::kAngles);
    Launch(target, std::move(*t), N::kTurn, N::kAbsolute);
}

void TweenEngine::TurnFrom(GameObject& target, Vector3 angles, float duration) {
    WithPairs(target, {Key(K::kAngles), angles, Key(K::kDuration), duration},
              [](GameObject& t, TweenArgs& a) { TurnFrom(t, a); });
}

void TweenEngine::TurnFrom(GameObject& target, TweenArgs& args) {
    std::optional<TweenArgs> t = Prepare(args, N::kTurn, "TweenEngine::TurnFrom");
    if (!t) return;
    Transform& host = target.transform();
    // With no bool under the key, the pointer is null and the default decides.
    const bool local = t->Get<bool>(K::kUseLocal) ? *t->Get<bool>(K::kUseLocal) : TweenDefaults::kUseLocal;
    // The space chosen here must match the setter used below, as the same value is later the goal.
    const Vector3 current = local ? host.localEulerAngles() : host.eulerAngles();
    const Vector3 start = ReadTarget(*t, K::kAngles, current, WorldAnglesOf);
    if (local)
        host.SetLocalEulerAngles(start);
    else
        host.SetEulerAngles(start);
    // Replaces the caller's angles, which the host now has, by the ones it had before, so the
    // tween runs back to them.
    t->Set(K::kAngles, current);
    Launch(target, std::move(*t), N::kTurn, N::kAbsolute);
}

void TweenEngine::TurnOffset(GameObject& target, Vector3 amount, float duration) {
    WithPairs(target, {Key(K::kExtent), amount, Key(K::kDuration), duration},
              [](GameObject& t, TweenArgs& a) { TurnOffset(t, a); });
}

// Passes the amount on under the extent key without reading the host's angles.
void TweenEngine::TurnOffset(GameObject& target, TweenArgs& args) {
    if (std::optional<TweenArgs> t = Prepare(args, N::kTurn, "TweenEngine::TurnOffset"))
        Launch(target, std::move(*t), N::kTurn, N::kOffset);
}

void TweenEngine::TurnMultiple(GameObject& target, Vector3 amount, float duration) {
    WithPairs(target, {Key(K::kExtent), amount, Key(K::kDuration), duration},
              [](GameObject& t, TweenArgs& a) { TurnMultiple(t, a); });
}

void TweenEngine::TurnMultiple(GameObject& target, TweenArgs& args) {
    if (std::optional<TweenArgs> t = Prepare(args, N::kTurn, "TweenEngine::TurnMultiple"))
        Launch(target, std::move(*t), N::kTurn, N::kMultiple);
}

void TweenEngine::JitterPosition(GameObject& target, Vector3 amount, float duration) {
    WithPairs(target, {Key(K::kExtent), amount, Key(K::kDuration), duration},
              [](GameObject& t, TweenArgs& a) { JitterPosition(t, a); });
}

// For jitters, the variant names the part of the transform that is shaken, not how the amount is
// applied. Position, scale and rotation share one kind and the same keys.
void TweenEngine::JitterPosition(GameObject& target, TweenArgs& args) {
    if (std::optional<TweenArgs> t = Prepare(args, N::kJitter, "TweenEngine::JitterPosition"))
        Launch(target, std::move(*t), N::kJitter, N::kOnPosition);
}

void TweenEngine::JitterScale(GameObject& target, Vector3 amount, float duration) {
    WithPairs(target, {Key(K::kExtent), amount, Key(K::kDuration), duration},
              [](GameObject& t, TweenArgs& a) { JitterScale(t, a); });
}

void TweenEngine::JitterScale(GameObject& target, TweenArgs& args) {
    if (std::optional<TweenArgs> t = Prepare(args, N::kJitter, "TweenEngine::JitterScale"))
        Launch(target, std::move(*t), N::kJitter, N::kOnScale);
}

void TweenEngine::JitterRotation(GameObject& target, Vector3 amount, float duration) {
    WithPairs(target, {Key(K::kExtent), amount, Key(K::kDuration), duration},
              [](GameObject& t, TweenArgs& a) { JitterRotation(t, a); });
}

void TweenEngine::JitterRotation(GameObject& target, TweenArgs& args) {
    if (std::optional<TweenArgs> t = Prepare(args, N::kJitter, "TweenEngine::JitterRotation"))
        Launch(target, std::move(*t), N::kJitter, N::kOnRotation);
}

namespace {

// Kicks never ease: whatever the caller put under the ease, they carry no curve.
void LaunchKick(GameObject& target, TweenArgs& args, std::string_view variant, std::string_view caller) {
    // Checked under the kick kind, with the public method's name passed in so that errors name
    // what the caller actually called.
    std::optional<TweenArgs> t = Prepare(args, N::kKick, caller);
    if (!t) return;
    // Written after Prepare, so it also replaces an ease that came through normalisation.
    t->Set(K::kEasing, TweenEase::None);
    Launch(target, std::move(*t), N::kKick, variant);
}

}  // namespace

void TweenEngine::KickPosition(GameObject& target, Vector3 amount, float duration) {
    WithPairs(target, {Key(K::kExtent), amount, Key(K::kDuration), duration},
              [](GameObject& t, TweenArgs& a) { KickPosition(t, a); });
}

// The three kick forms differ only in the variant and in the name used for errors.
void TweenEngine::KickPosition(GameObject& target, TweenArgs& args) {
    LaunchKick(target, args, N::kOnPosition, "TweenEngine::KickPosition");
}

void TweenEngine::KickRotation(GameObject& target, Vector3 amount, float duration) {
    WithPairs(target, {Key(K::kExtent), amount, Key(K::kDuration), duration},
              [](GameObject& t, TweenArgs& a) { KickRotation(t, a); });
}

void TweenEngine::KickRotation(GameObject& target, TweenArgs& args) {
    LaunchKick(target, args, N::kOnRotation, "TweenEngine::KickRotation");
}

void TweenEngine::KickScale(GameObject& target, Vector3 amount, float duration) {
    WithPairs(target, {Key(K::kExtent), amount, Key(K::kDuration), duration},
              [](GameObject& t, TweenArgs& a) { KickScale(t, a); });
}

void TweenEngine::KickScale(GameObject& target, TweenArgs& args) {
    LaunchKick(target, args, N::kOnScale, "TweenEngine::KickScale");
}

// --- colour, sound and values ------------------------------------------------------------------------------

namespace {

// Guards the dereference of screenFadeObject. Both the values and the table forms ask: the values
// form needs the object for WithPairs, and the table form can be called directly.
bool ScreenFadeReady(std::string_view caller) {
    if (TweenEngine::screenFadeObject) return true;
    GameLog::Error(std::string(caller) +
                   ": there is no screen fade (EnsureScreenFade makes it); nothing launched");
    return false;
}

// The tint forms spread to every object below the host first, each with its own copy of the table that
// sends no messages.
template <class TableForm>
void SpreadToChildren(GameObject& host, const TweenArgs& table, TableForm&& form) {
    // Children are included unless the table says otherwise.
    if (!ReadFlag(table, K::kWithChildren, true)) return;
    // Held in a local vector, so the loop does not depend on the host's live child list while
    // launches run.
    const std::vector<Transform*> children = host.transform().children();
    for (Transform* child : children) {
        // A fresh copy per child, because the form changes its table, and each object needs its
        // own goal colour. The copy keeps the with-children flag, so the form called for a child
        // spreads on from there and deeper objects are reached through their parents.
        TweenArgs copy = table;
        copy.Remove(K::kHost);  // each copy is launched on its own object
        copy.Set(K::kChildCopy, true);
        form(child->gameObject(), copy);
    }
}

}  // namespace

void TweenEngine::ScreenFadeFrom(float amount, float duration) {
    if (!ScreenFadeReady("TweenEngine::ScreenFadeFrom")) return;
    // The lambda ignores the object it is given, since the table form fetches screenFadeObject
    // itself.
    WithPairs(*screenFadeObject, {Key(K::kExtent), amount, Key(K::kDuration), duration},
              [](GameObject&, TweenArgs& a) { ScreenFadeFrom(a); });
}

void TweenEngine::ScreenFadeFrom(TweenArgs& args) {
    // The fade is an ordinary tint of the fade object. The amount under the extent key is what
    // TintFrom takes as the starting alpha, so 1 starts opaque and fades back to the alpha the
    // object has now.
    if (ScreenFadeReady("TweenEngine::ScreenFadeFrom")) TintFrom(*screenFadeObject, args);
}

void TweenEngine::ScreenFadeTo(float amount, float duration) {
    if (!ScreenFadeReady("TweenEngine::ScreenFadeTo")) return;
    WithPairs(*screenFadeObject, {Key(K::kExtent), amount, Key(K::kDuration), duration},
              [](GameObject&, TweenArgs& a) { ScreenFadeTo(a); });
}

void TweenEngine::ScreenFadeTo(TweenArgs& args) {
    if (ScreenFadeReady("TweenEngine::ScreenFadeTo")) TintTo(*screenFadeObject, args);
}

// Launches a tween over a value that belongs to no component. The target's transform, colour and
// sound are left alone; it is only the object the table is enlisted on.
void TweenEngine::FreeValue(GameObject& target, TweenArgs& args) {
    constexpr std::string_view kCaller = "TweenEngine::FreeValue";
    std::optional<TweenArgs> t = Prepare(args, N::kFreeValue, kCaller);
    if (!t) return;
    // Stops at the first missing key, so a table lacking two of them is reported for one.
    for (std::string_view key : {K::kStepMsg, K::kStartValue, K::kEndValue}) {
        if (!t->Contains(key)) {
            GameLog::Error(std::string(kCaller) + ": '" + std::string(key) +
                           "' is required (with 'stepmsg', 'startvalue' and 'endvalue'); nothing launched");
            return;
        }
    }
    // A reference into the table, valid for the type tests and the error text; it is not used once
    // the table is changed or moved.
    const TweenValue& start = *t->Find(K::kStartValue);
    // The type of the start value alone picks the variant: a float gives the scalar one, a Color
    // the colour one. It stays empty when no branch matches, which is the sign for the error
    // below.
    std::string_view variant;
    if (std::holds_alternative<Vector2>(start))
        variant = N::kVector2;
    else if (std::holds_alternative<Vector3>(start))
        variant = N::kVector3;
    else if (std::holds_alternative<Rect>(start))
        variant = N::kRect;
    else if (std::holds_alternative<float>(start))
        variant = N::kScalar;
    else if (std::holds_alternative<Color>(start))
        variant = N::kRgba;
    if (variant.empty()) {
        GameLog::Error(std::string(kCaller) +
                       ": 'startvalue' must be a number, a Vector2, a Vector3, a rectangle or " +
                       "a colour, not " + std::string(TweenValueTypeName(start)) + "; nothing launched");
        return;
    }
    DefaultEase(*t);
    Launch(target, std::move(*t), N::kFreeValue, variant);
}

void TweenEngine::OpacityFrom(GameObject& target, float alpha, float duration) {
    WithPairs(target, {Key(K::kOpacity), alpha, Key(K::kDuration), duration},
              [](GameObject& t, TweenArgs& a) { OpacityFrom(t, a); });
}

// Shares TintFrom completely, which reads the opacity key as the starting alpha. Errors from this
// path therefore carry TintFrom's name.
void TweenEngine::OpacityFrom(GameObject& target, TweenArgs& args) {
    TintFrom(target, args);
}

void TweenEngine::OpacityTo(GameObject& target, float alpha, float duration) {
    WithPairs(target, {Key(K::kOpacity), alpha, Key(K::kDuration), duration},
              [](GameObject& t, TweenArgs& a) { OpacityTo(t, a); });
}

void TweenEngine::OpacityTo(GameObject& target, TweenArgs& args) {
    TintTo(target, args);
}

void TweenEngine::TintFrom(GameObject& target, Color colour, float duration) {
    WithPairs(target, {Key(K::kTint), colour, Key(K::kDuration), duration},
              [](GameObject& t, TweenArgs& a) { TintFrom(t, a); });
}

// Gives the object its start colour at once and fades it back to the colour it had, after doing
// the same for its children.
void TweenEngine::TintFrom(GameObject& target, TweenArgs& args) {
    std::optional<TweenArgs> t = Prepare(args, N::kTint, "TweenEngine::TintFrom");
    if (!t) return;
    // Must come before the edits below. They take the alpha keys out and put this object's own
    // colour under the tint key; copies made later would lose the requested alpha and send the
    // children to their parent's colour.
    SpreadToChildren(target, *t, [](GameObject& child, TweenArgs& copy) { TintFrom(child, copy); });
    DefaultEase(*t);
    const TweenColourTarget part = TweenColourTarget::On(target);
    // Read before SetMainColor. It is passed to ReadColour and then kept as the goal.
    const Color current = part.MainColor();
    Color start = ReadColour(*t, current);
    // The extent key wins over opacity when both are present. The alpha used is removed from the
    // table, since it belongs to the start, while the goal keeps the alpha of `current`. With a
    // current alpha of 1 and an opacity of 0.2, the object starts at 0.2 and fades up to 1.
    if (std::optional<float> alpha = ReadNumber(*t, K::kExtent)) {
        start.a = *alpha;
        t->Remove(K::kExtent);
    } else if (std::optional<float> opacity = ReadNumber(*t, K::kOpacity)) {
        start.a = *opacity;
        t->Remove(K::kOpacity);
    }
    part.SetMainColor(start);
    t->Set(K::kTint, current);
    Launch(target, std::move(*t), N::kTint, N::kAbsolute);
}

void TweenEngine::TintTo(GameObject& target, Color colour, float duration) {
    WithPairs(target, {Key(K::kTint), colour, Key(K::kDuration), duration},
              [](GameObject& t, TweenArgs& a) { TintTo(t, a); });
}

// Writes no colour itself, so the host and its children start from whatever each one shows, all
// with the goal the caller gave.
void TweenEngine::TintTo(GameObject& target, TweenArgs& args) {
    std::optional<TweenArgs> t = Prepare(args, N::kTint, "TweenEngine::TintTo");
    if (!t) return;
    SpreadToChildren(target, *t, [](GameObject& child, TweenArgs& copy) { TintTo(child, copy); });
    DefaultEase(*t);
    Launch(target, std::move(*t), N::kTint, N::kAbsolute);
}

void TweenEngine::SoundLevelFrom(GameObject& target, float volume, float pitch, float duration) {
    WithPairs(target, {Key(K::kVolumeLevel), volume, Key(K::kPitchLevel), pitch, Key(K::kDuration), duration},
              [](GameObject& t, TweenArgs& a) { SoundLevelFrom(t, a); });
}

// Sets the source to the given levels now and launches a tween back to the levels it had.
void TweenEngine::SoundLevelFrom(GameObject& target, TweenArgs& args) {
    constexpr std::string_view kCaller = "TweenEngine::SoundLevelFrom";
    std::optional<TweenArgs> t = Prepare(args, N::kSoundLevel, kCaller);
    if (!t) return;
    const Ref<AudioSource> source = ReadSoundSource(*t, target);
    if (!source) {
        GameLog::Error(std::string(kCaller) + ": '" + target.name() +
                       "' has no audio source and 'soundsource' gives none; nothing launched");
        return;
    }
    // Both are read before either setter runs, as they serve as fallbacks and as goals.
    const float volume = source->volume(), pitch = source->pitch();
    // A level the caller left out falls back to the current one and so does not change. With
    // volume 0.8 and only a volume of 0 given, the sound drops to 0 and climbs to 0.8 while the
    // pitch holds.
    source->SetVolume(ReadNumber(*t, K::kVolumeLevel, volume));
    source->SetPitch(ReadNumber(*t, K::kPitchLevel, pitch));
    t->Set(K::kVolumeLevel, volume);
    t->Set(K::kPitchLevel, pitch);
    DefaultEase(*t);
    Launch(target, std::move(*t), N::kSoundLevel, N::kAbsolute);
}

void TweenEngine::SoundLevelTo(GameObject& target, float volume, float pitch, float duration) {
    WithPairs(target, {Key(K::kVolumeLevel), volume, Key(K::kPitchLevel), pitch, Key(K::kDuration), duration},
              [](GameObject& t, TweenArgs& a) { SoundLevelTo(t, a); });
}

// Leaves the source's levels alone and does not look the source up here; only the ease is filled
// in.
void TweenEngine::SoundLevelTo(GameObject& target, TweenArgs& args) {
    std::optional<TweenArgs> t = Prepare(args, N::kSoundLevel, "TweenEngine::SoundLevelTo");
    if (!t) return;
    DefaultEase(*t);
    Launch(target, std::move(*t), N::kSoundLevel, N::kAbsolute);
}

// The number here is a start delay, not a duration as in the other values forms.
void TweenEngine::OneShotSound(GameObject& target, const Strong<AudioClip>& clip, float delay) {
    WithPairs(target, {Key(K::kSoundClip), clip, Key(K::kStartDelay), delay},
              [](GameObject& t, TweenArgs& a) { OneShotSound(t, a); });
}

// There is only one way to play a clip, so the variant is empty and Launch writes none.
void TweenEngine::OneShotSound(GameObject& target, TweenArgs& args) {
    if (std::optional<TweenArgs> t = Prepare(args, N::kOneShot, "TweenEngine::OneShotSound"))
        Launch(target, std::move(*t), N::kOneShot, {});
}

}  // namespace quorvel
