// The menu widgets' prefab types.
#include "ui/widgets/widget_prefab_types.h"

#include "engine/scene/prefab_types.h"
#include "ui/widgets/animator_bool_widget.h"
#include "ui/widgets/label_widgets.h"
#include "ui/widgets/level_button.h"
#include "ui/widgets/small_components.h"

namespace quorvel {

void RegisterMenuWidgetPrefabTypes() {
    PrefabTypes::Register<PercentLabel>("PercentLabel").Field("label", &PercentLabel::label);
    PrefabTypes::Register<ColouredLabel>("ColouredLabel").Field("label", &ColouredLabel::label);
    PrefabTypes::Register<AnnouncementLabel>("AnnouncementLabel")
        .Field("minInterval", &AnnouncementLabel::minInterval)
        .Field("messageText", &AnnouncementLabel::messageText)
        .Field("extraGraphics", &AnnouncementLabel::extraGraphics)
        .Field("animator", &AnnouncementLabel::animator);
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
}

}  // namespace quorvel
