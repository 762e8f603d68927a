// Level codec: JSON text to record, record to grid and back. No file access here, so the fuzz
// target can link it alone.
#include "model/level/level_codec.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "model/log/game_log.h"
#include "platform/serializer/serializer.h"

namespace quorvel {

namespace {

// The blanks the level texts' integer parser skips: tab, line feed, vertical tab, form feed,
// carriage return and space.
bool IsBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The separator goes in front of each warning but the first; an empty list gives an empty text.
std::string JoinWarnings(const std::vector<std::string>& warnings) {
    std::string text;
    for (const std::string& w : warnings) {
        if (!text.empty()) text += "; ";
        text += w;
    }
    return text;
}

// Log text of a piece of level text: quoted, cut short and with control bytes escaped.
std::string Quote(std::string_view text) {
    // Counts input bytes, not output: an escaped byte takes four characters, so the result can
    // reach 101 with quotes and dots.
    constexpr std::size_t kMax = 24;
    std::string out = "'";
    for (std::size_t i = 0; i < text.size() && i < kMax; ++i) {
        // Plain char may be signed, and a byte such as 0xE9 would then be negative and index
        // outside the hex digits below.
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c >= 0x7F) {
            static const char* hex = "0123456789ABCDEF";
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 0xF];
        } else {
            out += static_cast<char>(c);
        }
    }
    if (text.size() > kMax) out += "...";
    out += "'";
    return out;
}

// Pickup table of a pickup text: cell index -> kind. False (logged) for an item that is not a
// number pair or an index named twice.
bool ParsePickups(std::string_view text, std::unordered_map<std::int64_t, std::int32_t>& table) {
    // Running sum of the deltas: each item gives its distance from the item before, and the first
    // counts from 0.
    std::int64_t index = 0;
    std::size_t start = 0;
    // "At most" lets the piece after a final comma be seen; start then becomes size + 1 and ends
    // the loop. An empty text is one empty piece, so it succeeds with no pickups.
    while (start <= text.size()) {
        std::size_t comma = text.find(',', start);
        if (comma == std::string_view::npos) comma = text.size();
        const std::string_view piece = text.substr(start, comma - start);
        start = comma + 1;

        // Pieces without a colon (the empty one after the last comma among them) carry no item;
        // parts after the second are ignored.
        const std::size_t colon = piece.find(':');
        if (colon == std::string_view::npos) continue;
        std::size_t secondEnd = piece.find(':', colon + 1);
        if (secondEnd == std::string_view::npos) secondEnd = piece.size();
        // "3:1,7:2," gives kind 1 at index 3 and kind 2 at index 10. In "3:1:9" the 9 is dropped.
        const std::optional<std::int32_t> delta = LevelCodec::ParseInt(piece.substr(0, colon));
        const std::optional<std::int32_t> kind =
            LevelCodec::ParseInt(piece.substr(colon + 1, secondEnd - colon - 1));
        if (!delta || !kind) {
            GameLog::Error("level text: pickup item " + Quote(piece) + " is not a pair of numbers");
            return false;
        }
        // 64 bits: a run of large deltas cannot overflow, it just leaves the board.
        index += *delta;
        // A delta of 0 after the first item lands on the same index again and is refused here, as
        // are deltas that cancel out.
        if (!table.emplace(index, *kind).second) {
            GameLog::Error("level text: pickup index " + std::to_string(index) + " is given twice");
            return false;
        }
    }
    return true;
}

}  // namespace

