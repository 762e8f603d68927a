// The language font table and the label that follows the language.
#include "ui/framework/localized_fonts.h"

#include "engine/core/world.h"
#include "engine/scene/prefab_types.h"
#include "model/log/game_log.h"
#include "platform/localisation/language_manager.h"

namespace quorvel {

namespace {
Ref<LanguageFontTable> g_table;
}

Ref<LanguageFontTable> LanguageFontTable::Instance() {
    if (g_table) return g_table;
    g_table = FindObjectOfType<LanguageFontTable>();
    if (g_table) return g_table;
    // The table's type and fields have to be registered before the prefab is instantiated, because
    // the component is looked up on the copy right after.
    RegisterLocalizedFontPrefabTypes();
    Ref<GameObject> made = Instantiate(Prefabs::Get(kTablePrefab));
    if (made) g_table = made->GetComponent<LanguageFontTable>();
    // A failure leaves the cache empty, so each later call tries again and logs again.
    if (!g_table) GameLog::Error(std::string("no language font table in '") + kTablePrefab + "'");
    return g_table;
}

void LanguageFontTable::Awake() {
    // The first table to wake stays the current one; a second table does not replace it.
    if (!g_table) g_table = Ref<LanguageFontTable>::FromThis(this);
}

void LanguageFontTable::OnDestroy() {
    if (g_table.get() == this) g_table = nullptr;
}

Ref<Font> LanguageFontTable::FontFor(std::string_view languageCode) const {
    // The match is exact: "pt" does not find an entry for "pt-BR" and gets the default font. A
    // matching entry whose font is unset returns that empty reference, not the default.
    for (const LanguageFontEntry& entry : entries)
        if (entry.languageCode == languageCode) return entry.font;
    return defaultFont;
}

Ref<Font> LanguageFontTable::CurrentFont() {
    Ref<LanguageFontTable> table = Instance();
    Ref<Font> font = table ? table->FontFor(LanguageManager::Instance().currentLanguageCode()) : Ref<Font>();
    // Also covers a table that has no font for the language.
    return font ? font : Fonts::Default();
}

void LocalizedFontLabel::Start() {
    targetText = GetComponent<TextLabel>();
    LanguageManager& languages = LanguageManager::Instance();
    // Drops itself when this label is destroyed.
    languages.OnChangeLanguage.Add(this, &LocalizedFontLabel::ApplyFont);
    // The subscription serves later changes; this call sets the font for the language already
    // chosen.
    ApplyFont(languages);
}

void LocalizedFontLabel::ApplyFont(LanguageManager& languages) {
    Ref<LanguageFontTable> table = LanguageFontTable::Instance();
    if (!table || !targetText) return;
    Ref<Font> font = table->FontFor(languages.currentLanguageCode());
    // Without a font for the language the label keeps the one it has.
    if (font && font != targetText->font()) targetText->SetFont(font);
}

void RegisterLocalizedFontPrefabTypes() {
    PrefabRecords::Register<LanguageFontEntry>()
        .Field("languageCode", &LanguageFontEntry::languageCode)
        .Field("font", &LanguageFontEntry::font);
    PrefabTypes::Register<LanguageFontTable>("LanguageFontTable")
        .Field("entries", &LanguageFontTable::entries)
        .Field("defaultFont", &LanguageFontTable::defaultFont);
    // No fields to register, since Start finds the label on the same object.
    PrefabTypes::Register<LocalizedFontLabel>("LocalizedFontLabel");
}

}  // namespace quorvel
