// ContentCatalog: the cached instance, the id lookups with their fallbacks, the platform character list
// and the reader of the catalogue data.
#include "model/catalog/content_catalog.h"
#include "platform/serializer/json_values.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <exception>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <set>
#include <utility>

#include "engine/core/world.h"
#include "engine/io/resources.h"
#include "engine/object/game_object.h"
#include "model/log/game_log.h"
#include "model/log/resource_text.h"

namespace quorvel {

namespace {

using json = nlohmann::json;
using json_values::AsInt;
using json_values::Join;

// A function-local static is constructed on the first call, so no other file's static
// initialisation can reach it too early. The result is a reference: Instance, Awake and OnDestroy
// all change this one slot through it.
Ref<ContentCatalog>& Cache() {
    static Ref<ContentCatalog> cache;
    return cache;
}

// Logs only. Problems that should also make LoadFrom return false go through Reader::Problem,
// which counts them before calling this.
void Warn(const std::string& text) {
    GameLog::Warning("ContentCatalog: " + text);
}

// Adds (key, index) for every entry in order; the first entry with a key wins.
template <class Entry, class KeyOf>
void Index(std::map<int, std::size_t>& lookup, const std::vector<Entry>& list, KeyOf keyOf,
           const char* what) {
    // Cleared first, so a rebuild after a reload leaves no index from the old list. Positions are
    // stored rather than pointers, because the lists are public vectors that may reallocate.
    lookup.clear();
    for (std::size_t i = 0; i < list.size(); ++i) {
        const int key = keyOf(list[i]);
        // emplace leaves an existing key alone, and that is what makes the first entry win. Keys
        // 2, 4, 2 give 2 -> 0 and 4 -> 1, with a warning for the third entry.
        if (!lookup.emplace(key, i).second)
            Warn(std::string(what) + " " + std::to_string(key) +
                 " is listed more than once; the first entry is used");
    }
}

// The entry's prefab, else the first entry's. Code may have changed the list since the lookup was built.
template <class Entry>
Ref<Prefab> PrefabOf(const std::map<int, std::size_t>& lookup, const std::vector<Entry>& list, int key) {
    // Two cases fall through to the first entry besides an unknown key: an index past the end of a
    // list that has since shrunk (index 5, three entries left), and an entry whose slot resolves
    // to nothing.
    const auto it = lookup.find(key);
    if (it != lookup.end() && it->second < list.size()) {
        if (Ref<Prefab> prefab = list[it->second].prefab.Resolve()) return prefab;
    }
    // front() on an empty vector is undefined, so this test has to come before the fallback.
    if (list.empty()) return {};
    return list.front().prefab.Resolve();
}

// Reports exclusion ids that name no character or come twice: harmless, but a content mistake.
void CheckExclusions(const std::vector<int>& exclusions, const std::map<int, std::size_t>& characters,
                     const char* which) {
    // The duplicate test runs before the lookup, so each listed id gets at most one warning. With
    // no character 7, the list 7, 7 reports "names no character" for the first and "listed more
    // than once" for the second.
    std::set<int> seen;
    for (int id : exclusions) {
        if (!seen.insert(id).second)
            Warn(std::string(which) + " exclusion " + std::to_string(id) + " is listed more than once");
        else if (!characters.count(id))
            Warn(std::string(which) + " exclusion " + std::to_string(id) + " names no character");
    }
}

// The value 0 to 15 of a hex digit in either case, or -1 for any other character. The caller has
// to test for -1 before combining two digits.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "#RRGGBB" or "#RRGGBBAA".
std::optional<Color> ParseHexColor(std::string_view text) {
    // The length is tested first, so an empty text is turned away before front() is called on it.
    if (text.size() != 7 && text.size() != 9) return std::nullopt;
    if (text.front() != '#') return std::nullopt;
    // Alpha starts at 255, so the six-digit form, which fills just the first three bytes, comes
    // out opaque.
    std::uint8_t bytes[4] = {0, 0, 0, 255};
    // i steps over digit pairs, with + 1 skipping the '#': i = 0 reads characters 1 and 2 into
    // bytes[0], i = 2 reads 3 and 4 into bytes[1]. Seven characters stop after i = 4, nine after i
    // = 6. "#FF8000" gives 255, 128, 0, 255.
    for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
        const int hi = HexDigit(text[i + 1]);
        const int lo = HexDigit(text[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        bytes[i / 2] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    return Color(Color32(bytes[0], bytes[1], bytes[2], bytes[3]));
}

// Reads members into fields; every problem is one warning and the field keeps its value.
class Reader {
  public:
    // Shared by all reads of one load. LoadFrom succeeds only if it is still 0 at the end, and
    // ReadWorlds compares two readings of it to tell whether its own part was clean.
    int warnings = 0;

    void Problem(std::string_view path, std::string_view text) {
        ++warnings;
        Warn(std::string(path) + " " + std::string(text));
    }

    // Misspelt members are ignored, but said so.
    void Known(const json& object, std::string_view path, std::initializer_list<std::string_view> keys) {
        // An unknown member counts as a problem like any other: the entry is still read, but
        // LoadFrom returns false, and inside a world it makes ReadWorlds reject the list.
        for (const auto& [key, value] : object.items()) {
            if (std::find(keys.begin(), keys.end(), key) == keys.end())
                Problem(Join(path, key), "is not a known member and is ignored");
        }
    }

    // nullptr when absent; a required member's absence is a problem.
    const json* Find(const json& object, std::string_view path, std::string_view key, bool required) {
        // A member written as null is present, so it is returned here and left to the caller's
        // type check. The pointer leads into the parsed document and is valid only while that
        // document lives unchanged.
        const auto it = object.find(std::string(key));
        if (it != object.end()) return &*it;
        if (required) Problem(Join(path, key), "is missing");
        return nullptr;
    }

    // The result says whether the entry can be used, not whether a value was read: an absent
    // optional member gives true and leaves out alone. A value that is present but bad gives false
    // even when optional, so callers that can live with the default ignore the result.
    bool Int(const json& object, std::string_view path, std::string_view key, int& out, bool required,
             int min = INT_MIN) {
        const json* j = Find(object, path, key, required);
        if (!j) return !required;
        const std::optional<int> v = AsInt(*j);
        // The empty optional is tested first, since *v may not be read without a value. With the
        // default min of INT_MIN the second test cannot fail.
        if (!v || *v < min) {
            Problem(Join(path, key), min == INT_MIN
                                         ? "is not a whole number in range"
                                         : "is not a whole number of at least " + std::to_string(min));
            return false;
        }
        out = *v;
        return true;
    }

    // An absent member is fine here and keeps its default. Only JSON true and false are accepted;
    // the numbers 0 and 1 are reported and leave out unchanged.
    bool Bool(const json& object, std::string_view path, std::string_view key, bool& out) {
        const json* j = Find(object, path, key, false);
        if (!j) return true;
        if (!j->is_boolean()) {
            Problem(Join(path, key), "is not true or false");
            return false;
        }
        out = j->get<bool>();
        return true;
    }

    // Follows the same result rule as Int. An empty text passes, so a caller that needs content
    // has to check for it, as ReadWorlds does for level names.
    bool Text(const json& object, std::string_view path, std::string_view key, std::string& out,
              bool required) {
        const json* j = Find(object, path, key, required);
        if (!j) return !required;
        if (!j->is_string()) {
            Problem(Join(path, key), "is not a text");
            return false;
        }
        out = j->get<std::string>();
        return true;
    }

    // Reads the name into a local first, so a bad member leaves the slot as it was.
    bool Prefab(const json& object, std::string_view path, std::string_view key, PrefabSlot& out,
                bool required) {
        std::string name;
        if (!Text(object, path, key, name, required)) return false;
        // Text also returns true for an absent optional member; without this test such a member
        // would overwrite the slot with an empty name. The whole slot is replaced, because a
        // prefab left in it would win over the new name in Resolve.
        if (object.contains(std::string(key))) out = PrefabSlot{std::move(name), {}};
        return true;
    }

    // A top-level array, or nullptr (with a warning) when it is missing or not an array.
    const json* Array(const json& doc, std::string_view key) {
        // Looked up as required, so leaving out any top-level list is a counted problem, even
        // though the field then keeps its content. To empty a list, the data must give it as [].
        const json* j = Find(doc, "", key, true);
        if (j && !j->is_array()) {
            Problem(key, "is not a list; it keeps its default");
            return nullptr;
        }
        return j;
    }

    // Each entry is read on its own; a bad one is left out, the others stay in order.
    template <class T, class ReadEntry>
    void Entries(const json& doc, std::string_view key, std::vector<T>& out, ReadEntry readEntry) {
        if (const json* j = Array(doc, key)) EntriesOf(*j, key, out, readEntry);
    }

    // The same for a list found at `path`.
    template <class T, class ReadEntry>
    void EntriesOf(const json& list, std::string_view path, std::vector<T>& out, ReadEntry readEntry) {
        // Collected apart and moved into out at the end, so out is replaced as a whole, not
        // appended to. An empty JSON list therefore empties the field.
        std::vector<T> entries;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string at = std::string(path) + "[" + std::to_string(i) + "]";
            const json& e = list[i];
            if (!e.is_object()) {
                Problem(at, "is not an object and is left out");
                continue;
            }
            // A fresh value each time, so optional members left out of this entry take the
            // struct's defaults, not values from the entry before it.
            T entry{};
            // readEntry reports the precise cause itself and the else branch adds "is left out",
            // so a rejected entry usually costs two or more warnings.
            if (readEntry(e, at, entry))
                entries.push_back(std::move(entry));
            else
                Problem(at, "is left out");
        }
        out = std::move(entries);
    }

    // Skips bad elements one by one: 3, "x", 5 becomes 3, 5 with one warning. Whether the ids name
    // characters is checked later, in Build.
    void IntList(const json& doc, std::string_view key, std::vector<int>& out) {
        const json* j = Array(doc, key);
        if (!j) return;
        std::vector<int> values;
        for (std::size_t i = 0; i < j->size(); ++i) {
            if (const std::optional<int> v = AsInt((*j)[i]))
                values.push_back(*v);
            else
                Problem(std::string(key) + "[" + std::to_string(i) + "]",
                        "is not a whole number and is left out");
        }
        out = std::move(values);
    }

    // Replaces the whole slot, so a prefab set in code gives way to the name from the data. An
    // empty name is accepted and resolves to no prefab.
    void SinglePrefab(const json& doc, std::string_view key, PrefabSlot& out) {
        const json* j = Find(doc, "", key, true);
        if (!j) return;
        if (!j->is_string()) {
            Problem(key, "is not a prefab name; it keeps its default");
            return;
        }
        out = PrefabSlot{j->get<std::string>(), {}};
    }
};

// Shared by the catalogue's palette and the worlds' own palettes, so both take the same colour
// forms and reject the same entries.
bool ReadPaletteEntry(Reader& r, const json& e, const std::string& path, PaletteEntry& entry) {
    r.Known(e, path, {"id", "color"});
    // The result is kept rather than returned at once, so a bad id and a bad colour in the same
    // entry are both reported in one load.
    bool ok = r.Int(e, path, "id", entry.id, true);
    std::string hex;
    if (!r.Text(e, path, "color", hex, true)) return false;
    const std::optional<Color> color = ParseHexColor(hex);
    if (!color) {
        r.Problem(Join(path, "color"), "is not a colour like #RRGGBB or #RRGGBBAA");
        return false;
    }
    entry.color = *color;
    return ok;
}

// Worlds are addressed by index, and levels by index within them: one bad entry would shift the rest, so
// the whole list keeps its default instead. A bad colour of a world is only left out: the world stays.
void ReadWorlds(Reader& r, const json& doc, std::vector<WorldEntry>& out) {
    const json* j = r.Array(doc, "worlds");
    if (!j) return;
    // The counter may already hold problems from lists read earlier, so only the growth from here
    // on can judge the worlds. Colour problems are tallied separately and subtracted at the end.
    const int before = r.warnings;
    int colourWarnings = 0;
    std::vector<WorldEntry> worlds;
    for (std::size_t i = 0; i < j->size(); ++i) {
        const std::string path = "worlds[" + std::to_string(i) + "]";
        const json& e = (*j)[i];
        if (!e.is_object()) {
            r.Problem(path, "is not an object");
            // Reading goes on after a bad entry although the list is already lost, so one load
            // reports the problems of all worlds.
            continue;
        }
        r.Known(e, path, {"name", "levels", "palette"});
        WorldEntry world;
        r.Text(e, path, "name", world.name, false);
        const json* levels = r.Find(e, path, "levels", true);
        if (levels && !levels->is_array()) {
            r.Problem(Join(path, "levels"), "is not a list");
        } else if (levels) {
            for (std::size_t k = 0; k < levels->size(); ++k) {
                const json& name = (*levels)[k];
                // The type is tested first because get<std::string>() throws on a value that is
                // not a string.
                if (!name.is_string() || name.get<std::string>().empty()) {
                    r.Problem(Join(path, "levels[" + std::to_string(k) + "]"), "is not a level name");
                    continue;
                }
                world.levels.push_back(name.get<std::string>());
            }
        }
        // Everything counted between here and the tally below concerns the palette alone,
        // including a palette that is not a list. Checks that should reject the worlds must stay
        // outside this span.
        const int beforeColours = r.warnings;
        if (const json* palette = r.Find(e, path, "palette", false)) {
            if (palette->is_array())
                r.EntriesOf(*palette, Join(path, "palette"), world.palette,
                            [&](const json& c, const std::string& at, PaletteEntry& entry) {
                                return ReadPaletteEntry(r, c, at, entry);
                            });
            else
                r.Problem(Join(path, "palette"), "is not a list; the world keeps the catalogue's colours");
        }
        colourWarnings += r.warnings - beforeColours;
        worlds.push_back(std::move(world));
    }
    // With before = 2, one bad colour adds two warnings: 4 - 2 = 2, so the worlds are accepted. A
    // bad level name on top makes 5 - 2 = 3, and the list is rejected. Even an unknown member or a
    // name that is not a text counts here.
    if (r.warnings - colourWarnings != before) {
        r.Problem("worlds", "has a bad entry; the whole list keeps its default");
        return;
    }
    out = std::move(worlds);
}

}  // namespace

// --- PrefabSlot ----------------------------------------------------------------------------------

Ref<Prefab> PrefabSlot::Resolve() const {
    // A prefab set in code wins over the name. The name is looked up anew on each call and the
    // result is not stored, so a prefab registered later is found without a rebuild.
    if (prefab) return prefab;
    if (name.empty()) return {};
    Ref<Prefab> found = Prefabs::Get(name);
    return found ? found : Ref<Prefab>();
}

// --- Instance, lookups and platform list ---------------------------------------------------------

Ref<ContentCatalog> ContentCatalog::Instance() {
    // A reference, so the assignment below fills the shared slot. When nothing is found the slot
    // stays empty and the next call searches again.
    Ref<ContentCatalog>& cache = Cache();
    // A destroyed catalogue (a scene that was left) counts as none.
    if (!cache) {
        cache.Reset();
        // Without a current world there is no scene to search, so the call returns an empty
        // reference.
        if (World::HasCurrent()) cache = FindObjectOfType<ContentCatalog>();
    }
    // Found before its Awake: the lookups are needed now.
    if (cache && !cache->built_) cache->Build();
    return cache;
}

// Takes over the slot even if another catalogue is cached, so the latest to awake is the one in
// use. Build may run a second time if Instance got here first; that is harmless because it starts
// each lookup afresh.
void ContentCatalog::Awake() {
    Cache() = Ref<ContentCatalog>::FromThis(this);
    Build();
}

// Clears the slot only if it still holds this catalogue. If the next scene's catalogue awoke
// before this one was destroyed, the newer one stays cached.
void ContentCatalog::OnDestroy() {
    if (Cache().get() == this) Cache().Reset();
}

// Must run again after code changes the lists: the lookups hold positions, so after an insertion
// or removal an old index can lead to a different entry. The character lookup has to be filled
// before the exclusions are checked against it.
void ContentCatalog::Build() {
    Index(
        tileLookup_, tiles, [](const TileEntry& e) { return e.value; }, "tile value");
    Index(
        characterLookup_, characters, [](const CharacterEntry& e) { return e.id; }, "character id");
    Index(
        pickupLookup_, pickups, [](const PickupEntry& e) { return e.kind; }, "pickup kind");
    Index(
        previewLookup_, previews, [](const PreviewEntry& e) { return e.id; }, "preview id");
    // Unlike the other lookups this one copies the colours, so a change to palette shows only
    // after the next Build.
    paletteLookup_.clear();
    for (const PaletteEntry& e : palette) {
        if (!paletteLookup_.emplace(e.id, e.color).second)
            Warn("palette id " + std::to_string(e.id) + " is listed more than once; the first entry is used");
    }
    // Each of these falls back to its first entry, which an empty list does not have.
    if (tiles.empty()) Warn("there are no tile entries; tiles will have no prefab");
    if (characters.empty()) Warn("there are no characters; every character lookup gives an empty one");
    if (pickups.empty()) Warn("there are no pickup entries; pickups will have no prefab");
    CheckExclusions(phoneExclusions, characterLookup_, "phone");
    CheckExclusions(otherPlatformExclusions, characterLookup_, "other-platform");
    // New data: the world in use takes its colours from it.
    if (paletteWorld_ >= 0) UseWorldPalette(paletteWorld_);
    // From here on Instance no longer builds this catalogue, and LoadFrom rebuilds the lookups
    // after reading.
    built_ = true;
}

// An unknown value gives the first tile's prefab. The result can still be empty, when there are no
// tiles or when the first one's slot resolves to nothing, so callers should be ready for that.
Ref<Prefab> ContentCatalog::GetTilePrefab(int value) const {
    return PrefabOf(tileLookup_, tiles, value);
}

Ref<Prefab> ContentCatalog::GetPickupPrefab(int kind) const {
    return PrefabOf(pickupLookup_, pickups, kind);
}

Ref<Prefab> ContentCatalog::GetPreviewPrefab(int id) const {
    return PrefabOf(previewLookup_, previews, id);
}

// Returns a copy, which stays valid if the catalogue is reloaded. With no characters at all it is
// a default CharacterData, recognisable by its empty skinPath.
CharacterData ContentCatalog::GetCharacter(int id) const {
    const auto it = characterLookup_.find(id);
    if (it != characterLookup_.end() && it->second < characters.size())
        return characters[it->second].character;
    if (characters.empty()) return {};
    return characters.front().character;
}

// A missing id and a real magenta entry look the same here; FindColor tells them apart.
Color ContentCatalog::GetColor(int paletteId) const {
    return FindColor(paletteId).value_or(Color::magenta());
}

// The override works id by id: if the world in use defines just id 3, FindColor(3) gives the
// world's colour and FindColor(2) still gives the catalogue's.
std::optional<Color> ContentCatalog::FindColor(int paletteId) const {
    if (const auto it = worldPaletteLookup_.find(paletteId); it != worldPaletteLookup_.end())
        return it->second;
    if (const auto it = paletteLookup_.find(paletteId); it != paletteLookup_.end()) return it->second;
    return std::nullopt;
}

void ContentCatalog::UseWorldPalette(int world) {
    // Cleared before the range check, so switching to a world without colours, or to none, drops
    // those of the previous world.
    worldPaletteLookup_.clear();
    // With three worlds, 0 to 2 are kept and 3 or -1 is stored as -1. The number is remembered so
    // that Build can apply the palette again after a reload; if the reloaded list no longer has
    // that world, this resets it to -1.
    paletteWorld_ = world >= 0 && static_cast<std::size_t>(world) < worlds.size() ? world : -1;
    if (paletteWorld_ < 0) return;
    // The colours are copied, so later edits to the world's palette need another call. Repeated
    // ids keep the first colour, here without a warning.
    for (const PaletteEntry& e : worlds[static_cast<std::size_t>(world)].palette)
        worldPaletteLookup_.emplace(e.id, e.color);
}

// World indices start at 0 and captions at 1, so world 0 gives "world.caption.1". The index is not
// checked against the list.
std::string ContentCatalog::WorldCaptionKey(int world) {
    return std::string(kWorldCaptionPrefix) + std::to_string(world + 1);
}

std::vector<CharacterEntry> ContentCatalog::GetPlatformCharacters() const {
    // Stays null on a platform with no exclusion list, and then all characters are returned.
    const std::vector<int>* excluded = nullptr;
    // Tested first, so the phone list applies if more than one of these platform checks holds.
    // Android and controller mode share the other list.
    if (PlatformInfo::Is(PlatformInfo::kPhone)) {
        excluded = &phoneExclusions;
    } else if (PlatformInfo::Is(PlatformInfo::kAndroid) || PlatformInfo::Is(PlatformInfo::kController)) {
        excluded = &otherPlatformExclusions;
    }
    // Filtered rather than sized by subtraction: an exclusion that names no character, or one twice,
    // must neither overrun the result nor leave empty slots in it.
    std::vector<CharacterEntry> result;
    // The full count is an upper bound, so the loop does not reallocate.
    result.reserve(characters.size());
    for (const CharacterEntry& entry : characters) {
        if (excluded && std::find(excluded->begin(), excluded->end(), entry.id) != excluded->end()) continue;
        result.push_back(entry);
    }
    return result;
}

int ContentCatalog::LevelCount(int world) const {
    if (world < 0 || static_cast<std::size_t>(world) >= worlds.size()) return 0;
    return static_cast<int>(worlds[static_cast<std::size_t>(world)].levels.size());
}

std::optional<std::string> ContentCatalog::LevelName(int world, int level) const {
    // LevelCount gives 0 for an unknown world, so this one test also rejects a bad world index
    // before worlds is indexed below.
    if (level < 0 || level >= LevelCount(world)) return std::nullopt;
    return worlds[static_cast<std::size_t>(world)].levels[static_cast<std::size_t>(level)];
}

// --- Data file -----------------------------------------------------------------------------------

bool ContentCatalog::LoadFrom(std::string_view text) {
    // The last argument turns exceptions off: malformed text gives a discarded value, tested next,
    // instead of throwing.
    const json doc = json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Warn("the catalogue data is not a JSON object; the catalogue keeps its content");
        return false;
    }

