// WorldSelectScreen: the page transitions, the selection and its marker, and the two ways into play.
#include "ui/menu/world_select_screen.h"

#include <algorithm>
#include <memory>

#include "engine/core/time.h"
#include "engine/io/resources.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/random/random.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "model/catalog/content_catalog.h"
#include "model/config/game_config.h"
#include "model/log/game_log.h"
#include "model/modes/play_modes.h"
#include "platform/localisation/language_manager.h"
#include "save/facade/progress_facade.h"
#include "ui/framework/blocking_overlay.h"
#include "ui/framework/scene_loader.h"
#include "ui/framework/ui_root.h"

namespace quorvel {

namespace {

// Lets the player page through worlds, remembers the chosen level and starts play. ShowWorld sets
// busy and starts WorldPageRoutine, which clears the old page, spawns the new one and opens or
// closes the locked-world popup. OnButtonAppeared counts the new buttons and clears busy, after
// which the remembered level is selected and takes the marker. The shown world and the selected
// world are separate state, since paging does not change the selection. Play leads to the selected
// level, or to the next onboarding challenge until onboarding is done, loading the scene behind
// the transition.
constexpr int kPlayScene = 3;

std::string Localised(const std::string& key) {
    return LanguageManager::Instance().GetTextValue(key);
}

void Select(const Ref<GameObject>& object) {
    if (EventSystem* events = EventSystem::current()) events->SetSelectedGameObject(object);
}

void RaiseTransitionStart() {
    // Without a popup host the event is raised directly, so its listeners still hear that a
    // transition begins.
    if (Ref<PopupHost> host = PopupHost::Instance())
        host->RaiseTransitionStart();
    else
        PopupHost::TransitionStarted.Raise();
}

}  // namespace

void WorldSelectScreen::Awake() {
    // Takes the source set in the prefab, then one on this object, then a new one, so audioSource
    // is set from here on. The sound is loaded only if the source has no clip of its own.
    if (!audioSource) audioSource = GetComponent<AudioSource>();
    if (!audioSource) audioSource = gameObject().AddComponent<AudioSource>();
    if (!audioSource->clip() && !appearSound.empty())
        if (Strong<AudioClip> clip = Resources::LoadAudioClip(appearSound)) audioSource->SetClip(clip);
}

// --- show and hide ---------------------------------------------------------------------------------

void WorldSelectScreen::OnShow(const ScreenArgsRef& args) {
    ScreenBase::OnShow(args);
    // Cleared before any page routine starts, because WorldPageRoutine gives up after its wait
    // when it finds this flag set.
    hidden = false;
    ParkMarker();
    // Fixes the selected and shown world first; the level name and both ShowWorld calls below are
    // taken from them.
    ReadLastLevel();
    Ref<ContentCatalog> catalog = ContentCatalog::Instance();
    selectedLevelName = catalog ? catalog->LevelName(shownWorld, selectedLevel).value_or("") : "";
    Ref<ProgressFacade> progress = ProgressFacade::Instance();
    // In any option mode but 2, the page is first built in its held form, without the hide wait.
    // The ordinary ShowWorld call at the end then turns to the same world with the animation.
    if (!progress.IsNull() && progress->GetOptionMode() != 2) ShowWorld(shownWorld, true, true);
    UpdateCompletedCount();
    Refresh();
    ShowSelectedCharacter();
    ShowWorld(shownWorld, false, false);
}

void WorldSelectScreen::OnHide() {
    ScreenBase::OnHide();
    // Tells a page routine that is still waiting to stop, so it does not build buttons on a screen
    // that has gone. Play relies on this as well by calling OnHide itself.
    hidden = true;
    if (levelSpawner)
        for (const Ref<LevelButton>& b : levelSpawner->Buttons())
            b->Hide(false);
}

void WorldSelectScreen::Refresh() {
    Ref<ProgressFacade> progress = ProgressFacade::Instance();
    if (progress.IsNull()) return;
    const std::string coins = std::to_string(progress->GetCoins());
    if (coinsLabel) coinsLabel->SetText(coins);
    if (secondCoinsLabel) secondCoinsLabel->SetText(coins);
}

void WorldSelectScreen::UpdateCompletedCount() {
    Ref<ProgressFacade> progress = ProgressFacade::Instance();
    if (completedCountLabel && !progress.IsNull())
        completedCountLabel->SetText(std::to_string(progress->CountCompletedLevels()));
}

void WorldSelectScreen::ReadLastLevel() {
    Ref<ProgressFacade> progress = ProgressFacade::Instance();
    if (progress.IsNull()) return;
    const std::int64_t packed = progress->GetLastLevel();
    // The pair is packed with the world in the low 32 bits and the level in the high 32. World 2,
    // level 5 is stored as 5 * 2^32 + 2 = 21474836482. The cast to a signed 32-bit value lets a
    // stored -1 come back as -1.
    const int world = static_cast<int>(static_cast<std::int32_t>(packed & 0xffffffff));
    const int level = static_cast<int>(static_cast<std::int32_t>(packed >> 32));
    Ref<ContentCatalog> catalog = ContentCatalog::Instance();
    // A pair from a cloud copy or an older version may name a level this catalogue lacks.
    const bool known = world >= 0 && level >= 0 && catalog && catalog->LevelName(world, level).has_value();
    if (known) {
        selectedWorld = shownWorld = world;
        selectedLevel = level;
        return;
    }
    // The pair -1, -1 passes without a warning, as a stored value that simply names no level; any
    // other unknown pair is logged.
    if (world != -1 || level != -1)
        GameLog::Warning("world select: the stored last level (" + std::to_string(world) + ", " +
                         std::to_string(level) + ") is not in the catalogue; starting at the first");
    selectedWorld = shownWorld = 0;
    selectedLevel = 0;
    // The fallback is saved as well, so the next reading finds a known pair if the catalogue has a
    // first level.
    progress->SetLastLevel(0, 0);
}

void WorldSelectScreen::ParkMarker() {
    if (!characterMarker) return;
    // Moves the marker from a level button back to the screen, so it doesn't belong to a page that
    // is about to be replaced, and hides it until SelectLevel places it again.
    characterMarker->transform().SetParent(&transform(), false);
    characterMarker->gameObject().SetActive(false);
}

// --- pages -----------------------------------------------------------------------------------------

void WorldSelectScreen::ShowWorld(int world, bool held, bool instant) {
    // Set before the routine starts, so SelectLevel refuses taps on the old page's buttons from
    // this moment.
    busy = true;
    ParkMarker();
    shownWorld = world;
    StartCoroutine(WorldPageRoutine(world, held, instant));
}

// Turns the page in three stages: the old buttons go, the new ones are spawned, then the popup and
// selection follow. An instant turn shrinks the old buttons to nothing at once and leaves the
// focus alone.
Coroutine WorldSelectScreen::WorldPageRoutine(int world, bool held, bool instant) {
    std::vector<Ref<LevelButton>> old = levelSpawner ? levelSpawner->Buttons() : std::vector<Ref<LevelButton>>{};
    // The arrows are hidden and disabled for the whole turn, so no second turn can be started with
    // them. OnButtonAppeared brings them back.
    for (const Ref<Button>& b : {previousWorldButton, nextWorldButton}) {
        if (!b) continue;
        b->SetInteractable(false);
        b->gameObject().SetActive(false);
    }
    appearedCount = 0;
    const int previousCount = static_cast<int>(old.size());
    for (const Ref<LevelButton>& b : old) {
        if (instant)
            b->transform().SetLocalScale(Vector3(0, 0, 0));
        else
            b->Hide(false);
    }
    if (!instant) {
        co_yield WaitForSeconds(kPageHideWait);
        // The screen may have been closed during the wait. Stopping here leaves busy set, and the
        // next OnShow starts a fresh page turn that clears it.
        if (hidden) co_return;
    }
    co_yield nullptr;

    Ref<ProgressFacade> progress = ProgressFacade::Instance();
    Ref<ContentCatalog> catalog = ContentCatalog::Instance();
    const bool onboarded = !progress.IsNull() && progress->IsOnboardingDone();
    Ref<GameObject> first;
    int built = 0;
    // A player still in onboarding gets no level buttons, and neither does a world index outside
    // the catalogue; built then stays 0.
    if (onboarded && levelSpawner && catalog && world >= 0 && world < static_cast<int>(catalog->worlds.size())) {
        first = levelSpawner->SpawnWorld(Ref<Behaviour>::FromThis(this), world,
                                         catalog->worlds[static_cast<std::size_t>(world)], held);
        built = catalog->LevelCount(world);
    }
    // Worlds differ in size: wait for no more buttons than both pages have. The first page waits for
    // its first button; a page without buttons is done at once.
    expectedAppearances = std::min(previousCount, built);
    // Going from 12 buttons to 9 waits for 9, and from 4 to 9 waits for 4. With none before and 9
    // now the minimum is 0, so it is raised to 1.
    if (expectedAppearances == 0 && built > 0) expectedAppearances = 1;
    if (!instant) {
        Select(first);
        focusElements = {first};
    }
    if (worldCaptionLabel)
        worldCaptionLabel->SetText(onboarded ? Localised(ContentCatalog::WorldCaptionKey(world)) : std::string());

    Ref<UiRoot> root = GetUiRoot();
    // An unlocked world closes a popup left over from a locked one. A locked world opens the popup
    // with the required and completed counts; missing progress data is treated as unlocked.
    if (progress.IsNull() || progress->IsWorldUnlocked(world)) {
        HideOwnPopup();
    } else if (root && root->popupNavigator) {
        auto args = std::make_shared<ScreenArgs>();
        Ref<GameConfig> config = GameConfig::Instance();
        const std::vector<int> perWorld = config ? config->worldTable.starsToOpen : std::vector<int>{};
        // A world beyond the end of the table asks for 0 instead of reading past it.
        args->Set(ArgKeys::kRequiredCount,
                  world < static_cast<int>(perWorld.size()) ? perWorld[static_cast<std::size_t>(world)] : 0);
        args->Set(ArgKeys::kCompletedCount, progress->CountCompletedLevels());
        args->Set(ArgKeys::kWorldIndex, world);
        root->popupNavigator->Show(lockedWorldPopup, args, 0.0f);
        // Moves the selection from the locked page to the arrow that leads back.
        if (previousWorldButton) Select(previousWorldButton->gameObjectRef());
    }
    // An empty page has no button to report in, so the turn is completed here: the count becomes 1
    // against an expected 0.
    if (onboarded && built == 0) OnButtonAppeared();
    // The routine waits for the page to finish by itself, so it can be started while buttons are
    // still appearing.
    if (onboarded) StartCoroutine(SelectRememberedLevelRoutine());
}

void WorldSelectScreen::HideOwnPopup() {
    Ref<UiRoot> root = GetUiRoot();
    if (!root || !root->popupNavigator) return;
    // Only what this page opened: another screen's question stays up.
    const Ref<ScreenBase> current = root->popupNavigator->currentScreen();
    if (!current) return;
    // Compares live instances, not prefabs alone: the current popup must be the one made from
    // either of this screen's two popup prefabs.
    for (const Ref<Prefab>& own : {lockedWorldPopup, beyondLastWorldPopup})
        if (own && root->popupNavigator->InstanceOf(own) == current) {
            root->popupNavigator->HideCurrent();
            return;
        }
}

void WorldSelectScreen::OnButtonAppeared() {
    ++appearedCount;
    // Earlier buttons are only counted. The one that reaches the expected number restores the
    // arrows and ends the turn.
    if (appearedCount < expectedAppearances) return;
    Ref<ContentCatalog> catalog = ContentCatalog::Instance();
    const int worlds = catalog ? static_cast<int>(catalog->worlds.size()) : 0;
    if (previousWorldButton) {
        previousWorldButton->SetInteractable(true);
        previousWorldButton->gameObject().SetActive(shownWorld != 0);
    }
    if (nextWorldButton) {
        nextWorldButton->SetInteractable(true);
        // The next arrow is hidden on the last page: with four worlds, shownWorld 3 gives 4, which
        // equals the count. The previous arrow is hidden on world 0 in the same way.
        nextWorldButton->gameObject().SetActive(shownWorld + 1 != worlds);
    }
    appearedCount = 0;
    busy = false;
}

void WorldSelectScreen::StepWorld(int delta) {
    const int index = shownWorld + delta;
    // A step back from the first world does nothing.
    if (index < 0) return;
    Ref<ContentCatalog> catalog = ContentCatalog::Instance();
    const int worlds = catalog ? static_cast<int>(catalog->worlds.size()) : 0;
    if (index < worlds) {
        ShowWorld(std::clamp(index, 0, worlds - 1), false, false);
        return;
    }
    Ref<UiRoot> root = GetUiRoot();
    Ref<GameConfig> config = GameConfig::Instance();
    Ref<ProgressFacade> progress = ProgressFacade::Instance();
    if (!root || !root->popupNavigator || !config || progress.IsNull()) return;
    // A step past the last world opens a popup with that next world's star requirement. With four
    // worlds, index 4 is looked up, so the table needs an entry more than the catalogue has
    // worlds; without it the step is logged and ignored.
    const std::vector<int>& perWorld = config->worldTable.starsToOpen;
    if (index >= static_cast<int>(perWorld.size())) {
        GameLog::Error("world select: no world table entry for world " + std::to_string(index));
        return;
    }
    auto args = std::make_shared<ScreenArgs>();
    args->Set(ArgKeys::kRequiredCount, perWorld[static_cast<std::size_t>(index)]);
    args->Set(ArgKeys::kCompletedCount, progress->CountCompletedLevels());
    root->popupNavigator->Show(beyondLastWorldPopup, args, 0.0f);
}

void WorldSelectScreen::SelectFurthestUnlockedLevel() {
    Ref<ProgressFacade> progress = ProgressFacade::Instance();
    Ref<ContentCatalog> catalog = ContentCatalog::Instance();
    if (progress.IsNull()) return;
    // Packed like the last level: world in the low half, level in the high half. Nothing is saved
    // or redrawn here, so a caller that wants the page to follow has to show it.
    const std::int64_t packed = progress->FurthestUnlockedLevel();
    selectedWorld = shownWorld = static_cast<int>(static_cast<std::int32_t>(packed & 0xffffffff));
    selectedLevel = static_cast<int>(static_cast<std::int32_t>(packed >> 32));
    selectedLevelName = catalog ? catalog->LevelName(shownWorld, selectedLevel).value_or("") : "";
}

// --- selection -------------------------------------------------------------------------------------

Coroutine WorldSelectScreen::SelectRememberedLevelRoutine() {
    // SelectLevel refuses while a page is turning, so this waits frame by frame until the turn has
    // ended.
    while (IsBusy())
        co_yield nullptr;
    Transform* container = levelSpawner ? &levelSpawner->container() : nullptr;
    std::vector<Ref<LevelButton>> buttons = levelSpawner ? levelSpawner->Buttons() : std::vector<Ref<LevelButton>>{};
    // The remembered level may have no button on this page, as when a world with fewer levels is
    // shown. The selection is then left as it was and no marker appears.
    if (selectedLevel < 0 || selectedLevel >= static_cast<int>(buttons.size()) || !container) {
        GameLog::Info("world select: no button " + std::to_string(selectedLevel) + " to remember");
        co_yield nullptr;
        co_return;
    }
    const Ref<LevelButton>& button = buttons[static_cast<std::size_t>(selectedLevel)];
    // OnShow leaves the name empty when the catalogue can't supply it; the button's own name fills
    // the gap.
    if (selectedLevelName.empty()) selectedLevelName = button->LevelName();
    SelectLevel(selectedLevelName, shownWorld, selectedLevel, &button->transform());
}

void WorldSelectScreen::SelectLevel(const std::string& levelName, int world, int level, Transform* buttonTransform) {
    // Taps during a page turn are dropped, because their button may belong to the page that is
    // going away.
    if (busy) return;
    selectedLevelName = levelName;
    selectedLevel = level;
    if (world == selectedWorld && characterMarker) {
        characterMarker->gameObject().SetActive(true);
        if (buttonTransform) {
            // The marker sits on the button itself, except in controller mode, where a direct
            // child with the anchor's name takes it if there is one.
            Transform* anchor = buttonTransform;
            if (PlatformInfo::Is(PlatformInfo::kController))
                for (Transform* child : buttonTransform->children())
                    if (child->gameObject().name() == kMarkerAnchorName) anchor = child;
            characterMarker->transform().SetParent(anchor, false);
            if (Ref<Image> image = characterMarker->GetComponent<Image>()) image->SetEnabled(true);
        }
    }
    Ref<ProgressFacade> progress = ProgressFacade::Instance();
    if (!progress.IsNull()) progress->SetLastLevel(selectedWorld, level);
}

void WorldSelectScreen::ShowSelectedCharacter() {
    Ref<ProgressFacade> progress = ProgressFacade::Instance();
    Ref<ContentCatalog> catalog = ContentCatalog::Instance();
    if (progress.IsNull() || !catalog) return;
    const int id = progress->GetSelectedCharacter();
    // Walks the platform's own character list. If the saved character is not in it, the label and
    // the marker's skin stay as they are.
    for (const CharacterEntry& entry : catalog->GetPlatformCharacters()) {
        if (entry.id != id) continue;
        if (characterNameLabel)
            characterNameLabel->SetText(Localised(std::string(kCharacterNamePrefix) + entry.character.name));
        if (characterMarker) {
            characterMarker->LoadSkin(entry.character.skinPath);
            StartCoroutine(CharacterIdleRoutine());
        }
        return;
    }
}

Coroutine WorldSelectScreen::CharacterIdleRoutine() {
    co_yield nullptr;
    for (;;) {
        // The marker is inactive while it is parked, so it is passed over for that round and
        // picked up again once it has been placed. The random pause of 1 to 3 s keeps the
        // animation from looking regular.
        if (characterMarker && characterMarker->gameObject().activeInHierarchy()) characterMarker->OnEnable();
        co_yield WaitForSeconds(Random::Range(1.0f, 3.0f));
    }
}

// --- into play -------------------------------------------------------------------------------------

void WorldSelectScreen::Play() {
    // When this screen sits inside another, the main navigator's current screen is told to animate
    // out too.
    if (hostScreen) {
        Ref<UiRoot> root = hostScreen->GetUiRoot();
        if (root && root->mainNavigator)
            if (ScreenBase* current = root->mainNavigator->GetCurrentScreen())
                if (Ref<Animator> a = current->GetAnimator()) a->SetBool(ScreenNavigator::kShownBool, false);
    }
    OnHide();
    Ref<ProgressFacade> progress = ProgressFacade::Instance();
    const bool onboarded = !progress.IsNull() && progress->IsOnboardingDone();
    RaiseTransitionStart();
    // Until onboarding is done, play leads to a challenge and the level selection is ignored.
    if (!onboarded) {
        StartCoroutine(PlayChallengeRoutine(kPlayWait));
        return;
    }
    // With nothing selected, play falls back to the first level of the first world, and the
    // selection is reset with it so that name and indices agree.
    if (selectedLevelName.empty()) {
        Ref<ContentCatalog> catalog = ContentCatalog::Instance();
        selectedLevelName = catalog ? catalog->LevelName(0, 0).value_or("") : "";
        selectedWorld = selectedLevel = 0;
    }
    StartCoroutine(PlayLevelRoutine(LevelParams(selectedLevelName, selectedWorld, selectedLevel), kPlayWait));
}

void WorldSelectScreen::PlayNextChallenge() {
    RaiseTransitionStart();
    Ref<PopupHost> host = PopupHost::Instance();
    // The wait matches the host's transition, so the new scene is not activated before the screen
    // is covered; without a host it is half a second.
    StartCoroutine(PlayChallengeRoutine(host ? host->transitionDuration : 0.5f));
}

Coroutine WorldSelectScreen::PlayLevelRoutine(LevelParams level, float wait) {
    Ref<ProgressFacade> progress = ProgressFacade::Instance();
    // Saved before the scene changes, so on return ReadLastLevel opens the world of the level just
    // played.
    if (!progress.IsNull()) progress->SetLastLevel(level.world, level.level);
    auto args = std::make_shared<ScreenArgs>();
    args->Set(ArgKeys::kLevelParams, level);
    // Loading starts before the wait and runs behind the transition; the scene takes over at
    // ActivatePendingScene.
    SceneLoader::LoadScene(kPlayScene, false, args, true);
    co_yield WaitForSeconds(wait);
    SceneLoader::ActivatePendingScene();
}

ChallengeParams WorldSelectScreen::NextOnboardingChallenge() {
    Ref<GameConfig> config = GameConfig::Instance();
    Ref<ProgressFacade> progress = ProgressFacade::Instance();
    const int first = config ? config->challengeSettings.firstStage : 1;
    // The configuration counts its stages: the range ends at the last stage, not at the count.
    const int last = first + std::max(1, config ? config->challengeSettings.stageCount : 1) - 1;
    ChallengeParams challenge;
    // Picks the first stage in the range that the player has not reached; without progress data it
    // is the first stage.
    challenge.type = progress.IsNull() ? first : progress->FirstUnreachedMilestone(first, last);
    challenge.name = ChallengeLevelName(challenge.type);
    return challenge;
}

Coroutine WorldSelectScreen::PlayChallengeRoutine(float wait) {
    auto args = std::make_shared<ScreenArgs>();
    // The challenge is chosen when the routine starts, so the play scene receives the progress as
    // it stood then. The load and the wait follow the same pattern as PlayLevelRoutine.
    args->Set(ArgKeys::kChallengeParams, NextOnboardingChallenge());
    SceneLoader::LoadSceneWithArgs(kPlayScene, args);
    co_yield WaitForSeconds(wait);
    SceneLoader::ActivatePendingScene();
}

}  // namespace quorvel
