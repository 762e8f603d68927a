// Stop, pause, resume and count of running tweens: on a target (and its children), by kind pattern, by
// label, or over every listed tween.
#include <algorithm>

#include "fx/tween/tween_engine.h"

namespace quorvel {

namespace K = TweenKey;

namespace {

// kind followed by variant begins with the pattern, ignoring letter case.
bool MatchesKind(std::string_view kind, std::string_view variant, std::string_view pattern) {
    // This bound also keeps the index into the variant below in range. An empty pattern passes and
    // matches every tween.
    if (pattern.size() > kind.size() + variant.size()) return false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // Kind and variant are read as one run of letters with nothing between them. With kind
        // "ab" and variant "cd", the pattern "ABc" matches: its third letter is compared with
        // variant[0].
        const char c = i < kind.size() ? kind[i] : variant[i - kind.size()];
        if (!EqualsIgnoringCaseAscii(std::string_view(&c, 1), pattern.substr(i, 1))) return false;
    }
    return true;
}

// An absent key and a value that is not text both give an empty view. The view points into the
// table's own string, so it must not outlive the table or a change of that value.
std::string_view TextOf(const TweenArgs& t, std::string_view key) {
    const std::string* s = t.Get<std::string>(key);
    return s ? std::string_view(*s) : std::string_view();
}

// The listed targets in list order, duplicates kept, dead ones left out: the list may change while they
// are acted on.
std::vector<Ref<GameObject>> ListedTargets() {
    std::vector<Ref<GameObject>> targets;
    targets.reserve(TweenEngine::runningTweens.size());
    for (const auto& table : TweenEngine::runningTweens)
        if (const Ref<GameObject>* host = table->Get<Ref<GameObject>>(K::kHost); host && *host)
            targets.push_back(*host);
    return targets;
}

// Calls act on every selected tween on the target, then, with children, on each child's subtree.
template <class Select, class Act>
void OnTarget(GameObject& target, bool includeChildren, Select&& select, Act&& act) {
    // The state is tested just before each act, so a tween that an earlier act retired, and that
    // is still attached, is passed over.
    for (const Ref<TweenEngine>& tween : target.GetComponents<TweenEngine>())
        if (tween && tween->state() != TweenEngine::State::Retired && select(*tween)) act(*tween);
    if (!includeChildren) return;
    const std::vector<Transform*> children = target.transform().children();
    // Passing true again takes the walk down to grandchildren and below. The two callables are
    // handed on without forwarding because each child needs them again.
    for (Transform* child : children)
        OnTarget(child->gameObject(), true, select, act);
}

const auto kAll = [](const TweenEngine&) { return true; };

// The returned test holds a view of the pattern, not a copy, so it may be used only while the
// caller's text lives.
auto OfKind(std::string_view pattern) {
    return [pattern](const TweenEngine& t) { return MatchesKind(t.kind(), t.variant(), pattern); };
}

}  // namespace

// The one component operation the statics need from inside: pause it (resume is enabling it again).
struct TweenControl {
    // Pausing needs more than disabling: PauseTween also keeps the state and the delay left over,
    // which OnEnable puts back.
    static void Pause(TweenEngine& t) { t.PauseTween(); }
};

// --- stop -----------------------------------------------------------------------------------------------

void TweenEngine::Stop(GameObject& target, bool includeChildren) {
    // Retire takes the table off the list and destroys the component. The done message is sent by
    // CompleteTween, so a stopped tween does not send it from here.
    OnTarget(target, includeChildren, kAll, [](TweenEngine& t) { Retire(t); });
}

void TweenEngine::Stop(GameObject& target, std::string_view kindPattern, bool includeChildren) {
    OnTarget(target, includeChildren, OfKind(kindPattern), [](TweenEngine& t) { Retire(t); });
}

// Children are left out because a child with a listed tween has its own entry. A target with three
// tweens comes up three times; the later rounds find the matching ones already retired.
void TweenEngine::Stop(std::string_view kindPattern) {
    for (const Ref<GameObject>& target : ListedTargets())
        if (target) Stop(*target, kindPattern, false);
}

