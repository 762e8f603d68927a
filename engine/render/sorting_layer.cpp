// The sorting layer list and the ids that stay with each name.
#include "engine/render/sorting_layer.h"

#include <algorithm>
#include <map>

#include "engine/log/debug.h"

namespace quorvel {

namespace {

// Keeps the layer list in one process-wide state, as ids in draw order beside a map from names to
// ids. SetLayers replaces the order but leaves dropped names in the map, so a name listed again
// later gets its old id back. Lookups therefore test an id against the order too, as being in the
// map does not make a layer current. Reset clears both but lets nextId run on, so an id held from
// before is not given to another name.
struct Layers {
    std::vector<int> order;                             // ids in draw order
    std::map<std::string, int, std::less<>> idsByName;  // every name ever listed
    int nextId = 1;
    Layers() { Reset(); }
    void Reset() {
        order = {SortingLayer::kDefaultId};
        idsByName = {{SortingLayer::kDefaultName, SortingLayer::kDefaultId}};
    }
    std::string NameOf(int id) const {
        for (const auto& [name, known] : idsByName)
            if (known == id) return name;
        return {};
    }
};

Layers& State() {
    static Layers layers;
    return layers;
}

}  // namespace

void SortingLayer::SetLayers(const std::vector<std::string>& names) {
    Layers& s = State();
    std::vector<int> order;
    for (const std::string& name : names) {
        if (name.empty()) {
            Debug::LogWarning("Sorting layer with an empty name skipped");
            continue;
        }
        auto it = s.idsByName.find(name);
        int id = it != s.idsByName.end() ? it->second : s.nextId;
        // A new name carries the unused nextId and cannot match here; a repeated one finds the id
        // its first place stored.
        if (std::find(order.begin(), order.end(), id) != order.end()) {
            Debug::LogWarning("Sorting layer '" + name + "' listed twice; the first place counts");
            continue;
        }
        if (it == s.idsByName.end()) {
            s.idsByName[name] = id;
            ++s.nextId;
        }
        order.push_back(id);
    }
    // Inserted just when missing, so a caller can list other layers before "Default" to draw them
    // beneath it.
    if (std::find(order.begin(), order.end(), kDefaultId) == order.end())
        order.insert(order.begin(), kDefaultId);
    s.order = std::move(order);
}

void SortingLayer::Reset() {
    State().Reset();
}

int SortingLayer::NameToID(std::string_view name) {
    const Layers& s = State();
    auto it = s.idsByName.find(name);
    // A name dropped from the list still has an id in the map, but counts as unknown.
    if (it == s.idsByName.end() || !IsValid(it->second)) return -1;
    return it->second;
}

std::string SortingLayer::IDToName(int id) {
    return IsValid(id) ? State().NameOf(id) : std::string();
}

bool SortingLayer::IsValid(int id) {
    const auto& order = State().order;
    return std::find(order.begin(), order.end(), id) != order.end();
}

int SortingLayer::GetLayerValueFromID(int id) {
    const auto& order = State().order;
    auto it = std::find(order.begin(), order.end(), id);
    // "Default" is in every order, so this second search succeeds. With order {0, 3, 1}, id 1
    // gives 2 and an unlisted id 7 gives 0.
    if (it == order.end()) it = std::find(order.begin(), order.end(), kDefaultId);
    return static_cast<int>(it - order.begin());
}

std::vector<std::string> SortingLayer::layerNames() {
    std::vector<std::string> names;
    for (int id : State().order)
        names.push_back(State().NameOf(id));
    return names;
}

}  // namespace quorvel
