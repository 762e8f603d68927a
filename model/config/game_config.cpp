// GameConfig: the cached instance, the item table, the two lookups and the reader of the data file.
#include "model/config/game_config.h"
#include "platform/serializer/json_values.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <exception>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/core/world.h"
#include "engine/io/resources.h"
#include "model/log/game_log.h"
#include "model/log/resource_text.h"

namespace quorvel {

namespace {

using json = nlohmann::json;
using json_values::AsFloat;
using json_values::AsInt;
using json_values::Join;

// The %g form keeps the limits in warnings short: 0.33 prints as 0.33 and 1.0e6f as 1e+06.
std::string Number(float value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(value));
    return buffer;
}

// Yields only the tail of a sentence; Problem puts the path in front. INT_MIN marks "no lower
// bound", so a value read without a minimum is not described by a meaningless limit.
std::string AtLeast(int min) {
    return min == INT_MIN ? "is not a whole number in range"
                          : "is not a whole number of at least " + std::to_string(min);
}

// Reads members into fields. Every problem is one warning; the field it concerns keeps its value.
class Reader {
  public:
    // Running total for the reader's whole life, never reset. List compares it before and after
    // reading its entries, and LoadFrom returns true only while it is still zero.
    int warnings = 0;

    // Each refusal has to pass through here. A value dropped without this call would look like a
    // good entry to List and leave LoadFrom returning true.
    void Problem(std::string_view path, std::string_view text) {
        ++warnings;
        GameLog::Warning("GameConfig: " + std::string(path) + " " + std::string(text));
    }

    // Members a designer may have misspelt: they are ignored, but said so.
    void Known(const json& object, std::string_view path, std::initializer_list<std::string_view> keys) {
        // Expects a JSON object, since the member names serve as keys. Callers make sure of it
        // first, through the check at the top of LoadFrom, Record or EntryObject.
        for (const auto& [key, value] : object.items()) {
            bool known = false;
            for (std::string_view k : keys)
                known = known || k == key;
            // An unknown member counts like any other warning: it makes LoadFrom return false, and
            // inside a list entry it makes List refuse the whole list.
            if (!known) Problem(Join(path, key), "is not a known member and is ignored");
        }
    }

    // A missing member is warned about here, so callers need only return on null. The pointer
    // leads into the parsed document and is valid only as long as that document lives.
    const json* Find(const json& object, std::string_view parent, std::string_view key) {
        const auto it = object.find(std::string(key));
        if (it == object.end()) {
            Problem(Join(parent, key), "is missing; the default stays");
            return nullptr;
        }
        return &*it;
    }

    // Null stands for both missing and wrongly typed, each already reported. LoadFrom can
    // therefore wrap a section in a single if, and a refused section leaves its fields untouched.
    const json* Record(const json& object, std::string_view parent, std::string_view key) {
        const json* j = Find(object, parent, key);
        if (j && !j->is_object()) {
            Problem(Join(parent, key), "is not an object; the defaults stay");
            return nullptr;
        }
        return j;
    }

    // Looks the member up and leaves the check to IntValue, which list elements share because they
    // have an index but no member name.
    void Int(const json& object, std::string_view parent, std::string_view key, int& out, int min = INT_MIN) {
        if (const json* j = Find(object, parent, key)) IntValue(*j, Join(parent, key), out, min);
    }

    // The minimum itself is allowed: with min 1, a 0 is refused and a 1 is taken. The output is
    // written only after both tests pass, so a refused value cannot leave a partial change.
    bool IntValue(const json& j, std::string_view path, int& out, int min) {
        const std::optional<int> v = AsInt(j);
        if (!v || *v < min) {
            Problem(path, AtLeast(min) + "; the default stays");
            return false;
        }
        out = *v;
        return true;
    }

    // A float above minExclusive and at most max.
    void Float(const json& object, std::string_view parent, std::string_view key, float& out,
               float minExclusive, float max) {
        const json* j = Find(object, parent, key);
        if (!j) return;
        const std::optional<float> v = AsFloat(*j);
        // Written as "not above" instead of "at or below" so that NaN, which fails every ordered
        // comparison, is refused too. With the bounds 0 and 1, 0 is refused and 1 is accepted.
        if (!v || !(*v > minExclusive) || *v > max) {
            Problem(Join(parent, key), "is not a number above " + Number(minExclusive) + " and at most " +
                                           Number(max) + "; the default stays");
            return;
        }
        out = *v;
    }

