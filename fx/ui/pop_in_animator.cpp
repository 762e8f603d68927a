// The pop-in pulse and the delayed focus.
#include "fx/ui/pop_in_animator.h"

#include <algorithm>
#include <vector>

#include "engine/core/time.h"
#include "engine/io/json_report.h"
#include "engine/io/resources.h"
#include "engine/scene/prefab_types.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "model/log/game_log.h"

namespace quorvel {

namespace {
// The one element that is pulsing, shared by all instances; null while there is none.
Ref<PopInAnimator> g_current;

bool ControllerMode() {
    return PlatformInfo::Is(PlatformInfo::kController);
}
}  // namespace

Ref<PopInAnimator> PopInAnimator::current() {
    return g_current;
}

// Accepts an object whose "keys" is a non-empty list, such as {"keys": [[0, 0], [0.5, 0.1]]}. One
// bad key rejects the whole curve, so the caller gets either a complete curve or nothing.
std::optional<AnimationCurve> PopInAnimator::ReadCurve(std::string_view text, const std::string& source) {
    JsonReport report(source);
    std::optional<nlohmann::json> doc = report.Parse(text);
    std::vector<Keyframe> keys;
    if (doc) {
        const auto list = doc->is_object() ? doc->find("keys") : doc->end();
        if (!doc->is_object() || list == doc->end() || !list->is_array() || list->empty()) {
            report.Error("/keys", "must be a list of keys");
        } else {
            for (std::size_t i = 0; i < list->size(); ++i) {
                const nlohmann::json& k = (*list)[i];
                const bool numbers = k.is_array() && (k.size() == 2 || k.size() == 4) &&
                                     std::all_of(k.begin(), k.end(), [](const auto& x) { return x.is_number(); });
                if (!numbers) {
                    report.Error(JsonReport::Index("/keys", i), "must be [time, value] or [time, value, in, out]");
                    // Reading goes on after a bad key so that one load reports all of them.
                    continue;
                }
                keys.push_back(k.size() == 2 ? Keyframe(k[0].get<float>(), k[1].get<float>())
                                             : Keyframe(k[0].get<float>(), k[1].get<float>(), k[2].get<float>(),
                                                        k[3].get<float>()));
            }
        }
    }
    if (!report.LogErrors()) return std::nullopt;
    return AnimationCurve(std::move(keys));
}

void PopInAnimator::Start() {
    if (!ControllerMode()) return;
    Transform& element = transform();
    // Only an element with exactly one child offers a template, whose anchored position the
    // highlight then takes.
    RectTransform* templateRect = element.childCount() == 1 ? RectTransform::Of(element.GetChild(0)->gameObject())
                                                            : nullptr;
    highlight_ = GameObject::Create(kHighlightName);
    highlight_->transform().SetParent(&element, false);
    Ref<RectTransform> rect = highlight_->AddComponent<RectTransform>();
    if (templateRect) {
        rect->SetAnchoredPosition(templateRect->anchoredPosition());
    } else {
        // Without a template the highlight is stretched over the whole element: anchors at
        // opposite corners and no offsets.
        rect->SetAnchorMin({0, 0});
        rect->SetAnchorMax({1, 1});
        rect->SetOffsetMin({0, 0});
        rect->SetOffsetMax({0, 0});
    }
    // Without its file the highlight stays still.
    if (std::optional<std::string> text = Resources::LoadText(kCurveResource))
        curve_ = ReadCurve(*text, std::string(kCurveResource) + ".json");
}

void PopInAnimator::Play() {
    if (ControllerMode()) StartCoroutine(PlayRoutine());
}

Coroutine PopInAnimator::PlayRoutine() {
    co_yield nullptr;
    // The earlier element is stopped before the place is taken, so its children go back to it and
    // two do not pulse at once. Playing the same element again skips this and just restarts its
    // clock.
    if (g_current && g_current.get() != this) g_current->Stop();
    g_current = Ref<PopInAnimator>::FromThis(this);
    // The children go under the highlight so that scaling it pulses them while the element's own
    // scale stays untouched.
    if (highlight_) MoveChildren(gameObject(), *highlight_);
    startTime_ = Time::unscaledTime();
    playing_ = true;
}

void PopInAnimator::Update() {
    if (!playing_ || !ControllerMode()) return;
    const float t = Time::unscaledTime() - startTime_;
    // The curve gives the growth over full size: 0.1 means a scale of 1.1. Without a curve the
    // scale stays at 1.
    const float v = curve_ ? curve_->Evaluate(t) : 0.0f;
    if (highlight_) highlight_->transform().SetLocalScale({1 + v, 1 + v, 1});
    // Restarts the curve from its beginning, which makes the pulse repeat until it is stopped.
    if (t >= kLoopSeconds) startTime_ = Time::unscaledTime();
    if (g_current.get() != this) Stop();
}

void PopInAnimator::Stop() {
    if (!ControllerMode()) return;
    playing_ = false;
    if (highlight_) {
        // The scale is reset before the children move out. They keep their world positions when
        // they change parent, so leaving in the middle of a pulse would keep them displaced.
        highlight_->transform().SetLocalScale({1, 1, 1});
        MoveChildren(*highlight_, gameObject());
    }
    // Only the pulsing one gives up the place: stopping another must not stop it.
    if (g_current.get() == this) g_current = nullptr;
}

void PopInAnimator::MoveChildren(GameObject& from, GameObject& to) {
    // A copy of the list, since changing parents below alters the original while the loop runs.
    const std::vector<Transform*> children = from.transform().children();
    Transform* last = nullptr;
    for (Transform* child : children) {
        GameObject& object = child->gameObject();
        // Inactive children stay where they are. The highlight is skipped because it is itself a
        // child of the element and cannot become its own parent.
        if (!object.activeInHierarchy() || object.name() == kHighlightName) continue;
        if (child->parent() != &from.transform()) continue;
        // Keeping the world pose makes SetParent recompute the local scale, so the old one is
        // saved and put back. Otherwise repeated moves could slowly change a child's size.
        const Vector3 scale = child->localScale();
        child->SetParent(&to.transform(), true);
        child->SetLocalScale(scale);
        if (object.name() == kLastSiblingName) last = child;
    }
    // Done after the loop, because children moved later would otherwise end up behind it in the
    // order.
    if (last) last->SetAsLastSibling();
}

void FocusSelectDelay::Start() {
    if (ControllerMode() && target) StartCoroutine(SelectNextFrame());
}

Coroutine FocusSelectDelay::SelectNextFrame() {
    co_yield nullptr;
    if (EventSystem* events = EventSystem::current()) events->SetSelectedGameObject(target);
}

// Must run before a press effect can add a pulse on its own: ButtonPressEffect::HandleSelect
// checks FocusPulse::Add and goes without a pulse while it is empty.
void RegisterPopInPrefabTypes() {
    FocusPulse::Add = [](GameObject& object) -> Ref<FocusPulse> { return object.AddComponent<PopInAnimator>(); };
    PrefabTypes::Register<PopInAnimator>("PopInAnimator").Method("Play", &PopInAnimator::Play).Method(
        "Stop", &PopInAnimator::Stop);
    PrefabTypes::Register<FocusSelectDelay>("FocusSelectDelay").Field("target", &FocusSelectDelay::target);
}

}  // namespace quorvel
