// The localised text component.
#include "platform/localisation/localized_text.h"

#include "engine/object/game_object.h"
#include "engine/scene/prefab_types.h"
#include "platform/localisation/language_manager.h"

namespace quorvel {

// The label is looked up again on each call when no target was set, so the result is not cached
// and can be null.
Ref<TextLabel> LocalizedText::target() const {
    return target_ ? target_ : GetComponent<TextLabel>();
}

void LocalizedText::SetTarget(Ref<TextLabel> target) {
    target_ = std::move(target);
    if (isActiveAndEnabled()) Refresh();
}

// While the component is off the new key is only stored; OnEnable's Refresh shows it later. The
// other setters work the same way.
void LocalizedText::SetKey(std::string key) {
    key_ = std::move(key);
    if (isActiveAndEnabled()) Refresh();
}

void LocalizedText::SetArguments(std::vector<std::string> arguments) {
    arguments_ = std::move(arguments);
    if (isActiveAndEnabled()) Refresh();
}

void LocalizedText::Refresh() {
    Ref<TextLabel> label = target();
    // Without a label or a key the label keeps whatever text it already shows.
    if (!label || key_.empty()) return;
    const std::string text = LanguageManager::Instance().GetTextValue(key_);
    // Formatting runs only when there are arguments, so with none a pattern such as "{0} coins" is
    // shown with its braces.
    label->SetText(arguments_.empty() ? text : FormatText(text, arguments_));
}

void LocalizedText::OnEnable() {
    // A language changed while it was off shows now.
    LanguageManager::Instance().OnChangeLanguage.Add(this, &LocalizedText::OnLanguageChanged);
    // Records that the handler was added, so OnDisable removes it only after a matching OnEnable.
    listening_ = true;
    Refresh();
}

void LocalizedText::OnDisable() {
    // The manager may be gone at shutdown; it is never made again just to leave it.
    if (listening_ && LanguageManager::HasInstance())
        LanguageManager::Instance().OnChangeLanguage.Remove(this, &LocalizedText::OnLanguageChanged);
    listening_ = false;
}

void LocalizedText::OnLanguageChanged(LanguageManager&) {
    Refresh();
}

void RegisterLocalisationPrefabTypes() {
    PrefabTypes::Register<LocalizedText>("LocalizedText")
        .Field("target", &LocalizedText::target, &LocalizedText::SetTarget)
        .Field("arguments", &LocalizedText::arguments, &LocalizedText::SetArguments)
        .Field("key", &LocalizedText::key, &LocalizedText::SetKey);
}

}  // namespace quorvel
