// PromoPopup: lookup and creation, show and hide, the item views, the header and the scene's event
// systems turned off while it is open; PromoLauncher.
#include "services/promo/promo_popup.h"

#include <algorithm>

#include "core/startup/component_adder.h"
#include "engine/core/world.h"
#include "engine/io/application.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/render/camera.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"
#include "fx/ui/ui_element_animator.h"
#include "services/promo/promo_aspect_fitter.h"
#include "services/promo/promo_log.h"
#include "services/promo/promo_settings.h"

namespace quorvel {

namespace {

// Runs the promotion popup from creation to closing. Instance finds or builds the single popup,
// and Awake connects it to its catalogue and input. Show borrows an event system, turns the others
// off, requests the catalogue if it is not ready, and starts the reveal; Close undoes the input
// changes. Items are built by whichever comes second, an open popup or a ready catalogue, and then
// the icon chain starts. The saved drag threshold and the list of holders link each Show to its
// Close, so the two must stay paired.
Ref<PromoPopup> g_instance;

// "Promo Popup (Clone)" -> "Promo Popup": the part before the first "(", without the blank before it.
void StripCloneSuffix(GameObject& object) {
    std::string name = object.name();
    if (const auto open = name.find('('); open != std::string::npos) {
        name.erase(open);
        while (!name.empty() && name.back() == ' ')
            name.pop_back();
        object.SetName(name);
    }
}

// In these modes the popup uses the scene's event system; in the others Awake builds one from the
// prefab, if there is one.
bool UsesSceneEventSystem() {
    const int mode = PromoSettings::Current().mode;
    return std::find(std::begin(PromoPopup::kSceneEventSystemModes), std::end(PromoPopup::kSceneEventSystemModes),
                     mode) != std::end(PromoPopup::kSceneEventSystemModes);
}

// No list yet and a list built with no items count the same, so a popup opened before the
// catalogue arrived still gets its items later.
bool Empty(const std::optional<std::vector<Ref<PromoItemView>>>& views) {
    return !views || views->empty();
}

}  // namespace

// The item views as the catalogue's icon chain sees them.
class PromoPopup::IconViews : public PromoIconViews {
  public:
    explicit IconViews(PromoPopup& popup) : popup_(Ref<PromoPopup>::FromThis(&popup)) {}
    int IconViewCount() const override {
        // A popup that is gone or has no items reports 0 views, which ends the catalogue's icon
        // chain.
        return popup_ && popup_->itemViews ? static_cast<int>(popup_->itemViews->size()) : 0;
    }
    void ShowIcon(int index, const PromoTexture& image, float aspectRatio) override {
        if (index < 0 || index >= IconViewCount()) return;
        Ref<PromoItemView> view = (*popup_->itemViews)[static_cast<std::size_t>(index)];
        if (!view || !view->icon) return;
        if (Ref<PromoAspectFitter> fitter = view->icon->gameObject().GetComponent<PromoAspectFitter>())
            fitter->SetAspectRatio(aspectRatio);
        view->icon->SetTexture(ToTexture(image, "promo icon " + std::to_string(index)));
    }

