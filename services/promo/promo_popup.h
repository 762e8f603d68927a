// PromoPopup: the cross-promotion popup, one per process. Created on first use from its prefab, it
// survives scene loads; the menu opens it (Show), its close button or Escape closes it (Hide), but not
// within its first seconds. While it is open the scene's other event systems are off (so nothing of the
// scene reacts, and the popup's own event system takes the input), the drag threshold is raised so a
// flick through the list is not taken for a press, and the list's item views make their entrance.
// Closing gives everything back as it was. Other subsystems follow Opened and Closed.
//
// PromoLauncher makes sure the popup exists (a scene holds one so that the automatic show can run).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "audio/events/sound_cues.h"
#include "engine/input/input.h"
#include "engine/object/component.h"
#include "engine/object/event.h"
#include "engine/render/texture2d.h"
#include "engine/scene/prefab.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text_label.h"
#include "services/promo/promo_catalog.h"
#include "services/promo/promo_item_view.h"

namespace quorvel {

// A scene object the popup turned off, and whether it was active before.
struct ComponentHolder {
    explicit ComponentHolder(Ref<Component> c) : component(std::move(c)) {}
    Ref<Component> component;
    bool wasActive = false;
};

class PromoPopup : public Behaviour {
  public:
    static constexpr const char* kPrefabPath = "promo/popup";
    static constexpr const char* kItemNamePrefix = "PromoItem";
    // The build's own page of the developer's games (OnLinkChoice 1).
    static constexpr const char* kMoreGamesLink = "https://quorvel.example.org/more";
    static constexpr float kRaisedDragThreshold = 20.0f;
    static constexpr float kAutoShowDelay = 2.0f;
    static constexpr float kClosableDelay = 2.0f;
    static constexpr float kFirstRevealDelay = 0.65f;
    static constexpr KeyCode kCloseKey = KeyCode::Escape;
    // With these settings modes the popup takes the scene's event system instead of its own.
    static constexpr int kSceneEventSystemModes[2] = {3, 4};

    Ref<Prefab> eventSystemPrefab;
    // Stands in for a camera that sits on a scene object the popup turns off, so the scene stays drawn.
    Ref<Prefab> substitutePrefab;
    Ref<RawImage> headerImage;
    Ref<GameObject> panel;
    Ref<GameObject> loadingIndicator;
    Ref<ScrollRect> scrollView;
    // Kept inactive inside the list; every item view is a new instance of itemPrefab (the template's
    // prefab) under the template's parent.
    Ref<PromoItemView> itemTemplate;
    Ref<Prefab> itemPrefab;
    Ref<TextLabel> headerTitle;
    Ref<PromoCatalog> catalogue;
    // None until first built.
    std::optional<std::vector<Ref<PromoItemView>>> itemViews;

    // One popup in the process: its two events are the process's (the menu music follows them).
    static inline Event<>& Opened = SoundCues::PopupOpened;
    static inline Event<>& Closed = SoundCues::PopupClosed;
    Event<> CatalogueReady;

    Ref<EventSystem> eventSystemInUse;
    Ref<Behaviour> substituteInstance;
    Event<const PromoTexture&> headerImageLoaded;
    std::vector<ComponentHolder> holders;
    Ref<Transform> lastCreatedItem;
    bool catalogueReady = false;
    bool closable = false;
    int savedDragThreshold = 0;

    // Set by the teardown step: nothing creates a popup while the game shuts down.
    static inline bool shuttingDown = false;

    PromoPopup();

    // The popup: the one known, else one found among the loaded objects, else a new one from the prefab
    // (kept across scene loads). None while shutting down or when the prefab cannot be built.
    static Ref<PromoPopup> Instance();
    static void SetInstance(Ref<PromoPopup> popup);

    // Does nothing while the popup is open.
    void Show();
    // Does nothing before the popup is closable.
    void Hide();
    bool IsOpen() const;
    bool IsCatalogueReady() const { return catalogueReady; }
    // 1 opens the build's fixed link; other values do nothing.
    void OnLinkChoice(int choice);

    void MarkShuttingDown() { shuttingDown = true; }

    // Internal steps, public for the prefab's events and the tests.
    void OnCatalogueReady();
    void OnCatalogueRefused();
    // Closes at once, restoring the scene; the automatic show follows only when asked.
    void Close(bool scheduleAutoShow);
    void ApplyHeaderImage(const PromoTexture& texture);
    void BuildItems();
    void CreateItem(int index);
    void SetOtherButtonsEnabled(bool enable);
    void DownloadCatalogue();

    // A decoded image as a texture the UI can draw; none for none.
    static Strong<Texture2D> ToTexture(const PromoTexture& image, const std::string& name);

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationQuit() override { MarkShuttingDown(); }

  private:
    class IconViews;

    void FitListContent();
    Coroutine AutoShowRoutine();
    Coroutine ClosableRoutine();
    Coroutine RevealRoutine(float delay);
    void RelayCatalogueReady() { CatalogueReady.Raise(); }

    std::shared_ptr<IconViews> iconViews_;
};

class PromoLauncher : public Behaviour {
  public:
    // Creates the popup when there is none (kept across scene loads).
    void EnsurePopup();

  protected:
    void Start() override;
};

// The promotion's component types for its prefab files.
void RegisterPromoPrefabTypes();

}  // namespace quorvel