// Takes blanks at both ends and one sign, then digits only: " 7" and "+7" give 7, while "- 7", "+"
// and an all-blank text give nothing.
std::optional<std::int32_t> LevelCodec::ParseInt(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    std::int64_t magnitude = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        magnitude = magnitude * 10 + (c - '0');
        // Checked at every digit, so a long run of digits cannot overflow the 64 bits. The limit
        // is one above the largest positive value, because -2147483648 needs that magnitude.
        if (magnitude > 2147483648LL) return std::nullopt;
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    // Refuses +2147483648, which the magnitude limit let through.
    if (value > 2147483647LL) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::optional<std::string> LevelCodec::ToText(const LevelFileRecord& record) const {
    GameLog::Info("level text: writing a " + std::to_string(record.size.width) + " x " +
                  std::to_string(record.size.height) + " board");
    std::vector<std::string> warnings;
    std::string text = SerializeCompact(record, &warnings);
    // Serializer warnings withhold the text only under the developer flag; otherwise the text is
    // returned and they are not logged here.
    if (!warnings.empty() && DebugSwitches::IsDeveloperFlag()) {
        GameLog::Error("level text: the record did not serialize cleanly: " + JoinWarnings(warnings));
        return std::nullopt;
    }
    return text;
}

std::optional<LevelFileRecord> LevelCodec::FromText(std::string_view text) const {
    std::vector<std::string> warnings;
    const bool developer = DebugSwitches::IsDeveloperFlag();
    LevelFileRecord record;
    std::optional<JsonTree> tree = ParseJson(text, &warnings);
    // The developer flag picks the strict reading mode, so the same text can be refused there and
    // accepted in the lenient one.
    if (!tree || !FromJson(*tree, record, &warnings, developer ? ReadMode::Strict : ReadMode::Lenient)) {
        GameLog::Error("level text: no level record could be read" +
                       (warnings.empty() ? std::string() : ": " + JoinWarnings(warnings)));
        return std::nullopt;
    }
    // Other members may be missing, but without its size a level would load as an empty board.
    auto whole = [&](const char* name) {
        // Looks at the tree because the filled record no longer shows whether a size member was
        // present or merely left at its default.
        const auto size = tree->find("size");
        if (size == tree->end() || !size->is_object()) return false;
        const auto n = size->find(name);
        return n != size->end() && n->is_number_integer() && n->get<std::int64_t>() >= INT32_MIN &&
               n->get<std::int64_t>() <= INT32_MAX;
    };
    if (!whole("width") || !whole("height")) {
        GameLog::Error("level text: the board size is missing or is not two whole numbers");
        return std::nullopt;
    }
    return record;
}

// Works through size, pickups and text length before allocating, so a bad record costs no grid.
// Any failure gives null, never a half-filled board.
std::shared_ptr<BoardGrid> LevelCodec::Decode(const LevelFileRecord& record) const {
    const std::int32_t width = record.size.width;
    const std::int32_t height = record.size.height;
    // Must come first: the casts to size_t below rely on neither side being negative.
    if (!BoardGrid::IsAllowedSize(width, height)) {
        GameLog::Error("level text: a board of " + std::to_string(width) + " x " + std::to_string(height) +
                       " cells is negative or beyond the limits (" + std::to_string(BoardGrid::kMaxSide) +
                       " a side, " + std::to_string(BoardGrid::kMaxCells) + " cells)");
        return nullptr;
    }

    std::unordered_map<std::int64_t, std::int32_t> pickups;
    if (!ParsePickups(record.pickupText, pickups)) return nullptr;

    // A short cell text would leave cells without a value: refuse it before allocating.
    const std::size_t needed = 2 * static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // Two characters per cell. A longer text passes and its tail is not read. With a height of 0
    // nothing is needed, so the divisions by the height below are not reached.
    if (record.cellText.size() < needed) {
        const std::size_t cell = record.cellText.size() / 2;
        const std::size_t h = static_cast<std::size_t>(height);
        // Cells run column by column, so the quotient is x and the remainder y: with height 10, 46
        // characters hold 23 cells and the text ends at cell (2, 3).
        GameLog::Error("level text: the cell text ends at cell (" + std::to_string(cell / h) + ", " +
                       std::to_string(cell % h) + "); " + std::to_string(needed) +
                       " characters are needed, " + std::to_string(record.cellText.size()) + " given");
        return nullptr;
    }

    auto grid = std::make_shared<BoardGrid>();
    grid->AllocateCells(width, height);
    const std::string_view cells = record.cellText;
    std::size_t p = 0;
    for (std::int32_t x = 0; x < width; ++x) {
        // y is the inner loop, matching the order in which Encode writes; swapping the loops would
        // transpose every board.
        for (std::int32_t y = 0; y < height; ++y, p += 2) {
            const std::optional<std::int32_t> value = ParseInt(cells.substr(p, 2));
            if (!value) {
                GameLog::Error("level text: cell (" + std::to_string(x) + ", " + std::to_string(y) +
                               ") holds " + Quote(cells.substr(p, 2)) + ", not a number");
                return nullptr;
            }
            const std::shared_ptr<BoardCell> cell = grid->GetCell(x, y);
            cell->value = *value;
            // The same column-first index that the pickup text counts in: with height 10, cell (2,
            // 3) is 23. Entries that match no cell are left unused.
            auto it = pickups.find(static_cast<std::int64_t>(x) * height + y);
            if (it != pickups.end()) cell->pickup = std::make_shared<CellPickup>(it->second);
        }
    }
    grid->checkpointMap = record.checkpoints;
    return grid;
}

// Null covers a failure in either step; the failing step has already logged the reason.
std::shared_ptr<BoardGrid> LevelCodec::DecodeText(std::string_view text) const {
    std::optional<LevelFileRecord> record = FromText(text);
    if (!record) return nullptr;
    return Decode(*record);
}

// Inverse of Decode: cells and pickups are written in the same column-first order, which also
// makes the pickup indices rise.
std::optional<LevelFileRecord> LevelCodec::Encode(const BoardGrid& grid) const {
    if (!grid.HasCells()) {
        GameLog::Error("level text: the grid has no cells to write");
        return std::nullopt;
    }
    LevelFileRecord record;
    record.size = LevelSize{grid.Width(), grid.Height()};
    record.cellText.reserve(2 * static_cast<std::size_t>(grid.Width()) *
                            static_cast<std::size_t>(grid.Height()));
    std::int64_t previous = -1;
    for (std::int32_t x = 0; x < grid.Width(); ++x) {
        for (std::int32_t y = 0; y < grid.Height(); ++y) {
            const std::shared_ptr<BoardCell> cell = grid.GetCell(x, y);
            // The fixed width of two digits leaves no room for a sign or a third digit, which
            // would shift every later cell.
            if (cell->value < 0 || cell->value > 99) {
                GameLog::Error("level text: cell (" + std::to_string(x) + ", " + std::to_string(y) +
                               ") has value " + std::to_string(cell->value) +
                               ", which two digits cannot hold; nothing written");
                return std::nullopt;
            }
            // Always two digits, so 7 becomes "07"; Decode finds cells by position alone.
            record.cellText += static_cast<char>('0' + cell->value / 10);
            record.cellText += static_cast<char>('0' + cell->value % 10);
            if (cell->pickup) {
                const std::int64_t index = static_cast<std::int64_t>(x) * grid.Height() + y;
                // Taking 0 for the starting -1 makes the first delta the index itself. Pickups at
                // 3 and 10 with kinds 1 and 2 are written as "3:1,7:2,", which ParsePickups sums
                // back to 3 and 10.
                record.pickupText += std::to_string(index - std::max<std::int64_t>(previous, 0));
                record.pickupText += ':';
                record.pickupText += std::to_string(cell->pickup->kind);
                record.pickupText += ',';
                previous = index;
            }
        }
    }
    record.checkpoints = grid.checkpointMap;
    return record;
}

// Two passes: the first finds the extent and refuses bad positions, the second fills the grid.
// With no tiles the extent is still 1 x 1, as both maxima start at 0.
std::shared_ptr<BoardGrid> LevelCodec::BuildGrid(const std::vector<std::shared_ptr<BoardCell>>& tileCells,
                                                 const CheckpointMap& checkpoints) const {
    // 64 bits, so adding 1 to the largest 32-bit coordinate cannot overflow before the limit
    // check.
    std::int64_t maxX = 0;
    std::int64_t maxY = 0;
    for (const std::shared_ptr<BoardCell>& cell : tileCells) {
        if (!cell) continue;
        if (cell->position.x < 0 || cell->position.y < 0) {
            GameLog::Error("level text: a tile stands at " + cell->position.ToString() +
                           ", outside the board; the board is not built");
            return nullptr;
        }
        maxX = std::max<std::int64_t>(maxX, cell->position.x);
        maxY = std::max<std::int64_t>(maxY, cell->position.y);
    }
    if (!BoardGrid::IsAllowedSize(maxX + 1, maxY + 1)) {
        GameLog::Error("level text: tiles span " + std::to_string(maxX + 1) + " x " +
                       std::to_string(maxY + 1) + " cells, beyond the board limits; the board is not built");
        return nullptr;
    }
    auto grid = std::make_shared<BoardGrid>();
    // Narrowing back to 32 bits relies on the size check above.
    grid->AllocateCells(static_cast<std::int32_t>(maxX + 1), static_cast<std::int32_t>(maxY + 1));
    for (const std::shared_ptr<BoardCell>& tile : tileCells) {
        if (!tile) {
            GameLog::Warning("level text: a tile without a cell was skipped");
            continue;
        }
        // The grid gets a new cell with the tile's position and value, so later changes to the
        // grid cell's value do not reach the tile.
        auto cell = std::make_shared<BoardCell>(tile->position.x, tile->position.y, tile->value, false);
        // The tile's own pickup object, not a copy.
        cell->pickup = tile->pickup;
        grid->SetCell(tile->position.x, tile->position.y, std::move(cell));
    }
    grid->checkpointMap = checkpoints;
    return grid;
}

}  // namespace quorvel
