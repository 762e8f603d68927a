// The tween's life: launch, claim of its table, delay, start, per-frame step, completion and repeat,
// messages, conflicts with tweens of its kind, pause and resume, and retirement.
#include "fx/tween/tween_engine.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/core/world.h"
#include "fx/tween/tween_checks.h"
#include "model/log/game_log.h"

namespace quorvel {

namespace K = TweenKey;

namespace {

// Tables whose object is gone (destroyed before its tween ever woke: no tween was there to take them
// off) leave the list when it has doubled since the last look, so launching stays cheap on a long list.
void PruneDeadTables() {
    static std::size_t pruneAt = 64;
    auto& list = TweenEngine::runningTweens;
    if (list.size() < pruneAt) return;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [](const std::shared_ptr<TweenArgs>& t) {
                                  const Ref<GameObject>* host = t->Get<Ref<GameObject>>(K::kHost);
                                  return !host || !*host;
                              }),
               list.end());
    pruneAt = std::max<std::size_t>(64, list.size() * 2);
}

bool RemoveTable(const std::shared_ptr<TweenArgs>& table) {
    auto& list = TweenEngine::runningTweens;
    auto it = std::find(list.begin(), list.end(), table);
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

// Reads an enumeration key: the value itself, or its name as text. Anything else is warned about and
// gives the fallback, and so does a value outside the enumeration.
template <class E>
E ReadEnum(const TweenArgs& table, std::string_view key, E fallback,
           std::optional<E> (*parse)(std::string_view), bool (*valid)(E)) {
    const TweenValue* v = table.Find(key);
    if (!v) return fallback;
    if (const E* e = std::get_if<E>(v)) {
        if (valid(*e)) return *e;
    } else if (const std::string* s = std::get_if<std::string>(v)) {
        if (std::optional<E> parsed = parse(*s)) return *parsed;
    }
    GameLog::Warning("TweenEngine: '" + std::string(key) + "' holds " + std::string(TweenValueTypeName(*v)) +
                     " '" + TweenValueText(*v) + "' that is not one of its names; using the default");
    return fallback;
}

bool ValidEase(TweenEase e) {
    const int n = static_cast<int>(e);
    return n >= 0 && n <= static_cast<int>(TweenEase::None);
}
bool ValidRepeat(TweenRepeatMode m) {
    return !TweenRepeatModeName(m).empty();
}
bool ValidColourProperty(TweenColourProperty p) {
    return !TweenColourPropertyName(p).empty();
}
bool ValidSpace(Space s) {
    return s == Space::World || s == Space::Self;
}

struct MessageKeys {
    std::string_view name;
    std::string_view receiver;
    std::string_view argument;
};

constexpr MessageKeys kMessageKeys[] = {
    {K::kStartMsg, K::kStartMsgHost, K::kStartMsgArg},
    {K::kStepMsg, K::kStepMsgHost, K::kStepMsgArg},
    {K::kDoneMsg, K::kDoneMsgHost, K::kDoneMsgArg},
};

}  // namespace

// --- launch -----------------------------------------------------------------------------------------

TweenEngine::TweenEngine(std::shared_ptr<TweenArgs> args) : args_(std::move(args)) {
    // One routine body under both names: a pause stops either by its name.
    RegisterRoutine(kDelayRoutine, [this] { return WaitRoutine(); });
    RegisterRoutine(kRestartRoutine, [this] { return WaitRoutine(); });
}

Ref<TweenEngine> TweenEngine::Enlist(GameObject& target, TweenArgs table) {
    PruneDeadTables();
    if (target.IsDestroyed()) {
        GameLog::Error("TweenEngine::Enlist: the target '" + target.name() +
                       "' is destroyed; nothing launched");
        return {};
    }
    if (!table.Contains(K::kInstanceId)) table.Set(K::kInstanceId, NewTweenId());
    if (!table.Contains(K::kHost)) table.Set(K::kHost, Ref<GameObject>::FromThis(&target));
    const std::string* kind = table.Get<std::string>(K::kKind);
    if (!CheckTweenTable(table, kind ? std::string_view(*kind) : std::string_view(), "TweenEngine::Enlist",
                         TweenCheckStage::Launch))
        return {};
    if (table.Get<Ref<GameObject>>(K::kHost)->get() != &target) {
        GameLog::Error("TweenEngine::Enlist: 'host' must be the target '" + target.name() +
                       "'; nothing launched");
        return {};
    }
    // The component is handed its table: tweens launched on one object, active or not, never swap.
    auto shared = std::make_shared<TweenArgs>(std::move(table));
    runningTweens.insert(runningTweens.begin(), shared);
    Ref<TweenEngine> tween = target.AddComponent<TweenEngine>(shared);
    if (!tween) RemoveTable(shared);
    return tween;
}

