// SoundBank::LoadFrom: reads the bank's JSON table. Each problem is one warning and keeps a default;
// nothing in the text can stop the load half way or crash it.
#include <climits>
#include <cmath>
#include <exception>
#include <initializer_list>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>

#include "audio/bank/sound_bank.h"
#include "engine/io/resources.h"
#include "model/log/game_log.h"
#include "model/log/resource_text.h"
#include "platform/serializer/json_values.h"

namespace quorvel {

namespace {

using json = nlohmann::json;
using json_values::AsFloat;
using json_values::AsInt;
using json_values::Join;

// Builds the path that a warning names: parent "trackEntries" and index 2 give "trackEntries[2]",
// counted from 0 as in the JSON list.
std::string At(std::string_view parent, std::size_t index) {
    return std::string(parent) + "[" + std::to_string(index) + "]";
}

using ParseName = std::optional<int> (*)(std::string_view);

// Holds the state of one load: the count of problems, the clip names to look up and the items
// waiting for their clips. The member readers share one pattern: an absent member is silent, a bad
// one goes through Problem, and in both cases the caller's variable keeps the value it had.
class Reader {
  public:
    // LoadFrom returns true only when this is still 0 at the end, so whatever must make a load
    // count as faulty has to go through Problem and not straight to the log.
    int warnings = 0;
    // Clip resource names asked for, in order of first use; filled in after the tables are read.
    std::vector<std::string> clipNames;

    void Problem(std::string_view path, std::string_view text) {
        ++warnings;
        GameLog::Warning("SoundBank data: " + std::string(path) + " " + std::string(text));
    }

    // A misspelt member would silently do nothing: say so.
    void Known(const json& object, std::string_view path, std::initializer_list<std::string_view> keys) {
        // This only reports. Unknown members are not removed, and the readers fetch members by
        // key, so they do not come across them.
        for (const auto& [key, value] : object.items()) {
            bool known = false;
            for (std::string_view k : keys)
                known = known || k == key;
            if (!known) Problem(Join(path, key), "is not a known member and is ignored");
        }
    }

    // The pointer leads into the parsed document and is valid only as long as that document lives.
    // A member that is present but null gives a pointer to a JSON null, not nullptr, so each
    // reader decides for itself what null means.
    static const json* Optional(const json& object, std::string_view key) {
        const auto it = object.find(std::string(key));
        return it == object.end() ? nullptr : &*it;
    }

    // Used for the top-level tables and the curve. Leaving one out counts as a problem, so
    // LoadFrom then returns false although the other tables are still taken over.
    const json* Required(const json& object, std::string_view parent, std::string_view key) {
        const json* j = Optional(object, key);
        if (!j) Problem(Join(parent, key), "is missing; what the bank holds stays");
        return j;
    }

    // With min left at INT_MIN no int can be too small, so only the type is checked, and the
    // warning then leaves out the limit. With min 0, as for segmentCount, a value of -1 is refused
    // and the count keeps its 0.
    void Int(const json& object, std::string_view parent, std::string_view key, int& out, int min = INT_MIN) {
        const json* j = Optional(object, key);
        if (!j) return;
        const std::optional<int> v = AsInt(*j);
        if (!v || *v < min) {
            Problem(Join(parent, key), min == INT_MIN ? "is not a whole number; the default stays"
                                                      : "is not a whole number of at least " +
                                                            std::to_string(min) + "; the default stays");
            return;
        }
        out = *v;
    }

    // There is no range check, in line with the slider notes of SoundDefinition: a volume of 3 is
    // taken as it is.
    void Float(const json& object, std::string_view parent, std::string_view key, float& out) {
        const json* j = Optional(object, key);
        if (!j) return;
        const std::optional<float> v = AsFloat(*j);
        if (!v) {
            Problem(Join(parent, key), "is not a finite number; the default stays");
            return;
        }
        out = *v;
    }

    // Only JSON true and false are taken; the number 1 and the text "true" are problems.
    void Bool(const json& object, std::string_view parent, std::string_view key, bool& out) {
        const json* j = Optional(object, key);
        if (!j) return;
        if (!j->is_boolean()) {
            Problem(Join(parent, key), "is not true or false; the default stays");
            return;
        }
        out = j->get<bool>();
    }

