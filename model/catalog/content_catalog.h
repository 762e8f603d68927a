// ContentCatalog: the scene's table of content (tile prefab per cell value, characters, pickup prefabs,
// palette colours, worlds and their levels, previews, three single prefabs), with its entry types and
// the reader of its data file.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/color.h"
#include "engine/object/component.h"
#include "engine/scene/prefab.h"

namespace quorvel {

// A prefab the catalogue holds: set `prefab` in code, or `name` in the data. A name is looked up in the
// prefab registry when the prefab is asked for, so prefabs registered after the data was read are found.
struct PrefabSlot {
    std::string name;
    Ref<Prefab> prefab;

    // The set prefab while it is alive, else the registered prefab of that name, else none.
    Ref<Prefab> Resolve() const;
};

struct TileEntry {
    std::string name;  // the level editor's tile list; not used in play
    int value = 0;     // the cell value
    PrefabSlot prefab;
};

struct CharacterData {
    std::string skinPath;       // resources path of the character's sprite set
    bool music = false;         // the character brings its own level music and sounds
    bool advertUnlock = false;  // the shop unlocks it for a watched advert
    PrefabSlot showcase;        // optional, shown by the shop
    std::string name;           // the character's name; its localisation key ends with it
    int unlockScore = 0;        // best score that unlocks it; 0 when it is not unlocked by score
};

struct CharacterEntry {
    int id = 0;
    CharacterData character;
};

struct PickupEntry {
    int kind = 0;  // the cell pickup kind
    PrefabSlot prefab;
};

struct PaletteEntry {
    int id = 0;
    Color color;
};

struct PreviewEntry {
    int id = 0;
    PrefabSlot prefab;
};

struct WorldEntry {
    std::string name;
    std::vector<std::string> levels;  // level resource names; the length is the world's level count
    // The world's own colours: while its levels play they stand in for the catalogue's palette entries
    // of the same ids (ContentCatalog::UseWorldPalette).
    std::vector<PaletteEntry> palette{};
};

class ContentCatalog : public Behaviour {
  public:
    std::vector<TileEntry> tiles;
    PrefabSlot ballPrefab;  // its root carries the ball view
    std::vector<CharacterEntry> characters;
    std::vector<int> phoneExclusions;          // character ids hidden on the phone player (8)
    std::vector<int> otherPlatformExclusions;  // hidden on Android (11) and in controller mode (-100)
    std::vector<PickupEntry> pickups;
    std::vector<PaletteEntry> palette;
    std::vector<WorldEntry> worlds;
    PrefabSlot launcherDecorationPrefab;  // on the tile behind a launcher
    std::vector<PreviewEntry> previews;
    PrefabSlot tileOverlayPrefab;  // a child of every tile view

    static constexpr std::string_view kResourcePath = "catalog/content_catalog";

    // The cached catalogue; when none is cached (or it was destroyed), the first one in the scene, even
    // one whose Awake has not run yet (its lookups are built then). None when the scene has none.
    static Ref<ContentCatalog> Instance();

    // The id lookups, first entry winning over later duplicates. Awake and a load after Awake run it.
    void Build();
    bool built() const { return built_; }

    // Unknown ids fall back to the first entry of the array (none when the array is empty).
    Ref<Prefab> GetTilePrefab(int value) const;
    CharacterData GetCharacter(int id) const;
    CharacterData FindCharacter(int id) const { return GetCharacter(id); }
    Ref<Prefab> GetPickupPrefab(int kind) const;
    Ref<Prefab> GetPreviewPrefab(int id) const;
    // The world palette in use wins over the catalogue's palette; magenta for an id neither has.
    Color GetColor(int paletteId) const;
    // The same without the fallback: none for an id neither has.
    std::optional<Color> FindColor(int paletteId) const;
    // Puts a world's palette in use (first entry of an id winning); a world the catalogue does not have,
    // -1 for runs and challenges, leaves the catalogue's own palette alone.
    void UseWorldPalette(int world);
    int paletteWorld() const { return paletteWorld_; }
    // The background of play, also a palette colour so that every world can have its own.
    static constexpr int kBackgroundPalette = 30;

    // The localisation key of a world's caption: the prefix followed by the world's number from 1.
    static constexpr std::string_view kWorldCaptionPrefix = "world.caption.";
    static std::string WorldCaptionKey(int world);

    // The characters of the running platform in catalogue order, without its excluded ids. Exclusions
    // that name no character, or one twice, are ignored.
    std::vector<CharacterEntry> GetPlatformCharacters() const;

    // Number of levels of a world, 0 for a world the catalogue does not have.
    int LevelCount(int world) const;
    // The level's resource name, none outside the catalogue.
    std::optional<std::string> LevelName(int world, int level) const;

    // Fills the fields from the data file's JSON. A missing or bad member keeps its current value, a bad
    // entry of a keyed list is left out, each with a logged warning; text that is not a JSON object
    // changes nothing. True when everything was read.
    bool LoadFrom(std::string_view text);
    // LoadFrom on a text resource; false (with a warning) when it is missing.
    bool LoadFromResources(std::string_view path = kResourcePath);

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    std::map<int, std::size_t> tileLookup_;       // cell value -> index into tiles
    std::map<int, std::size_t> characterLookup_;  // id -> index into characters
    std::map<int, std::size_t> pickupLookup_;     // kind -> index into pickups
    std::map<int, Color> paletteLookup_;
    std::map<int, Color> worldPaletteLookup_;
    int paletteWorld_ = -1;
    std::map<int, std::size_t> previewLookup_;  // id -> index into previews
    bool built_ = false;
};

}  // namespace quorvel
