// Fonts by language: LanguageFontTable maps a language code to a font (some languages need another one
// than the default), and LocalizedFontLabel keeps a text's font in step with the current language.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/object/component.h"
#include "engine/ui/font.h"
#include "engine/ui/text_label.h"

namespace quorvel {

class LanguageManager;

struct LanguageFontEntry {
    std::string languageCode;  // as the language list spells it ("de", "pt-BR")
    Ref<Font> font;
};

class LanguageFontTable : public Behaviour {
  public:
    // Made from this prefab when a scene has no table of its own.
    static constexpr const char* kTablePrefab = "ui/language_fonts";

    std::vector<LanguageFontEntry> entries;  // in look-up order
    Ref<Font> defaultFont;

    // The cached table, else the scene's, else one made from the prefab (not kept across loads).
    static Ref<LanguageFontTable> Instance();
    // The first entry with exactly this code, else the default font.
    Ref<Font> FontFor(std::string_view languageCode) const;
    // The font for the current language; the engine's default when there is no table at all.
    static Ref<Font> CurrentFont();

  protected:
    void Awake() override;
    void OnDestroy() override;
};

class LocalizedFontLabel : public Behaviour {
  public:
    Ref<TextLabel> targetText;

    void ApplyFont(LanguageManager& languages);

  protected:
    void Start() override;
};

// Registers both for prefab files.
void RegisterLocalizedFontPrefabTypes();

}  // namespace quorvel
