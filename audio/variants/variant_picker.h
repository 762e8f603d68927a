// VariantPicker: which step sound, at which pitch, belongs to a character and a move. Tables per
// character (group 0 is the fallback), sequences, phrases that restart when the steps stop being
// consecutive, random picks, and kinds played as other kinds.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <vector>

#include "engine/object/component.h"
#include "model/board/move_kind.h"

namespace quorvel {

struct KindAlias {
    int from = 0;
    int to = 0;
};

struct VariantRow {
    int kind = 0;
    int mode = 0;  // only rows of the requested mode give ids and pitches
    std::vector<int> ids;
    bool hasPitches = false;  // picks that fall into this row take a pitch from the pitch list
    std::vector<float> pitches;
};

struct VariantTable {
    int id = 0;  // the character id; 0 is the fallback table
    std::vector<VariantRow> rows;

    // Rows in order; every query builds a new list.
    std::vector<int> Ids(int kind, int mode) const;
    std::vector<float> Pitches(int kind, int mode) const;
    // The same into a list the caller keeps, so a pick on every beat need not allocate.
    void Ids(int kind, int mode, std::vector<int>& out) const;
    void Pitches(int kind, int mode, std::vector<float>& out) const;
    // One list per row of the kind (any mode) with ids.
    std::vector<std::vector<int>> IdListsByKind(int kind) const;
    // How many such lists there are, and the n-th (none past the end), without copying them.
    int CountIdLists(int kind) const;
    const std::vector<int>* IdList(int kind, int n) const;
    std::vector<int> AllIds() const;
    // hasPitches of the row (of the kind, any mode) whose ids hold the position when the rows' ids are
    // laid end to end; false past the end.
    bool RowHasPitches(int kind, int position) const;
};

// Where the sequence and the current phrase stand.
struct VariantCursors {
    int phrasePosition = 0;
    int phrasePitchPosition = 0;
    int phraseIndex = 0;  // which phrase is playing
    int sequencePosition = 0;
    int sequencePitchPosition = 0;
    int lastBeat = -1;  // beat of the last sequence or phrase step
};

class VariantPicker : public Behaviour {
  public:
    static constexpr int kSequential = 0;
    static constexpr int kRandom = 1;
    // Kinds of the picker's key: move kinds, and 5 for the character sound.
    static constexpr int kSequenceKind = 1;
    static constexpr int kPhraseKind = 2;
    static constexpr int kCharacterKind = 5;
    static constexpr int kCharacterSound = 69;
    static constexpr float kKeepPitch = 4.0f;

    std::vector<VariantTable> groups;
    std::vector<KindAlias> kindAliases;

    // The id for this character (group) and step, or none. pitch is 4 (keep the configured pitch)
    // unless a row with pitches served the pick. Callers pass mode 0.
    std::optional<int> Pick(int group, StepInfo key, float& pitch, int mode = kSequential);
    // Every id of the group's table, rows in order; empty without a table.
    std::vector<int> GetGroupIds(int group);
    // The character's table when it has rows, else (with a warning, once per character) the fallback
    // table; none when there is no fallback either.
    const VariantTable* FindGroup(int group);

    // Mode 0 walks the list with the cursor and stops on its last element; mode 1 picks at random and
    // leaves the cursor. None for an empty list or another mode.
    static std::optional<int> PickId(int mode, const std::vector<int>& list, int& cursor);
    // As PickId, except that in mode 0 the cursor always moves on (it is clamped at the next read).
    static std::optional<float> PickPitch(int mode, const std::vector<float>& list, int& cursor);

    // Rebuilds the alias map from kindAliases: a kind aliased twice keeps its first target (warning).
    void RebuildAliases();
    const std::map<int, int>& aliasMap() const { return aliasMap_; }

    // The shipped tables: the fallback step sounds of the sound bank, and the move kinds that share them.
    void UseDefaultTables();
    static std::vector<VariantTable> DefaultGroups();
    static std::vector<KindAlias> DefaultAliases();

    // Shared by every picker and every character; they survive scene changes.
    static inline VariantCursors cursors;
    static void ResetCursors() { cursors = VariantCursors{}; }

  protected:
    void Awake() override { RebuildAliases(); }

  private:
    std::optional<int> PickKind(int group, int kind, int beat, float& pitch, int mode);

    std::map<int, int> aliasMap_;
    std::set<int> warnedGroups_;
    std::vector<int> ids_;  // scratch lists of the picks
    std::vector<float> pitches_;
    bool warnedLoop_ = false;
};

}  // namespace quorvel