    // An empty text is a valid value here, unlike in ClipName.
    void Text(const json& object, std::string_view parent, std::string_view key, std::string& out) {
        const json* j = Optional(object, key);
        if (!j) return;
        if (!j->is_string()) {
            Problem(Join(parent, key), "is not a text; the default stays");
            return;
        }
        out = j->get<std::string>();
    }

    // An id is a whole number or the name of a value of its enumeration.
    static std::optional<int> ParseId(const json& j, ParseName parse) {
        // A text is only looked up as a name, so "12" in quotes is not read as the number 12. A
        // bare number is not checked against the name table, so ids without a name can be used
        // too.
        if (j.is_string()) return parse(j.get<std::string>());
        return AsInt(j);
    }

    // The entry's own id: required and not 0, which means none. Without it the entry is left out.
    std::optional<int> EntryId(const json& object, std::string_view path, ParseName parse) {
        const json* j = Optional(object, "id");
        if (!j) {
            Problem(path, "has no id; the entry is left out");
            return std::nullopt;
        }
        // An unknown name and a value of the wrong type both come back empty here and share one
        // warning.
        const std::optional<int> id = ParseId(*j, parse);
        if (!id) {
            Problem(Join(path, "id"), "is neither a whole number nor a known id name; the entry is left out");
            return std::nullopt;
        }
        if (*id == 0) {
            Problem(Join(path, "id"), "is 0, which means none; the entry is left out");
            return std::nullopt;
        }
        return id;
    }

    // Items read in this load, whose clips are looked up once the tables are read.
    std::vector<AudioItem*> items;

    // The names are compared exactly, so "WAV" is refused. A value that is not a text leaves v
    // empty and ends in the same warning as an unknown name.
    void Format(const json& object, std::string_view parent, FileFormat& out) {
        const json* j = Optional(object, "fileFormat");
        if (!j) return;
        std::optional<FileFormat> v;
        if (j->is_string()) v = FileFormats::Parse(j->get<std::string>());
        if (!v) {
            Problem(Join(parent, "fileFormat"),
                    "is not a known file format (wav, ogg, mp3, aiff); the default stays");
            return;
        }
        out = *v;
    }

    // A clip is named by its resource path; null or absent is no clip.
    void ClipName(const json& object, std::string_view parent, std::string_view key, std::string& out) {
        const json* j = Optional(object, key);
        // Null is an accepted way to write "no clip" and, unlike in the other readers, gives no
        // warning.
        if (!j || j->is_null()) return;
        if (!j->is_string() || j->get<std::string>().empty()) {
            Problem(Join(parent, key), "is not a clip resource name; the entry keeps no clip");
            return;
        }
        out = j->get<std::string>();
        // The same name may be added several times, by several entries or by both clip members of
        // one entry; LoadFrom skips the repeats.
        clipNames.push_back(out);
    }

    // Walks a list of records; a member that is not a list keeps the table as it is.
    template <class F>
    bool List(const json& doc, std::string_view key, F&& readEntry) {
        // The return value tells the caller whether to replace the bank's table. An empty list
        // returns true and so empties the table, while a missing member or a wrong type returns
        // false and leaves it alone.
        const json* j = Required(doc, "", key);
        if (!j) return false;
        if (!j->is_array()) {
            Problem(key, "is not a list; the current table stays");
            return false;
        }
        for (std::size_t i = 0; i < j->size(); ++i) {
            const std::string path = At(key, i);
            const json& e = (*j)[i];
            // A bad entry costs only itself. The index in the path still counts it, so a warning
            // about entry 3 means position 3 in the JSON, not in the finished table.
            if (!e.is_object()) {
                Problem(path, "is not an object; the entry is left out");
                continue;
            }
            readEntry(e, path);
        }
        return true;
    }

