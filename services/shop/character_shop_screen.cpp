/*
 * Shows the platform's characters as cards in a pager and lets the player select an owned one, get
 * one directly or unlock one with a rewarded advert. Start waits for the catalogue and builds the
 * cards; from then on the pager's events decide which card and details are shown. The buttons, the
 * refresh and the leaving animations share currentIndex, the page last detailed. Ownership and
 * selection are read from the save facade each time, so a change is followed by Refresh or
 * RefreshCards to repaint. While state is not 0, opening or leaving with a selection, the busy
 * indicator is on.
 */
#include "services/shop/character_shop_screen.h"

#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/ui/event_system.h"
#include "model/analytics/analytics_events.h"
#include "model/catalog/content_catalog.h"
#include "model/log/game_log.h"
#include "platform/localisation/language_manager.h"
#include "save/facade/progress_facade.h"
#include "services/achievements/achievements_reporter.h"
#include "services/ads/advert_manager.h"
#include "ui/framework/blocking_overlay.h"
#include "ui/framework/connectivity_probe.h"
#include "ui/framework/screen_navigator.h"
#include "ui/framework/ui_root.h"

namespace quorvel {
namespace {

std::string Text(std::string_view key) { return LanguageManager::Instance().GetTextValue(key); }
// Without a catalogue this gives default data, so callers need no null check.
CharacterData Character(int id) {
    Ref<ContentCatalog> catalog = ContentCatalog::Instance();
    return catalog ? catalog->GetCharacter(id) : CharacterData{};
}
// A missing save facade counts as not owned.
bool Owns(int id) {
    Ref<ProgressFacade> progress = ProgressFacade::Instance();
    return !progress.IsNull() && progress->OwnsCharacter(id);
}
int Selected() {
    Ref<ProgressFacade> progress = ProgressFacade::Instance();
    return !progress.IsNull() ? progress->GetSelectedCharacter() : 0;
}

}  // namespace

void CharacterIconView::Awake() {
    if (!label) label = GetComponent<TextLabel>();
}

// The id plays no part: the text label is shown instead of the name image for whatever character
// is passed.
void CharacterIconView::Show(int) {
    if (label) label->SetEnabled(true);
    if (nameImage) nameImage->SetEnabled(false);
}

// ---- CharacterShopScreen

void CharacterShopScreen::Awake() {
    screenAnimator = GetComponent<Animator>();
    if (nameLabel) nameView = nameLabel->GetComponent<CharacterIconView>();
}

void CharacterShopScreen::Start() {
    if (startHidden) startHidden->SetActive(false);
    if (pager) {
        // The card is hidden when a drag begins, the details follow the nearest page, and the card
        // returns once the page settles.
        pager->OnDragBegan.Add(this, &CharacterShopScreen::HideCard);
        pager->OnNearestPage.Add(this, &CharacterShopScreen::ShowDetails);
        pager->OnPageSettled.Add(this, &CharacterShopScreen::ShowCard);
    }
    StartCoroutine(BuildWhenReadyRoutine());
}

void CharacterShopScreen::Update() {
    if (!busyIndicator) return;
    const bool busy = state != 0;
    // Compared first, so SetActive is called on a change and not each frame.
    if (busyIndicator->activeSelf() != busy) busyIndicator->SetActive(busy);
}

void CharacterShopScreen::OnShow(const ScreenArgsRef& args) {
    ScreenBase::OnShow(args);
    state = 1;
    // Set before Refresh, because RefreshCards uses it to pick the card whose trigger is
    // forwarded. It is 0 while no cards are built.
    currentIndex = SelectedIndex();
    if (cards)
        for (const Ref<CharacterCard>& card : *cards)
            if (card) card->SetPreviewAlpha(Owns(card->characterId) ? 1.0f : 0.5f);
    if (nameLabel) nameLabel->gameObject().SetActive(false);
    if (revealTarget) revealTarget->SetEnabled(false);
    // False keeps running coroutines alive; stopping them could end the build that is still
    // waiting for the catalogue.
    Refresh(false);
    AchievementsReporter::ReportCharacterAchievements(false);
    AnalyticsEvents::LogEvent(kOpenedEvent);
}

// Gives 0 when there is no current card. That cannot be told from a character with id 0, so the
// button handlers check for an empty list first.
int CharacterShopScreen::CurrentId() const {
    if (!cards || currentIndex < 0 || currentIndex >= static_cast<int>(cards->size())) return 0;
    const Ref<CharacterCard>& card = (*cards)[static_cast<std::size_t>(currentIndex)];
    return card ? card->characterId : 0;
}

// Pages are positions in the card list, not ids: with cards for 0, 4 and 7, id 7 is on page 2. An
// id without a card gives -1.
int CharacterShopScreen::PageOf(int id) const {
    if (cards)
        for (std::size_t i = 0; i < cards->size(); ++i)
            if ((*cards)[i] && (*cards)[i]->characterId == id) return static_cast<int>(i);
    return -1;
}

int CharacterShopScreen::SelectedIndex() const {
    if (!cards) return 0;
    const int page = PageOf(Selected());
    if (page >= 0) return page;
    GameLog::Error("character shop: the selected character " + std::to_string(Selected()) + " has no card; page 0");
    return 0;
}

void CharacterShopScreen::CreateCard(const std::string& skinPath, int id) {
    const CharacterData definition = Character(id);
    const bool owned = Owns(id);
    // An unowned advert character gets a card only if it can be unlocked now: on a phone with a
    // rewarded video ready. Skipping one closes the gap: with ids 3, 5 and 9, leaving out 5 puts 9
    // on page 1.
    if (!owned && definition.advertUnlock) {
        Ref<AdvertManager> ads = AdvertManager::Instance();
        if (!(PlatformInfo::Is(PlatformInfo::kPhone) && ads && ads->IsRewardedVideoReady())) return;
    }
    if (!cardTemplate) return;
    // The template only supplies the parent here; the copy is made from cardPrefab.
    Transform* parent = cardTemplate->transform().parent();
    Ref<GameObject> copy = Instantiate(cardPrefab, parent, true);
    Ref<CharacterCard> card = copy ? copy->GetComponent<CharacterCard>() : Ref<CharacterCard>();
    if (!card) return;
    copy->SetName(std::to_string(id));
    copy->SetActive(true);
    card->SetCharacter(skinPath, id);
    card->SetState(owned, id == Selected());
    card->SetPreviewAlpha(owned ? 1.0f : 0.5f);
    card->SetVisible(false);
    // Null cards never get this far, so later code can use an entry after a range check. The push
    // and the pageCount increment below go together: entry i is page i.
    cards->push_back(card);
    if (PlatformInfo::Is(PlatformInfo::kController)) card->Clicked.Add(this, &CharacterShopScreen::GoToCharacter);
    if (pager) pager->pageCount += 1;
}

void CharacterShopScreen::BuildCards() {
    // Creates the list that CreateCard pushes into without checking, so it must come first.
    cards.emplace();
    if (pager) pager->pageCount = 0;
    if (Ref<ContentCatalog> catalog = ContentCatalog::Instance())
        for (const CharacterEntry& entry : catalog->GetPlatformCharacters()) CreateCard(entry.character.skinPath, entry.id);
    // Switched on before Refresh, which leaves a disabled pager alone.
    if (pager) pager->SetEnabled(true);
    if (cardTemplate) cardTemplate->gameObject().SetActive(false);
    Refresh(false);
}

// Also moves currentIndex, so the buttons act on the character described here. An owned character
// shows the primary button with the select text, an unowned advert one the advert button alone,
// and another unowned one the primary button with the get text.
void CharacterShopScreen::ShowDetails(int index) {
    if (!cards || index < 0 || index >= static_cast<int>(cards->size())) return;
    const int id = (*cards)[static_cast<std::size_t>(index)]->characterId;
    const CharacterData definition = Character(id);
    if (nameLabel) nameLabel->SetText(Text(kNamePrefix + definition.name));
    if (specialBadge) specialBadge->SetActive(definition.music);
    if (nameView) nameView->Show(id);
    currentIndex = index;
    if (primaryButton) primaryButton->SetActive(true);
    if (advertButton) advertButton->SetActive(false);
    if (Owns(id)) {
        if (primaryLabel) primaryLabel->SetText(Text(kSelectKey));
        return;
    }
    if (primaryButton) primaryButton->SetActive(!definition.advertUnlock);
    if (advertButton) advertButton->SetActive(definition.advertUnlock);
    if (primaryLabel) primaryLabel->SetText(Text(kGetKey));
}

void CharacterShopScreen::HideCard(int index) {
    if (cards && index >= 0 && index < static_cast<int>(cards->size())) (*cards)[static_cast<std::size_t>(index)]->SetVisible(false);
}

// Before the reveal the card stays hidden though its details are filled in; RevealRoutine shows it
// later.
void CharacterShopScreen::ShowCard(int index) {
    if (!cards || index < 0 || index >= static_cast<int>(cards->size())) return;
    (*cards)[static_cast<std::size_t>(index)]->SetVisible(revealed);
    ShowDetails(index);
}

// Stopping comes first, so the routines started below survive it. Both are started only while the
// object is active.
void CharacterShopScreen::Refresh(bool stopRoutines) {
    if (stopRoutines) StopAllCoroutines();
    const bool running = gameObject().activeInHierarchy();
    if (pager && pager->enabled() && Built()) {
        if (running) StartCoroutine(ReturnToSelectedRoutine());
        // Runs at once, so currentIndex matches the pager before RefreshCards reads it; the return
        // to the selected page follows a frame later.
        ShowDetails(pager->GetCurrentPage());
    }
    Refreshed.Raise();
    RefreshCards();
    // Ends the busy state that OnShow began, since RevealRoutine sets state back to 0.
    if (running) StartCoroutine(RevealRoutine(0.0f));
}

void CharacterShopScreen::RefreshCards() {
    if (!cards) return;
    for (std::size_t i = 0; i < cards->size(); ++i) {
        const Ref<CharacterCard>& card = (*cards)[i];
        if (!card) continue;
        card->OnEnable();
        // Only the current card forwards its trigger, and this is set before PlayTriggerAfter
        // below. The lambda captures nothing, so it does not hold on to the screen.
        if (static_cast<int>(i) == currentIndex) card->TriggerFired.Assign([](int id) { CardTriggered.Raise(id); });
        const bool owned = Owns(card->characterId);
        card->SetState(owned, card->characterId == Selected());
        card->PlayTriggerAfter(0.0f);
        card->SetPreviewAlpha(owned ? 1.0f : 0.5f);
    }
}

// The old page's card is hidden before the move and the page is read again after it, so two cards
// are not left visible. An id without a card changes nothing.
void CharacterShopScreen::GoToCharacter(int id) {
    const int page = PageOf(id);
    if (page < 0 || !pager) return;
    HideCard(pager->GetCurrentPage());
    pager->GoToPage(page);
    ShowCard(pager->GetCurrentPage());
}

void CharacterShopScreen::SelectPath(int id) {
    if (Ref<ProgressFacade> progress = ProgressFacade::Instance(); !progress.IsNull()) progress->SetSelectedCharacter(id);
    // Repaints the cards without Refresh, so the pager stays where it is and no reveal is started.
    RefreshCards();
    AnalyticsEvents::LogEventWithParameter(kChosenEvent, kCharacterKey, std::to_string(id));
}

// An unowned advert character falls through both branches: it can be unlocked through
// OnAdvertButton only.
void CharacterShopScreen::OnPrimaryButton() {
    if (!Built() || cards->empty()) return;
    const int id = CurrentId();
    if (Owns(id))
        SelectPath(id);
    else if (!Character(id).advertUnlock)
        GrantCharacter(id);
}

void CharacterShopScreen::OnAdvertButton() {
    if (!Built() || cards->empty()) return;
    const int id = CurrentId();
    if (Owns(id)) {
        SelectPath(id);
        return;
    }
    // Remembered because the answers arrive later, when the player may have moved to another page.
    advertCharacter = id;
    AnalyticsParameters parameters{{kCharacterKey, std::to_string(id)}};
    AnalyticsEvents::LogEvent(kAdvertEvent, &parameters);
    if (Ref<BlockingOverlay> overlay = BlockingOverlay::Instance()) overlay->Show();
    Ref<ConnectivityProbe> probe = ConnectivityProbe::Instance();
    if (!probe) {
        // No probe is treated as offline. Going through the same handler also takes the overlay
        // down again.
        OnAdvertConnectivity(false);
        return;
    }
    // The handle is tested when the answer comes, as the screen may be gone by then.
    probe->Check([self = Ref<CharacterShopScreen>::FromThis(this)](bool online) {
        if (self) self->OnAdvertConnectivity(online);
    });
}

void CharacterShopScreen::OnAdvertConnectivity(bool online) {
    if (Ref<BlockingOverlay> overlay = BlockingOverlay::Instance()) overlay->Hide();
    if (online) {
        Ref<AdvertManager> ads = AdvertManager::Instance();
        auto watched = [self = Ref<CharacterShopScreen>::FromThis(this)](bool completed) {
            if (self) self->OnAdvertWatched(completed);
        };
        if (ads)
            ads->ShowRewardedVideo(watched);
        else
            watched(false);
        return;
    }
    if (Ref<UiRoot> root = GetUiRoot()) root->ShowMessage();
    AnalyticsEvents::LogEvent(kNoConnectionEvent);
}

// An unfinished advert changes nothing. A finished one selects the character too, so the refresh
// brings the pager to its page.
void CharacterShopScreen::OnAdvertWatched(bool completed) {
    if (!completed) return;
    Ref<ProgressFacade> progress = ProgressFacade::Instance();
    if (progress.IsNull()) return;
    // A repeated answer for the same press grants once.
    if (!progress->OwnsCharacter(advertCharacter)) progress->AddOwnedCharacter(advertCharacter);
    progress->SetSelectedCharacter(advertCharacter);
    Refresh(true);
}

void CharacterShopScreen::GrantCharacter(int id) {
    Ref<ProgressFacade> progress = ProgressFacade::Instance();
    if (progress.IsNull()) return;
    if (!progress->OwnsCharacter(id)) progress->AddOwnedCharacter(id);
    progress->SetSelectedCharacter(id);
    // Getting a character this way also sets the no-ads bundle flag; the advert path does not.
    progress->SetNoAdsBundle(true);
    GameLog::Info("character shop: character granted");
    AnalyticsEvents::LogEventWithParameter(kGrantedEvent, kCharacterKey, std::to_string(id));
    Refresh(true);
}

// Starts the same leaving as LeaveWithSelection, but only when the character on show is owned.
void CharacterShopScreen::ConfirmAndLeave() {
    if (!Owns(CurrentId())) return;
    state = 2;
    StartCoroutine(SelectionLeaveRoutine());
}

void CharacterShopScreen::LeaveWithSelection() {
    state = 2;
    StartCoroutine(SelectionLeaveRoutine());
}

void CharacterShopScreen::Leave() { StartCoroutine(LeaveRoutine()); }

Coroutine CharacterShopScreen::BuildWhenReadyRoutine() {
    // The loop is also entered when cards already exist, and then ends the coroutine without
    // building them twice. Otherwise it looks for the catalogue once a frame.
    while (!ContentCatalog::Instance() || Built()) {
        if (Built()) co_return;
        co_yield nullptr;
    }
    BuildCards();
    StartCoroutine(ReturnToSelectedRoutine());
}

Coroutine CharacterShopScreen::ReturnToSelectedRoutine() {
    // After this wait the caller has finished its own work, and SelectedIndex below sees the
    // latest selection.
    co_yield nullptr;
    if (!pager) co_return;
    HideCard(pager->GetCurrentPage());
    pager->GoToPage(SelectedIndex());
    ShowCard(pager->GetCurrentPage());
}

Coroutine CharacterShopScreen::RevealRoutine(float delay) {
    co_yield WaitForSeconds(delay);
    if (revealTarget) revealTarget->SetEnabled(true);
    // From here on ShowCard may make cards visible.
    revealed = true;
    if (nameLabel) nameLabel->gameObject().SetActive(true);
    if (cards && currentIndex >= 0 && currentIndex < static_cast<int>(cards->size()))
        (*cards)[static_cast<std::size_t>(currentIndex)]->SetVisible(true);
    state = 0;
    // A controller needs a focused object to navigate from. The list is known not to be empty, so
    // the index, 0 at worst, is valid.
    if (PlatformInfo::Is(PlatformInfo::kController) && cards && !cards->empty())
        if (EventSystem* events = EventSystem::current())
            events->SetSelectedGameObject((*cards)[static_cast<std::size_t>(SelectedIndex())]->gameObjectRef());
}

Coroutine CharacterShopScreen::SelectionLeaveRoutine() {
    co_yield nullptr;
    // Started early because it waits a frame itself; the pager moves during the pause below.
    StartCoroutine(ReturnToSelectedRoutine());
    if (revealTarget) revealTarget->SetEnabled(false);
    if (nameLabel) nameLabel->gameObject().SetActive(false);
    if (cards && currentIndex >= 0 && currentIndex < static_cast<int>(cards->size()))
        (*cards)[static_cast<std::size_t>(currentIndex)]->SetSelected(false);
    co_yield WaitForSeconds(kSelectionLeaveSeconds);
    // Raised while the screen is still open, with one more frame for listeners to act before the
    // leaving starts.
    SelectionConfirmed.Raise();
    co_yield nullptr;
    StartCoroutine(LeaveRoutine());
}

Coroutine CharacterShopScreen::LeaveRoutine() {
    // Cleared first, so a page that settles during the animation does not bring its card back.
    revealed = false;
    if (cards && currentIndex >= 0 && currentIndex < static_cast<int>(cards->size()))
        (*cards)[static_cast<std::size_t>(currentIndex)]->SetVisible(false);
    if (nameLabel) nameLabel->gameObject().SetActive(false);
    if (leaveAnimator) leaveAnimator->SetTrigger(kLeaveTrigger);
    if (cards)
        for (const Ref<CharacterCard>& card : *cards)
            if (card && card->animator) card->animator->Play(kCardLeaveState);
    // Gives the animations started above time to play before the popup closes.
    co_yield WaitForSeconds(kLeaveSeconds);
    state = 0;
    // The shop opens as a popup over the home screen: leaving closes it.
    ClosePopup();
}

}  // namespace quorvel
