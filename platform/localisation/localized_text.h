// LocalizedText: keeps a UI text showing the text of its key in the current language, also when the
// language changes while it exists. Values can fill the text's numbered places ("{0} coins").
#pragma once

#include <string>
#include <vector>

#include "engine/object/component.h"
#include "engine/ui/text_label.h"

namespace quorvel {

class LanguageManager;

class LocalizedText : public Behaviour {
  public:
    const std::string& key() const { return key_; }
    void SetKey(std::string key);
    const std::vector<std::string>& arguments() const { return arguments_; }
    void SetArguments(std::vector<std::string> arguments);
    // The text it writes to; the text on its own object when none is set.
    Ref<TextLabel> target() const;
    void SetTarget(Ref<TextLabel> target);

    // Writes the key's text now.
    void Refresh();

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void OnLanguageChanged(LanguageManager& manager);

    std::string key_;
    std::vector<std::string> arguments_;
    Ref<TextLabel> target_;
    bool listening_ = false;
};

// Makes LocalizedText known to prefab files.
void RegisterLocalisationPrefabTypes();

}  // namespace quorvel
