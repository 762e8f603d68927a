// DeveloperLevelLoader: the developer scene's level picker. A typed level name plays, or opens in the
// editor, only when it is a level of the catalogue or a plain level name (letters, digits, '_' and '-'),
// so nothing typed can name a path. The last name used is kept in the player preferences.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "engine/object/component.h"
#include "engine/ui/input_field.h"

namespace quorvel {

class ContentCatalog;

class DeveloperLevelName {
  public:
    static constexpr std::size_t kMaxLength = 64;

    // One of the catalogue's level names (when a catalogue is given), or 1 to kMaxLength characters of
    // A-Z a-z 0-9 '_' '-'.
    static bool IsAcceptable(std::string_view name, const ContentCatalog* catalog);
};

class DeveloperLevelLoader : public Behaviour {
  public:
    static constexpr const char* kPrefsKey = "developer.level_name";
    static constexpr const char* kDefaultName = "w0_l0";
    static constexpr std::array<const char*, 3> kPrefixes{"w0_l", "challenge_", "run_easy_0"};
    static constexpr int kPlayScene = 3;
    static constexpr int kEditorScene = 5;
    static constexpr int kMenuScene = 1;

    Ref<InputField> levelNameField;

    void OpenInEditor(bool editMode);
    // SetLevelNumber(k, n) for k = 1, 2, 3: the k-th prefix followed by n.
    void SetLevelNumber(int k, int n);
    void SetLevelNumber1(int n) { SetLevelNumber(1, n); }
    void SetLevelNumber2(int n) { SetLevelNumber(2, n); }
    void SetLevelNumber3(int n) { SetLevelNumber(3, n); }
    void PlayLevel();
    void BackToMenu();

  protected:
    void Awake() override;
    void Start() override;

  private:
    // The field's text when it is acceptable (then stored); none, logged, otherwise.
    std::optional<std::string> AcceptedName();
    bool argumentsReceived_ = false;
};

}  // namespace quorvel