void TweenEngine::Retire(TweenEngine& tween) {
    RemoveTable(tween.args_);
    if (tween.state_ == State::Retired) return;
    tween.state_ = State::Retired;
    World::Current().Destroy(&tween);
}

// --- claim and start ----------------------------------------------------------------------------------

void TweenEngine::Awake() {
    ClaimArguments();
}

void TweenEngine::ClaimArguments() {
    const TweenArgs& t = *args_;
    hostTransform_ = &transform();
    // The table was checked when it was listed; these reads cannot fail on a listed table.
    if (const std::string* id = t.Get<std::string>(K::kInstanceId)) tweenId_ = *id;
    if (const std::string* kind = t.Get<std::string>(K::kKind)) kind_ = *kind;
    if (const std::string* variant = t.Get<std::string>(K::kVariant)) variant_ = *variant;
    if (const std::string* label = t.Get<std::string>(K::kLabel)) label_ = *label;
    followsFacepoint_ =
        kind_ == TweenKind::kTravel || kind_ == TweenKind::kJitter || kind_ == TweenKind::kKick;
    duration_ = ReadNumber(t, K::kDuration, TweenDefaults::kDuration);
    body_ = GetComponent<Rigidbody>();
    usesPhysics_ = static_cast<bool>(body_);
    delay_ = ReadNumber(t, K::kStartDelay, TweenDefaults::kDelay);
    colourProperty_ = ReadEnum(t, K::kColourProperty, TweenDefaults::kColourProperty,
                               &ParseTweenColourProperty, &ValidColourProperty);
    repeat_ = ReadEnum(t, K::kRepeat, TweenRepeatMode::Once, &ParseTweenRepeatMode, &ValidRepeat);
    easeKind_ = ReadEnum(t, K::kEasing, TweenDefaults::kEase, &ParseTweenEase, &ValidEase);
    coordSpace_ = ReadEnum(t, K::kCoordSpace, TweenDefaults::kCoordSpace, &ParseSpace, &ValidSpace);
    useLocal_ = ReadFlag(t, K::kUseLocal, TweenDefaults::kUseLocal);
    useRealTime_ = ReadFlag(t, K::kRealtime, TweenDefaults::kRealtime);
    ChooseEasing();
    lastRealTime_ = RealClock();
}

void TweenEngine::ChooseEasing() {
    easeFunction_ = TweenCurveFor(easeKind_);
    // Jitter and kick do not ease, so they may carry no curve; every other kind needs one.
    if (easeFunction_ || kind_ == TweenKind::kJitter || kind_ == TweenKind::kKick) return;
    GameLog::Warning("TweenEngine: the ease " + std::to_string(static_cast<int>(easeKind_)) + " of a '" +
                     kind_ + "' tween selects no curve; it eases with " +
                     std::to_string(static_cast<int>(TweenDefaults::kEase)));
    easeKind_ = TweenDefaults::kEase;
    easeFunction_ = TweenCurveFor(easeKind_);
}

void TweenEngine::Start() {
    if (state_ != State::Claimed) return;
    if (delay_ > 0.0f) {
        remainingDelay_ = delay_;
        BeginWait(kDelayRoutine);
    } else {
        StartTween();
    }
}

double TweenEngine::WaitClock() const {
    // A real-time tween waits in real time too, so it runs while the game's time stands still.
    return useRealTime_ ? Time::unscaledTimeAsDouble() : Time::timeAsDouble();
}

double TweenEngine::RealClock() const {
    return World::Current().time().realtimeSinceStartup;
}

void TweenEngine::BeginWait(const char* routine) {
    state_ = State::Waiting;
    StartCoroutine(std::string_view(routine));
}

Coroutine TweenEngine::WaitRoutine() {
    delayStartedAt_ = WaitClock();
    if (useRealTime_)
        co_yield WaitForSecondsRealtime(remainingDelay_);
    else
        co_yield WaitForSeconds(remainingDelay_);
    remainingDelay_ = 0.0f;
    if (state_ == State::Waiting) StartTween();
}