    void Bool(const json& object, std::string_view parent, std::string_view key, bool& out) {
        const json* j = Find(object, parent, key);
        if (!j) return;
        // Nothing is converted: the number 1 and the text "true" are both refused.
        if (!j->is_boolean()) {
            Problem(Join(parent, key), "is not true or false; the default stays");
            return;
        }
        out = j->get<bool>();
    }

    void Text(const json& object, std::string_view parent, std::string_view key, std::string& out) {
        const json* j = Find(object, parent, key);
        if (!j) return;
        if (!j->is_string()) {
            Problem(Join(parent, key), "is not a text; the default stays");
            return;
        }
        out = j->get<std::string>();
    }

    // All or nothing: one bad entry keeps the whole list as it was, so indices never shift and no entry
    // goes out half-filled.
    template <class T, class ReadEntry>
    void List(const json& object, std::string_view parent, std::string_view key, std::vector<T>& out,
              ReadEntry readEntry) {
        const json* j = Find(object, parent, key);
        if (!j) return;
        const std::string path = Join(parent, key);
        if (!j->is_array()) {
            Problem(path, "is not a list; the default stays");
            return;
        }
        // The entry reader returns nothing, so a change in this count is how a bad entry is
        // noticed, however deep inside the entry the warning arose.
        const int before = warnings;
        std::vector<T> entries;
        entries.reserve(j->size());
        for (std::size_t i = 0; i < j->size(); ++i) {
            // Starts from the type's own defaults, not from the old list's entry at the same
            // index. A missing member keeps that default here, but its warning then discards the
            // whole list.
            T entry{};
            readEntry((*j)[i], path + "[" + std::to_string(i) + "]", entry);
            entries.push_back(std::move(entry));
        }
        // Checked after the loop, so one load reports the problems of all entries instead of
        // stopping at the first. For 5, "x", 7 in an integer list there are two warnings, one for
        // entry [1] and one for the list, and the old list stays.
        if (warnings != before) {
            Problem(path, "has a bad entry; the whole list keeps its default");
            return;
        }
        // Replaces the old list; nothing is appended. An empty array has no bad entry, so it
        // passes and empties the list. Callers that need at least one entry must check for that
        // themselves.
        out = std::move(entries);
    }

    void IntList(const json& object, std::string_view parent, std::string_view key, std::vector<int>& out,
                 int min) {
        // A refused element stays 0 in the temporary list, but the warning from IntValue keeps
        // that list from reaching the output.
        List<int>(object, parent, key, out,
                  [&](const json& e, const std::string& path, int& entry) { IntValue(e, path, entry, min); });
    }

    // An entry of a list of records must be an object.
    const json* EntryObject(const json& e, std::string_view path) {
        // On null the entry reader just returns; the warning given here is enough for List to
        // refuse the list.
        if (e.is_object()) return &e;
        Problem(path, "is not an object");
        return nullptr;
    }
};

// Unlike a list entry, a message set is taken member by member: a bad variants value leaves a good
// keyPrefix in place. At least one variant is required.
void ReadMessageSet(Reader& r, const json& parent, std::string_view path, std::string_view key,
                    ResultsMessageSet& set) {
    const json* j = r.Record(parent, path, key);
    if (!j) return;
    const std::string p = Join(path, key);
    r.Known(*j, p, {"keyPrefix", "variants"});
    r.Text(*j, p, "keyPrefix", set.keyPrefix);
    r.Int(*j, p, "variants", set.variants, 1);
}

}  // namespace

// --- Instance and lookups ------------------------------------------------------------------------

Ref<GameConfig>& GameConfig::Cache() {
    // Built on the first call, so code running during static initialization can use it whatever
    // the order of translation units. Instance and Awake share this one slot.
    static Ref<GameConfig> cache;
    return cache;
}

// A search that finds nothing is not remembered, so the next call searches again. A configuration
// found here before its Awake has run may still have an empty itemTable, because this method does
// not build it.
Ref<GameConfig> GameConfig::Instance() {
    Ref<GameConfig>& cache = Cache();
    // A destroyed configuration (a scene that was left) counts as none.
    if (!cache) {
        // Clears the reference to the destroyed object, so that without a current world the caller
        // gets a plainly empty one.
        cache.Reset();
        if (World::HasCurrent()) cache = FindObjectOfType<GameConfig>();
    }
    return cache;
}

