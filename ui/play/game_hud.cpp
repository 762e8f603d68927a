// The in-game HUD: start-up by mode, the play button, quitting, the tap flash, progress, announcements
// and the extra-life offers' bookkeeping.
#include "ui/play/game_hud.h"

#include <cctype>

#include "core/ball/ball_mover.h"
#include "core/ball/ball_view.h"
#include "core/director/game_director.h"
#include "core/session/play_session.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/math/mathf.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "fx/camera/camera_intro_motion.h"
#include "fx/ui/animator_bool_switch.h"
#include "fx/ui/sprite_flash.h"
#include "model/analytics/analytics_events.h"
#include "model/beat/beat_clock.h"
#include "model/board/score_tiers.h"
#include "model/catalog/content_catalog.h"
#include "model/config/game_config.h"
#include "model/log/game_log.h"
#include "platform/localisation/language_manager.h"
#include "save/facade/progress_facade.h"
#include "ui/framework/blocking_overlay.h"
#include "ui/framework/scene_loader.h"
#include "ui/framework/ui_root.h"
#include "ui/play/hud_parts.h"
#include "ui/play/lives_offer_toggle.h"
#include "ui/play/main_menu_screen.h"
#include "ui/play/network_guard.h"
#include "ui/play/play_adverts.h"
#include "ui/play/tap_feedback.h"
#include "ui/play/unlock_popups.h"
#include "ui/widgets/label_widgets.h"