void TweenEngine::StartTween() {
    if (state_ == State::Retired) return;
    SendTweenMessage(Message::Start);
    if (state_ == State::Retired) return;
    if (!targetsReady_) {
        ResolveConflicts();
        if (state_ == State::Retired) return;  // gave way to an equal tween
        try {
            GenerateTargets();
        } catch (const TweenArgError& e) {
            GameLog::Error("TweenEngine: a '" + kind_ + "' tween on '" + gameObject().name() +
                           "': " + e.what());
            Retire(*this);
            return;
        }
        if (state_ == State::Retired) return;  // its generation found nothing to work with
        if (!applyStep_) {
            GameLog::Error("TweenEngine: no tween of kind '" + kind_ + "' and variant '" + variant_ +
                           "' exists; the tween on '" + gameObject().name() + "' is refused");
            Retire(*this);
            return;
        }
        targetsReady_ = true;
    }
    if (kind_ == TweenKind::kOneShot && audioSource_) audioSource_->PlayOneShot(audioSource_->clip(), 1.0f);
    state_ = State::Running;
    lastRealTime_ = RealClock();
}

// --- stepping -------------------------------------------------------------------------------------------

void TweenEngine::Update() {
    if (state_ == State::Running && !usesPhysics_) Tick();
}

void TweenEngine::FixedUpdate() {
    if (state_ == State::Running && usesPhysics_) Tick();
}

void TweenEngine::Tick() {
    const bool more = reversed_ ? percentage_ > 0.0f : percentage_ < 1.0f;
    if (more)
        StepTween();
    else
        CompleteTween();
}

void TweenEngine::StepTween() {
    (this->*applyStep_)();
    SendTweenMessage(Message::Step);
    if (state_ == State::Running) AdvanceProgress();
}

void TweenEngine::AdvanceProgress() {
    const double now = RealClock();
    const float step = useRealTime_ ? static_cast<float>(now - lastRealTime_) : Time::deltaTime();
    elapsed_ += step;
    // A pass of no length (or less) is over at its first step.
    const float done = duration_ > 0.0f ? elapsed_ / duration_ : 1.0f;
    percentage_ = reversed_ ? 1.0f - done : done;
    lastRealTime_ = now;
}

void TweenEngine::CompleteTween() {
    state_ = State::Claimed;
    percentage_ = percentage_ > 0.5f ? 1.0f : 0.0f;
    (this->*applyStep_)();
    if (kind_ == TweenKind::kFreeValue) SendTweenMessage(Message::Step);
    if (state_ == State::Retired) return;
    if (repeat_ == TweenRepeatMode::Once)
        Retire(*this);
    else
        LoopTween();
    SendTweenMessage(Message::Done);
}

void TweenEngine::LoopTween() {
    if (repeat_ == TweenRepeatMode::Restart) {
        elapsed_ = 0.0f;
        percentage_ = 0.0f;
        (this->*applyStep_)();
    } else {
        reversed_ = !reversed_;
        elapsed_ = 0.0f;
    }
    if (delay_ > 0.0f) {
        remainingDelay_ = delay_;
        BeginWait(kRestartRoutine);
    } else {
        // No wait: the next pass starts now, as a routine without a wait would.
        state_ = State::Waiting;
        StartTween();
    }
}

// --- pause and resume ---------------------------------------------------------------------------------

void TweenEngine::PauseTween() {
    if (state_ == State::Retired) return;
    if (state_ == State::Paused) {
        // Already paused: only an object's deactivation paused it, which its activation would undo.
        if (pausedByHost_) {
            pausedByHost_ = false;
            SetEnabled(false);
        }
        return;
    }
    if (state_ == State::Waiting) {
        remainingDelay_ -= static_cast<float>(WaitClock() - delayStartedAt_);
        StopCoroutine(std::string_view(kDelayRoutine));
        StopCoroutine(std::string_view(kRestartRoutine));
    }
    pausedFrom_ = state_;
    state_ = State::Paused;
    SetEnabled(false);
}

void TweenEngine::OnDisable() {
    // The object went inactive while the tween waited: the engine has stopped the wait; keep what is left.
    if (state_ != State::Waiting || !enabled()) return;
    remainingDelay_ -= static_cast<float>(WaitClock() - delayStartedAt_);
    pausedFrom_ = State::Waiting;
    state_ = State::Paused;
    pausedByHost_ = true;
}

