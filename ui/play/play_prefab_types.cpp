// Field tables of the play scene's screens.
#include "ui/play/play_prefab_types.h"

#include "core/judge/tap_timing_judge.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/prefab_types.h"
#include "fx/effects/celebration_effect.h"
#include "fx/effects/effects_prefab_types.h"
#include "fx/ui/animator_bool_switch.h"
#include "fx/ui/graphic_color_setter.h"
#include "fx/ui/milestone_progress_bar.h"
#include "fx/ui/sprite_flash.h"
#include "fx/ui/ui_behaviour_prefab_types.h"
#include "fx/ui/ui_element_animator.h"
#include "ui/framework/screen_prefab_types.h"
#include "save/effects_preset/effects_preset_setting.h"
#include "ui/play/game_hud.h"
#include "ui/play/hud_parts.h"
#include "ui/play/level_markers.h"
#include "ui/play/lives_offer_toggle.h"
#include "ui/play/main_menu_screen.h"
#include "ui/play/pause_popup.h"
#include "ui/play/play_widgets.h"
#include "ui/play/results_screen.h"
#include "ui/play/rewarded_coins_button.h"
#include "ui/play/unlock_popups.h"
#include "ui/widgets/animator_bool_widget.h"
#include "ui/widgets/label_widgets.h"
#include "ui/widgets/widget_prefab_types.h"