namespace quorvel {

namespace {

// An unset reference is skipped, so the HUD works with layouts that leave some of these objects
// out.
void SetActive(const Ref<GameObject>& object, bool active) {
    if (object) object->SetActive(active);
}

// Switches the component's whole object, not just the component, so its children go with it. An
// unset component is skipped as above.
template <class T>
void SetActiveOf(const Ref<T>& component, bool active) {
    if (component) component->gameObject().SetActive(active);
}

// Empty both for an unset label and for a label at the top of the hierarchy. Callers pass the
// result straight to SetActive, which skips an empty reference.
Ref<GameObject> ParentOf(const Ref<TextLabel>& label) {
    if (!label) return {};
    Transform* parent = label->transform().parent();
    return parent ? Ref<GameObject>::FromThis(&parent->gameObject()) : Ref<GameObject>();
}

std::string Upper(std::string text) {
    // Only ASCII bytes change. The bytes of a multi-byte UTF-8 character are all 0x80 or above and
    // stay as they are, so "vidé" becomes "VIDé" and no character is broken. The cast to unsigned
    // char matters because toupper is undefined for negative values.
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x80) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

// --- awake and start ---------------------------------------------------------------------------------

void GameHud::Awake() {
    director_ = GameDirector::Instance();
    // The playing group belongs to the director, so it is taken from there before the percentage
    // text and the switch are looked up inside it.
    if (director_) playingGroup = director_->hudObject;
    if (!canvas) canvas = GetComponentInParent<Canvas>();
    SetActiveOf(tapFlash, false);
    if (playingGroup) {
        if (!percentText) percentText = playingGroup->GetComponentInChildren<TextLabel>(true);
        playingSwitch = playingGroup->GetComponent<AnimatorBoolSwitch>();
    }
    SetActive(prePlayGroup, false);
    if (playPanel) {
        playPanel->gameObject().SetActive(false);
        // The panel's first child starts at zero scale, so it stays invisible even once the panel
        // object is switched on, until something scales it up.
        if (playPanel->transform().childCount() > 0) playPanel->transform().GetChild(0)->SetLocalScale({0, 0, 0});
    }
    if (director_) director_->LevelLoaded.Add(this, &GameHud::HandleIntro);
    LanguageManager& texts = LanguageManager::Instance();
    // The texts are looked up once and kept by index, so ShowAnnouncement needs no language lookup
    // during play.
    for (std::size_t i = 0; i < kAnnouncementKeys.size(); ++i) announcementTexts[i] = texts.GetTextValue(kAnnouncementKeys[i]);
}

// Subscribes to the director's events, fills the labels, hides whatever belongs to a single mode
// and then lets the current mode's branch switch its own parts back on. Without a director nothing
// past the error is set up.
void GameHud::Start() {
    if (!director_) director_ = GameDirector::Instance();
    if (!director_) {
        GameLog::Error("HUD: the play scene has no director");
        return;
    }
    if (director_->inputController) director_->inputController->AddListener(this);
    if (director_->playSession) director_->playSession->StatsChanged.Assign(this, &GameHud::HandleStatsChanged);
    if (director_->ballMover) director_->ballMover->BandChanged.Add(this, &GameHud::HandleTierReached);
    director_->PlayStarted.Add(this, &GameHud::HandlePlayStarted);
    director_->PanelToggled.Add(this, &GameHud::HandleLivesOfferChanged);
    director_->LifeUsed.Add(this, &GameHud::HandleLifeUsed);
    director_->PlayFinished.Add(this, &GameHud::HandleFinished);

    Ref<ProgressFacade> progress = ProgressFacade::Instance();
    // This is the plain balance, since no offer has been picked yet. The same figure goes into the
    // stats as the coins at the start of play; later refreshes go through the ledger instead.
    shownCoins = progress ? progress->GetCoins() : 0;
    if (PlayStats* stats = director_->GetPlayStats()) stats->coinsAtStart = shownCoins;
    UpdateCoinsLabel();
    UpdateProgressColor();
    UpdateProgressBar();
    ShowLevelInfo();
    if (startPanel) startPanel->Show();
    if (playPanel) playPanel->Show();

    // From here to the mode branches everything is switched off first, so each branch only names
    // what it needs and nothing saved as active in the scene shows in the wrong mode.
    if (challengePanel) challengePanel->gameObject().SetActive(false);
    SetActive(controllerChallengeHint, false);
    SetActive(startHiddenObject, false);
    SetActive(levelModeObject, false);
    SetActive(LivesBadgeObject(), false);
    SetActive(playPressedObject, false);
    SetActive(playingGroup, false);
    // Must come before the level branch, which disables this button and counts on
    // EnablePlayRoutine to enable it again.
    if (!playButton && playPanel) playButton = playPanel->GetComponentInChildren<Button>(true);

    if (director_->IsLevelMode()) {
        SetActive(levelModeObject, true);
        if (playButton) playButton->SetInteractable(false);
        // The pre-play group stays hidden in level mode until this routine's wait is over; the run
        // and challenge branches show it at once.
        StartCoroutine(EnablePlayRoutine());
        SetActive(progressGroup, true);
        if (playPanel) {
            playPanel->Show();
            playPanel->gameObject().SetActive(true);
        }
        if (pickupCounter) pickupCounter->gameObject().SetActive(false);
        // The result of a video arrives long after this line, so the callback holds a reference to
        // the HUD and tests it before use rather than capturing a bare this.
        rewardedCallback = [self = Ref<GameHud>::FromThis(this)](int result) {
            if (self) self->HandleRewardedResult(result);
        };
        SetupAdButton();
    } else if (director_->IsRunMode()) {
        SetActive(progressGroup, true);
        if (pickupCounter) pickupCounter->gameObject().SetActive(true);
        SetActive(prePlayGroup, true);
    } else if (director_->IsChallengeMode()) {
        SetActive(progressGroup, false);
        if (pickupCounter) pickupCounter->gameObject().SetActive(false);
        SetActive(prePlayGroup, true);
        if (challengePanel) challengePanel->gameObject().SetActive(true);
        // The hint is for challenge types up to 2, and only when playing on a controller platform.
        if (director_->GetChallengeParams()->type <= 2 && PlatformInfo::Is(PlatformInfo::kController))
            SetActive(controllerChallengeHint, true);
        if (progressBar) progressBar->gameObject().SetActive(false);
    }
    // Without saved progress the tap feedback is on.
    tapFeedbackOn = progress ? progress->GetSettingsToggle() : true;
}

Coroutine GameHud::EnablePlayRoutine() {
    co_yield WaitForSeconds(kPlayButtonWait);
    // The button is enabled in either case; only the group around it depends on whether play is
    // already under way.
    if (playButton) playButton->SetInteractable(true);
    // Play may have started without the button (a scene event); its layout stays.
    if (!director_ || director_->State < PlayState::kPlaying) SetActive(prePlayGroup, true);
}

// --- show and hide -----------------------------------------------------------------------------------

void GameHud::OnShow(const ScreenArgsRef& args) {
    ScreenBase::OnShow(args);
    // The balance may have changed while the screen was hidden, so it is read again before the
    // label is written.
    RefreshShownCoins();
    UpdateCoinsLabel();
    if (Ref<MainMenuScreen> menu = MainMenuScreen::Instance()) SetActive(menu->menuRoot, false);
}

// Also called directly by Quit. Setting the shown flag to false starts the closing animation that
// QuitRoutine then waits for.
void GameHud::OnHide() {
    ScreenBase::OnHide();
    if (levelInfo) levelInfo->PlayHide();
    if (startPanel) startPanel->Hide();
    if (Ref<Animator> a = GetAnimator()) a->SetBool(ScreenNavigator::kShownBool, false);
    if (playingSwitch) playingSwitch->SetOff();
    if (playPanel) playPanel->Hide();
}

// --- play, dismiss, quit -----------------------------------------------------------------------------

void GameHud::Play() {
    if (!director_) return;
    const bool level = director_->IsLevelMode();
    // Looked up on the first press and kept. Quit does the same, so whichever runs first pays for
    // the scene search.
    if (!introMotion_) introMotion_ = FindObjectOfType<CameraIntroMotion>();
    if (level && introMotion_ && introMotion_->IsBusy()) {
        GameLog::Info("HUD: play pressed during the camera's move in; ignored");
        return;
    }
    // Both refusals come before any change, so an ignored press hides nothing and costs no coins.
    if (TimedRewardScreen::playStartBlocked) {
        GameLog::Info("HUD: play pressed while a shortfall popup holds it; ignored");
        return;
    }
    GameLog::Info("HUD: play pressed");
    SetActive(playPressedObject, true);
    if (level) {
        // Besides clearing the shown flag, the start state is played from time 0, so the animator
        // does not carry on from wherever its opening animation had got to.
        if (Ref<Animator> a = GetAnimator()) {
            a->SetBool(ScreenNavigator::kShownBool, false);
            a->Play(kStartState, 0, 0.0f);
        }
    }
    SetActive(prePlayGroup, false);
    // Disabled at once, so a second press while the panels are closing does not come through this
    // button.
    if (playButton) playButton->SetEnabled(false);
    SpendLivesCost();
    if (startPanel) startPanel->Hide();
    if (level) {
        if (Ref<ProgressFacade> progress = ProgressFacade::Instance())
            progress->SetLastLevel(director_->GetLevelParams()->world, director_->GetLevelParams()->level);
    }
    if (playPanel) playPanel->Hide();
    // Comes last, when the cost is paid and the last level stored. HandlePlayStarted repeats some
    // of the hiding because play can also start without this method, as in StartPlayAfter.
    director_->StartPlay();
}

// Does the paying, the saving of the last level and the closing of the panels as Play does, but
// does not start play. Whoever calls it has to start play separately.
void GameHud::DismissStartPanels() {
    if (TimedRewardScreen::playStartBlocked || !director_) return;
    SpendLivesCost();
    if (startPanel) startPanel->Hide();
    if (Ref<Animator> a = GetAnimator()) a->SetBool(ScreenNavigator::kShownBool, false);
    if (director_->IsLevelMode())
        if (Ref<ProgressFacade> progress = ProgressFacade::Instance())
            progress->SetLastLevel(director_->GetLevelParams()->world, director_->GetLevelParams()->level);
    if (playPanel) playPanel->Hide();
}

void GameHud::SpendLivesCost() {
    // The ledger hands the price out once, so a dismiss and a play press never both spend it.
    Ref<GameObject> badge = LivesBadgeObject();
    // The visible badge is the sign of a picked offer: HandleLivesOfferChanged shows it when an
    // offer is switched on and hides it when none is left.
    if (!badge || !badge->activeSelf()) return;
    const int cost = ledger_.TakeCost();
    // A life earned with a video has price 0, so it passes through here without touching the
    // balance.
    if (cost > 0)
        if (Ref<ProgressFacade> progress = ProgressFacade::Instance()) progress->SpendCoins(cost);
}

// Starts play straight through the director after the delay, without the checks, the payment or
// the hiding that Play does.
void GameHud::StartPlayAfter(float delay) {
    StartCoroutine(PlayAfterRoutine(delay));
}

Coroutine GameHud::PlayAfterRoutine(float delay) {
    co_yield WaitForSeconds(delay);
    if (director_) director_->StartPlay();
}

void GameHud::Quit() {
    // One leaving per screen: a second press while the first runs does nothing.
    if (leaving_ || !director_) return;
    leaving_ = true;
    // Taps are refused first, so none reaches the game while the screen is closing.
    if (director_->inputController) director_->inputController->SetAcceptingTaps(false);
    if (Ref<PopupHost> host = PopupHost::Instance()) host->RaiseTransitionStart();
    SetActive(prePlayGroup, false);
    if (!introMotion_) introMotion_ = FindObjectOfType<CameraIntroMotion>();
    // The camera moves only when leaving from outside play. During play the quit becomes a failure
    // and the results follow.
    if (director_->State != PlayState::kPlaying && introMotion_) introMotion_->MoveIn();
    // Has to come before QuitRoutine starts, because the routine waits on the closing animation
    // this call sets off.
    OnHide();
    StartCoroutine(QuitRoutine());
}

// Progress through the state on layer 0, where 1 is one full pass. Without an animator it gives 2,
// which reads as already past the end.
float GameHud::AnimatorTime() {
    Ref<Animator> a = GetAnimator();
    return a ? a->normalizedTime(0) : 2.0f;
}

Coroutine GameHud::QuitRoutine() {
    // The state is read once and kept, since the calls below may change it and the later branch
    // must still follow the state at the time of quitting.
    const bool playing = director_->State == PlayState::kPlaying;
    if (!playing) director_->QuitToMenu(0);
    GameLog::Info("HUD: quitting");
    if (playing) {
        // Quitting during play is a failure; the results follow from the director's events.
        director_->Fail();
        GameLog::Info("HUD: quit during play counts as a failure");
        co_return;
    }
    // Two waits in turn. The opening state has usually run past its end, say at 3.2, so the first
    // wait lasts until the closing state begins and the time drops to about 0. The second lasts
    // until the closing state passes 1. Without the first, the old 3.2 would count as finished and
    // the scene would change before the animation was seen.
    if (GetAnimator() && GetAnimator()->runtimeAnimatorController()) {
        GameLog::Colored("HUD: closing from " + std::to_string(AnimatorTime()), "#80C0FF");
        while (AnimatorTime() > 1.0f) co_yield nullptr;
        while (AnimatorTime() <= 1.0f) co_yield nullptr;
    }
    // Reached only when quitting outside play, and after the closing animation if there is an
    // animator with a controller.
    SceneLoader::ActivatePendingScene();
}

void GameHud::OpenCharacterSelect() {
    // A true result means the director took over the opening. Otherwise the hidden event is
    // raised, so listeners that locked their controls on the press can release them.
    if (director_ && director_->OpenMusicSelect()) return;
    StartCoroutine(ReleaseLockedControlsRoutine());
}

Coroutine GameHud::ReleaseLockedControlsRoutine() {
    // One frame's wait lets the handling of the current press finish before the listeners hear the
    // event.
    co_yield nullptr;
    ScreenHidden.Raise();
}

// --- tap feedback ------------------------------------------------------------------------------------

void GameHud::OnInput(const InputEvent& input) {
    // Only taps during play count, and only with the feedback setting on. The setting was read in
    // Start, so a change made later does not show here by itself.
    if (!director_ || director_->State != PlayState::kPlaying || input.code != InputCode::kTap || !tapFeedbackOn)
        return;
    BallMover* mover = director_->ballMover.get();
    if (!mover || !tapFlash) return;
    tapFlash->gameObject().SetActive(true);
    // The tap against the nearest beat: the last one, or the next when the tap lies nearer to it.
    const float tapTime = director_->beatClock ? director_->beatClock->TimeAt(input.time) : mover->GetInputTime();
    float beat = mover->GetBeatTime();
    // With a beat length of 0.5 and the last beat at 10.0, a tap at 10.3 is 0.3 late, more than
    // the half of 0.25, so it is judged against 10.5 and counts as 0.2 early. A tap at 10.2 stays
    // with 10.0.
    if (tapTime - beat > 0.5f * mover->GetBeatLength()) beat += mover->GetBeatLength();
    const bool missed = TapFeedback::IsMiss(beat, tapTime, mover->GetStepWindow());
    const Color colour = TapFeedback::ColourOf(missed);
    // The pointer is turned into the canvas's own coordinates, so the flash lands under the finger
    // at any screen scale. If there is no canvas or the conversion fails, the flash still plays
    // where it last was.
    if (canvas) {
        if (Ref<RectTransform> rect = canvas->GetComponent<RectTransform>()) {
            Vector2 local;
            const Vector2 pointer{Input::mousePosition().x, Input::mousePosition().y};
            if (RectTransformUtility::ScreenPointToLocalPointInRectangle(*rect, pointer, local))
                tapFlash->transform().SetLocalPosition({local.x, local.y, 0});
        }
    }
    tapFlash->Play(missed, colour);
}

// --- director and session events ---------------------------------------------------------------------

void GameHud::HandleIntro() {
    // Only run mode shows the pickup counter, so the other modes have nothing to prepare here.
    if (!director_ || !director_->IsRunMode()) return;
    if (progressGroup && progressGroup->transform().childCount() > 0)
        progressGroup->transform().GetChild(0)->SetLocalScale({1, 1, 1});
    const PlayStats* stats = director_->GetPlayStats();
    if (pickupCounter)
        pickupCounter->SetText(LanguageManager::Instance().GetTextValue(kPickupPrefixKey) +
                               std::to_string(stats ? stats->GetSecondCount() : 0));
}

void GameHud::HandleStatsChanged() {
    UpdateProgress();
}

void GameHud::UpdateProgress() {
    const PlayStats* stats = director_ ? director_->GetPlayStats() : nullptr;
    const float progress = stats ? stats->progress : 0.0f;
    // Rounded to the nearest whole number: a progress of 0.426 shows as 43.
    const int percent = Mathf::RoundToInt(progress * 100.0f);
    // The stats change on most beats; the texts only when the whole percentage does.
    if (percent != shownPercent_) {
        shownPercent_ = percent;
        if (percentText) percentText->SetText(std::to_string(percent) + kPercentSuffix);
        // Sits inside the check as well, so the bar moves in whole-percent steps together with the
        // text.
        UpdateProgressBar();
    }
    // Stays outside the check because in level mode the colour follows the ball's row, which can
    // reach a new tier while the rounded percentage is unchanged.
    UpdateProgressColor();
}

void GameHud::UpdateProgressBar() {
    const PlayStats* stats = director_ ? director_->GetPlayStats() : nullptr;
    if (progressBar) progressBar->SetFraction(stats ? stats->progress : 0.0f);
}

void GameHud::UpdateProgressColor() {
    if (!director_ || !progressBar) return;
    int palette = 0;
    if (director_->IsLevelMode()) {
        Ref<GameConfig> config = GameConfig::Instance();
        const BoardGeometry geometry = config ? config->boardGeometry : BoardGeometry{};
        // Until the ball has a view the row counts as 0, which gives the colour of the starting
        // tier.
        const int row = director_->ballMover && director_->ballMover->view ? director_->ballMover->view->GetCell().y : 0;
        palette = ScoreTiers::PaletteTier(row, geometry);
    } else if (director_->IsRunMode()) {
        const int d = director_->GetRunParams()->difficulty;
        // Difficulties 1, 2 and 3 give palette entries 2, 3 and 4; anything outside that range
        // also gives 4.
        palette = d >= 1 && d <= 3 ? d + 1 : 4;
    } else {
        return;
    }
    // This runs on every stats change, so the bar is recoloured only when the palette entry
    // differs from the last one shown.
    if (palette == shownPalette_) return;
    shownPalette_ = palette;
    Ref<ContentCatalog> catalog = director_->Catalog();
    if (catalog) progressBar->SetColor(catalog->GetColor(palette));
}

void GameHud::HandlePlayStarted() {
    GameLog::Info("HUD: play started");
    if (levelInfo) levelInfo->PlayHide();
    if (startPanel) startPanel->Hide();
    SetActive(playingGroup, true);
    SetActive(prePlayGroup, false);
    if (playPanel) playPanel->Hide();
    // On a controller the selection would otherwise stay on a button that has just been hidden,
    // and the next press would go to it.
    if (PlatformInfo::Is(PlatformInfo::kController))
        if (EventSystem* events = EventSystem::current()) events->SetSelectedGameObject({});
    if (director_ && director_->IsRunMode()) {
        const int d = director_->GetRunParams()->difficulty;
        // Difficulty 1 announces kind 0, 2 announces kind 1, and the rest announce kind 2.
        ShowAnnouncement(d == 1 ? 0 : (d == 2 ? 1 : 2));
    }
}

void GameHud::HandleTierReached(int tier) {
    ShowAnnouncement(tier);
}

void GameHud::ShowAnnouncement(int kind) {
    // Each kind is announced once per HUD. The set is shared by the start of a run and the tiers
    // reached in play, so a tier whose kind was already shown at the start stays silent.
    if (!announcedKinds.insert(kind).second) return;
    const int palette = ScoreTiers::PaletteForIndex(kind);
    // Kinds 1 to 3 have their own text and any other falls back to text 0, while the colour is
    // still chosen from the kind as given.
    const std::string& text = kind >= 1 && kind <= 3 ? announcementTexts[kind] : announcementTexts[0];
    Ref<ContentCatalog> catalog = director_ ? director_->Catalog() : ContentCatalog::Instance();
    if (announcementLabel) announcementLabel->Announce(text, catalog ? catalog->GetColor(palette) : Color::white());
}

void GameHud::HandleFinished(bool won) {
    if (Ref<PopupHost> host = PopupHost::Instance()) host->RaiseTransitionEnd();
    // Ends waits still running, such as StartPlayAfter's delayed start or EnablePlayRoutine, so
    // they do not act on a finished game.
    StopAllCoroutines();
    // The last progress reported may lie just below 1, so a win fills the bar outright.
    if (won && progressBar) progressBar->SetFraction(1.0f);
}

void GameHud::SetChallengeCaption(const std::string& text) {
    if (levelInfo) levelInfo->ShowChallenge(text);
}

void GameHud::SetChallengeStatus(const std::string& text) {
    if (challengePanel) challengePanel->SetText(text);
}

void GameHud::ShowLevelInfo() {
    if (!director_ || !levelInfo) return;
    Ref<ProgressFacade> progress = ProgressFacade::Instance();
    if (director_->IsLevelMode()) {
        const LevelParams& level = *director_->GetLevelParams();
        // The record counts the plays so far and the label shows the one about to begin: after 4
        // plays it reads 5. With no saved progress it reads 1.
        const int plays = progress ? progress->GetLevelRecord(level.world, level.level).playCount : 0;
        levelInfo->ShowLevel(level.world, director_->LevelNumber(), plays + 1);
    } else if (director_->IsRunMode()) {
        const int plays = progress ? progress->GetDailyLevelRecord().playCount : 0;
        levelInfo->ShowRun(plays + 1);
    }
}

void GameHud::UpdateCoinsLabel() {
    if (coinsLabel) coinsLabel->SetText(std::to_string(shownCoins));
}

// Picking an offer does not change the stored balance; SpendLivesCost does that later. The label
// therefore goes through the ledger, which knows about the pick.
void GameHud::RefreshShownCoins() {
    Ref<ProgressFacade> progress = ProgressFacade::Instance();
    shownCoins = ledger_.ShownCoins(progress ? progress->GetCoins() : 0);
}

// --- extra lives -------------------------------------------------------------------------------------

Ref<GameObject> GameHud::LivesBadgeObject() const {
    return ParentOf(livesBadge);
}

// Called for an offer switched on as well as for one switched off. The toggle's state, not the
// event, decides which; an offer without a toggle counts as off.
void GameHud::HandleLivesOfferChanged(PaidOptionPanel* offer) {
    if (!offer) return;
    PlayStats* stats = director_ ? director_->GetPlayStats() : nullptr;
    Ref<Toggle> toggle = offer->GetToggle();
    if (toggle && toggle->isOn()) {
        SetActive(LivesBadgeObject(), true);
        if (livesBadge) livesBadge->SetText(std::to_string(offer->livesCount));
        if (stats) {
            stats->lives = offer->livesCount;
            stats->purchasedLives = offer->livesCount;
        }
        ledger_.Select(offer->livesCount, offer->price);
        pendingLivesCost = offer->price;
    } else {
        ledger_.Deselect(offer->livesCount);
        // When the player changes from one offer to another, the old one reports itself off as
        // well. As long as the ledger still holds a pick, the badge and the lives belong to that
        // pick and are left alone.
        if (!ledger_.HasSelection()) {
            SetActive(LivesBadgeObject(), false);
            if (livesBadge) livesBadge->SetText("");
            if (stats) stats->lives = 0;
        }
    }
    // From the balance and the offer picked, whatever came before.
    RefreshShownCoins();
    UpdateCoinsLabel();
}

void GameHud::HandleLifeUsed() {
    const PlayStats* stats = director_ ? director_->GetPlayStats() : nullptr;
    // Missing stats give -1, which the next line tells apart from a real count of 0.
    const int lives = stats ? stats->lives : -1;
    if (lives < 0) return;
    if (livesBadge) livesBadge->SetText(std::to_string(lives));
    if (director_) director_->LivesChanged.Raise();
    // At 0 the badge stays for a moment so that the player sees the last life go.
    if (lives == 0) StartCoroutine(HideAfterRoutine(LivesBadgeObject(), kBadgeHideDelay));
}

// The object is taken by value, so the coroutine keeps its own reference across the wait; a
// reference parameter could outlive what it points to.
Coroutine GameHud::HideAfterRoutine(Ref<GameObject> object, float delay) {
    co_yield WaitForSeconds(delay);
    SetActive(object, false);
}

void GameHud::SetupAdButton() {
    if (livesOffers.empty() || !livesOffers.front()) return;
    PaidOptionPanel& first = *livesOffers.front();
    // On phones outside the China region the first offer has no video alternative: its button is
    // hidden, its icon replaced, and readiness is not asked for.
    if (PlatformInfo::Is(PlatformInfo::kPhone) && !PlayAdverts::IsChinaRegion()) {
        first.adAlternative = false;
        if (first.adButton) first.adButton->gameObject().SetActive(false);
        if (first.icon) first.icon->SetSprite(first.iconOff);
        return;
    }
    const bool ready = PlayAdverts::IsRewardedVideoReady();
    GameLog::Info(std::string("HUD: a rewarded video is ") + (ready ? "ready" : "not ready"));
    if (first.adButton) first.adButton->SetInteractable(ready);
}

// Starts a chain: the overlay blocks input, the connection check answers in OnConnectivityChecked,
// which shows the video, and its result comes to HandleRewardedResult through the callback set in
// Start.
void GameHud::WatchAdForLife() {
    GameLog::Info("HUD: a life for a video");
    if (Ref<BlockingOverlay> overlay = BlockingOverlay::Instance()) overlay->Show();
    NetworkGuard::Check([self = Ref<GameHud>::FromThis(this)](bool online) {
        if (self) self->OnConnectivityChecked(online);
    });
    AnalyticsEvents::LogEvent(kAdButtonEvent, nullptr);
}

void GameHud::OnConnectivityChecked(bool online) {
    // The overlay goes first, before any of the early returns, so the screen is never left blocked
    // whatever the check found.
    if (Ref<BlockingOverlay> overlay = BlockingOverlay::Instance()) overlay->Hide();
    if (!online) {
        if (Ref<UiRoot> root = GetUiRoot()) root->ShowMessage();
        AnalyticsEvents::LogEvent(kNoConnectionEvent, nullptr);
        return;
    }
    if (!PlayAdverts::IsRewardedVideoReady()) {
        // Only asks for a video to be loaded; the player has to press again once there is one.
        PlayAdverts::RequestRewardedVideo();
        return;
    }
    // Disabled while the video runs, so it cannot be requested twice. HandleRewardedResult enables
    // it again if no life was earned.
    if (!livesOffers.empty() && livesOffers.front() && livesOffers.front()->adButton)
        livesOffers.front()->adButton->SetInteractable(false);
    PlayAdverts::ShowRewardedVideo(rewardedCallback);
}

void GameHud::HandleRewardedResult(int result) {
    // The next video is requested at once, whatever the outcome, so that one can be ready for a
    // later try.
    PlayAdverts::RequestRewardedVideo();
    if (livesOffers.empty() || !livesOffers.front()) return;
    PaidOptionPanel& first = *livesOffers.front();
    if (result != PlayAdverts::kRewarded) {
        GameLog::Info("HUD: the video brought no life");
        AnalyticsEvents::LogEvent(kAdFailedEvent, nullptr);
        if (first.adButton) first.adButton->SetInteractable(true);
        return;
    }
    GameLog::Info("HUD: a free life");
    AnalyticsEvents::LogEvent(kAdRewardedEvent, nullptr);
    if (first.adButton) first.adButton->gameObject().SetActive(false);
    // The price has to be 0 before Select below, because HandleLivesOfferChanged hands the offer's
    // price to the ledger as the cost to spend.
    first.price = 0;
    if (first.priceLabel) first.priceLabel->SetText("");
    SetActive(ParentOf(first.priceLabel), false);
    first.adAlternative = false;
    for (const Ref<Behaviour>& behaviour : freeLifeOffBehaviours)
        if (behaviour) behaviour->SetEnabled(false);
    if (first.caption) first.caption->SetText(Upper(LanguageManager::Instance().GetTextValue(kFreeLifeKey)));
    // Set silently, so the toggle's own change handler does not run as if the player had pressed
    // it. Select then follows with the price, caption and toggle already in their final state.
    if (Ref<Toggle> toggle = first.GetToggle()) toggle->SetIsOnWithoutNotify(true);
    first.Select(true);
}

}  // namespace quorvel
