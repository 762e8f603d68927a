// The table check every launch goes through, and the typed reads.
#include "fx/tween/tween_checks.h"

#include <array>
#include <cmath>

#include "fx/tween/tween_engine.h"
#include "model/log/game_log.h"

namespace quorvel {

namespace {

namespace K = TweenKey;

// The lists hold lower-case keys and are matched exactly, so a table must be normalised before the
// check or its mixed-case keys slip past. Keep each array's size equal to its number of names: a
// larger size adds empty names, which would match an empty key.
constexpr std::array<std::string_view, 8> kTextKeys = {
    K::kInstanceId, K::kKind, K::kVariant, K::kLabel, K::kStartMsg, K::kStepMsg, K::kDoneMsg, K::kLockAxis};
// These must hold a live object as well as the right type; CheckTweenTable tests both.
constexpr std::array<std::string_view, 4> kObjectKeys = {K::kHost, K::kStartMsgHost, K::kStepMsgHost,
                                                         K::kDoneMsgHost};
constexpr std::array<std::string_view, 15> kNumberKeys = {
    K::kDuration,    K::kStartDelay, K::kValX,  K::kValY,      K::kValZ,
    K::kOpacity,     K::kRed,        K::kGreen, K::kBlue,      K::kAlphaChannel,
    K::kVolumeLevel, K::kPitchLevel, K::kPace,  K::kRouteLead, K::kFaceDuration};
// Times: a NaN or an infinity would never end or never start.
constexpr std::array<std::string_view, 3> kFiniteKeys = {K::kDuration, K::kStartDelay, K::kPace};
// Only a real bool passes for these keys; a 1 or 0 is not taken as a flag.
constexpr std::array<std::string_view, 6> kFlagKeys = {K::kUseLocal,  K::kRealtime,      K::kWithChildren,
                                                       K::kChildCopy, K::kRouteFromHere, K::kFaceRoute};
// The kinds whose extent is a vector (the tint's is its end alpha).
constexpr std::array<std::string_view, 5> kVectorExtentKinds = {
    TweenKind::kTravel, TweenKind::kResize, TweenKind::kTurn, TweenKind::kJitter, TweenKind::kKick};

template <std::size_t N>
bool In(const std::array<std::string_view, N>& list, std::string_view key) {
    for (std::string_view k : list)
        if (k == key) return true;
    return false;
}

// Lives only during one CheckTweenTable call, as it merely refers to the caller's table and name.
// Its reporting methods log and then return false, so a check can report and fail in a single
// return statement.
struct Checker {
    const TweenArgs& table;
    std::string_view caller;

    bool Fail(const std::string& what) const {
        GameLog::Error(std::string(caller) + ": " + what);
        return false;
    }
    // Appended piece by piece: GCC 12 warns falsely on a chain of + that starts with a literal here.
    bool Wrong(std::string_view key, std::string_view expected, const TweenValue& value) const {
        std::string what = "'";
        what.append(key)
            .append("' must be ")
            .append(expected)
            .append(", not ")
            .append(TweenValueTypeName(value));
        return Fail(what);
    }
    // The reason completes the sentence: "to face" gives "'facepoint' is required to face".
    bool Missing(std::string_view key, std::string_view why) const {
        std::string what = "'";
        what.append(key).append("' is required ").append(why);
        return Fail(what);
    }

    // Accepts either form of route and counts its entries; the minimum is the caller's choice,
    // since it depends on the kind and stage.
    bool Route(const TweenValue& value, std::size_t minimum) const {
        std::size_t count = 0;
        if (const auto* points = std::get_if<std::vector<Vector3>>(&value)) {
            count = points->size();
        } else if (const auto* transforms = std::get_if<std::vector<Ref<Transform>>>(&value)) {
            // One dead link fails the whole route, even if enough others remain. The links are
            // weak, so a transform can still be destroyed after this check, and ReadRoute tests
            // them again.
            for (const Ref<Transform>& t : *transforms)
                if (!t) return Fail("'route' holds a missing or destroyed transform");
            count = transforms->size();
        } else {
            return Wrong(K::kRoute, "a list of points or of transforms", value);
        }
        if (count < minimum)
            return Fail("'route' needs at least " + std::to_string(minimum) + " points, not " +
                        std::to_string(count));
        return true;
    }