    // One Reader serves the whole load, so its count covers every member. Each field is replaced
    // as soon as it is read; a problem further down does not undo the earlier ones.
    Reader r;
    r.Known(doc, "",
            {"tiles", "ballPrefab", "characters", "phoneExclusions", "otherPlatformExclusions", "pickups",
             "palette", "worlds", "launcherDecorationPrefab", "previews", "tileOverlayPrefab"});

    r.Entries<TileEntry>(doc, "tiles", tiles, [&](const json& e, const std::string& path, TileEntry& tile) {
        r.Known(e, path, {"name", "value", "prefab"});
        bool ok = r.Int(e, path, "value", tile.value, true, 0);
        // The call stands before && so that it runs even when the value was bad, and both problems
        // are reported. Written as ok && r.Prefab(...), it would be skipped.
        ok = r.Prefab(e, path, "prefab", tile.prefab, true) && ok;
        // The result is ignored on purpose: a bad name is reported, but the tile stays in the list
        // with an empty name.
        r.Text(e, path, "name", tile.name, false);
        return ok;
    });
    r.SinglePrefab(doc, "ballPrefab", ballPrefab);

    r.Entries<CharacterEntry>(
        doc, "characters", characters, [&](const json& e, const std::string& path, CharacterEntry& entry) {
            r.Known(e, path, {"id", "name", "skin", "unlockScore", "music", "advertUnlock", "showcase"});
            CharacterData& c = entry.character;
            // Only id and skin decide whether the character is kept. A bad optional member below
            // costs a warning and keeps its default; an unlockScore of -5, for example, leaves 0.
            bool ok = r.Int(e, path, "id", entry.id, true);
            ok = r.Text(e, path, "skin", c.skinPath, true) && ok;
            r.Text(e, path, "name", c.name, false);
            r.Int(e, path, "unlockScore", c.unlockScore, false, 0);
            r.Bool(e, path, "music", c.music);
            r.Bool(e, path, "advertUnlock", c.advertUnlock);
            r.Prefab(e, path, "showcase", c.showcase, false);
            return ok;
        });
    r.IntList(doc, "phoneExclusions", phoneExclusions);
    r.IntList(doc, "otherPlatformExclusions", otherPlatformExclusions);