// The assignment is unconditional, so with several configurations the last one to awake is the
// cached one. The table is built from musicItems as they stand now; a later LoadFrom rebuilds it.
void GameConfig::Awake() {
    Cache() = Ref<GameConfig>::FromThis(this);
    BuildItemTable();
}

void GameConfig::BuildItemTable() {
    // Without the clear, a reload would keep ids that are no longer listed, and emplace would hold
    // on to the old records of those that are.
    itemTable.clear();
    for (const ShopItemDefinition& item : musicItems) {
        // emplace leaves an existing key alone and reports false. Ids 4, 7, 4 give two table
        // entries and one warning. The table holds copies, so a change to musicItems shows in
        // lookups only after a rebuild.
        if (!itemTable.emplace(item.id, item).second) {
            GameLog::Warning("GameConfig: music item id " + std::to_string(item.id) +
                             " is listed more than once; the first entry is used");
        }
    }
}

int GameConfig::GetContinueCost(int checkpointIndex) const {
    // The index counts from 0 and may be negative. With costs 5 and 10, index 1 gives 10, while 2
    // and -1 both give the default cost.
    if (checkpointIndex >= 0 && static_cast<std::size_t>(checkpointIndex) < continueCosts.costs.size())
        return continueCosts.costs[static_cast<std::size_t>(checkpointIndex)];
    return continueCosts.defaultCost;
}

// For an unknown id the first music item is returned, so the result's id can differ from the one
// asked for; a caller that cares must compare them. The item comes back as a copy.
std::optional<ShopItemDefinition> GameConfig::GetShopItem(int id) const {
    const auto it = itemTable.find(id);
    if (it != itemTable.end()) return it->second;
    if (musicItems.empty()) {
        GameLog::Error("GameConfig: no music items are configured, so item " + std::to_string(id) +
                       " has no entry");
        return std::nullopt;
    }
    return musicItems.front();
}

int GameConfig::GetDailyPickupMaximum(int difficulty) const {
    switch (difficulty) {
        case 1: return dailyPickupMaximum.kind1;
        case 2: return dailyPickupMaximum.kind2;
        case 3: return dailyPickupMaximum.kind3;
        default: return 0;
    }
}

// --- Data file -----------------------------------------------------------------------------------

