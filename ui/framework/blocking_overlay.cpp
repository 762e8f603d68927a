// The blocking overlay and the popup host.
#include "ui/framework/blocking_overlay.h"

#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"

namespace quorvel {

namespace {
// Each cache is filled by its class's Awake, or by a search in Instance when it is empty, and
// emptied again by OnDestroy. A search that finds nothing is not remembered, so the next call
// searches again.
Ref<BlockingOverlay> g_overlay;
Ref<PopupHost> g_popupHost;

// Under the parent at its origin, unscaled.
void PlaceUnder(GameObject& object, Transform* parent) {
    object.transform().SetParent(parent, false);
    object.transform().SetLocalPosition({0, 0, 0});
    object.transform().SetLocalScale({1, 1, 1});
}
}  // namespace

Ref<BlockingOverlay> BlockingOverlay::Instance() {
    if (!g_overlay) g_overlay = FindObjectOfType<BlockingOverlay>();
    return g_overlay;
}

void BlockingOverlay::Awake() {
    g_overlay = Ref<BlockingOverlay>::FromThis(this);
    // The cache is set before this check, so an overlay without a prefab is still found by
    // Instance; it then has nothing to show and IsShown stays false.
    if (!overlayPrefab) return;
    overlayInstance = Instantiate(overlayPrefab);
    if (!overlayInstance) return;
    PlaceUnder(*overlayInstance, overlayParent ? overlayParent.get() : &transform());
    if (Ref<RectTransform> rect = overlayInstance->GetComponent<RectTransform>()) {
        // Anchors on opposite corners with a zero size delta make the layer as large as its
        // parent, whatever size that has.
        rect->SetAnchorMin({0, 0});
        rect->SetAnchorMax({1, 1});
        rect->SetSizeDelta({0, 0});
    }
    overlayInstance->SetActive(false);
}

void BlockingOverlay::OnDestroy() {
    // Another overlay may have woken and taken the cache since; clearing it without this
    // comparison would drop that one.
    if (g_overlay.get() == this) g_overlay = nullptr;
}

void BlockingOverlay::Show() {
    Shown.Raise();
    if (!overlayInstance) return;
    overlayInstance->transform().SetAsLastSibling();
    overlayInstance->SetActive(true);
}

void BlockingOverlay::Hide() {
    if (overlayInstance) overlayInstance->SetActive(false);
    Hidden.Raise();
}

bool BlockingOverlay::IsShown() const {
    // An inactive parent makes this false even after Show, and back buttons then react again.
    return overlayInstance && overlayInstance->activeInHierarchy();
}

bool BlockingOverlay::IsAnyShown() {
    Ref<BlockingOverlay> overlay = Instance();
    return overlay && overlay->IsShown();
}

Ref<PopupHost> PopupHost::Instance() {
    if (!g_popupHost) g_popupHost = FindObjectOfType<PopupHost>();
    return g_popupHost;
}

void PopupHost::Awake() {
    g_popupHost = Ref<PopupHost>::FromThis(this);
    // One slot per prefab, so indexes match popupPrefabs; a missing prefab or failed copy leaves
    // its slot empty.
    popupInstances.assign(popupPrefabs.size(), Ref<GameObject>());
    for (std::size_t i = 0; i < popupPrefabs.size(); ++i) {
        Ref<GameObject> copy = popupPrefabs[i] ? Instantiate(popupPrefabs[i]) : Ref<GameObject>();
        if (!copy) continue;
        PlaceUnder(*copy, popupParent ? popupParent.get() : &transform());
        copy->SetActive(false);
        popupInstances[i] = copy;
    }
}

void PopupHost::OnDestroy() {
    if (g_popupHost.get() == this) g_popupHost = nullptr;
}

void PopupHost::RaiseTransition() {
    TransitionStarted.Raise();
    StartCoroutine(TransitionRoutine());
}

Coroutine PopupHost::TransitionRoutine() {
    co_yield nullptr;
    TransitionEnded.Raise();
}

}  // namespace quorvel