    r.Entries<PickupEntry>(doc, "pickups", pickups,
                           [&](const json& e, const std::string& path, PickupEntry& pickup) {
                               r.Known(e, path, {"kind", "prefab"});
                               // No minimum is passed, so negative kinds are accepted, unlike tile
                               // values, which start at 0.
                               bool ok = r.Int(e, path, "kind", pickup.kind, true);
                               return r.Prefab(e, path, "prefab", pickup.prefab, true) && ok;
                           });

    r.Entries<PaletteEntry>(doc, "palette", palette,
                            [&](const json& e, const std::string& path, PaletteEntry& entry) {
                                return ReadPaletteEntry(r, e, path, entry);
                            });

    // Works by its own rule, not through Entries: leaving out one world would renumber those after
    // it.
    ReadWorlds(r, doc, worlds);
    r.SinglePrefab(doc, "launcherDecorationPrefab", launcherDecorationPrefab);

    r.Entries<PreviewEntry>(doc, "previews", previews,
                            [&](const json& e, const std::string& path, PreviewEntry& entry) {
                                r.Known(e, path, {"id", "prefab"});
                                bool ok = r.Int(e, path, "id", entry.id, true);
                                return r.Prefab(e, path, "prefab", entry.prefab, true) && ok;
                            });
    r.SinglePrefab(doc, "tileOverlayPrefab", tileOverlayPrefab);

    // Read after Awake (a reload), or found early by Instance: keep the lookups in step with the lists.
    if (built_) Build();
    // Counts the Reader's problems only. Duplicate ids and exclusions without a character are
    // logged by Build and do not make the result false.
    return r.warnings == 0;
}

bool ContentCatalog::LoadFromResources(std::string_view path) {
    const std::optional<std::string> text =
        LoadTableText(path, "ContentCatalog: the catalogue resource '" + std::string(path) +
                                "' is missing; the catalogue keeps its content");
    // LoadFrom runs only if the text was found; otherwise the lists and lookups stay untouched.
    return text && LoadFrom(*text);
}

}  // namespace quorvel