namespace quorvel {

// Each entry ties the strings used in prefab files to C++ members. The compiler checks the member
// but not the string: renaming a member here is caught at build time, while changing a string
// builds and leaves the prefabs that use the old name without a match.
void RegisterPlayScreenPrefabTypes() {
    // The framework, behaviour, effect, widget and animator tables are registered before the play
    // scene's own, so they are in place whichever play type is added below. A type that belongs to
    // one of those groups goes into its table, not into this one.
    RegisterScreenPrefabTypes();
    RegisterUiBehaviourPrefabTypes();
    RegisterEffectsPrefabTypes();
    RegisterMenuWidgetPrefabTypes();
    RegisterUiAnimatorPrefabTypes();

    PrefabTypes::Register<TapTimingJudge>("TapTimingJudge").Field("target", &TapTimingJudge::target);

    // ResumeInputAfterDelay is reached in two ways: by its name from a prefab and directly from
    // CharacterPausePopup::Close. A change to what it does touches both.
    PrefabTypes::Register<MainMenuScreen>("MainMenuScreen")
        .Field("tapJudgePrefab", &MainMenuScreen::tapJudgePrefab)
        .Field("menuRoot", &MainMenuScreen::menuRoot)
        .Field("playHiddenObject", &MainMenuScreen::playHiddenObject)
        .Field("mainNavigator", &MainMenuScreen::mainNavigator)
        .Field("popupNavigator", &MainMenuScreen::popupNavigator)
        .Field("overlayScreenA", &MainMenuScreen::overlayScreenA)
        .Field("overlayScreenB", &MainMenuScreen::overlayScreenB)
        .Field("overlayScreenC", &MainMenuScreen::overlayScreenC)
        .Field("pausePopup", &MainMenuScreen::pausePopup)
        .Field("worldUnlockPopup", &MainMenuScreen::worldUnlockPopup)
        .Method("ResumeInputAfterDelay", &MainMenuScreen::ResumeInputAfterDelay)
        .Method("ShowEndScreen", &MainMenuScreen::ShowEndScreen);

    // Show and Hide are bound by name, so a prefab can drive the panel without code that knows its
    // type.
    PrefabTypes::Register<AnimatorPanel>("AnimatorPanel")
        .Field("animator", &AnimatorPanel::animator)
        .Field("particles", &AnimatorPanel::particles)
        .Method("Show", &AnimatorPanel::Show)
        .Method("Hide", &AnimatorPanel::Hide);
    // Only fields are listed: a prefab can fill the labels and the animator, but finds no method
    // here to call by name.
    PrefabTypes::Register<LevelInfoLabels>("LevelInfoLabels")
        .Field("topLabel", &LevelInfoLabels::topLabel)
        .Field("middleLabel", &LevelInfoLabels::middleLabel)
        .Field("bottomLabel", &LevelInfoLabels::bottomLabel)
        .Field("animator", &LevelInfoLabels::animator);

    // The prefab name differs from the class: "LivesOfferToggle" makes a PaidOptionPanel.
    // Searching the prefabs for the class name alone would miss the ones that use this name.
    PrefabTypes::Register<PaidOptionPanel>("LivesOfferToggle")
        .Field("livesCount", &PaidOptionPanel::livesCount)
        .Field("priceLabel", &PaidOptionPanel::priceLabel)
        .Field("icon", &PaidOptionPanel::icon)
        .Field("iconOff", &PaidOptionPanel::iconOff)
        .Field("iconOn", &PaidOptionPanel::iconOn)
        .Field("iconOffAd", &PaidOptionPanel::iconOffAd)
        .Field("iconOnAd", &PaidOptionPanel::iconOnAd)
        .Field("frame", &PaidOptionPanel::frame)
        .Field("selectedMark", &PaidOptionPanel::selectedMark)
        .Field("frameOff", &PaidOptionPanel::frameOff)
        .Field("frameOn", &PaidOptionPanel::frameOn)
        .Field("caption", &PaidOptionPanel::caption)
        .Field("colourOff", &PaidOptionPanel::colourOff)
        .Field("colourOn", &PaidOptionPanel::colourOn)
        .Field("selectAnimator", &PaidOptionPanel::selectAnimator)
        .Field("toggle", &PaidOptionPanel::toggle)
        .Field("adButton", &PaidOptionPanel::adButton)
        .Field("adAlternative", &PaidOptionPanel::adAlternative)
        .Field("shortfallPopup", &PaidOptionPanel::shortfallPopup)
        .Method("Select", &PaidOptionPanel::Select);
    // The class's own name is accepted too and leads to the entry above, so a new field or method
    // is added once and serves both names.
    PrefabTypes::Alias("PaidOptionPanel", "LivesOfferToggle");

    // A member of GameHud that is not listed here cannot be set or called by name from a prefab. A
    // new button handler therefore needs its Method line as well as its declaration.
    PrefabTypes::Register<GameHud>("GameHud")
        .Field("startHiddenObject", &GameHud::startHiddenObject)
        .Field("announcementLabel", &GameHud::announcementLabel)
        .Field("progressGroup", &GameHud::progressGroup)
        .Field("coinsLabel", &GameHud::coinsLabel)
        .Field("pickupCounter", &GameHud::pickupCounter)
        .Field("progressBar", &GameHud::progressBar)
        .Field("levelInfo", &GameHud::levelInfo)
        .Field("challengePanel", &GameHud::challengePanel)
        .Field("controllerChallengeHint", &GameHud::controllerChallengeHint)
        .Field("tapFlash", &GameHud::tapFlash)
        .Field("startPanel", &GameHud::startPanel)
        .Field("playPanel", &GameHud::playPanel)
        .Field("playButton", &GameHud::playButton)
        .Field("levelModeObject", &GameHud::levelModeObject)
        .Field("livesBadge", &GameHud::livesBadge)
        .Field("prePlayGroup", &GameHud::prePlayGroup)
        .Field("livesOffers", &GameHud::livesOffers)
        .Field("playPressedObject", &GameHud::playPressedObject)
        .Field("freeLifeOffBehaviours", &GameHud::freeLifeOffBehaviours)
        .Method("Play", &GameHud::Play)
        .Method("DismissStartPanels", &GameHud::DismissStartPanels)
        .Method("Quit", &GameHud::Quit)
        .Method("OpenCharacterSelect", &GameHud::OpenCharacterSelect)
        .Method("WatchAdForLife", &GameHud::WatchAdForLife)
        .Method("StartPlayAfter", &GameHud::StartPlayAfter);

    // The popup has no method entry, so nothing in it can be called by name through this table;
    // code that shows it has to do so through the C++ type.
    PrefabTypes::Register<WorldUnlockPopup>("WorldUnlockPopup")
        .Field("counterLabel", &WorldUnlockPopup::counterLabel)
        .Field("captionLabel", &WorldUnlockPopup::captionLabel)
        .Field("counterObjects", &WorldUnlockPopup::counterObjects);
    // Each of the two buttons has its own handler entry; the names given to Method are the ones a
    // prefab must spell exactly, capitals included.
    PrefabTypes::Register<TimedRewardScreen>("TimedRewardScreen")
        .Field("dailyScreen", &TimedRewardScreen::dailyScreen)
        .Field("otherScreen", &TimedRewardScreen::otherScreen)
        .Field("shortfallLabel", &TimedRewardScreen::shortfallLabel)
        .Field("dailyBestLabel", &TimedRewardScreen::dailyBestLabel)
        .Method("OnDailyPressed", &TimedRewardScreen::OnDailyPressed)
        .Method("OnOtherPressed", &TimedRewardScreen::OnOtherPressed);

    // The menu member is left out because OnShow assigns it from the arguments every time, so a
    // value from a prefab would be overwritten. Close is listed since it both hides the popup and
    // gives input back, which hiding alone does not do in that class.
    PrefabTypes::Register<CharacterPausePopup>("CharacterPausePopup")
        .Field("previewParent", &CharacterPausePopup::previewParent)
        .Field("nameLabel", &CharacterPausePopup::nameLabel)
        .Method("Close", &CharacterPausePopup::Close);
    // ComparePanelTexts is a plain struct, not an object type, so it is registered as a record and
    // has no name of its own. It describes the inside of panelA and panelB below; a label added to
    // the struct needs a line here to be filled from a prefab, and a line in Fill to show a
    // number.
    PrefabRecords::Register<ComparePanelTexts>()
        .Field("stars", &ComparePanelTexts::stars)
        .Field("characters", &ComparePanelTexts::characters)
        .Field("plays", &ComparePanelTexts::plays);
    // Choose is private and takes a number, so the three methods without arguments stand in for it
    // and pass 0, 1 and 2. The callback is no field: OnShow sets it from the arguments and OnHide
    // clears it.
    PrefabTypes::Register<ProgressComparePopup>("ProgressComparePopup")
        .Field("panelA", &ProgressComparePopup::panelA)
        .Field("panelB", &ProgressComparePopup::panelB)
        .Method("ChooseFirst", &ProgressComparePopup::ChooseFirst)
        .Method("ChooseSecond", &ProgressComparePopup::ChooseSecond)
        .Method("ChooseThird", &ProgressComparePopup::ChooseThird);
    // The class adds no fields of its own, but it still needs an entry for a prefab to make it by
    // name.
    PrefabTypes::Register<PlainHudScreen>("PlainHudScreen");

    // Unlike ComparePanelTexts this is registered as a named type, so a prefab refers to it as an
    // object of its own and not as values written inside its owner.
    PrefabTypes::Register<ContinuePanel>("ContinuePanel")
        .Field("costLabel", &ContinuePanel::costLabel)
        .Field("costGroup", &ContinuePanel::costGroup)
        .Field("freeGroup", &ContinuePanel::freeGroup);
    // The largest table of the scene. Its entries take the address of each member, so every member
    // listed has to stay accessible from this function; making one private stops the build here.
    // The strings match the member names throughout, which lets a prefab field be traced to the
    // code by a plain search.
    PrefabTypes::Register<ResultsScreen>("ResultsScreen")
        .Field("linkedScreen", &ResultsScreen::linkedScreen)
        .Field("runHiddenObject", &ResultsScreen::runHiddenObject)
        .Field("challengeHiddenA", &ResultsScreen::challengeHiddenA)
        .Field("challengeHiddenB", &ResultsScreen::challengeHiddenB)
        .Field("doubleCoinsButton", &ResultsScreen::doubleCoinsButton)
        .Field("starsWidget", &ResultsScreen::starsWidget)
        .Field("runProgressLabel", &ResultsScreen::runProgressLabel)
        .Field("dailyBestLabel", &ResultsScreen::dailyBestLabel)
        .Field("runResultHiddenObject", &ResultsScreen::runResultHiddenObject)
        .Field("modeHiddenObject", &ResultsScreen::modeHiddenObject)
        .Field("nonRunHiddenObject", &ResultsScreen::nonRunHiddenObject)
        .Field("levelProgressLabel", &ResultsScreen::levelProgressLabel)
        .Field("levelBestLabel", &ResultsScreen::levelBestLabel)
        .Field("titleLabel", &ResultsScreen::titleLabel)
        .Field("coinLabelA", &ResultsScreen::coinLabelA)
        .Field("coinLabelB", &ResultsScreen::coinLabelB)
        .Field("earnedCoinsLabel", &ResultsScreen::earnedCoinsLabel)
        .Field("doubledCoinsLabel", &ResultsScreen::doubledCoinsLabel)
        .Field("showHiddenObject", &ResultsScreen::showHiddenObject)
        .Field("shortfallPopup", &ResultsScreen::shortfallPopup)
        .Field("continueByVideoButton", &ResultsScreen::continueByVideoButton)
        .Field("readyMarker", &ResultsScreen::readyMarker)
        .Field("notReadyMarker", &ResultsScreen::notReadyMarker)
        .Field("continueColourGraphic", &ResultsScreen::continueColourGraphic)
        .Field("doubleOfferA", &ResultsScreen::doubleOfferA)
        .Field("doubleOfferB", &ResultsScreen::doubleOfferB)
        .Field("doubleColourGraphic", &ResultsScreen::doubleColourGraphic)
        .Field("doubleOfferSwitch", &ResultsScreen::doubleOfferSwitch)
        .Field("continuePanels", &ResultsScreen::continuePanels)
        .Field("cloudIndicator", &ResultsScreen::cloudIndicator)
        .Field("gameServicesButton", &ResultsScreen::gameServicesButton)
        .Field("livesPanel", &ResultsScreen::livesPanel)
        .Field("closeHiddenObjects", &ResultsScreen::closeHiddenObjects)
        .Field("celebrations", &ResultsScreen::celebrations)
        .Field("nextRouteObjects", &ResultsScreen::nextRouteObjects)
        .Field("otherRouteObjects", &ResultsScreen::otherRouteObjects)
        .Field("artImages", &ResultsScreen::artImages)
        .Field("artDefault", &ResultsScreen::artDefault)
        .Field("artAlternative", &ResultsScreen::artAlternative)
        .Field("alternativeLanguageObject", &ResultsScreen::alternativeLanguageObject)
        .Field("alternativeLanguageCode", &ResultsScreen::alternativeLanguageCode)
        .Method("OnNextPressed", &ResultsScreen::OnNextPressed)
        .Method("OnMenuPressed", &ResultsScreen::OnMenuPressed)
        .Method("OnClosePressed", &ResultsScreen::OnClosePressed)
        .Method("OnLinkedScreenPressed", &ResultsScreen::OnLinkedScreenPressed)
        .Method("CloseAnimator", &ResultsScreen::CloseAnimator)
        .Method("RestartRun", &ResultsScreen::RestartRun)
        .Method("OnContinueByAdPressed", &ResultsScreen::OnContinueByAdPressed)
        .Method("OnContinueWithCoinsPressed", &ResultsScreen::OnContinueWithCoinsPressed)
        .Method("OnDoubleCoinsPressed", &ResultsScreen::OnDoubleCoinsPressed)
        .Method("OnSharePressed", &ResultsScreen::OnSharePressed)
        .Method("OnLeaderboardPressed", &ResultsScreen::OnLeaderboardPressed)
        .Method("OnRatePressed", &ResultsScreen::OnRatePressed)
        .Method("RefreshCoins", &ResultsScreen::RefreshCoins);

    // The images each have a default and an alternative sprite, and one language code serves both
    // pairs. A third image would need its own three field lines, but no second code.
    PrefabTypes::Register<LocalizedSpriteButton>("LocalizedSpriteButton")
        .Field("ownerScreen", &LocalizedSpriteButton::ownerScreen)
        .Field("rewardAmount", &LocalizedSpriteButton::rewardAmount)
        .Field("amountLabel", &LocalizedSpriteButton::amountLabel)
        .Field("imageA", &LocalizedSpriteButton::imageA)
        .Field("spriteADefault", &LocalizedSpriteButton::spriteADefault)
        .Field("spriteAAlternative", &LocalizedSpriteButton::spriteAAlternative)
        .Field("imageB", &LocalizedSpriteButton::imageB)
        .Field("spriteBDefault", &LocalizedSpriteButton::spriteBDefault)
        .Field("spriteBAlternative", &LocalizedSpriteButton::spriteBAlternative)
        .Field("alternativeLanguageCode", &LocalizedSpriteButton::alternativeLanguageCode)
        .Method("OnPressed", &LocalizedSpriteButton::OnPressed);

    // The play scene's own widgets and decorations, and the effects setting they read.
    PrefabTypes::Register<EffectsPresetSetting>("EffectsPresetSetting");
    // These two fields are registered with a setter beside the member, where the other entries of
    // this function give the member alone. A further field whose change must reach the renderer's
    // state should follow the same form.
    PrefabTypes::Register<SpriteRenderer>("SpriteRenderer")
        .Field("sprite", &SpriteRenderer::sprite, &SpriteRenderer::SetSprite)
        .Field("sortingOrder", &SpriteRenderer::sortingOrder, &SpriteRenderer::SetSortingOrder);
    // totalColumns from a prefab is only a starting value: in run mode Setup replaces it with the
    // grid's width when the board has a grid. It counts columns, so it must be above 0 for
    // ShowPercent to report any progress.
    PrefabTypes::Register<RunProgressLabel>("RunProgressLabel")
        .Field("label", &RunProgressLabel::label)
        .Field("totalColumns", &RunProgressLabel::totalColumns);
    // Both methods can be called by name, so their names and their argument lists are bound to the
    // prefabs and events that use them, not only to C++ callers.
    PrefabTypes::Register<LevelMarkers>("LevelMarkers")
        .Field("markerPrefab", &LevelMarkers::markerPrefab)
        .Method("PlayMarkerTrigger", &LevelMarkers::PlayMarkerTrigger)
        .Method("HandleCompleted", &LevelMarkers::HandleCompleted);
    // sectionCount and the textures are read once, in Start, while the speeds and sizes are read
    // in every placed frame and can be tuned while playing. A size is the share of the texture's
    // height on view and belongs between 0 and 1: at 0.6 the layer has 0.4 left to climb. With a
    // sectionCount of 1 the height range is zero and the layers never climb.
    PrefabTypes::Register<ParallaxBackground>("ParallaxBackground")
        .Field("sectionCount", &ParallaxBackground::sectionCount)
        .Field("speedB", &ParallaxBackground::speedB)
        .Field("speedA", &ParallaxBackground::speedA)
        .Field("sizeB", &ParallaxBackground::sizeB)
        .Field("sizeA", &ParallaxBackground::sizeA)
        .Field("textureA", &ParallaxBackground::textureA)
        .Field("textureB", &ParallaxBackground::textureB);
    // The flag picks a side and does not switch the component off: true shows the object in run
    // mode alone, false shows it outside run mode alone. Apply is also run at each level load.
    PrefabTypes::Register<GameFlagVisibility>("GameFlagVisibility")
        .Field("showInRunMode", &GameFlagVisibility::showInRunMode)
        .Method("Apply", &GameFlagVisibility::Apply);
    // Every entry of prefabs has one place in the draw, so listing a prefab twice gives it two
    // places. An empty list or a missing prefab logs a warning and adds nothing.
    PrefabTypes::Register<RandomDecoration>("RandomDecoration")
        .Field("prefabs", &RandomDecoration::prefabs)
        .Method("Spawn", &RandomDecoration::Spawn);
    // Position and scale are relative to this object and are handed on with the prefab once, in
    // Start; changing them later does not move the decoration. Leaving prefab unset is allowed and
    // adds nothing.
    PrefabTypes::Register<OptionalDecoration>("OptionalDecoration")
        .Field("prefab", &OptionalDecoration::prefab)
        .Field("localPosition", &OptionalDecoration::localPosition)
        .Field("localScale", &OptionalDecoration::localScale);
}

}  // namespace quorvel
