// SoundIdRegistry: key and playing maps per kind, first-free id allocation and play handles.
#include "audio/altpath/sound_id_registry.h"

#include <algorithm>
#include <array>
#include <climits>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "audio/altpath/sound_trace_log.h"
#include "model/log/game_log.h"

namespace quorvel {

namespace {

// Keeps a two-step lookup for each kind, from sound key to id and from id to play handle, in one
// registry shared by the whole process. Calls that take a kind pass through Maps, which turns down
// an unknown one, and then through lookups where 0 means absent. A new key is entered under the
// smallest free id, each play stamps a fresh handle on that id, and a release removes key, id and
// handle together so the id can be used again. What happens is reported to SoundTraceLog.
struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// usedIds holds exactly the ids found in keys, and playing has entries for a subset of them. Enter
// and Release must change the containers together, or an id could leak or be given out twice.
struct KindMaps {
    std::unordered_map<std::string, int, StringHash, std::equal_to<>> keys;  // key -> id
    std::unordered_map<int, int> playing;                                    // id -> play handle
    std::set<int> usedIds;
};

struct Registry {
    std::array<KindMaps, SoundIdRegistry::kKindCount> kinds;
    // Shared by all kinds, so two kinds do not hold the same handle until the counter wraps.
    int nextHandle = 1;