void TweenEngine::OnEnable() {
    // Real time spent paused or inactive is not the tween's.
    lastRealTime_ = RealClock();
    if (state_ != State::Paused) return;
    if (!enabled() || !gameObject().activeInHierarchy()) return;
    pausedByHost_ = false;
    state_ = pausedFrom_;
    if (state_ == State::Waiting) ResumeDelay();
}

void TweenEngine::ResumeDelay() {
    if (remainingDelay_ > 0.0f)
        BeginWait(kDelayRoutine);
    else
        StartTween();  // the wait ran out while paused: start now rather than never
}

// --- messages -------------------------------------------------------------------------------------------

void TweenEngine::SendTweenMessage(Message message) {
    const MessageKeys& keys = kMessageKeys[static_cast<int>(message)];
    const TweenArgs& t = *args_;
    const std::string* method = t.Get<std::string>(keys.name);
    if (!method || t.Contains(K::kChildCopy)) return;
    GameObject* receiver = &gameObject();
    if (const Ref<GameObject>* other = t.Get<Ref<GameObject>>(keys.receiver)) {
        if (!*other) return;  // the receiver is gone: no one to tell
        receiver = other->get();
    }
    const TweenValue* argument = t.Find(keys.argument);
    receiver->SendMessage(*method, argument ? TweenValueToAny(*argument) : std::any());
}

// --- conflicts ----------------------------------------------------------------------------------------

void TweenEngine::ResolveConflicts() {
    const std::vector<Ref<TweenEngine>> tweens = gameObject().GetComponents<TweenEngine>();
    for (const Ref<TweenEngine>& other : tweens) {
        // A free value only computes; it and everything after it are left alone.
        if (other->kind_ == TweenKind::kFreeValue) return;
        if (other.get() == this || !other->isRunning() || other->kind_ != kind_) continue;
        if (other->variant_ != variant_) return;
        const TweenArgs& mine = *args_;
        const TweenArgs& theirs = *other->args_;
        bool differs = mine.Count() != theirs.Count();
        for (auto it = mine.begin(); !differs && it != mine.end(); ++it) {
            const TweenValue* value = theirs.Find(it->first);
            differs = !value || (it->first != K::kInstanceId && !(*value == it->second));
        }
        if (differs) {
            // A changed tween of the same kind replaces the running one.
            Retire(*other);
            return;
        }
        // The same tween again (launched every frame, say) gives way to the running one.
        Retire(*this);
    }
}

// --- the facepoint follower and the end ------------------------------------------------------------------

void TweenEngine::LateUpdate() {
    FollowFacepoint();
}

void TweenEngine::FollowFacepoint() {
    if (state_ != State::Running || !followsFacepoint_ || !args_->Contains(K::kFacePoint)) return;
    StepLookAt(gameObject(), *args_);
}

void TweenEngine::OnDestroy() {
    // A tween that ends with its object leaves the list too.
    RemoveTable(args_);
    state_ = State::Retired;
}

// --- small curves -----------------------------------------------------------------------------------

float TweenEngine::AngleLerp(float start, float end, float value) {
    const float d = end - start;
    if (d < -180.0f) return start + ((360.0f - start) + end) * value;
    if (d > 180.0f) return start - ((360.0f - end) + start) * value;
    return start + d * value;
}

float TweenEngine::KickCurve(float amplitude, float p) {
    if (p == 0.0f || p == 1.0f) return 0.0f;
    return amplitude * std::pow(2.0f, -10.0f * p) * std::sin(p * 6.2831855f / 0.3f);
}

float TweenEngine::ApproachValue(float current, float target, float speed) {
    return current + (target - current) * speed * Time::deltaTime();
}

Vector2 TweenEngine::ApproachValue(Vector2 current, Vector2 target, float speed) {
    return {ApproachValue(current.x, target.x, speed), ApproachValue(current.y, target.y, speed)};
}

Vector3 TweenEngine::ApproachValue(Vector3 current, Vector3 target, float speed) {
    return {ApproachValue(current.x, target.x, speed), ApproachValue(current.y, target.y, speed),
            ApproachValue(current.z, target.z, speed)};
}

Rect TweenEngine::ApproachValue(Rect current, Rect target, float speed) {
    return {ApproachValue(current.x, target.x, speed), ApproachValue(current.y, target.y, speed),
            ApproachValue(current.width, target.width, speed),
            ApproachValue(current.height, target.height, speed)};
}

}  // namespace quorvel