  private:
    Ref<PromoPopup> popup_;
};

PromoPopup::PromoPopup() = default;

// --- the instance ----------------------------------------------------------------------------------

Ref<PromoPopup> PromoPopup::Instance() {
    if (!World::HasCurrent()) return {};
    // The flag belongs to the game that was shutting down; a new one (a new world) may make popups.
    if (shuttingDown && !World::Current().isShuttingDown()) shuttingDown = false;
    // The cached reference is tried first; the scene search runs only when it is empty.
    if (!g_instance) g_instance = FindObjectOfType<PromoPopup>();
    // Nothing is built while the world shuts down, since a late call would otherwise leave a new
    // popup behind during teardown.
    if (!g_instance && !shuttingDown && !World::Current().isShuttingDown()) {
        RegisterPromoPrefabTypes();
        Ref<GameObject> copy = Instantiate(Prefabs::Get(kPrefabPath));
        Ref<PromoPopup> popup = copy ? copy->GetComponent<PromoPopup>() : Ref<PromoPopup>();
        if (!popup) {
            PromoLog::Error(std::string("the popup prefab '") + kPrefabPath + "' did not build a popup");
            // A copy without the popup component is destroyed, so a failed attempt leaves no stray
            // object.
            if (copy) Destroy(copy);
            return {};
        }
        StripCloneSuffix(*copy);
        g_instance = popup;
        DontDestroyOnLoad(*copy);
    }
    return g_instance;
}

void PromoPopup::SetInstance(Ref<PromoPopup> popup) {
    g_instance = std::move(popup);
}

// --- lifecycle -------------------------------------------------------------------------------------

void PromoPopup::Awake() {
    g_instance = Ref<PromoPopup>::FromThis(this);
    // The panel starts closed whatever state the prefab was saved in, as IsOpen reads the panel's
    // state.
    if (panel && panel->activeSelf()) panel->SetActive(false);
    PromoSettings::Load();
    if (!UsesSceneEventSystem() && eventSystemPrefab) {
        Ref<GameObject> events = Instantiate(eventSystemPrefab);
        if (events) {
            eventSystemInUse = events->GetComponent<EventSystem>();
            // Placed under the panel, the event system is active only while the popup is open.
            events->transform().SetParent(panel ? &panel->transform() : &transform(), false);
        }
    }
    if (catalogue) {
        catalogue->Ready.Add(this, &PromoPopup::OnCatalogueReady);
        catalogue->Ready.Add(this, &PromoPopup::RelayCatalogueReady);
        catalogue->Refused.Add(this, &PromoPopup::OnCatalogueRefused);
        // The popup owns this adapter and the catalogue holds it weakly, so icon loading stops
        // once the popup releases it.
        iconViews_ = std::make_shared<IconViews>(*this);
        catalogue->SetIconViews(iconViews_);
    }
    headerImageLoaded.Add(this, &PromoPopup::ApplyHeaderImage);
}

void PromoPopup::Start() {
    // Automatic showing starts with a delay here and is scheduled again by a normal Hide.
    if (PromoSettings::Current().autoShow) StartCoroutine(AutoShowRoutine());
}

void PromoPopup::OnDestroy() {
    // Cleared only if it still points here, so destroying an extra popup does not drop the current
    // one.
    if (g_instance.get() == this) g_instance = nullptr;
    // A popup destroyed while open does not go through Close, so the camera substitute is removed
    // here.
    if (substituteInstance) Destroy(substituteInstance->gameObjectRef());
}

void PromoPopup::Update() {
    if (Input::GetKeyDown(kCloseKey) && panel && panel->activeInHierarchy()) Hide();
}

Coroutine PromoPopup::AutoShowRoutine() {
    co_yield WaitForSeconds(kAutoShowDelay);
    Show();
}

// Keeps the popup open for a moment after the reveal; until this sets closable, Hide does nothing.
Coroutine PromoPopup::ClosableRoutine() {
    co_yield WaitForSeconds(kClosableDelay);
    closable = true;
}

Coroutine PromoPopup::RevealRoutine(float delay) {
    co_yield WaitForSeconds(delay);
    if (itemViews)
        for (const Ref<PromoItemView>& view : *itemViews) {
            if (!view) continue;
            // The previous entrance is removed at once, before the new one is added, so each
            // showing plays afresh and a card does not carry two.
            if (Ref<UiElementAnimator> old = view->gameObject().GetComponent<UiElementAnimator>())
                DestroyImmediate(Ref<Object>(old.shared()));
            if (Ref<UiElementAnimator> entrance = ComponentAdder::AddGeneric<UiElementAnimator>(view->gameObject()))
                entrance->randomize = true;
        }
    // Started only after the reveal, so the time before closing is allowed is the reveal delay
    // plus the closable delay.
    StartCoroutine(ClosableRoutine());
}

// --- show and hide ---------------------------------------------------------------------------------

bool PromoPopup::IsOpen() const {
    return panel && panel->activeInHierarchy();
}

void PromoPopup::Show() {
    // Shown twice, the second show would save the raised threshold and an empty list of the scene's
    // event systems, and closing would give back nothing.
    if (IsOpen()) return;
    // Filled only when empty: the popup's own event system, if Awake made one, takes precedence
    // over the scene's current one.
    if (!eventSystemInUse) eventSystemInUse = Ref<EventSystem>::FromThis(EventSystem::current());
    if (eventSystemInUse) {
        // The old threshold is saved before it is raised, and Close writes it back to the same
        // event system.
        savedDragThreshold = static_cast<int>(eventSystemInUse->pixelDragThreshold());
        eventSystemInUse->SetPixelDragThreshold(kRaisedDragThreshold);
    } else {
        PromoLog::Error("no event system to take the popup's input");
    }
    closable = false;
    if (scrollView) scrollView->SetVerticalNormalizedPosition(1.0f);
    // Until a catalogue has been accepted, each Show sends a new request.
    if (!catalogueReady) {
        if (loadingIndicator) loadingIndicator->SetActive(true);
        DownloadCatalogue();
    } else if (loadingIndicator && loadingIndicator->activeSelf()) {
        loadingIndicator->SetActive(false);
    }
    Opened.Raise();
    SetOtherButtonsEnabled(false);
    if (panel) panel->SetActive(true);
    if (Empty(itemViews)) BuildItems();
    // Checked after BuildItems: cards that exist now are revealed without delay, while an empty
    // list waits for kFirstRevealDelay to give the download time.
    StartCoroutine(RevealRoutine(Empty(itemViews) ? kFirstRevealDelay : 0.0f));
}

void PromoPopup::Hide() {
    if (!closable) return;
    Close(true);
}

// Closes without asking closable, which only Hide checks; that lets a refused catalogue close the
// popup at once. The flag decides whether the automatic show is scheduled again.
void PromoPopup::Close(bool scheduleAutoShow) {
    if (!IsOpen()) return;
    if (eventSystemInUse) eventSystemInUse->SetPixelDragThreshold(static_cast<float>(savedDragThreshold));
    if (panel) panel->SetActive(false);
    Closed.Raise();
    SetOtherButtonsEnabled(true);
    if (scheduleAutoShow && PromoSettings::Current().autoShow) StartCoroutine(AutoShowRoutine());
}

// With items already on screen from an earlier catalogue, a refusal changes nothing.
void PromoPopup::OnCatalogueRefused() {
    // Nothing is shown half-built: an open popup with no items closes, and waits for the next Show.
    if (!IsOpen() || !Empty(itemViews)) return;
    PromoLog::Warning("the popup closes: its catalogue was refused");
    Close(false);
}

void PromoPopup::OnLinkChoice(int choice) {
    if (choice == 1) Application::OpenURL(kMoreGamesLink);
}

void PromoPopup::DownloadCatalogue() {
    if (catalogue) catalogue->Download();
}

// --- the scene's event systems ---------------------------------------------------------------------

void PromoPopup::SetOtherButtonsEnabled(bool enable) {
    // Turning off rebuilds the holder list from the scene; turning on reuses the list from the
    // last call, so only those objects are touched.
    if (!enable) {
        holders.clear();
        // The popup's own event system is under the closed panel and not found; the scene's one the
        // popup uses in modes 3 and 4 stays on.
        for (const Ref<EventSystem>& events : FindObjectsOfType<EventSystem>())
            if (events.get() != eventSystemInUse.get()) holders.emplace_back(Ref<Component>(events.shared()));
    }
    for (ComponentHolder& holder : holders) {
        // The scene may have destroyed an event system while the popup was open.
        if (!holder.component) continue;
        GameObject& object = holder.component->gameObject();
        if (!enable) {
            // An event system may share its object with a camera, which goes off along with the
            // object; a substitute from the prefab is then put at the camera's position.
            Ref<Camera> camera = object.GetComponent<Camera>();
            if (camera && camera->enabled()) {
                if (!substituteInstance && substitutePrefab) {
                    if (Ref<GameObject> copy = Instantiate(substitutePrefab))
                        substituteInstance = copy->GetComponent<Behaviour>();
                }
                if (substituteInstance) {
                    // Kept disabled while the scene's camera is still on; it is enabled below,
                    // once that object is off.
                    substituteInstance->SetEnabled(false);
                    substituteInstance->transform().SetPosition(camera->transform().position());
                }
            }
            // Recorded before the object is turned off, so that closing does not switch on
            // something that was off already.
            holder.wasActive = object.activeSelf();
        }
        object.SetActive(enable ? holder.wasActive : false);
        // On closing, the first live holder destroys the substitute and clears the reference, so
        // later holders skip this block.
        if (substituteInstance) {
            substituteInstance->SetEnabled(!enable);
            if (enable) {
                Destroy(substituteInstance->gameObjectRef());
                substituteInstance = nullptr;
            }
        }
    }
}

// --- the catalogue, the header and the items -------------------------------------------------------

void PromoPopup::OnCatalogueReady() {
    // From now on Show skips the download and the loading indicator.
    catalogueReady = true;
    PromoTexture header;
    // Inline data is tried first, as it needs no further request.
    if (catalogue && catalogue->headerImageData) header = PromoCatalog::DecodeImage(*catalogue->headerImageData);
    if (header) {
        ApplyHeaderImage(header);
    } else if (catalogue) {
        // No inline header, or one that does not decode: the address is the fallback.
        catalogue->DownloadTexture(catalogue->headerImageAddress.value_or(""),
                                   [self = Ref<PromoPopup>::FromThis(this)](const PromoTexture& texture) {
                                       if (self) self->headerImageLoaded.Raise(texture);
                                   });
    }
    if (headerTitle && catalogue) headerTitle->SetText(catalogue->headerTitle.value_or(""));
    if (loadingIndicator) loadingIndicator->SetActive(false);
    // An open popup was waiting for this and gets its items now; a closed one builds them at its
    // next Show.
    if (IsOpen() && Empty(itemViews)) BuildItems();
}

void PromoPopup::ApplyHeaderImage(const PromoTexture& texture) {
    // A failed image leaves the title visible, so the header still shows text.
    if (!texture || !headerImage) return;
    if (Ref<PromoAspectFitter> fitter = headerImage->gameObject().GetComponent<PromoAspectFitter>())
        fitter->SetAspectRatio(static_cast<float>(texture->width) / static_cast<float>(texture->height));
    headerImage->SetTexture(ToTexture(texture, "promo header"));
    if (headerTitle) headerTitle->gameObject().SetActive(false);
}

void PromoPopup::BuildItems() {
    // An empty list is put in place first, since CreateItem appends to it and the icon adapter
    // counts it.
    itemViews.emplace();
    if (itemTemplate) itemTemplate->gameObject().SetActive(false);
    if (catalogue)
        for (int i = 0; i < static_cast<int>(catalogue->entries.size()); ++i)
            CreateItem(i);
    FitListContent();
    // Started after the views exist, because the chain stops at the first index without a view.
    if (catalogue) catalogue->LoadIcon(0);
}

void PromoPopup::FitListContent() {
    // The grid places the cards but does not grow the list: the content gets the height of its rows.
    if (!scrollView || !scrollView->content() || !itemViews) return;
    RectTransform& content = *scrollView->content();
    Ref<GridLayoutGroup> grid = content.gameObject().GetComponent<GridLayoutGroup>();
    if (!grid) return;
    const int columns = grid->constraint() == GridConstraint::FixedColumnCount ? grid->constraintCount() : 1;
    // Rounds up so that a partly filled row counts: 7 cards in 2 columns give (7 + 2 - 1) / 2 = 4
    // rows.
    const int rows = (static_cast<int>(itemViews->size()) + columns - 1) / columns;
    const RectOffset padding = grid->padding();
    // Gaps lie only between rows. With vertical padding 20, cells 100 high and spacing 10, 4 rows
    // need 20 + 400 + 30 = 450; the max keeps an empty list from subtracting a gap.
    const float height = padding.vertical() + static_cast<float>(rows) * grid->cellSize().y +
                         static_cast<float>(std::max(0, rows - 1)) * grid->spacing().y;
    content.SetSizeDelta(Vector2(content.sizeDelta().x, height));
}

void PromoPopup::CreateItem(int index) {
    if (!itemPrefab || !catalogue || index < 0 || index >= static_cast<int>(catalogue->entries.size())) return;
    Ref<GameObject> copy = Instantiate(itemPrefab);
    Ref<PromoItemView> view = copy ? copy->GetComponent<PromoItemView>() : Ref<PromoItemView>();
    if (!view) {
        PromoLog::Error("the item prefab did not build an item view");
        if (copy) Destroy(copy);
        return;
    }
    lastCreatedItem = Ref<Transform>::FromThis(&copy->transform());
    // The template may carry an entrance for the editor's look; the copies get theirs at the reveal.
    if (Ref<UiElementAnimator> entrance = copy->GetComponent<UiElementAnimator>())
        DestroyImmediate(Ref<Object>(entrance.shared()));
    Transform* parent = itemTemplate ? itemTemplate->transform().parent() : nullptr;
    // The copies go beside the template, under the same parent, or under the popup itself when
    // there is none. The scale is then set to 1 whatever the prefab had.
    copy->transform().SetParent(parent ? parent : &transform(), false);
    copy->transform().SetLocalScale(Vector3(1, 1, 1));
    view->Setup(catalogue->entries[static_cast<std::size_t>(index)]);
    copy->SetName(kItemNamePrefix + std::to_string(index));
    // Activated last, after the texts, buttons and name are set.
    copy->SetActive(true);
    itemViews->push_back(view);
}

Strong<Texture2D> PromoPopup::ToTexture(const PromoTexture& image, const std::string& name) {
    if (!image || image->empty()) return {};
    Strong<Texture2D> texture = Texture2D::Create(name, image->width, image->height);
    if (!texture) return {};
    // The cast comes first so that the product is computed in size_t and not in int.
    std::vector<Color> colours(static_cast<std::size_t>(image->width) * image->height);
    // The decoded rows run from the top, the texture's from the bottom.
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x) {
            // In an image 3 rows high, texture row 0 reads image row 2 and row 2 reads row 0. Each
            // channel is scaled from 0..255 to 0..1.
            const auto p = image->At(x, image->height - 1 - y);
            colours[static_cast<std::size_t>(y) * image->width + x] =
                Color(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f);
        }
    texture->SetPixels(colours);
    texture->Apply();
    return texture;
}

// --- the launcher ----------------------------------------------------------------------------------

void PromoLauncher::Start() {
    // The settings are loaded before the popup is built.
    PromoSettings::Load();
    EnsurePopup();
}

void PromoLauncher::EnsurePopup() {
    // Instance() finds the popup or builds it from the prefab at the origin, kept across scene loads.
    PromoPopup::Instance();
}

}  // namespace quorvel