    Registry() {
        // Room for the content of one game; the maps grow beyond it.
        constexpr std::array<std::size_t, SoundIdRegistry::kKindCount> capacity{150, 50, 150};
        for (std::size_t i = 0; i < kinds.size(); ++i) {
            kinds[i].keys.reserve(capacity[i]);
            kinds[i].playing.reserve(capacity[i]);
        }
    }
};

Registry& Reg() {
    static Registry registry;
    return registry;
}

KindMaps* Maps(int kind) {
    if (kind < 0 || kind >= SoundIdRegistry::kKindCount) {
        GameLog::Error("sound registry: there is no kind " + std::to_string(kind));
        return nullptr;
    }
    return &Reg().kinds[static_cast<std::size_t>(kind)];
}

// Relies on the set being sorted: with ids 1, 2 and 4 in use, n climbs to 3, meets 4 and stops,
// giving 3. An empty set gives 1.
int FirstFreeId(const KindMaps& m) {
    int n = 1;
    for (int used : m.usedIds) {
        if (used != n) break;
        ++n;
    }
    return n;
}

// The key must not be registered yet. emplace would keep the old id while the new one still went
// into usedIds, where no key could ever free it.
int Enter(KindMaps& m, std::string_view key) {
    const int id = FirstFreeId(m);
    m.keys.emplace(std::string(key), id);
    m.usedIds.insert(id);
    return id;
}

int NextHandle() {
    Registry& r = Reg();
    const int handle = r.nextHandle;
    // Wraps to 1 instead of overflowing, and skips 0 because that means "no handle".
    r.nextHandle = r.nextHandle == INT_MAX ? 1 : r.nextHandle + 1;
    return handle;
}

int IdOf(const KindMaps& m, std::string_view key) {
    const auto it = m.keys.find(key);
    return it == m.keys.end() ? 0 : it->second;
}

int HandleOf(const KindMaps& m, std::string_view key) {
    const int id = IdOf(m, key);
    if (id == 0) return 0;
    const auto it = m.playing.find(id);
    return it == m.playing.end() ? 0 : it->second;
}

}  // namespace

int SoundIdRegistry::GetId(std::string_view key, int kind) {
    const KindMaps* m = Maps(kind);
    return m ? IdOf(*m, key) : 0;
}

bool SoundIdRegistry::HasKey(std::string_view key, int kind) {
    const KindMaps* m = Maps(kind);
    return m && m->keys.find(key) != m->keys.end();
}

int SoundIdRegistry::Register(std::string_view key, int kind) {
    KindMaps* m = Maps(kind);
    if (!m) return 0;
    if (const int id = IdOf(*m, key); id != 0) return id;
    return Enter(*m, key);
}

bool SoundIdRegistry::RegisterFile(std::string_view key, std::string_view path, int kind) {
    KindMaps* m = Maps(kind);
    if (!m) return false;
    // A known key returns before the trace, so a file is traced once until its key is released.
    if (m->keys.find(key) != m->keys.end()) return true;
    SoundTraceLog::FileRegistered(path);
    // A file key gets an id of its own like any other key: with a shared id 0 every file of the kind
    // would answer for the others, and none would ever count as registered.
    Enter(*m, key);
    return false;
}

void SoundIdRegistry::Play(std::string_view key, int count, int loop, int kind, float volume, float pitch) {
    KindMaps* m = Maps(kind);
    if (!m) return;
    int id = IdOf(*m, key);
    if (id == 0) id = Enter(*m, key);
    SoundTraceLog::Played(id, volume, count, loop, pitch);
    // A repeated play overwrites the handle, so later calls reach the latest play alone. The trace
    // line above carries the id, while stop, pause and resume lines carry this handle.
    m->playing[id] = NextHandle();
}

int SoundIdRegistry::PlayingId(std::string_view key, int kind) {
    const KindMaps* m = Maps(kind);
    return m ? HandleOf(*m, key) : 0;
}

void SoundIdRegistry::Stop(std::string_view key, int kind) {
    // The handle stays in the map after a stop, so a later stop, resume or volume call still finds
    // it.
    if (const int v = PlayingId(key, kind); v != 0) SoundTraceLog::Stopped(v);
}

void SoundIdRegistry::Pause(std::string_view key, int kind) {
    if (const int v = PlayingId(key, kind); v != 0) SoundTraceLog::Paused(v);
}

void SoundIdRegistry::Resume(std::string_view key, int kind) {
    if (const int v = PlayingId(key, kind); v != 0) SoundTraceLog::Resumed(v);
}

void SoundIdRegistry::SetVolume(std::string_view key, int kind, float volume) {
    if (const int v = PlayingId(key, kind); v != 0) SoundTraceLog::Volume(v, volume);
}

void SoundIdRegistry::Release(std::string_view key, int kind) {
    KindMaps* m = Maps(kind);
    if (!m) return;
    const auto it = m->keys.find(key);
    if (it == m->keys.end()) return;
    const int id = it->second;
    // Has to run before the erasures, because HandleOf needs both the key and its playing entry.
    if (const int v = HandleOf(*m, key); v != 0) SoundTraceLog::Released(v);
    // A key released before it played is forgotten too, so its file can be registered again.
    m->playing.erase(id);
    m->usedIds.erase(id);
    m->keys.erase(it);
}

void SoundIdRegistry::ReleaseAll(int kind) {
    KindMaps* m = Maps(kind);
    if (!m) return;
    // Collecting and sorting is done only when the lines will be written. The sort gives them a
    // stable order, which the unordered map does not, and ids of keys that never played are listed
    // too.
    if (SoundTraceLog::Enabled()) {
        std::vector<int> ids;
        ids.reserve(m->keys.size());
        for (const auto& [key, id] : m->keys)
            ids.push_back(id);
        std::sort(ids.begin(), ids.end());
        for (int id : ids)
            SoundTraceLog::Released(id);
    }
    m->playing.clear();
    m->keys.clear();
    m->usedIds.clear();
    SoundTraceLog::AllReleased();
}

void SoundIdRegistry::PauseAll() {
    SoundTraceLog::AllPaused();
}

void SoundIdRegistry::ResumeAll() {
    SoundTraceLog::AllResumed();
}

void SoundIdRegistry::ResetForTests() {
    Registry& r = Reg();
    for (KindMaps& m : r.kinds) {
        m.keys.clear();
        m.playing.clear();
        m.usedIds.clear();
    }
    r.nextHandle = 1;
}

}  // namespace quorvel
