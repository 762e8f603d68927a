// VariantPicker: table queries, the cursor picks and the pick per move kind.
#include "audio/variants/variant_picker.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "audio/bank/sound_ids.h"
#include "engine/random/random.h"
#include "model/log/game_log.h"

namespace quorvel {

// --- table queries -------------------------------------------------------------------------------

std::vector<int> VariantTable::Ids(int kind, int mode) const {
    std::vector<int> out;
    Ids(kind, mode, out);
    return out;
}

std::vector<float> VariantTable::Pitches(int kind, int mode) const {
    std::vector<float> out;
    Pitches(kind, mode, out);
    return out;
}

// Joins the ids of the matching rows in row order, so a position in the result is an index across
// rows, not within one. Clearing first lets the caller pass a used list.
void VariantTable::Ids(int kind, int mode, std::vector<int>& out) const {
    out.clear();
    for (const VariantRow& row : rows)
        if (row.kind == kind && row.mode == mode) out.insert(out.end(), row.ids.begin(), row.ids.end());
}

// Reads pitches without looking at hasPitches, and rows may hold more or fewer pitches than ids,
// so the same index in the two joined lists need not belong to the same row.
void VariantTable::Pitches(int kind, int mode, std::vector<float>& out) const {
    out.clear();
    for (const VariantRow& row : rows)
        if (row.kind == kind && row.mode == mode)
            out.insert(out.end(), row.pitches.begin(), row.pitches.end());
}

// Uses the same filter as IdList, so every n from 0 up to this count minus one finds a list there.
int VariantTable::CountIdLists(int kind) const {
    int n = 0;
    for (const VariantRow& row : rows)
        if (row.kind == kind && !row.ids.empty()) ++n;
    return n;
}

// The n-- runs only for rows that pass the first two tests, so n counts matching rows: with n = 1
// the first match lowers it to 0 and the second is returned. The pointer refers into rows and is
// good only while they stay unchanged.
const std::vector<int>* VariantTable::IdList(int kind, int n) const {
    for (const VariantRow& row : rows)
        if (row.kind == kind && !row.ids.empty() && n-- == 0) return &row.ids;
    return nullptr;
}

std::vector<std::vector<int>> VariantTable::IdListsByKind(int kind) const {
    std::vector<std::vector<int>> out;
    for (const VariantRow& row : rows)
        if (row.kind == kind && !row.ids.empty()) out.push_back(row.ids);
    return out;
}

std::vector<int> VariantTable::AllIds() const {
    std::vector<int> out;
    for (const VariantRow& row : rows)
        out.insert(out.end(), row.ids.begin(), row.ids.end());
    return out;
}

// Walks the rows with start as the position of each row's first id. With two rows of four ids,
// position 5 skips the first (0 to 3) and falls in the second (4 to 7). A negative position
// matches no row.
bool VariantTable::RowHasPitches(int kind, int position) const {
    std::int64_t start = 0;
    for (const VariantRow& row : rows) {
        if (row.kind != kind) continue;
        const auto count = static_cast<std::int64_t>(row.ids.size());
        if (start <= position && position < start + count) return row.hasPitches;
        start += count;
    }
    return false;
}

// --- cursor picks --------------------------------------------------------------------------------

namespace {

// Shared by PickId and PickPitch, which differ only in what the cursor does at the end of the
// list. Over three elements an id cursor goes 0, 1, 2 and rests at 2, while a pitch cursor moves
// on to 3.
template <class T>
std::optional<T> PickAt(int mode, const std::vector<T>& list, int& cursor, bool alwaysAdvance) {
    if (list.empty()) return std::nullopt;
    const int count = static_cast<int>(list.size());
    if (mode == VariantPicker::kRandom) return list[static_cast<std::size_t>(Random::Range(0, count))];
    if (mode != VariantPicker::kSequential) return std::nullopt;
    if (cursor < 0) cursor = 0;
    // The cursor may stand past the end, either after a pitch pick of the last element or because
    // another table's list was longer.
    if (cursor >= count) cursor = count - 1;
    const T picked = list[static_cast<std::size_t>(cursor)];
    if (alwaysAdvance || cursor + 1 < count) ++cursor;
    return picked;
}

}  // namespace

std::optional<int> VariantPicker::PickId(int mode, const std::vector<int>& list, int& cursor) {
    return PickAt(mode, list, cursor, false);
}

std::optional<float> VariantPicker::PickPitch(int mode, const std::vector<float>& list, int& cursor) {
    return PickAt(mode, list, cursor, true);
}

// --- aliases and tables --------------------------------------------------------------------------

void VariantPicker::RebuildAliases() {
    aliasMap_.clear();
    for (const KindAlias& alias : kindAliases) {
        // emplace leaves an existing entry alone, so the first target stays and can still be read
        // for the message.
        if (!aliasMap_.emplace(alias.from, alias.to).second)
            GameLog::Warning("variant picker: kind " + std::to_string(alias.from) +
                             " is aliased more than once; the first alias (to " +
                             std::to_string(aliasMap_[alias.from]) + ") is kept");
    }
    warnedLoop_ = false;
}

// If several tables share an id, the last one wins. A table without rows counts as missing. The
// result points into groups, so it must not be kept across a change to them.
const VariantTable* VariantPicker::FindGroup(int group) {
    const VariantTable* fallback = nullptr;
    const VariantTable* match = nullptr;
    for (const VariantTable& table : groups) {
        if (table.id == 0) fallback = &table;
        if (table.id == group) match = &table;
    }
    if (match && !match->rows.empty()) return match;
    if (warnedGroups_.insert(group).second)
        GameLog::Warning("variant picker: no step sounds for character " + std::to_string(group) +
                         (fallback ? "; using the fallback table" : " and no fallback table"));
    return fallback;
}

// Covers all kinds and modes and keeps duplicates: the shipped fallback table gives 15 entries,
// with each hop id in there twice.
std::vector<int> VariantPicker::GetGroupIds(int group) {
    const VariantTable* table = FindGroup(group);
    return table ? table->AllIds() : std::vector<int>{};
}

// --- the pick ------------------------------------------------------------------------------------

std::optional<int> VariantPicker::Pick(int group, StepInfo key, float& pitch, int mode) {
    int kind = ToInt(key.kind);
    // A chain longer than the number of aliases has come back on itself.
    std::size_t hops = 0;
    for (auto it = aliasMap_.find(kind); it != aliasMap_.end(); it = aliasMap_.find(kind)) {
        // A chain without a loop uses each alias at most once. With 1 to 2 and 2 to 1 the map
        // holds two entries, so the third hop ends the search.
        if (++hops > aliasMap_.size()) {
            if (!warnedLoop_)
                GameLog::Warning("variant picker: the kind aliases of kind " +
                                 std::to_string(ToInt(key.kind)) + " form a loop; the step stays silent");
            warnedLoop_ = true;
            pitch = kKeepPitch;
            return std::nullopt;
        }
        kind = it->second;
    }
    return PickKind(group, kind, key.beatIndex, pitch, mode);
}

std::optional<int> VariantPicker::PickKind(int group, int kind, int beat, float& pitch, int mode) {
    // Looked up before the kind is checked, so a missing table is reported even for a kind that
    // has no sound.
    const VariantTable* t = FindGroup(group);
    pitch = kKeepPitch;
    VariantCursors& c = cursors;
    if (kind <= 0 || kind > kCharacterKind) return std::nullopt;

    if (kind == kSequenceKind) {
        // Counts as a step for the phrases too: a phrase step on the next beat sees no gap.
        c.lastBeat = beat;
        std::vector<int>& ids = ids_;
        std::vector<float>& p = pitches_;
        ids.clear();
        p.clear();
        if (t) t->Ids(kind, mode, ids);
        if (t) t->Pitches(kind, mode, p);
        // With the shipped three ids and four pitches n is 3. Three picks give Jump1, Jump2 and
        // Jump3 and leave the pitch position at 3, so the fourth pick resets both positions and
        // plays Jump1 again.
        const int n = static_cast<int>(std::max(p.size(), ids.size())) - 1;
        if (c.sequencePitchPosition >= n || c.sequencePosition >= n)
            c.sequencePitchPosition = c.sequencePosition = 0;
        // Must run before PickId below, which moves sequencePosition on to the next id.
        if (t && t->RowHasPitches(kind, c.sequencePosition)) {
            if (auto v = PickPitch(mode, p, c.sequencePitchPosition)) pitch = *v;
        }
        if (ids.empty()) {
            const VariantTable* fallback = FindGroup(0);
            if (fallback) fallback->Ids(kind, mode, ids);
        }
        return PickId(mode, ids, c.sequencePosition);
    }

    if (kind == kPhraseKind) {
        const int count = t ? t->CountIdLists(kind) : 0;
        // After a step on beat 7, beat 8 continues the phrase and beat 9 draws a new one. The sum
        // is 64-bit so that the largest int cannot overflow.
        if (static_cast<std::int64_t>(c.lastBeat) + 1 < beat) {
            c.phraseIndex = Random::Range(0, count);
            c.phrasePosition = c.phrasePitchPosition = 0;
        }
        c.lastBeat = beat;
        // Without a table count is 0, so t is not null from here on.
        if (count == 0) return std::nullopt;
        // The index is shared by every character: another table may have fewer phrases.
        if (c.phraseIndex < 0 || c.phraseIndex >= count) {
            c.phraseIndex = Random::Range(0, count);
            c.phrasePosition = c.phrasePitchPosition = 0;
        }
        if (t->RowHasPitches(kind, c.phrasePosition)) {
            t->Pitches(kind, mode, pitches_);
            if (auto v = PickPitch(mode, pitches_, c.phrasePitchPosition)) pitch = *v;
        }
        // The index was brought into range above, so IdList finds a list. A phrase of four ids
        // repeats its last one from the fifth consecutive step on.
        return PickId(mode, *t->IdList(kind, c.phraseIndex), c.phrasePosition);
    }

    if (kind == kCharacterKind) {
        // Takes the first sequence pitch, or 1 without one, and leaves the cursors alone.
        pitches_.clear();
        if (t) t->Pitches(kSequenceKind, mode, pitches_);
        pitch = pitches_.empty() ? 1.0f : pitches_.front();
        return kCharacterSound;
    }

    // Kinds 3 and 4: at random; either ends the current phrase.
    std::vector<int>& ids = ids_;
    ids.clear();
    if (t) t->Ids(kind, mode, ids);
    std::optional<int> result;
    if (!ids.empty()) {
        // Here mode only filters the rows; the draw is random in either mode. A filled list also
        // means t is not null.
        const int e = Random::Range(0, static_cast<int>(ids.size()));
        if (t->RowHasPitches(kind, e)) {
            std::vector<float>& p = pitches_;
            t->Pitches(kind, mode, p);
            if (!p.empty())
                pitch = static_cast<std::size_t>(e) < p.size() ? p[static_cast<std::size_t>(e)] : p.front();
        }
        result = ids[static_cast<std::size_t>(e)];
    }
    // lastBeat stays as it was: after a phrase step on beat 7 and this one on beat 8, a phrase
    // step on beat 9 sees a gap and draws a new phrase.
    c.phrasePosition = c.phrasePitchPosition = 0;
    return result;
}

// --- shipped tables ------------------------------------------------------------------------------

std::vector<VariantTable> VariantPicker::DefaultGroups() {
    VariantTable fallback;
    fallback.id = 0;
    // Each kPhraseKind row is one phrase, here the hops upwards and in reverse. All rows are
    // kSequential because Pick asks for that mode by default and rows of another mode give no ids
    // to the joined lists.
    fallback.rows = {
        // One pitch more than ids: the sequence reaches its last id before it starts over.
        {kSequenceKind,
         kSequential,
         {SoundId::Jump1, SoundId::Jump2, SoundId::Jump3},
         true,
         {1.0f, 1.04f, 1.08f, 1.0f}},
        {kPhraseKind, kSequential, {SoundId::Hop1, SoundId::Hop2, SoundId::Hop3, SoundId::Hop4}, false, {}},
        {kPhraseKind, kSequential, {SoundId::Hop4, SoundId::Hop3, SoundId::Hop2, SoundId::Hop1}, false, {}},
        {ToInt(MoveKind::ToLauncher),
         kSequential,
         {SoundId::Step1, SoundId::Step2, SoundId::Step3},
         false,
         {}},
        {ToInt(MoveKind::Launch), kSequential, {SoundId::Jump3}, true, {1.2f}},
    };
    return {fallback};
}

std::vector<KindAlias> VariantPicker::DefaultAliases() {
    // Hops and climbs share the phrases; a slide sounds like a step onto a launcher, a jump down like a jump.
    return {{ToInt(MoveKind::Hop), kPhraseKind},
            {ToInt(MoveKind::HopDown), kPhraseKind},
            {ToInt(MoveKind::Slide), ToInt(MoveKind::ToLauncher)},
            {ToInt(MoveKind::JumpDown), kSequenceKind}};
}

// Pick reads the alias map, not kindAliases, so the rebuild must follow the assignment. Forgetting
// the warned characters lets a missing table be reported again for the new groups.
void VariantPicker::UseDefaultTables() {
    groups = DefaultGroups();
    kindAliases = DefaultAliases();
    warnedGroups_.clear();
    RebuildAliases();
}

}  // namespace quorvel