void TweenEngine::Stop() {
    for (const Ref<GameObject>& target : ListedTargets())
        if (target) Stop(*target, false);
    // Tables whose object is gone were left out of the target list, so they are dropped here.
    runningTweens.clear();
}

void TweenEngine::StopNamed(GameObject& target, std::optional<std::string_view> label, bool includeChildren) {
    OnTarget(
        target, includeChildren,
        [label](const TweenEngine& t) {
            // No label selects the tweens without one, not every tween. An empty label is still a
            // label and does not match them.
            if (!label) return !t.label().has_value();
            // Labels must match whole and in letter case, unlike kind patterns.
            return t.label().has_value() && *t.label() == *label;
        },
        [](TweenEngine& t) { Retire(t); });
}

void TweenEngine::StopNamed(std::optional<std::string_view> label) {
    for (const Ref<GameObject>& target : ListedTargets())
        if (target) StopNamed(*target, label, false);
}

// --- pause and resume -------------------------------------------------------------------------------------

void TweenEngine::Pause(GameObject& target, bool includeChildren) {
    OnTarget(target, includeChildren, kAll, &TweenControl::Pause);
}

void TweenEngine::Pause(GameObject& target, std::string_view kindPattern, bool includeChildren) {
    OnTarget(target, includeChildren, OfKind(kindPattern), &TweenControl::Pause);
}

// A target listed more than once is harmless here: PauseTween keeps the stored state of a tween
// that is already paused.
void TweenEngine::Pause() {
    for (const Ref<GameObject>& target : ListedTargets())
        if (target) Pause(*target, false);
}

void TweenEngine::Pause(std::string_view kindPattern) {
    for (const Ref<GameObject>& target : ListedTargets())
        if (target) Pause(*target, kindPattern, false);
}

// Enabling leads to OnEnable, which restores the state the tween was paused from, and restarts a
// wait with the time left. While the object is inactive in the hierarchy, the tween stays paused.
void TweenEngine::Resume(GameObject& target, bool includeChildren) {
    OnTarget(target, includeChildren, kAll, [](TweenEngine& t) { t.SetEnabled(true); });
}

void TweenEngine::Resume(GameObject& target, std::string_view kindPattern, bool includeChildren) {
    OnTarget(target, includeChildren, OfKind(kindPattern), [](TweenEngine& t) { t.SetEnabled(true); });
}

// Paused tweens can be found this way because pausing leaves their tables on the list.
void TweenEngine::Resume() {
    for (const Ref<GameObject>& target : ListedTargets())
        if (target) Resume(*target, false);
}

void TweenEngine::Resume(std::string_view kindPattern) {
    for (const Ref<GameObject>& target : ListedTargets())
        if (target) Resume(*target, kindPattern, false);
}

// --- count ------------------------------------------------------------------------------------------------

int TweenEngine::CountTweens() {
    // Counts tables whose object is still there, so waiting and paused tweens are included.
    int n = 0;
    for (const auto& table : runningTweens)
        if (const Ref<GameObject>* host = table->Get<Ref<GameObject>>(K::kHost); host && *host) ++n;
    return n;
}

int TweenEngine::CountTweens(std::string_view kindPattern) {
    int n = 0;
    for (const auto& table : runningTweens) {
        const Ref<GameObject>* host = table->Get<Ref<GameObject>>(K::kHost);
        // Kind and variant come from the table, since a component copies them only when it claims
        // its arguments in Awake; a tween that has not woken is counted as well.
        if (host && *host && MatchesKind(TextOf(*table, K::kKind), TextOf(*table, K::kVariant), kindPattern))
            ++n;
    }
    return n;
}

int TweenEngine::CountTweens(GameObject& target) {
    // Counts attached components whatever their state, on this object alone.
    return static_cast<int>(target.GetComponents<TweenEngine>().size());
}

int TweenEngine::CountTweens(GameObject& target, std::string_view kindPattern) {
    int n = 0;
    for (const Ref<TweenEngine>& tween : target.GetComponents<TweenEngine>())
        if (MatchesKind(tween->kind(), tween->variant(), kindPattern)) ++n;
    return n;
}

}  // namespace quorvel
