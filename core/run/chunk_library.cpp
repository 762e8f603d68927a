// ChunkLibrary: the cached instance and the pool list reader.
#include "core/run/chunk_library.h"

#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "engine/io/resources.h"
#include "model/log/game_log.h"
#include "model/log/resource_text.h"

namespace quorvel {

namespace {

// The one slot that Instance and SetInstance share, handed out by reference so both write the same
// variable. It is built on the first call, so it doesn't depend on the order in which statics of
// different files are set up.
Ref<ChunkLibrary>& Cache() {
    static Ref<ChunkLibrary> cache;
    return cache;
}

// The names are gathered apart from `pool` and moved in at the end. False covers two outcomes: a
// missing key or a non-list leaves the pool as it was, while a list with bad entries still
// replaces it. For example ["x", 3, ""] leaves the pool holding just "x" and returns false.
bool ReadPool(const nlohmann::json& doc, const char* key, std::vector<std::string>& pool) {
    auto it = doc.find(key);
    if (it == doc.end() || !it->is_array()) {
        GameLog::Warning(std::string("chunk library: '") + key +
                         "' is missing or not a list; the pool keeps " + std::to_string(pool.size()) +
                         " names");
        return false;
    }
    bool clean = true;
    std::vector<std::string> names;
    for (const nlohmann::json& item : *it) {
        if (item.is_string() && !item.get_ref<const std::string&>().empty()) {
            names.push_back(item.get<std::string>());
        } else {
            GameLog::Warning(std::string("chunk library: '") + key +
                             "' holds an entry that is not a name: " + item.dump());
            clean = false;
        }
    }
    // An empty list is accepted: it empties the pool and counts as clean.
    pool = std::move(names);
    return clean;
}

}  // namespace

Ref<ChunkLibrary> ChunkLibrary::Instance() {
    Ref<ChunkLibrary>& cache = Cache();
    if (!cache) {
        cache.Reset();
        if (World::HasCurrent()) cache = World::Current().FindObjectOfType<ChunkLibrary>(true);
    }
    return cache;
}

void ChunkLibrary::SetInstance(const Ref<ChunkLibrary>& library) {
    Cache() = library;
}

bool ChunkLibrary::LoadFrom(std::string_view text) {
    // The last argument turns exceptions off, so malformed text comes back as a discarded value
    // that the next test catches.
    const nlohmann::json doc = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        GameLog::Warning("chunk library: the pool list is not a JSON object; the pools keep their names");
        return false;
    }
    // Each pool is read in its own statement. Calls chained directly with && would stop at the
    // first bad pool and leave the later ones unread.
    bool a = ReadPool(doc, "poolA", poolA);
    bool b = ReadPool(doc, "poolB", poolB);
    bool c = ReadPool(doc, "poolC", poolC);
    return a && b && c;
}

bool ChunkLibrary::LoadFromResources(std::string_view path) {
    const std::optional<std::string> text =
        LoadTableText(path, "chunk library: the pool list '" + std::string(path) + "' is missing");
    return text && LoadFrom(*text);
}

// An index other than 1 or 2, even one out of range, gives pool A.
const std::vector<std::string>& ChunkLibrary::Pool(int index) const {
    switch (index) {
        case 1:
            return poolB;
        case 2:
            return poolC;
        default:
            return poolA;
    }
}

}  // namespace quorvel