    // Duplicates stay in the table, as the look-ups stop at the first match anyway. Each repeat
    // gives its own warning: three entries with one id give two. Entries must not be null here,
    // which holds because the callers fill their tables from make_shared.
    template <class Entry>
    void WarnDuplicates(const std::vector<std::shared_ptr<Entry>>& table, std::string_view tableName,
                        std::string (*name)(int)) {
        std::set<int> seen;
        for (const auto& entry : table)
            if (!seen.insert(entry->id).second)
                Problem(tableName, "lists " + name(entry->id) + " more than once; the first entry is used");
    }
};

// Each setting is written straight into the item, so a bad pitch keeps its default while the
// volume next to it is still taken.
void ReadSettings(Reader& r, const json& entry, std::string_view path, SoundDefinition& s) {
    const json* j = Reader::Optional(entry, "settings");
    if (!j) return;
    const std::string p = Join(path, "settings");
    if (!j->is_object()) {
        r.Problem(p, "is not an object; the defaults stay");
        return;
    }
    r.Known(*j, p,
            {"is3D", "maxDistance", "playOnAwake", "loop", "group", "volume", "pitch", "pan", "spatialBlend",
             "reverbZoneMix", "dopplerLevel"});
    r.Bool(*j, p, "is3D", s.is3D);
    r.Float(*j, p, "maxDistance", s.maxDistance);
    r.Bool(*j, p, "playOnAwake", s.playOnAwake);
    r.Bool(*j, p, "loop", s.loop);
    r.Int(*j, p, "group", s.group);
    r.Float(*j, p, "volume", s.volume);
    r.Float(*j, p, "pitch", s.pitch);
    r.Float(*j, p, "pan", s.pan);
    r.Float(*j, p, "spatialBlend", s.spatialBlend);
    r.Float(*j, p, "reverbZoneMix", s.reverbZoneMix);
    r.Float(*j, p, "dopplerLevel", s.dopplerLevel);
}

// Reads the members shared by tracks and sound effects. Only the names of the clips are stored
// here; the clips themselves are set at the end of LoadFrom.
void ReadItem(Reader& r, const json& e, std::string_view path, AudioItem& item) {
    // The raw pointer is used again after all tables are read, so the item must already be at its
    // final address and must stay alive until then. The callers see to this by creating it with
    // make_shared and adding it to their table.
    r.items.push_back(&item);
    r.Int(e, path, "kind", item.kind);
    r.ClipName(e, path, "clip", item.clipName);
    r.ClipName(e, path, "fileBackedClip", item.fileBackedClipName);
    ReadSettings(r, e, path, item.settings);
    r.Format(e, path, item.fileFormat);
}

// Good sections are appended in the order of the list, and a bad one is skipped without losing the
// rest.
void ReadSections(Reader& r, const json& e, std::string_view path, std::vector<MusicSection>& out) {
    const json* j = Reader::Optional(e, "musicSections");
    if (!j) return;
    const std::string p = Join(path, "musicSections");
    if (!j->is_array()) {
        r.Problem(p, "is not a list; the track has no sections");
        return;
    }
    for (std::size_t i = 0; i < j->size(); ++i) {
        const json& s = (*j)[i];
        const std::string sp = At(p, i);
        // Both stay empty for something that is not an object, for a missing member and for a bad
        // number, so the single test below covers all these cases.
        std::optional<float> start, end;
        if (s.is_object()) {
            r.Known(s, sp, {"start", "end"});
            if (const json* v = Reader::Optional(s, "start")) start = AsFloat(*v);
            if (const json* v = Reader::Optional(s, "end")) end = AsFloat(*v);
        }
        // An equal start and end is allowed: 8 to 8 stays, 12 to 8 is left out.
        if (!start || !end || *start > *end) {
            r.Problem(sp, "is not a section with a start no later than its end; it is left out");
            continue;
        }
        out.push_back({*start, *end});
    }
}

// Replaces the curve as a whole once the value is known to be a list. An empty list, or one in
// which no key is usable, therefore gives a curve without keys instead of keeping the current one.
void ReadCurve(Reader& r, const json& doc, AnimationCurve& curve) {
    const json* j = r.Required(doc, "", "rolloffCurve");
    if (!j) return;
    if (!j->is_array()) {
        r.Problem("rolloffCurve", "is not a list of keys; the current curve stays");
        return;
    }
    std::vector<Keyframe> keys;
    for (std::size_t i = 0; i < j->size(); ++i) {
        const json& k = (*j)[i];
        const std::string p = At("rolloffCurve", i);
        if (!k.is_object()) {
            r.Problem(p, "is not an object; the key is left out");
            continue;
        }
        r.Known(k, p, {"time", "value", "inTangent", "outTangent"});
        // Time and value have no default that would make sense for a key, so both are required;
        // the tangents are optional.
        std::optional<float> time, value;
        if (const json* v = Reader::Optional(k, "time")) time = AsFloat(*v);
        if (const json* v = Reader::Optional(k, "value")) value = AsFloat(*v);
        if (!time || !value) {
            r.Problem(p, "needs a finite time and value; the key is left out");
            continue;
        }
        // Tangents that are absent or bad keep what the Keyframe constructor gave them.
        Keyframe key(*time, *value);
        r.Float(k, p, "inTangent", key.inTangent);
        r.Float(k, p, "outTangent", key.outTangent);
        keys.push_back(key);
    }
    curve = AnimationCurve(std::move(keys));
}

}  // namespace

// Works in three steps: parse, read each table into a local list and move it into the bank, then
// look up the clips. The tables are independent, so a problem in one does not hold back the
// others.
bool SoundBank::LoadFrom(std::string_view text) {
    // The last argument turns parse exceptions off: broken text gives a discarded value, which is
    // tested next, before anything in the bank is touched.
    const json doc = json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        GameLog::Warning("SoundBank data: the text is not a JSON object; the bank is left as it was");
        return false;
    }

