// The engine's component types as prefab files name them, with their fields in the order they are set
// (ranges before values, a toggle's group after its value).
#include "engine/animation/animator.h"
#include "engine/render/camera.h"
#include "engine/scene/prefab_types.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/text_label.h"
#include "engine/ui/toggle.h"

namespace quorvel {

namespace {

// Fills the tables that tie names in prefab files to engine types: enum spellings, then two
// records, then components with a getter and setter for their plain fields.
// RegisterEnginePrefabTypes runs these stages in that order. Within a component the chain of Field
// calls is also the order in which values are set, so moving a line can change how a loaded object
// ends up. The strings are the file format: renaming a C++ member leaves existing prefabs
// readable, but changing a string does not.
void RegisterEnums() {
    PrefabEnums::Register<ImageType>({{"Simple", ImageType::Simple},
                                      {"Sliced", ImageType::Sliced},
                                      {"Tiled", ImageType::Tiled},
                                      {"Filled", ImageType::Filled}});
    PrefabEnums::Register<FillMethod>({{"Horizontal", FillMethod::Horizontal},
                                       {"Vertical", FillMethod::Vertical},
                                       {"Radial360", FillMethod::Radial360}});
    // Names are paired with enumerators explicitly, so the order of these rows is free, but the
    // order inside TextAnchor is not: AnchorColumn and AnchorRowFromTop compute from its numeric
    // value. LowerCenter is 7, so 7 % 3 = 1 gives column 0.5 and 7 / 3 = 2 gives row 1.0.
    PrefabEnums::Register<TextAnchor>({{"UpperLeft", TextAnchor::UpperLeft},
                                       {"UpperCenter", TextAnchor::UpperCenter},
                                       {"UpperRight", TextAnchor::UpperRight},
                                       {"MiddleLeft", TextAnchor::MiddleLeft},
                                       {"MiddleCenter", TextAnchor::MiddleCenter},
                                       {"MiddleRight", TextAnchor::MiddleRight},
                                       {"LowerLeft", TextAnchor::LowerLeft},
                                       {"LowerCenter", TextAnchor::LowerCenter},
                                       {"LowerRight", TextAnchor::LowerRight}});
    // "Overflow" is a name in both wrap enums. They are registered under separate types, so the
    // field being read decides which one is meant.
    PrefabEnums::Register<HorizontalWrapMode>(
        {{"Wrap", HorizontalWrapMode::Wrap}, {"Overflow", HorizontalWrapMode::Overflow}});
    PrefabEnums::Register<VerticalWrapMode>(
        {{"Truncate", VerticalWrapMode::Truncate}, {"Overflow", VerticalWrapMode::Overflow}});
    PrefabEnums::Register<CanvasRenderMode>({{"ScreenSpaceOverlay", CanvasRenderMode::ScreenSpaceOverlay},
                                             {"ScreenSpaceCamera", CanvasRenderMode::ScreenSpaceCamera}});
    PrefabEnums::Register<CanvasScaleMode>({{"ConstantPixelSize", CanvasScaleMode::ConstantPixelSize},
                                            {"ScaleWithScreenSize", CanvasScaleMode::ScaleWithScreenSize}});
    PrefabEnums::Register<SelectableTransition>(
        {{"None", SelectableTransition::None}, {"ColorTint", SelectableTransition::ColorTint}});
    // No component takes this enum directly in the tables below; it is reached through the mode
    // field of the Navigation record.
    PrefabEnums::Register<NavigationMode>({{"None", NavigationMode::None},
                                           {"Horizontal", NavigationMode::Horizontal},
                                           {"Vertical", NavigationMode::Vertical},
                                           {"Automatic", NavigationMode::Automatic},
                                           {"Explicit", NavigationMode::Explicit}});
    PrefabEnums::Register<SliderDirection>({{"LeftToRight", SliderDirection::LeftToRight},
                                            {"RightToLeft", SliderDirection::RightToLeft},
                                            {"BottomToTop", SliderDirection::BottomToTop},
                                            {"TopToBottom", SliderDirection::TopToBottom}});
    PrefabEnums::Register<ToggleTransition>(
        {{"None", ToggleTransition::None}, {"Fade", ToggleTransition::Fade}});
    PrefabEnums::Register<InputContentType>({{"Standard", InputContentType::Standard},
                                             {"IntegerNumber", InputContentType::IntegerNumber},
                                             {"DecimalNumber", InputContentType::DecimalNumber},
                                             {"Alphanumeric", InputContentType::Alphanumeric}});
    PrefabEnums::Register<ScrollMovementType>({{"Unrestricted", ScrollMovementType::Unrestricted},
                                               {"Elastic", ScrollMovementType::Elastic},
                                               {"Clamped", ScrollMovementType::Clamped}});
    // These four spellings also occur in TextAnchor, but the sets differ: "UpperCenter" is a
    // TextAnchor name and has no GridCorner counterpart, so the two tables cannot stand in for
    // each other.
    PrefabEnums::Register<GridCorner>({{"UpperLeft", GridCorner::UpperLeft},
                                       {"UpperRight", GridCorner::UpperRight},
                                       {"LowerLeft", GridCorner::LowerLeft},
                                       {"LowerRight", GridCorner::LowerRight}});
    PrefabEnums::Register<GridAxis>({{"Horizontal", GridAxis::Horizontal}, {"Vertical", GridAxis::Vertical}});
    PrefabEnums::Register<GridConstraint>({{"Flexible", GridConstraint::Flexible},
                                           {"FixedColumnCount", GridConstraint::FixedColumnCount},
                                           {"FixedRowCount", GridConstraint::FixedRowCount}});
    PrefabEnums::Register<AnimatorUpdateMode>(
        {{"Normal", AnimatorUpdateMode::Normal}, {"UnscaledTime", AnimatorUpdateMode::UnscaledTime}});
    PrefabEnums::Register<CameraClearFlags>({{"SolidColor", CameraClearFlags::SolidColor},
                                             {"Depth", CameraClearFlags::Depth},
                                             {"Nothing", CameraClearFlags::Nothing}});
}

// Records are values made of several named parts that a component holds as one field. Their parts
// are registered with a single member pointer and no setter, because the component takes the
// record as a whole.
void RegisterRecords() {
    // Reaches a component through the "colors" field of Selectable, so a change to any one colour
    // still goes through Selectable::SetColors with the full block.
    PrefabRecords::Register<ColorBlock>()
        .Field("normalColor", &ColorBlock::normalColor)
        .Field("highlightedColor", &ColorBlock::highlightedColor)
        .Field("pressedColor", &ColorBlock::pressedColor)
        .Field("selectedColor", &ColorBlock::selectedColor)
        .Field("disabledColor", &ColorBlock::disabledColor)
        .Field("colorMultiplier", &ColorBlock::colorMultiplier)
        .Field("fadeDuration", &ColorBlock::fadeDuration);
    // Reaches a component through the "navigation" field of Selectable. Its mode is spelled with
    // the NavigationMode names, which RegisterEnums has already entered by the time this runs.
    PrefabRecords::Register<Navigation>()
        .Field("mode", &Navigation::mode)
        .Field("selectOnUp", &Navigation::selectOnUp)
        .Field("selectOnDown", &Navigation::selectOnDown)
        .Field("selectOnLeft", &Navigation::selectOnLeft)
        .Field("selectOnRight", &Navigation::selectOnRight);
}

}  // namespace

// Has to run before a prefab naming any of these types is loaded, since the names are known only
// through these calls. A new component needs its entry here, and any new enum or record it uses
// needs one in the helpers above.
void RegisterEnginePrefabTypes() {
    // Enums precede records, and records precede components, so whatever a field's type depends on
    // is already in its table when the field is registered.
    RegisterEnums();
    RegisterRecords();

    // The render mode is set before the camera, and the scale mode before the numbers that go with
    // scaling. The fields are not conditional on the mode: a file may give both
    // referenceResolution and constantScaleFactor, and both setters are registered whichever
    // scaleMode is chosen.
    PrefabTypes::Register<Canvas>("Canvas")
        .Field("renderMode", &Canvas::renderMode, &Canvas::SetRenderMode)
        .Field("worldCamera", &Canvas::worldCamera, &Canvas::SetWorldCamera)
        .Field("sortingOrder", &Canvas::sortingOrder, &Canvas::SetSortingOrder)
        .Field("scaleMode", &Canvas::scaleMode, &Canvas::SetScaleMode)
        .Field("referenceResolution", &Canvas::referenceResolution, &Canvas::SetReferenceResolution)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight, &Canvas::SetMatchWidthOrHeight)
        .Field("constantScaleFactor", &Canvas::constantScaleFactor, &Canvas::SetConstantScaleFactor)
        .Field("referencePixelsPerUnit", &Canvas::referencePixelsPerUnit, &Canvas::SetReferencePixelsPerUnit);
    // Registered without fields, as is RectMask2D: for these two the table offers a prefab nothing
    // to set beyond having the component.
    PrefabTypes::Register<GraphicRaycaster>("GraphicRaycaster");
    PrefabTypes::Register<RectMask2D>("RectMask2D");
    // UiRenderQueue reads alpha and ignoreParentGroups together while walking the tree. Setting
    // ignoreParentGroups on a nested group makes its alpha replace the inherited one instead of
    // multiplying it.
    PrefabTypes::Register<CanvasGroup>("CanvasGroup")
        .Field("alpha", &CanvasGroup::alpha, &CanvasGroup::SetAlpha)
        .Field("interactable", &CanvasGroup::interactable, &CanvasGroup::SetInteractable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts, &CanvasGroup::SetBlocksRaycasts)
        .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups, &CanvasGroup::SetIgnoreParentGroups);

    // A base entry holding what graphics have in common. Image, RawImage and TextLabel derive from
    // Graphic and list only their own fields below, leaving color and raycastTarget to this entry.
    // A new kind of graphic can do the same, but it also needs a branch in the render queue's
    // Visit, which skips kinds it does not recognise.
    PrefabTypes::RegisterBase<Graphic>("Graphic")
        .Field("color", &Graphic::color, &Graphic::SetColor)
        .Field("raycastTarget", &Graphic::raycastTarget, &Graphic::SetRaycastTarget);
    // The file key is "imageType" although the accessor is Image::type, so searching prefabs for
    // the C++ name will miss it. The fill method, origin and direction are in place before
    // fillAmount is set.
    PrefabTypes::Register<Image>("Image")
        .Field("sprite", &Image::sprite, &Image::SetSprite)
        .Field("imageType", &Image::type, &Image::SetType)
        .Field("fillMethod", &Image::fillMethod, &Image::SetFillMethod)
        .Field("fillOrigin", &Image::fillOrigin, &Image::SetFillOrigin)
        .Field("fillClockwise", &Image::fillClockwise, &Image::SetFillClockwise)
        .Field("fillAmount", &Image::fillAmount, &Image::SetFillAmount)
        .Field("preserveAspect", &Image::preserveAspect, &Image::SetPreserveAspect);
    PrefabTypes::Register<RawImage>("RawImage")
        .Field("texture", &RawImage::texture, &RawImage::SetTexture)
        .Field("uvRect", &RawImage::uvRect, &RawImage::SetUvRect);
    // An empty text is a valid value here, but the render queue lists no draw for such a label, so
    // it shows nothing until text is set.
    PrefabTypes::Register<TextLabel>("TextLabel")
        .Field("text", &TextLabel::text, &TextLabel::SetText)
        .Field("font", &TextLabel::font, &TextLabel::SetFont)
        .Field("fontSize", &TextLabel::fontSize, &TextLabel::SetFontSize)
        .Field("alignment", &TextLabel::alignment, &TextLabel::SetAlignment)
        .Field("horizontalOverflow", &TextLabel::horizontalOverflow, &TextLabel::SetHorizontalOverflow)
        .Field("verticalOverflow", &TextLabel::verticalOverflow, &TextLabel::SetVerticalOverflow)
        .Field("lineSpacing", &TextLabel::lineSpacing, &TextLabel::SetLineSpacing);

    // Also a base entry. The colors and navigation fields carry the two records registered above.
    // Method enters a function under a name, separately from the fields, so Select is something to
    // call and not a value to store.
    PrefabTypes::RegisterBase<Selectable>("Selectable")
        .Field("interactable", &Selectable::interactable, &Selectable::SetInteractable)
        .Field("transition", &Selectable::transition, &Selectable::SetTransition)
        .Field("colors", &Selectable::colors, &Selectable::SetColors)
        .Field("targetGraphic", &Selectable::targetGraphic, &Selectable::SetTargetGraphic)
        .Field("navigation", &Selectable::navigation, &Selectable::SetNavigation)
        .Method("Select", &Selectable::Select);
    // An event field is given by one pointer with no setter, unlike the plain fields around it.
    // The onValueChanged and onEndEdit entries below follow the same form.
    PrefabTypes::Register<Button>("Button").Field("onClick", &Button::onClick);
    PrefabTypes::Register<ToggleGroup>("ToggleGroup")
        .Field("allowSwitchOff", &ToggleGroup::allowSwitchOff, &ToggleGroup::SetAllowSwitchOff);
    // The isOn field goes through SetIsOnWithoutNotify, while the method offered by name is
    // SetIsOn; exchanging them would alter what loading a prefab sets off. SetGraphic,
    // SetToggleTransition and SetGroup run after isOn, so they see the loaded state and not the
    // default one.
    PrefabTypes::Register<Toggle>("Toggle")
        .Field("isOn", &Toggle::isOn, &Toggle::SetIsOnWithoutNotify)
        .Field("graphic", &Toggle::graphic, &Toggle::SetGraphic)
        .Field("toggleTransition", &Toggle::toggleTransition, &Toggle::SetToggleTransition)
        .Field("group", &Toggle::group, &Toggle::SetGroup)
        .Field("onValueChanged", &Toggle::onValueChanged)
        .Method("SetIsOn", &Toggle::SetIsOn);
    // Take a file with minValue 10, maxValue 50 and value 30. Both limits and wholeNumbers are in
    // place when 30 is set; placed earlier, the value would meet the range the slider started
    // with. The minimum goes in while the old maximum still stands, so the range can be inverted
    // for a moment between the two calls.
    PrefabTypes::Register<Slider>("Slider")
        .Field("direction", &Slider::direction, &Slider::SetDirection)
        .Field("minValue", &Slider::minValue, &Slider::SetMinValue)
        .Field("maxValue", &Slider::maxValue, &Slider::SetMaxValue)
        .Field("wholeNumbers", &Slider::wholeNumbers, &Slider::SetWholeNumbers)
        .Field("fillRect", &Slider::fillRect, &Slider::SetFillRect)
        .Field("handleRect", &Slider::handleRect, &Slider::SetHandleRect)
        .Field("value", &Slider::value, &Slider::SetValueWithoutNotify)
        .Field("onValueChanged", &Slider::onValueChanged)
        .Method("SetValue", &Slider::SetValue);
    // The size and numberOfSteps are set before value, so the value meets the final step count.
    // Unlike Slider, this entry registers no method for setting the value by name.
    PrefabTypes::Register<Scrollbar>("Scrollbar")
        .Field("direction", &Scrollbar::direction, &Scrollbar::SetDirection)
        .Field("size", &Scrollbar::size, &Scrollbar::SetSize)
        .Field("numberOfSteps", &Scrollbar::numberOfSteps, &Scrollbar::SetNumberOfSteps)
        .Field("handleRect", &Scrollbar::handleRect, &Scrollbar::SetHandleRect)
        .Field("value", &Scrollbar::value, &Scrollbar::SetValueWithoutNotify)
        .Field("onValueChanged", &Scrollbar::onValueChanged);
    // The limit and content type come before text, so the loaded text meets the file's rules and
    // not the defaults. The text component and placeholder are also attached by then, so
    // SetTextWithoutNotify already has both to work with.
    PrefabTypes::Register<InputField>("InputField")
        .Field("characterLimit", &InputField::characterLimit, &InputField::SetCharacterLimit)
        .Field("contentType", &InputField::contentType, &InputField::SetContentType)
        .Field("textComponent", &InputField::textComponent, &InputField::SetTextComponent)
        .Field("placeholder", &InputField::placeholder, &InputField::SetPlaceholder)
        .Field("text", &InputField::text, &InputField::SetTextWithoutNotify)
        .Field("onValueChanged", &InputField::onValueChanged)
        .Field("onEndEdit", &InputField::onEndEdit);
    // Content and viewport are attached first and the scrollbars last, once the axes and movement
    // settings are known to the component. No field holds a scroll position, so a prefab cannot
    // state one through this table.
    PrefabTypes::Register<ScrollRect>("ScrollRect")
        .Field("content", &ScrollRect::content, &ScrollRect::SetContent)
        .Field("viewport", &ScrollRect::viewport, &ScrollRect::SetViewport)
        .Field("horizontal", &ScrollRect::horizontal, &ScrollRect::SetHorizontal)
        .Field("vertical", &ScrollRect::vertical, &ScrollRect::SetVertical)
        .Field("movementType", &ScrollRect::movementType, &ScrollRect::SetMovementType)
        .Field("elasticity", &ScrollRect::elasticity, &ScrollRect::SetElasticity)
        .Field("inertia", &ScrollRect::inertia, &ScrollRect::SetInertia)
        .Field("decelerationRate", &ScrollRect::decelerationRate, &ScrollRect::SetDecelerationRate)
        .Field("scrollSensitivity", &ScrollRect::scrollSensitivity, &ScrollRect::SetScrollSensitivity)
        .Field("horizontalScrollbar", &ScrollRect::horizontalScrollbar, &ScrollRect::SetHorizontalScrollbar)
        .Field("verticalScrollbar", &ScrollRect::verticalScrollbar, &ScrollRect::SetVerticalScrollbar)
        .Field("onValueChanged", &ScrollRect::onValueChanged)
        .Method("StopMovement", &ScrollRect::StopMovement);
    // The childAlignment field takes the nine TextAnchor names, startCorner the four GridCorner
    // names. The constraint is set before constraintCount, so the count arrives when its meaning,
    // columns or rows, is already settled.
    PrefabTypes::Register<GridLayoutGroup>("GridLayoutGroup")
        .Field("padding", &GridLayoutGroup::padding, &GridLayoutGroup::SetPadding)
        .Field("childAlignment", &GridLayoutGroup::childAlignment, &GridLayoutGroup::SetChildAlignment)
        .Field("cellSize", &GridLayoutGroup::cellSize, &GridLayoutGroup::SetCellSize)
        .Field("spacing", &GridLayoutGroup::spacing, &GridLayoutGroup::SetSpacing)
        .Field("startCorner", &GridLayoutGroup::startCorner, &GridLayoutGroup::SetStartCorner)
        .Field("startAxis", &GridLayoutGroup::startAxis, &GridLayoutGroup::SetStartAxis)
        .Field("constraint", &GridLayoutGroup::constraint, &GridLayoutGroup::SetConstraint)
        .Field("constraintCount", &GridLayoutGroup::constraintCount, &GridLayoutGroup::SetConstraintCount);

    // The file key "firstSelected" is shorter than the accessor firstSelectedGameObject; existing
    // prefabs depend on the short form.
    PrefabTypes::Register<EventSystem>("EventSystem")
        .Field("firstSelected", &EventSystem::firstSelectedGameObject,
               &EventSystem::SetFirstSelectedGameObject)
        .Field("sendNavigationEvents", &EventSystem::sendNavigationEvents,
               &EventSystem::SetSendNavigationEvents)
        .Field("pixelDragThreshold", &EventSystem::pixelDragThreshold, &EventSystem::SetPixelDragThreshold);
    PrefabTypes::Register<StandardInputModule>("StandardInputModule")
        .Field("forceModuleActive", &StandardInputModule::forceModuleActive,
               &StandardInputModule::SetForceModuleActive);

    // The key "controller" maps to a getter named runtimeAnimatorController and a setter named
    // SetController. It is set first, so updateMode and speed are applied with the controller
    // already assigned.
    PrefabTypes::Register<Animator>("Animator")
        .Field("controller", &Animator::runtimeAnimatorController, &Animator::SetController)
        .Field("updateMode", &Animator::updateMode, &Animator::SetUpdateMode)
        .Field("speed", &Animator::speed, &Animator::SetSpeed);
    // The depth field is a setting of its own, separate from the "Depth" name that clearFlags
    // accepts.
    PrefabTypes::Register<Camera>("Camera")
        .Field("orthographicSize", &Camera::orthographicSize, &Camera::SetOrthographicSize)
        .Field("backgroundColor", &Camera::backgroundColor, &Camera::SetBackgroundColor)
        .Field("clearFlags", &Camera::clearFlags, &Camera::SetClearFlags)
        .Field("depth", &Camera::depth, &Camera::SetDepth);
}

}  // namespace quorvel
