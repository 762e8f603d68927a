// The menu widgets' prefab types.
#include "ui/widgets/widget_prefab_types.h"

#include "engine/scene/prefab_types.h"
#include "ui/framework/state_swap_visual.h"
#include "ui/widgets/animator_bool_widget.h"
#include "ui/widgets/character_card.h"
#include "ui/widgets/frame_rate_meters.h"
#include "ui/widgets/label_widgets.h"
#include "ui/widgets/layout_utilities.h"
#include "ui/widgets/level_button.h"
#include "ui/widgets/paged_scroll_snap.h"
#include "ui/widgets/prize_machine_panel.h"
#include "ui/widgets/small_components.h"
#include "ui/widgets/small_menu_widgets.h"
#include "ui/widgets/small_ui_behaviours.h"
#include "ui/widgets/timed_progress_bar.h"

namespace quorvel {

// Gives each type the name prefab files use for it, and ties each field or method string to a C++
// member. The strings are part of the file format: a member can be renamed in C++ by changing its
// pointer here, but a changed string no longer matches files that use the old one. A member left
// out cannot be set by name through these entries, so a new setting needs its own Field line, and
// a method that prefab events should call needs a Method line.
void RegisterMenuWidgetPrefabTypes() {
    PrefabTypes::Register<PrizeMachinePanel>("PrizeMachinePanel")
        .Field("priceLabel", &PrizeMachinePanel::priceLabel)
        .Field("nameLabel", &PrizeMachinePanel::nameLabel)
        .Field("pricePanel", &PrizeMachinePanel::pricePanel)
        .Field("flash", &PrizeMachinePanel::flash)
        .Field("characterImage", &PrizeMachinePanel::characterImage)
        .Field("animator", &PrizeMachinePanel::animator);
    // Brings in RegionToggle and LinkPanel, so they have no entries of their own in this function.
    RegisterSmallMenuWidgetPrefabTypes();
    PrefabTypes::Register<CharacterCard>("CharacterCard")
        .Field("root", &CharacterCard::root)
        .Field("preview", &CharacterCard::preview)
        .Field("background", &CharacterCard::background)
        .Field("secondGraphic", &CharacterCard::secondGraphic)
        .Field("selectedMarker", &CharacterCard::selectedMarker)
        .Field("animator", &CharacterCard::animator)
        .Method("OnPressed", &CharacterCard::OnPressed)
        .Method("RestartIdle", &CharacterCard::RestartIdle);
    // The page settings come from the file, while the two methods let prefab events, such as those
    // of arrow buttons, turn the page.
    PrefabTypes::Register<PagedScrollSnap>("PagedScrollSnap")
        .Field("pageCount", &PagedScrollSnap::pageCount)
        .Field("pagePositions", &PagedScrollSnap::pagePositions)
        .Field("flickSpeed", &PagedScrollSnap::flickSpeed)
        .Field("settleSpeed", &PagedScrollSnap::settleSpeed)
        .Field("snapEnabled", &PagedScrollSnap::snapEnabled)
        .Field("pageWidth", &PagedScrollSnap::pageWidth)
        .Method("NextPage", &PagedScrollSnap::NextPage)
        .Method("PreviousPage", &PagedScrollSnap::PreviousPage);
    PrefabTypes::Register<PercentLabel>("PercentLabel").Field("label", &PercentLabel::label);
    PrefabTypes::Register<ColouredLabel>("ColouredLabel").Field("label", &ColouredLabel::label);
    PrefabTypes::Register<AnnouncementLabel>("AnnouncementLabel")
        .Field("minInterval", &AnnouncementLabel::minInterval)
        .Field("messageText", &AnnouncementLabel::messageText)
        .Field("extraGraphics", &AnnouncementLabel::extraGraphics)
        .Field("animator", &AnnouncementLabel::animator);
    // All four methods are bound by name, so prefab events can drive the widget without code that
    // knows its type.
    PrefabTypes::Register<AnimatorBoolWidget>("AnimatorBoolWidget")
        .Field("animator", &AnimatorBoolWidget::animator)
        .Field("behaviours", &AnimatorBoolWidget::behaviours)
        .Method("SetOn", &AnimatorBoolWidget::SetOn)
        .Method("SetOff", &AnimatorBoolWidget::SetOff)
        .Method("Hide", &AnimatorBoolWidget::Hide)
        .Method("Toggle", &AnimatorBoolWidget::Toggle);
    PrefabTypes::Register<LevelButton>("LevelButton")
        .Field("numberLabel", &LevelButton::numberLabel)
        .Field("progressLabel", &LevelButton::progressLabel)
        .Field("unlockedContent", &LevelButton::unlockedContent);
    PrefabTypes::Register<LevelButtonSpawner>("LevelButtonSpawner")
        .Field("buttonPrefab", &LevelButtonSpawner::buttonPrefab)
        .Field("buttonContainer", &LevelButtonSpawner::buttonContainer);
    PrefabTypes::Register<LoadingStepSpinner>("LoadingStepSpinner")
        .Field("stepCount", &LoadingStepSpinner::stepCount)
        .Field("stepInterval", &LoadingStepSpinner::stepInterval);
    PrefabTypes::Register<ChildPrefabAttacher>("ChildPrefabAttacher")
        .Field("prefab", &ChildPrefabAttacher::prefab)
        .Field("localPosition", &ChildPrefabAttacher::localPosition)
        .Field("localScale", &ChildPrefabAttacher::localScale);
    // Records are registered by C++ type alone, with no name string, unlike the components around
    // them. Their field strings still have to match the files.
    PrefabRecords::Register<EdgeAnchorRule>()
        .Field("target", &EdgeAnchorRule::target)
        .Field("anchorMode", &EdgeAnchorRule::anchorMode);
    PrefabRecords::Register<EdgeFitSettings>()
        .Field("anchorRule", &EdgeFitSettings::anchorRule)
        .Field("bottomReference", &EdgeFitSettings::bottomReference)
        .Field("rightReference", &EdgeFitSettings::rightReference)
        .Field("topReference", &EdgeFitSettings::topReference)
        .Field("leftReference", &EdgeFitSettings::leftReference);
    // Apply is bound as a method so that a prefab event can ask for the layout again.
    PrefabTypes::Register<OrientationLayout>("OrientationLayout")
        .Field("settings", &OrientationLayout::settings)
        .Field("applyMode", &OrientationLayout::applyMode)
        .Method("Apply", &OrientationLayout::Apply);
    // The two methods are separate entries, so one event can stop the snapping and another can
    // start it towards the nearest page.
    PrefabTypes::Register<HorizontalPageLayout>("HorizontalPageLayout")
        .Field("grid", &HorizontalPageLayout::grid)
        .Field("scroll", &HorizontalPageLayout::scroll)
        .Method("StopSnapping", &HorizontalPageLayout::StopSnapping)
        .Method("SnapToNearestPage", &HorizontalPageLayout::SnapToNearestPage);
    PrefabTypes::Register<FpsMeter>("FpsMeter").Field("interval", &FpsMeter::interval);
    // Has an interval of its own, set apart from the one FpsMeter registers above.
    PrefabTypes::Register<FpsDisplay>("FpsDisplay")
        .Field("currentLabel", &FpsDisplay::currentLabel)
        .Field("minimumLabel", &FpsDisplay::minimumLabel)
        .Field("interval", &FpsDisplay::interval);
    // Registered by name alone: a file can attach it but has no fields to set on it.
    PrefabTypes::Register<FrameRateMeterGate>("FrameRateMeterGate");
    // Lets files that say StepSpinner get the type registered above as LoadingStepSpinner, with
    // the same fields. Keep the target string equal to the name in that registration.
    PrefabTypes::Alias("StepSpinner", "LoadingStepSpinner");
    // Only the slider comes from the file. The start and duration are arguments of Play, which is
    // not bound here, so a fill is started from C++.
    PrefabTypes::Register<TimedProgressBar>("TimedProgressBar").Field("progressBar", &TimedProgressBar::progressBar);
    // The file strings primaryObject and alternateObject differ from the members normalLook and
    // alternateLook. Match files against the strings, not the member names.
    PrefabTypes::Register<StateSwapVisual>("StateSwapVisual")
        .Field("primaryObject", &StateSwapVisual::normalLook)
        .Field("alternateObject", &StateSwapVisual::alternateLook)
        .Field("effectBehaviour", &StateSwapVisual::effectBehaviour)
        .Method("Hide", &StateSwapVisual::Hide)
        .Method("ShowAlternate", &StateSwapVisual::ShowAlternate)
        .Method("ApplySetting", &StateSwapVisual::ApplySetting);
    // The type has no members, but its name is registered so that a prefab naming it finds a type.
    PrefabTypes::Register<EmptyComponentA>("EmptyComponentA");
    // Fire does nothing when the animator field is left empty, so an event may be wired to it
    // before an animator is assigned.
    PrefabTypes::Register<AnimatorTrigger>("AnimatorTrigger")
        .Field("animator", &AnimatorTrigger::animator)
        .Method("Fire", &AnimatorTrigger::Fire);
    // Only settings are listed; the pressed, scale and saved state belong to the running toggle,
    // and Awake looks for the selectable and the animation itself. No methods are bound because
    // input arrives through the pointer, submit and select handlers. With the C++ defaults a click
    // raises an unlock and then broadcasts id 2.
    PrefabTypes::Register<FocusableToggle>("FocusableToggle")
        .Field("lockValue", &FocusableToggle::lockValue)
        .Field("broadcastId", &FocusableToggle::broadcastId)
        .Field("silentLock", &FocusableToggle::silentLock)
        .Field("broadcastOn", &FocusableToggle::broadcastOn)
        .Field("pressScaling", &FocusableToggle::pressScaling);
    // The start and end times are left out because Restart and Resume work them out from the
    // duration. Pause only sets a flag, so an event that calls it needs a matching one for Resume,
    // which also moves the time span past the pause.
    PrefabTypes::Register<AutoScrollView>("AutoScrollView")
        .Field("scrollView", &AutoScrollView::scrollView)
        .Field("duration", &AutoScrollView::duration)
        .Method("Pause", &AutoScrollView::Pause)
        .Method("Resume", &AutoScrollView::Resume);
    // Wire both methods to the same element: Release measures from the time Press stored, so a
    // Release without its own Press would be timed from an earlier one. The pattern is set in the
    // constructor and is not a file field.
    PrefabTypes::Register<OnboardingSkipGesture>("OnboardingSkipGesture")
        .Method("Press", &OnboardingSkipGesture::Press)
        .Method("Release", &OnboardingSkipGesture::Release);
    PrefabTypes::Register<EmptyComponentE>("EmptyComponentE");
}

}  // namespace quorvel