    Reader r;
    r.Known(doc, "", {"rolloffCurve", "trackEntries", "effectEntries", "musicClipEntries", "groupVolumes"});

    ReadCurve(r, doc, rolloffCurve);

    // Entries are collected in a local list, so the bank's table is changed only when List
    // succeeds. The table gets new objects; a caller still holding an entry from GetTrack keeps
    // the old one.
    std::vector<std::shared_ptr<TrackEntry>> tracks;
    if (r.List(doc, "trackEntries", [&](const json& e, const std::string& path) {
            r.Known(e, path,
                    {"id", "kind", "clip", "fileBackedClip", "settings", "fileFormat", "folder",
                     "segmentBaseName", "segmentCount", "musicSections"});
            // The id is checked before ReadItem records a pointer to the entry. Dropping an entry
            // after ReadItem would leave a dangling pointer in r.items.
            const std::optional<int> id = r.EntryId(e, path, &TrackId::Parse);
            if (!id) return;
            auto entry = std::make_shared<TrackEntry>();
            entry->id = *id;
            ReadItem(r, e, path, *entry);
            r.Text(e, path, "folder", entry->folder);
            r.Text(e, path, "segmentBaseName", entry->segmentBaseName);
            r.Int(e, path, "segmentCount", entry->segmentCount, 0);
            ReadSections(r, e, path, entry->musicSections);
            tracks.push_back(std::move(entry));
        })) {
        // Must come before the move, which takes the entries out of the local list.
        r.WarnDuplicates(tracks, "trackEntries", &TrackId::Name);
        trackEntries = std::move(tracks);
    }

    std::vector<std::shared_ptr<SoundEffectEntry>> effects;
    if (r.List(doc, "effectEntries", [&](const json& e, const std::string& path) {
            r.Known(e, path, {"id", "kind", "clip", "fileBackedClip", "settings", "fileFormat", "fileName"});
            const std::optional<int> id = r.EntryId(e, path, &SoundId::Parse);
            if (!id) return;
            auto entry = std::make_shared<SoundEffectEntry>();
            entry->id = *id;
            ReadItem(r, e, path, *entry);
            r.Text(e, path, "fileName", entry->fileName);
            effects.push_back(std::move(entry));
        })) {
        r.WarnDuplicates(effects, "effectEntries", &SoundId::Name);
        effectEntries = std::move(effects);
    }