bool GameConfig::LoadFrom(std::string_view text) {
    // The last argument turns exceptions off: a syntax error gives a discarded value, tested next,
    // instead of a throw.
    const json doc = json::parse(text.begin(), text.end(), nullptr, false);
    // An array or a bare number is valid JSON but is refused too, since everything below looks
    // members up by name. No field has been touched at this point.
    if (doc.is_discarded() || !doc.is_object()) {
        GameLog::Warning(
            "GameConfig: the configuration data is not a JSON object; every value keeps its default");
        return false;
    }

    // One reader serves the whole load, so its count covers every section.
    Reader r;
    // Keep this list in step with the reads below. A top-level member that is read but not named
    // here would load, yet be reported as ignored and turn the result to false.
    r.Known(doc, "",
            {"levelsPerWorld", "stepFactor", "boardGeometry", "starThresholds", "worldTable",
             "resultsMessages", "challengeSettings", "prizeMachine", "continueCosts", "dailyPickupMaximum",
             "dailyRunTables", "coinPacks", "optionPrices", "musicItems", "itemDescriptions", "advertisingSwitches",
             "linkTargets"});

    // Divisors and counts elsewhere: zero or less would break the level arithmetic.
    r.Int(doc, "", "levelsPerWorld", levelsPerWorld, 1);
    // Zero is refused and 1, a whole beat, is the largest value allowed.
    r.Float(doc, "", "stepFactor", stepFactor, 0.0f, 1.0f);

    // Members are stored one at a time, so a bad tileWidth does not hold back a good cellWidth.
    if (const json* j = r.Record(doc, "", "boardGeometry")) {
        constexpr std::string_view p = "boardGeometry";
        r.Known(*j, p, {"cellWidth", "rowHeight", "bandHeight", "tileWidth", "stackStep", "baseTileHeight"});
        r.Int(*j, p, "cellWidth", boardGeometry.cellWidth, 1);
        r.Int(*j, p, "rowHeight", boardGeometry.rowHeight, 1);
        r.Int(*j, p, "bandHeight", boardGeometry.bandHeight, 1);  // the tier and band divisor
        r.Float(*j, p, "tileWidth", boardGeometry.tileWidth, 0.0f, 1.0e6f);
        r.Float(*j, p, "stackStep", boardGeometry.stackStep, 0.0f, 1.0e6f);
        r.Float(*j, p, "baseTileHeight", boardGeometry.baseTileHeight, 0.0f, 1.0e6f);
    }

    if (const json* j = r.Record(doc, "", "starThresholds")) {
        constexpr std::string_view p = "starThresholds";
        r.Known(*j, p, {"first", "second", "third"});
        // Read into a copy because the order can only be judged once all three are known. A file
        // with 10, 5, 20 passes each single check but is refused as a set, leaving the old three
        // together.
        StarThresholds read = starThresholds;
        r.Int(*j, p, "first", read.first, 0);
        r.Int(*j, p, "second", read.second, 0);
        r.Int(*j, p, "third", read.third, 0);
        // Equal neighbours are allowed; only a falling step is refused.
        if (read.first <= read.second && read.second <= read.third) {
            starThresholds = read;
        } else {
            r.Problem(p, "is not lowest first; the defaults stay");
        }
    }

    if (const json* j = r.Record(doc, "", "worldTable")) {
        r.Known(*j, "worldTable", {"starsToOpen"});
        r.IntList(*j, "worldTable", "starsToOpen", worldTable.starsToOpen, 0);
    }

    if (const json* j = r.Record(doc, "", "resultsMessages")) {
        constexpr std::string_view p = "resultsMessages";
        r.Known(*j, p, {"levelWon", "runWon", "levelLostHigh", "levelLost", "runLost"});
        ReadMessageSet(r, *j, p, "levelWon", resultsMessages.levelWon);
        ReadMessageSet(r, *j, p, "runWon", resultsMessages.runWon);
        ReadMessageSet(r, *j, p, "levelLostHigh", resultsMessages.levelLostHigh);
        ReadMessageSet(r, *j, p, "levelLost", resultsMessages.levelLost);
        ReadMessageSet(r, *j, p, "runLost", resultsMessages.runLost);
    }

    if (const json* j = r.Record(doc, "", "challengeSettings")) {
        constexpr std::string_view p = "challengeSettings";
        r.Known(*j, p, {"firstStage", "stageCount"});
        r.Int(*j, p, "firstStage", challengeSettings.firstStage, 1);
        r.Int(*j, p, "stageCount", challengeSettings.stageCount, 1);
    }

    if (const json* j = r.Record(doc, "", "prizeMachine")) {
        r.Known(*j, "prizeMachine", {"price"});
        r.Int(*j, "prizeMachine", "price", prizeMachine.price, 0);
    }

    if (const json* j = r.Record(doc, "", "continueCosts")) {
        constexpr std::string_view p = "continueCosts";
        r.Known(*j, p, {"defaultCost", "costs"});
        // The default cost and the cost list are independent: a bad list keeps the old costs while
        // a good default cost is still taken.
        r.Int(*j, p, "defaultCost", continueCosts.defaultCost, 0);
        r.IntList(*j, p, "costs", continueCosts.costs, 0);
    }

    if (const json* j = r.Record(doc, "", "dailyPickupMaximum")) {
        constexpr std::string_view p = "dailyPickupMaximum";
        r.Known(*j, p, {"kind1", "kind2", "kind3"});
        r.Int(*j, p, "kind1", dailyPickupMaximum.kind1, 0);
        r.Int(*j, p, "kind2", dailyPickupMaximum.kind2, 0);
        r.Int(*j, p, "kind3", dailyPickupMaximum.kind3, 0);
    }

    if (const json* j = r.Record(doc, "", "dailyRunTables")) {
        constexpr std::string_view p = "dailyRunTables";
        r.Known(*j, p, {"difficulty1", "difficulty2", "difficulty3"});
        auto readTable = [&](std::string_view key, std::vector<DailyRunEntry>& table) {
            // Works on a copy because List accepts an empty array and would write it straight into
            // the table. If List refuses the data, the copy still equals the table and moving it
            // back changes nothing.
            std::vector<DailyRunEntry> read = table;
            r.List<DailyRunEntry>(*j, p, key, read, [&](const json& e, const std::string& path, DailyRunEntry& entry) {
                const json* o = r.EntryObject(e, path);
                if (!o) return;
                r.Known(*o, path, {"weightA", "weightB", "weightC", "targetLength"});
                // The lower bound is exclusive, so a tiny negative one lets a weight of exactly 0
                // through while -0.5 is refused.
                r.Float(*o, path, "weightA", entry.weightA, -1.0e-9f, 1.0e6f);
                r.Float(*o, path, "weightB", entry.weightB, -1.0e-9f, 1.0e6f);
                r.Float(*o, path, "weightC", entry.weightC, -1.0e-9f, 1.0e6f);
                r.Int(*o, path, "targetLength", entry.targetLength, 1);
            });
            // The day's draw needs an entry to land on.
            if (read.empty())
                r.Problem(Join(p, key), "is empty; the default stays");
            else
                table = std::move(read);
        };
        readTable("difficulty1", dailyRunTables.difficulty1);
        readTable("difficulty2", dailyRunTables.difficulty2);
        readTable("difficulty3", dailyRunTables.difficulty3);
    }

    if (const json* j = r.Record(doc, "", "coinPacks")) {
        constexpr std::string_view p = "coinPacks";
        r.Known(*j, p, {"pack1", "pack2", "pack3"});
        r.Int(*j, p, "pack1", coinPacks.pack1, 0);
        r.Int(*j, p, "pack2", coinPacks.pack2, 0);
        r.Int(*j, p, "pack3", coinPacks.pack3, 0);
    }

    if (const json* j = r.Record(doc, "", "optionPrices")) {
        constexpr std::string_view p = "optionPrices";
        r.Known(*j, p, {"kind1", "kind3", "kind5"});
        r.Int(*j, p, "kind1", optionPrices.kind1, 0);
        r.Int(*j, p, "kind3", optionPrices.kind3, 0);
        r.Int(*j, p, "kind5", optionPrices.kind5, 0);
    }

    r.List<std::string>(doc, "", "linkTargets", linkTargets,
                        [&](const json& e, const std::string& path, std::string& entry) {
                            // Any text is accepted, an empty one included; only the type is
                            // checked.
                            if (e.is_string())
                                entry = e.get<std::string>();
                            else
                                r.Problem(path, "is not a text");
                        });

    r.List<ShopItemDefinition>(doc, "", "musicItems", musicItems,
                               [&](const json& e, const std::string& path, ShopItemDefinition& item) {
                                   const json* o = r.EntryObject(e, path);
                                   if (!o) return;
                                   r.Known(*o, path, {"name", "id", "previewSound", "subtitle", "price"});
                                   r.Text(*o, path, "name", item.name);
                                   // No minimum, so negative ids are allowed. Repeated ids are not
                                   // refused here either; BuildItemTable reports them and keeps
                                   // the first.
                                   r.Int(*o, path, "id", item.id);
                                   r.Int(*o, path, "previewSound", item.previewSound, 0);
                                   r.Text(*o, path, "subtitle", item.subtitle);
                                   r.Int(*o, path, "price", item.price, 0);
                               });

    r.List<DescriptionLineCount>(doc, "", "itemDescriptions", itemDescriptions,
                                 [&](const json& e, const std::string& path, DescriptionLineCount& entry) {
                                     const json* o = r.EntryObject(e, path);
                                     if (!o) return;
                                     r.Known(*o, path, {"id", "lineCount"});
                                     r.Int(*o, path, "id", entry.id);
                                     r.Int(*o, path, "lineCount", entry.lineCount, 0);
                                 });

    if (const json* j = r.Record(doc, "", "advertisingSwitches")) {
        constexpr std::string_view p = "advertisingSwitches";
        r.Known(*j, p, {"adsOff", "displaySwitch"});
        r.Bool(*j, p, "adsOff", advertisingSwitches.adsOff);
        r.Bool(*j, p, "displaySwitch", advertisingSwitches.displaySwitch);
    }

    // Loaded after Awake (a reload): keep the table in step with the list.
    if (awoken()) BuildItemTable();
    // False does not mean that nothing was loaded: good members stay applied even when others
    // raised warnings.
    return r.warnings == 0;
}

bool GameConfig::LoadFromResources(std::string_view path) {
    const std::optional<std::string> text =
        LoadTableText(path, "GameConfig: the configuration resource '" + std::string(path) +
                                "' is missing; every value keeps its default");
    // A missing resource stops here, before LoadFrom runs. False therefore covers both a missing
    // resource and one that loaded with warnings.
    return text && LoadFrom(*text);
}

}  // namespace quorvel