    // A free value moves nothing by itself and hands its values to the step message, so that
    // message is required along with both ends of the range.
    bool FreeValueRange() const {
        if (!table.Contains(K::kStepMsg)) return Missing(K::kStepMsg, "by a free value");
        const TweenValue* start = table.Find(K::kStartValue);
        const TweenValue* end = table.Find(K::kEndValue);
        if (!start) return Missing(K::kStartValue, "by a free value");
        if (!end) return Missing(K::kEndValue, "by a free value");
        // Of the number types only float is accepted here, unlike in the checks that use
        // TweenNumber. A start of int 3 is refused as "a whole number" unless normalisation has
        // turned it into a float first.
        const bool known = std::holds_alternative<float>(*start) || std::holds_alternative<Vector2>(*start) ||
                           std::holds_alternative<Vector3>(*start) || std::holds_alternative<Rect>(*start) ||
                           std::holds_alternative<Color>(*start);
        if (!known)
            return Wrong(K::kStartValue, "a number, a Vector2, a Vector3, a rectangle or a colour", *start);
        // The index tells which alternative a variant holds, so this compares types and not
        // values. A Vector2 start with a Vector3 end reports "'endvalue' must be a Vector2 like
        // 'startvalue', not a Vector3".
        if (start->index() != end->index())
            return Wrong(K::kEndValue, std::string(TweenValueTypeName(*start)) + " like 'startvalue'", *end);
        return true;
    }
};

}  // namespace

// Stops at the first problem in table order, logs it and returns false; it does not throw. Keys
// that no test names are let through, so a new key needs a test here if its type matters.
bool CheckTweenTable(const TweenArgs& table, std::string_view kind, std::string_view caller,
                     TweenCheckStage stage) {
    const Checker c{table, caller};
    for (const auto& [key, value] : table) {
        if (std::holds_alternative<std::monostate>(value)) return c.Fail("'" + key + "' holds no value");
        if (In(kTextKeys, key) && !std::holds_alternative<std::string>(value))
            return c.Wrong(key, "text", value);
        if (In(kObjectKeys, key) && !std::holds_alternative<Ref<GameObject>>(value))
            return c.Wrong(key, "a game object", value);
        // The type test just above has already returned for any other type, so this std::get
        // cannot throw.
        if (In(kObjectKeys, key) && !std::get<Ref<GameObject>>(value))
            return c.Fail("'" + key + "' holds a missing or destroyed game object");
        if (In(kNumberKeys, key)) {
            // Goes through TweenNumber, so an int or a double passes even in a table that was not
            // normalised; a 64-bit whole number does not.
            const std::optional<float> n = TweenNumber(value);
            if (!n) return c.Wrong(key, "a number", value);
            if (In(kFiniteKeys, key) && !std::isfinite(*n))
                return c.Fail("'" + key + "' must be a finite number");
        }
        if (In(kFlagKeys, key) && !std::holds_alternative<bool>(value))
            return c.Wrong(key, "true or false", value);
        if (key == K::kTint && !std::holds_alternative<Color>(value)) return c.Wrong(key, "a colour", value);
        if (key == K::kUpVector && !std::holds_alternative<Vector3>(value))
            return c.Wrong(key, "a Vector3", value);
        if (key == K::kSoundSource) {
            const auto* source = std::get_if<Ref<AudioSource>>(&value);
            if (!source) return c.Wrong(key, "an audio source", value);
            if (!*source) return c.Fail("'soundsource' holds a missing or destroyed audio source");
        }
        if (key == K::kSoundClip && !std::holds_alternative<Strong<AudioClip>>(value))
            return c.Wrong(key, "an audio clip", value);
        if (key == K::kExtent) {
            // The same key has a different type for different kinds: a tint's extent is one
            // number, while the kinds in the list need a Vector3. Kind texts are compared with
            // their case, as in "freeValue".
            if (kind == TweenKind::kTint && !TweenNumber(value))
                return c.Wrong(key, "a number (the end alpha)", value);
            if (In(kVectorExtentKinds, kind) && !std::holds_alternative<Vector3>(value))
                return c.Wrong(key, "a Vector3", value);
        }
        if (key == K::kRoute) {
            // Travel along a route needs two points to have a stretch between them, but only at
            // launch. A single point is enough for the other kinds and at any other stage.
            const bool follows = stage == TweenCheckStage::Launch && kind == TweenKind::kTravel;
            if (!c.Route(value, follows ? 2 : 1)) return false;
        }
    }
    // Tests for absent keys wait for the launch, so a table that is still incomplete can pass at
    // another stage. They come after the loop because they concern the table as a whole, not one
    // entry.
    if (stage == TweenCheckStage::Launch) {
        if (kind == TweenKind::kFace && !table.Contains(K::kFacePoint))
            return c.Missing(K::kFacePoint, "to face");
        if (kind == TweenKind::kFreeValue && !c.FreeValueRange()) return false;
    }
    return true;
}

// An absent key gives nullopt, but a present one of the wrong type throws TweenArgError, so a
// caller can tell "not given" from "given wrongly".
std::optional<float> ReadNumber(const TweenArgs& table, std::string_view key) {
    const TweenValue* v = table.Find(key);
    if (!v) return std::nullopt;
    std::optional<float> n = TweenNumber(*v);
    if (!n)
        throw TweenArgError(
            key, "'" + std::string(key) + "' must be a number, not " + std::string(TweenValueTypeName(*v)));
    return n;
}

// The fallback covers only an absent key; a wrong type still throws from the overload above.
float ReadNumber(const TweenArgs& table, std::string_view key, float fallback) {
    return ReadNumber(table, key).value_or(fallback);
}

bool ReadFlag(const TweenArgs& table, std::string_view key, bool fallback) {
    const TweenValue* v = table.Find(key);
    if (!v) return fallback;
    if (const bool* b = std::get_if<bool>(v)) return *b;
    throw TweenArgError(
        key, "'" + std::string(key) + "' must be true or false, not " + std::string(TweenValueTypeName(*v)));
}

// Points into the table's own string, so the result must not outlive the table or a change to its
// entries.
const std::string* ReadText(const TweenArgs& table, std::string_view key) {
    const TweenValue* v = table.Find(key);
    if (!v) return nullptr;
    if (const std::string* s = std::get_if<std::string>(v)) return s;
    throw TweenArgError(
        key, "'" + std::string(key) + "' must be text, not " + std::string(TweenValueTypeName(*v)));
}

// Returns a copy of the points. Transforms are read as world positions at this moment, so later
// movement of them does not change a route already read.
std::optional<std::vector<Vector3>> ReadRoute(const TweenArgs& table) {
    const TweenValue* v = table.Find(K::kRoute);
    if (!v) return std::nullopt;
    if (const auto* points = std::get_if<std::vector<Vector3>>(v)) return *points;
    if (const auto* transforms = std::get_if<std::vector<Ref<Transform>>>(v)) {
        std::vector<Vector3> points;
        points.reserve(transforms->size());
        for (const Ref<Transform>& t : *transforms) {
            if (!t) throw TweenArgError(K::kRoute, "'route' holds a missing or destroyed transform");
            points.push_back(t->position());
        }
        return points;
    }
    throw TweenArgError(K::kRoute, "'route' must be a list of points or of transforms, not " +
                                       std::string(TweenValueTypeName(*v)));
}

Ref<AudioSource> ReadSoundSource(const TweenArgs& table, const GameObject& object) {
    // A given source is returned as it is, even if it has been destroyed since, so callers must
    // test the result. Get does not throw on a wrong type; that case falls through to the object's
    // own component.
    if (const Ref<AudioSource>* given = table.Get<Ref<AudioSource>>(K::kSoundSource)) return *given;
    return object.GetComponent<AudioSource>();
}

Color ReadColour(const TweenArgs& table, Color base) {
    // A whole colour wins over the single channels, alpha included. Without one, each absent
    // channel keeps its base: red 1 on a base of (0.2, 0.4, 0.6, 1) gives (1, 0.4, 0.6, 1).
    if (const Color* tint = table.Get<Color>(K::kTint)) return *tint;
    return {ReadNumber(table, K::kRed, base.r), ReadNumber(table, K::kGreen, base.g),
            ReadNumber(table, K::kBlue, base.b), ReadNumber(table, K::kAlphaChannel, base.a)};
}

Vector3 ReadTarget(const TweenArgs& table, std::string_view key, Vector3 fallback,
                   Vector3 (*fromTransform)(const Transform&)) {
    // Once the key is present the single axes are ignored, and a destroyed transform or another
    // type gives the fallback. With the key absent, valy = 5 on a fallback of (1, 2, 3) gives (1,
    // 5, 3).
    if (const TweenValue* v = table.Find(key)) {
        if (const Ref<Transform>* t = std::get_if<Ref<Transform>>(v))
            return *t ? fromTransform(**t) : fallback;
        if (const Vector3* p = std::get_if<Vector3>(v)) return *p;
        return fallback;
    }
    return {ReadNumber(table, K::kValX, fallback.x), ReadNumber(table, K::kValY, fallback.y),
            ReadNumber(table, K::kValZ, fallback.z)};
}

// This and the two functions below have the signature of ReadTarget's fromTransform, which decides
// what is taken from a target transform. Position and angles are in world space, but the scale is
// local.
Vector3 WorldPositionOf(const Transform& t) {
    return t.position();
}
Vector3 LocalScaleOf(const Transform& t) {
    return t.localScale();
}
Vector3 WorldAnglesOf(const Transform& t) {
    return t.eulerAngles();
}

void LookAtFacePoint(Transform& host, const TweenArgs& table) {
    const Vector3* upValue = table.Get<Vector3>(K::kUpVector);
    const Vector3 up = upValue ? *upValue : TweenDefaults::kUpVector;
    const TweenValue* point = table.Find(K::kFacePoint);
    // A destroyed target enters this branch and does nothing, so the host keeps its rotation. The
    // same happens when the face point is absent or has another type.
    if (const Ref<Transform>* t = point ? std::get_if<Ref<Transform>>(point) : nullptr) {
        if (*t) host.LookAt((*t)->position(), up);
    } else if (const Vector3* p = point ? std::get_if<Vector3>(point) : nullptr) {
        host.LookAt(*p, up);
    }
}

// The named axis is the one that may turn; the other two stay at the start. With "valy", turned
// (10, 20, 30) and start (1, 2, 3) give (1, 20, 3).
Vector3 LockToAxis(const TweenArgs& table, Vector3 turned, Vector3 start) {
    const std::string* axis = ReadText(table, K::kLockAxis);
    if (!axis) return turned;
    if (*axis == K::kValX) return {turned.x, start.y, start.z};
    if (*axis == K::kValY) return {start.x, turned.y, start.z};
    if (*axis == K::kValZ) return {start.x, start.y, turned.z};
    // Unknown text leaves the turn unrestricted. Normalisation lower-cases keys but not values, so
    // "ValY" ends up here too.
    return turned;
}

// The result holds exactly the type the variant held, so the receiver must cast to that type: a
// float is read with any_cast<float>, not as a double. The empty alternative becomes an any
// without a value instead of one that holds a monostate.
std::any TweenValueToAny(const TweenValue& value) {
    return std::visit(
        [](const auto& v) -> std::any {
            if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::monostate>)
                return std::any();
            else
                return std::any(v);
        },
        value);
}

}  // namespace quorvel