    std::vector<std::shared_ptr<MusicClipEntry>> clips;
    if (r.List(doc, "musicClipEntries", [&](const json& e, const std::string& path) {
            r.Known(e, path, {"id", "fileFormat", "soundId", "pitchMin", "pitchMax", "volume"});
            const std::optional<int> id = r.EntryId(e, path, &MusicClipId::Parse);
            if (!id) return;
            auto entry = std::make_shared<MusicClipEntry>();
            entry->id = *id;
            r.Format(e, path, entry->fileFormat);
            // Here 0 is accepted, unlike for the entry's own id, and a bad value costs only the
            // link, not the entry.
            if (const json* j = Reader::Optional(e, "soundId")) {
                if (auto sound = Reader::ParseId(*j, &SoundId::Parse))
                    entry->soundId = *sound;
                else
                    r.Problem(Join(path, "soundId"),
                              "is neither a whole number nor a known sound name; the default stays");
            }
            // The range is read into copies because the two limits can only be judged together.
            // With pitchMin 1.2 and no pitchMax, the pair is 1.2 and 1, so it is refused and both
            // stay 1.
            float pitchMin = entry->pitchMin, pitchMax = entry->pitchMax;
            r.Float(e, path, "pitchMin", pitchMin);
            r.Float(e, path, "pitchMax", pitchMax);
            if (pitchMin <= pitchMax) {
                entry->pitchMin = pitchMin;
                entry->pitchMax = pitchMax;
            } else {
                r.Problem(path, "has a pitchMin above its pitchMax; both keep their defaults");
            }
            r.Float(e, path, "volume", entry->volume);
            clips.push_back(std::move(entry));
        })) {
        r.WarnDuplicates(clips, "musicClipEntries", &MusicClipId::Name);
        musicClipEntries = std::move(clips);
    }

    // Repeated groups are not reported, and their order matters: AudioItem::GroupVolume takes the
    // last match, while the id look-ups take the first.
    std::vector<SoundGroupVolume> groups;
    if (r.List(doc, "groupVolumes", [&](const json& e, const std::string& path) {
            r.Known(e, path, {"group", "volume"});
            const json* g = Reader::Optional(e, "group");
            // A group has no names, so only a number will do. A missing group and a bad one end in
            // the same warning.
            const std::optional<int> group = g ? AsInt(*g) : std::nullopt;
            if (!group) {
                r.Problem(path, "has no whole-number group; the entry is left out");
                return;
            }
            SoundGroupVolume entry;
            entry.group = *group;
            r.Float(e, path, "volume", entry.volume);
            groups.push_back(entry);
        })) {
        groupVolumes = std::move(groups);
    }

    // Clips last: one look-up per name, one warning for all the names that gave nothing.
    std::map<std::string, Strong<AudioClip>> clipsByName;
    std::vector<std::string> missing;
    const ClipLoader& loader = clipLoader();
    for (const std::string& name : r.clipNames) {
        // Names that gave no clip are in the map too, so the loader is not asked again and the
        // name is listed as missing only once.
        if (clipsByName.count(name)) continue;
        Strong<AudioClip> clip;
        try {
            // If the loader throws a standard exception, clip stays null, and the name is then
            // treated like one that has no clip.
            clip = loader(name);
        } catch (const std::exception& e) {
            GameLog::Exception(e);
        }
        if (clip.IsNull()) missing.push_back(name);
        clipsByName.emplace(name, clip);
    }
    // An empty name clears the clip. Any other name was recorded by ClipName and so is already a
    // key of the map, which means that the [] look-ups add nothing.
    auto resolve = [&](AudioItem& item) {
        item.clip = item.clipName.empty() ? Strong<AudioClip>() : clipsByName[item.clipName];
        item.fileBackedClip =
            item.fileBackedClipName.empty() ? Strong<AudioClip>() : clipsByName[item.fileBackedClipName];
    };
    // The tables already belong to the bank at this point, but the pointers still hold: moving a
    // vector of shared pointers leaves the entries where they are.
    for (AudioItem* item : r.items)
        resolve(*item);
    // Logged directly and not through Problem, so missing clips do not turn the result into false.
    if (!missing.empty()) {
        std::string list;
        for (const std::string& name : missing)
            list += (list.empty() ? "" : ", ") + name;
        GameLog::Warning("SoundBank data: " + std::to_string(missing.size()) +
                         " audio clips are not available (" + list + "); their entries play no clip");
    }
    return r.warnings == 0;
}

bool SoundBank::LoadFromResources(std::string_view path) {
    const std::optional<std::string> text =
        LoadTableText(path, "SoundBank data: the resource '" + std::string(path) +
                                "' is missing; the bank is left as it was");
    // The text is parsed only when there is one; a missing resource gives false without calling
    // LoadFrom.
    return text && LoadFrom(*text);
}

}  // namespace quorvel
