/*
 * Turns a typed or passed-in level name into a scene change for playing or editing that level. The
 * field is filled from the scene arguments, the stored preference or a numbered prefix, and is
 * read back only when a level is to be opened. Playing and editing both go through AcceptedName,
 * which asks for the developer flag, checks the name and stores it before any scene is loaded.
 * Each scene change is a load call followed by the activation of the pending scene.
 */
#include "ui/menu/developer_level_loader.h"

#include <memory>

#include "engine/io/player_prefs.h"
#include "model/catalog/content_catalog.h"
#include "model/log/game_log.h"
#include "model/modes/play_modes.h"
#include "ui/framework/scene_loader.h"
#include "ui/framework/screen_args.h"
#include "ui/menu/developer_actions.h"

namespace quorvel {

namespace {

// Spelled out as ASCII ranges, so the locale plays no part; dots, slashes and spaces all fail.
bool IsPlainNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// Printable in a log line whatever was typed.
std::string Shown(std::string_view text) {
    // At most 80 characters are kept, and each one outside printable ASCII becomes a question
    // mark, so a line break in the name cannot split the log entry.
    std::string out;
    for (char c : text.substr(0, 80))
        out += (c >= 0x20 && c < 0x7F) ? c : '?';
    return "'" + out + "'";
}

}  // namespace

bool DeveloperLevelName::IsAcceptable(std::string_view name, const ContentCatalog* catalog) {
    // The catalogue is asked first, so its own names pass even if they are longer than the limit
    // or hold other characters. Empty catalogue entries are skipped, which keeps an empty field
    // from matching one.
    if (catalog)
        for (const WorldEntry& world : catalog->worlds)
            for (const std::string& level : world.levels)
                if (!level.empty() && level == name) return true;
    if (name.empty() || name.size() > kMaxLength) return false;
    for (char c : name)
        if (!IsPlainNameCharacter(c)) return false;
    return true;
}

void DeveloperLevelLoader::Awake() {
    OnMessage<ScreenArgsRef>(SceneLoader::kReceiverName, [this](const ScreenArgsRef& args) {
        const std::string* name = args ? args->TryGet<std::string>(ArgKeys::kLevelName) : nullptr;
        // Set even when the arguments name no level: the field is then emptied, and Start must not
        // fill it with the stored name.
        argumentsReceived_ = true;
        if (levelNameField) levelNameField->SetText(name ? *name : std::string());
    });
}

void DeveloperLevelLoader::Start() {
    // The scene arguments may come first; what they name wins over the stored name.
    if (levelNameField && !argumentsReceived_) levelNameField->SetText(PlayerPrefs::GetString(kPrefsKey, kDefaultName));
}

void DeveloperLevelLoader::SetLevelNumber(int k, int n) {
    if (k < 1 || k > static_cast<int>(kPrefixes.size())) {
        GameLog::Error("developer level loader: no name prefix " + std::to_string(k));
        return;
    }
    // Prefixes are counted from 1 and the number is appended unpadded: (1, 12) gives "w0_l12" and
    // (3, 7) gives "run_easy_07".
    if (levelNameField) levelNameField->SetText(kPrefixes[k - 1] + std::to_string(n));
}

std::optional<std::string> DeveloperLevelLoader::AcceptedName() {
    if (!DeveloperFlagAllows("load a level")) return std::nullopt;
    const std::string name = levelNameField ? levelNameField->text() : std::string();
    Ref<ContentCatalog> catalog = ContentCatalog::Instance();
    if (!DeveloperLevelName::IsAcceptable(name, catalog ? catalog.get() : nullptr)) {
        GameLog::Error("developer level loader: refused the level name " + Shown(name) +
                       " (a level of the catalogue, or letters, digits, '_' and '-')");
        return std::nullopt;
    }
    // Reached only by an accepted name, so a refused one leaves the stored name as it was.
    PlayerPrefs::SetString(kPrefsKey, name);
    return name;
}

void DeveloperLevelLoader::OpenInEditor(bool editMode) {
    std::optional<std::string> name = AcceptedName();
    if (!name) return;
    auto args = std::make_shared<ScreenArgs>();
    args->Set<std::string>(ArgKeys::kLevelName, *name);
    args->Set(ArgKeys::kEditMode, editMode);
    SceneLoader::LoadSceneWithArgs(kEditorScene, args);
    SceneLoader::ActivatePendingScene();
}

void DeveloperLevelLoader::PlayLevel() {
    std::optional<std::string> name = AcceptedName();
    if (!name) return;
    auto args = std::make_shared<ScreenArgs>();
    args->Set(ArgKeys::kLevelParams, LevelParams(*name, -1, -1));
    SceneLoader::LoadSceneWithArgs(kPlayScene, args);
    SceneLoader::ActivatePendingScene();
}

void DeveloperLevelLoader::BackToMenu() {
    SceneLoader::LoadSceneAsync(kMenuScene);
    SceneLoader::ActivatePendingScene();
}

}  // namespace quorvel
