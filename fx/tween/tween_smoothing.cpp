// The per-frame smoothing steps: one damped step of a position, rotation, scale, colour, sound level or
// look direction toward a wanted value, with the velocity starting at zero on every call.
#include <cmath>

#include "engine/core/time.h"
#include "fx/tween/tween_checks.h"
#include "fx/tween/tween_engine.h"
#include "model/log/game_log.h"

namespace quorvel {

namespace K = TweenKey;

namespace {

// The engine's damped smoothing, unlimited speed, from rest: never passes the wanted value.
float Smooth(float current, float wanted, float smoothTime, float dt) {
    // The floor keeps the division below defined: a smoothing time of 0 gives a very large w and
    // almost a jump to the wanted value.
    const float s = std::max(smoothTime, 0.0001f);
    const float w = 2.0f / s;
    const float x = w * dt;
    // A polynomial in place of exp(-x). With a smoothing time of 0.1 and dt 0.05, x is 1 and e
    // about 0.368, so (1 + x) * e leaves about 74% of the gap: from 0 toward 10 the step lands
    // near 2.63. With dt at 0 nothing moves.
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float result = wanted + (current - wanted) * (1.0f + x) * e;
    // True when the result has passed the wanted value on the far side, rising or falling, and
    // also when there is no gap left; in each case the wanted value is exact.
    if ((wanted - current > 0.0f) == (result > wanted)) return wanted;
    return result;
}

// The same toward the nearest turn of the wanted angle, so it turns the shorter way.
float SmoothAngle(float current, float wanted, float smoothTime, float dt) {
    float d = wanted - current;
    // Brings the difference into 0..360, then into -180..180. From 350 to 10 it is -340, which
    // becomes 20, so the step heads for 370. The result is not wrapped back, and a gap of exactly
    // 180 turns upward.
    d -= 360.0f * std::floor(d / 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return Smooth(current, current + d, smoothTime, dt);
}

Vector3 SmoothVector(Vector3 current, Vector3 wanted, float smoothTime, float dt) {
    return {Smooth(current.x, wanted.x, smoothTime, dt), Smooth(current.y, wanted.y, smoothTime, dt),
            Smooth(current.z, wanted.z, smoothTime, dt)};
}

Vector3 SmoothAngles(Vector3 current, Vector3 wanted, float smoothTime, float dt) {
    return {SmoothAngle(current.x, wanted.x, smoothTime, dt),
            SmoothAngle(current.y, wanted.y, smoothTime, dt),
            SmoothAngle(current.z, wanted.z, smoothTime, dt)};
}

float SmoothingTime(const TweenArgs& t) {
    // A duration in the table is scaled by the factor; the default is already a smoothing time and
    // is used as it stands.
    if (std::optional<float> time = ReadNumber(t, K::kDuration))
        return *time * TweenDefaults::kUpdateTimeFactor;
    return TweenDefaults::kUpdateTime;
}

bool Usable(const TweenArgs& t, std::string_view caller) {
    // The shared gate of the public steps: when it returns false they leave before touching the
    // target.
    return CheckTweenTable(t, {}, caller, TweenCheckStage::Prepare);
}

void LookStep(GameObject& target, TweenArgs& t) {
    // The look's own duration comes first and is used without the look share; the general duration
    // is cut by that share; with neither, the default stays.
    float smoothTime = TweenDefaults::kUpdateTime;
    if (std::optional<float> look = ReadNumber(t, K::kFaceDuration))
        smoothTime = *look * TweenDefaults::kUpdateTimeFactor;
    else if (std::optional<float> time = ReadNumber(t, K::kDuration))
        smoothTime = *time * TweenDefaults::kLookTimeShare * TweenDefaults::kUpdateTimeFactor;
    Transform& host = target.transform();
    const Vector3 start = host.eulerAngles();
    if (!t.Contains(K::kFacePoint)) {
        GameLog::Error("TweenEngine::StepLookAt: '" + target.name() + "' has no 'facepoint' to look at");
        return;
    }
    // The wanted angles are found by turning the host to the point and reading them back, so start
    // has to be taken before this call. The host then goes back to start and gets only the
    // smoothed part of the turn.
    LookAtFacePoint(host, t);
    const Vector3 wanted = host.eulerAngles();
    host.SetEulerAngles(start);
    host.SetEulerAngles(SmoothAngles(start, wanted, smoothTime, Time::deltaTime()));
    // Applied after smoothing, to the angles actually reached, with start as the reference for the
    // locked axes.
    if (t.Contains(K::kLockAxis)) host.SetEulerAngles(LockToAxis(t, host.eulerAngles(), start));
}

void ColourStep(GameObject& target, const TweenArgs& t, float smoothTime, float dt) {
    // Children first, the whole subtree, unless the table says not to.
    if (ReadFlag(t, K::kWithChildren, true)) {
        // Held in a local list while the recursion runs. Every child reads the same table, so its
        // whole subtree is covered too.
        const std::vector<Transform*> children = target.transform().children();
        for (Transform* child : children)
            ColourStep(child->gameObject(), t, smoothTime, dt);
    }
    const TweenColourTarget part = TweenColourTarget::On(target);
    // Each object smooths from its own present colour, so children that began with different tints
    // approach the wanted one separately.
    const Color start = part.MainColor();
    const Color wanted = ReadColour(t, start);
    part.SetMainColor({Smooth(start.r, wanted.r, smoothTime, dt), Smooth(start.g, wanted.g, smoothTime, dt),
                       Smooth(start.b, wanted.b, smoothTime, dt), Smooth(start.a, wanted.a, smoothTime, dt)});
}

}  // namespace

void TweenEngine::StepPosition(GameObject& target, TweenArgs& args) {
    if (!Usable(args, "TweenEngine::StepPosition")) return;
    Transform& host = target.transform();
    // Always the world position, even for a local step, because it is what the rigidbody branch
    // below puts back.
    const Vector3 before = host.position();
    const float smoothTime = SmoothingTime(args);
    const bool local = ReadFlag(args, K::kUseLocal, TweenDefaults::kUseLocal);
    const Vector3 start = local ? host.localPosition() : host.position();
    const Vector3 wanted = ReadTarget(args, K::kPlace, start, WorldPositionOf);
    const Vector3 result = SmoothVector(start, wanted, smoothTime, Time::deltaTime());
    // Looks toward this step's result, not the final target. It has to be set before LookStep
    // reads it, and it stays in the caller's table afterwards.
    if (ReadFlag(args, K::kFaceRoute, false)) args.Set(K::kFacePoint, result);
    // The turn comes before the move: once moved, the host would stand on the very point it is
    // meant to look at.
    if (args.Contains(K::kFacePoint)) LookStep(target, args);
    if (local)
        host.SetLocalPosition(result);
    else
        host.SetPosition(result);
    if (Ref<Rigidbody> body = target.GetComponent<Rigidbody>()) {
        // With a rigidbody the transform only serves to work out the world position, which matters
        // for local steps. It is then put back, and the body is asked to make the move.
        const Vector3 after = host.position();
        host.SetPosition(before);
        body->MovePosition(after);
    }
}

void TweenEngine::StepPosition(GameObject& target, Vector3 position, float time) {
    // The short forms build a table and go through the full one, so both follow the same checks;
    // if no table can be built, nothing happens.
    if (std::optional<TweenArgs> t =
            PairsToTable({std::string(K::kPlace), position, std::string(K::kDuration), time}))
        StepPosition(target, *t);
}

void TweenEngine::StepRotation(GameObject& target, TweenArgs& args) {
    if (!Usable(args, "TweenEngine::StepRotation")) return;
    Transform& host = target.transform();
    const Vector3 before = host.eulerAngles();
    const float smoothTime = SmoothingTime(args);
    const bool local = ReadFlag(args, K::kUseLocal, TweenDefaults::kUseLocal);
    const Vector3 start = local ? host.localEulerAngles() : host.eulerAngles();
    // Toward (0, 0, 0) unless the table names angles; no per-axis keys here.
    Vector3 wanted = Vector3::zero();
    // A transform gives its world angles. A null one fails this test and is no Vector3 either, so
    // the wanted angles stay at zero.
    if (const Ref<Transform>* tr = args.Get<Ref<Transform>>(K::kAngles); tr && *tr)
        wanted = (*tr)->eulerAngles();
    else if (const Vector3* v = args.Get<Vector3>(K::kAngles))
        wanted = *v;
    // Per-axis angle smoothing: each axis takes its own shorter way round.
    const Vector3 result = SmoothAngles(start, wanted, smoothTime, Time::deltaTime());
    if (local)
        host.SetLocalEulerAngles(result);
    else
        host.SetEulerAngles(result);
    if (Ref<Rigidbody> body = target.GetComponent<Rigidbody>()) {
        // The same exchange as in StepPosition: read the world angles reached, restore the old
        // ones, and let the body do the turn.
        const Vector3 after = host.eulerAngles();
        host.SetEulerAngles(before);
        body->MoveRotation(Quaternion::Euler(after));
    }
}

void TweenEngine::StepRotation(GameObject& target, Vector3 angles, float time) {
    if (std::optional<TweenArgs> t =
            PairsToTable({std::string(K::kAngles), angles, std::string(K::kDuration), time}))
        StepRotation(target, *t);
}

void TweenEngine::StepScale(GameObject& target, TweenArgs& args) {
    if (!Usable(args, "TweenEngine::StepScale")) return;
    Transform& host = target.transform();
    const float smoothTime = SmoothingTime(args);
    const Vector3 start = host.localScale();
    // Smoothed from the present scale on every call, so changes made to it between calls are
    // simply taken up.
    const Vector3 wanted = ReadTarget(args, K::kScaling, start, LocalScaleOf);
    host.SetLocalScale(SmoothVector(start, wanted, smoothTime, Time::deltaTime()));
}

void TweenEngine::StepScale(GameObject& target, Vector3 scale, float time) {
    if (std::optional<TweenArgs> t =
            PairsToTable({std::string(K::kScaling), scale, std::string(K::kDuration), time}))
        StepScale(target, *t);
}

void TweenEngine::StepLookAt(GameObject& target, TweenArgs& args) {
    if (Usable(args, "TweenEngine::StepLookAt")) LookStep(target, args);
}

void TweenEngine::StepLookAt(GameObject& target, Vector3 point, float time) {
    // The time goes in as the general duration, so LookStep cuts it by the look share; a caller
    // who wants the full time must pass a table with the face duration.
    if (std::optional<TweenArgs> t =
            PairsToTable({std::string(K::kFacePoint), point, std::string(K::kDuration), time}))
        StepLookAt(target, *t);
}

void TweenEngine::StepColor(GameObject& target, TweenArgs& args) {
    // The time step and smoothing time are read once here and passed down, so the whole subtree
    // uses the same values.
    if (Usable(args, "TweenEngine::StepColor"))
        ColourStep(target, args, SmoothingTime(args), Time::deltaTime());
}

void TweenEngine::StepColor(GameObject& target, Color colour, float time) {
    if (std::optional<TweenArgs> t =
            PairsToTable({std::string(K::kTint), colour, std::string(K::kDuration), time}))
        StepColor(target, *t);
}

void TweenEngine::StepFade(GameObject& target, TweenArgs& args) {
    // Find is dereferenced only after Contains has confirmed the key; a value that is not a number
    // ends up as nullopt, like a missing one.
    const std::optional<float> alpha =
        args.Contains(K::kOpacity) ? TweenNumber(*args.Find(K::kOpacity)) : std::nullopt;
    if (!alpha) {
        // Without an alpha there is nothing to fade to; the table is left as the caller gave it.
        GameLog::Error("TweenEngine::StepFade: 'opacity' must be a number");
        return;
    }
    // A fade is a colour step with only the alpha set by this call; the key stays in the caller's
    // table. The table check itself happens in StepColor.
    args.Set(K::kAlphaChannel, *alpha);
    StepColor(target, args);
}

void TweenEngine::StepFade(GameObject& target, float alpha, float time) {
    if (std::optional<TweenArgs> t =
            PairsToTable({std::string(K::kOpacity), alpha, std::string(K::kDuration), time}))
        StepFade(target, *t);
}

void TweenEngine::StepAudio(GameObject& target, TweenArgs& args) {
    if (!Usable(args, "TweenEngine::StepAudio")) return;
    const Ref<AudioSource> source = ReadSoundSource(args, target);
    if (!source) {
        GameLog::Error("TweenEngine::StepAudio: '" + target.name() + "' has no audio source to step");
        return;
    }
    const float smoothTime = SmoothingTime(args);
    const float dt = Time::deltaTime();
    // A level that is not given defaults to the source's present one, so its gap is zero and it
    // stays where it is: a table with only a volume leaves the pitch alone.
    const float volume = ReadNumber(args, K::kVolumeLevel, source->volume());
    const float pitch = ReadNumber(args, K::kPitchLevel, source->pitch());
    source->SetVolume(SmoothAngle(source->volume(), volume, smoothTime, dt));
    source->SetPitch(SmoothAngle(source->pitch(), pitch, smoothTime, dt));
}

void TweenEngine::StepAudio(GameObject& target, float volume, float pitch, float time) {
    if (std::optional<TweenArgs> t =
            PairsToTable({std::string(K::kVolumeLevel), volume, std::string(K::kPitchLevel), pitch,
                          std::string(K::kDuration), time}))
        StepAudio(target, *t);
}

}  // namespace quorvel
