// The pausing preview and the progress comparison.
#include "ui/play/pause_popup.h"

#include "audio/manager/sound_manager.h"
#include "engine/core/time.h"
#include "engine/scene/prefab.h"
#include "model/catalog/content_catalog.h"
#include "model/log/game_log.h"
#include "platform/localisation/language_manager.h"
#include "save/cloud/progress_score.h"
#include "save/record/game_data.h"
#include "ui/framework/screen_navigator.h"
#include "ui/framework/ui_root.h"
#include "ui/play/main_menu_screen.h"

namespace quorvel {

// Every argument is optional: null args or a missing type give id 0, and a missing opener leaves
// menu empty.
void CharacterPausePopup::OnShow(const ScreenArgsRef& args) {
    ScreenBase::OnShow(args);
    // The beat clock, the ball and the animations run on scaled time; the music is paused beside them.
    Time::SetTimeScale(0.0f);
    // hidden_ starts true, so a first show pauses the sounds and a repeated show without a hide
    // between does not. OnHide tests the same flag, which keeps each pause matched by one resume.
    if (hidden_) SoundManager::PauseAll();
    hidden_ = false;
    const int* type = args ? args->Get<int>(ArgKeys::kChallengeType) : nullptr;
    const int id = type ? *type : 0;
    Ref<ContentCatalog> catalog = ContentCatalog::Instance();
    if (Ref<Prefab> preview = catalog ? catalog->GetPreviewPrefab(id) : Ref<Prefab>(); preview && previewParent) {
        if (Ref<GameObject> shown = Instantiate(preview, previewParent.get(), true)) {
            // Whatever placement the copy came with, it ends at the parent's origin at unit scale.
            shown->transform().SetLocalPosition({0, 0, 0});
            shown->transform().SetLocalScale({1, 1, 1});
        }
    }
    LanguageManager& texts = LanguageManager::Instance();
    std::string key = kNameKeyPrefix + std::to_string(id);
    // On a controller platform id 3 reads "pause.preview.3.controller" if that text exists;
    // otherwise it stays "pause.preview.3".
    if (PlatformInfo::Is(PlatformInfo::kController) && texts.HasKey(key + kControllerSuffix)) key += kControllerSuffix;
    if (nameLabel) nameLabel->SetText(texts.GetTextValue(key));
    const Ref<MainMenuScreen>* opener = args ? args->TryGet<Ref<MainMenuScreen>>(ArgKeys::kMenuController) : nullptr;
    menu = opener ? *opener : Ref<MainMenuScreen>();
}

void CharacterPausePopup::OnHide() {
    ScreenBase::OnHide();
    // Time goes back to a flat 1, not to the scale in force before the show.
    Time::SetTimeScale(1.0f);
    if (!hidden_)
        if (Ref<SoundManager> sounds = SoundManager::Instance()) sounds->ResumeAllDelayed();
    hidden_ = true;
}

void CharacterPausePopup::Close() {
    Ref<UiRoot> root = GetUiRoot();
    if (root && root->popupNavigator) root->popupNavigator->HideCurrent();
    // Input is handed back even when there is no navigator to hide the popup.
    if (menu) menu->ResumeInputAfterDelay();
}

namespace {
void Fill(const ComparePanelTexts& panel, GameData* record) {
    auto set = [](const Ref<TextLabel>& label, int value) {
        if (label) label->SetText(std::to_string(value));
    };
    // Without a record the labels keep the texts they had.
    if (!record) return;
    set(panel.stars, ProgressScore::TotalStars(*record));
    set(panel.characters, ProgressScore::OwnedCharacters(*record));
    set(panel.plays, ProgressScore::TotalPlays(*record));
}
}  // namespace

void ProgressComparePopup::OnShow(const ScreenArgsRef& args) {
    ScreenBase::OnShow(args);
    using Record = std::shared_ptr<GameData>;
    const Record* a = args ? args->Get<Record>(ArgKeys::kPanelRecordA) : nullptr;
    const Record* b = args ? args->Get<Record>(ArgKeys::kPanelRecordB) : nullptr;
    // The callback travels under kMenuController, the key that carries the opener for
    // CharacterPausePopup; here the value must be a Choice.
    const Choice* choice = args ? args->Get<Choice>(ArgKeys::kMenuController) : nullptr;
    // Calling an empty std::function throws, so an absent or empty choice becomes one that does
    // nothing.
    onChoice = choice && *choice ? *choice : Choice([](int) {});
    Fill(panelA, a ? a->get() : nullptr);
    Fill(panelB, b ? b->get() : nullptr);
}

void ProgressComparePopup::OnHide() {
    ScreenBase::OnHide();
    onChoice = [](int) {};
}

void ProgressComparePopup::Choose(int choice) {
    // The call runs on a copy, because the callback may lead to OnHide, which replaces onChoice
    // while it would still be running.
    Choice call = onChoice;
    call(choice);
    Ref<UiRoot> root = GetUiRoot();
    if (root && root->popupNavigator) root->popupNavigator->HideCurrent();
}

}  // namespace quorvel
