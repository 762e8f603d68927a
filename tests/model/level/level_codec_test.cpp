// Tests of the level text codec: decoding, encoding, the failures it refuses and the file round trip.
#include "model/level/level_codec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/store/file_store.h"
#include "tests/support/scratch_folder.h"

namespace quorvel {
namespace {

using testing::ScratchFolder;

// Nothing is checked here, so tests can build records that Decode must refuse. The checkpoints
// stay at their default; tests that need some add them to the grid or use level text.
LevelFileRecord Record(std::int32_t width, std::int32_t height, std::string cells, std::string pickups) {
    LevelFileRecord record;
    record.size = {width, height};
    record.cellText = std::move(cells);
    record.pickupText = std::move(pickups);
    return record;
}

// Every cell's pickup kind, column-major; -1 where there is none.
std::vector<int> PickupKinds(const BoardGrid& grid) {
    // Column-major means that cell (x, y) is entry x * height + y, the same index the pickup text
    // counts in. On a 3 x 2 board (2, 0) is entry 4.
    std::vector<int> kinds;
    for (int x = 0; x < grid.Width(); ++x)
        for (int y = 0; y < grid.Height(); ++y) {
            // Neither this helper nor Values checks for a null cell, so both need a grid with
            // every slot filled.
            auto cell = grid.GetCell(x, y);
            kinds.push_back(cell->pickup ? cell->pickup->kind : -1);
        }
    return kinds;
}

std::vector<int> Values(const BoardGrid& grid) {
    std::vector<int> values;
    for (int x = 0; x < grid.Width(); ++x)
        for (int y = 0; y < grid.Height(); ++y)
            values.push_back(grid.GetCell(x, y)->value);
    return values;
}

class LevelCodecTest : public ::testing::Test {
  protected:
    // Declared before codec_, so the scratch folder is set up first and outlives the codec.
    ScratchFolder scratch_;
    LevelCodec codec_;
};

TEST_F(LevelCodecTest, DecodesColumnMajorCellsAndPickupsAndEncodesBack) {
    // Read in twos and filled column by column from row 0, the text gives 00 04 for column 0, 01
    // 00 for column 1 and 02 00 for column 2. Pickup index 4 on a board two rows high is column 2,
    // row 0, and its kind is 1.
    auto grid = codec_.Decode(Record(3, 2, "000401000200", "4:1,"));
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->Width(), 3);
    ASSERT_EQ(grid->Height(), 2);
    EXPECT_EQ(grid->GetCell(0, 0)->value, CellValue::Empty);
    EXPECT_EQ(grid->GetCell(0, 1)->value, CellValue::Hazard);
    EXPECT_EQ(grid->GetCell(1, 0)->value, CellValue::Block);
    EXPECT_EQ(grid->GetCell(1, 1)->value, CellValue::Empty);
    EXPECT_EQ(grid->GetCell(2, 0)->value, CellValue::StartBlock);
    EXPECT_EQ(grid->GetCell(2, 1)->value, CellValue::Empty);
    EXPECT_EQ(PickupKinds(*grid), (std::vector<int>{-1, -1, -1, -1, 1, -1}));
    EXPECT_FALSE(grid->GetCell(2, 0)->pickup->collected);
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 2; ++y) {
            EXPECT_FALSE(grid->GetCell(x, y)->free);
            EXPECT_EQ(grid->GetCell(x, y)->position, GridPoint(x, y));
        }

    auto record = codec_.Encode(*grid);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->size, (LevelSize{3, 2}));
    EXPECT_EQ(record->cellText, "000401000200");
    EXPECT_EQ(record->pickupText, "4:1,");
}

TEST_F(LevelCodecTest, PickupTextForms) {
    // A 2 x 3 board: column 0 holds 1, 2, 3 and column 1 holds 4, 5, 6 from row 0 up.
    struct Case {
        // Each piece is a step from the previous index, then a kind. "3:1,-2:0," puts kind 1 on
        // index 3 and kind 0 on 3 - 2 = 1. Encode walks the indices upwards, so the same board is
        // written as "1:0,2:1,". In the last case the steps reach 6, -1 and 99, all outside 0 to
        // 5.
        const char* pickups;
        std::vector<int> kinds;  // column-major
        const char* encoded;
    } cases[] = {
        {"1:0,3:1,", {-1, 0, -1, -1, 1, -1}, "1:0,3:1,"},
        {"1:0,3:1", {-1, 0, -1, -1, 1, -1}, "1:0,3:1,"},            // no trailing comma
        {"3:1,-2:0,", {-1, 0, -1, 1, -1, -1}, "1:0,2:1,"},          // a negative difference moves back
        {"1:0:9,3:1:x,", {-1, 0, -1, -1, 1, -1}, "1:0,3:1,"},       // parts after the second are ignored
        {" 1 :\t0 ,+3:+1\n,", {-1, 0, -1, -1, 1, -1}, "1:0,3:1,"},  // blanks and signs
        {",,nocolon,0:7,,", {7, -1, -1, -1, -1, -1}, "0:7,"},       // pieces without a colon carry nothing
        {"0:5,", {5, -1, -1, -1, -1, -1}, "0:5,"},
        {"", {-1, -1, -1, -1, -1, -1}, ""},
        {"6:1,-7:1,100:1,", {-1, -1, -1, -1, -1, -1}, ""},  // indices off the board meet no cell
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pickups);
        auto grid = codec_.Decode(Record(2, 3, "010203040506", c.pickups));
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(Values(*grid), (std::vector<int>{1, 2, 3, 4, 5, 6}));
        EXPECT_EQ(PickupKinds(*grid), c.kinds);
        // Encoding goes to one normal form whatever the input looked like: rising indices, no
        // blanks or plus signs, and a comma after each piece.
        auto record = codec_.Encode(*grid);
        ASSERT_TRUE(record);
        EXPECT_EQ(record->cellText, "010203040506");
        EXPECT_EQ(record->pickupText, c.encoded);
    }
}

TEST_F(LevelCodecTest, RefusesBadRecordsWithALoggedError) {
    // Repeats are judged by the summed index, not by the step: "2:1,1:1,-1:0," visits 2, 3 and 2
    // again. 2147483648 is one more than a 32-bit integer holds. Six cells need 12 characters, so
    // the ten of the short text are refused. 2001 x 2000 comes to 4,002,000 cells although each
    // side alone is under the 100001 refused above it.
    struct Case {
        const char* what;
        LevelFileRecord record;
    } cases[] = {
        {"repeated index", Record(2, 3, "010203040506", "0:1,0:1,")},
        {"index repeated by a zero step", Record(2, 3, "010203040506", "2:1,0:1,")},
        {"index repeated after moving back", Record(2, 3, "010203040506", "2:1,1:1,-1:0,")},
        {"delta not a number", Record(2, 3, "010203040506", "a:1,")},
        {"kind not a number", Record(2, 3, "010203040506", "1:b,")},
        {"empty delta", Record(2, 3, "010203040506", ":1,")},
        {"empty kind", Record(2, 3, "010203040506", "1:,")},
        {"delta beyond 32 bits", Record(2, 3, "010203040506", "2147483648:1,")},
        {"decimal delta", Record(2, 3, "010203040506", "1.0:1,")},
        {"cell not a number", Record(2, 3, "0102x3040506", "")},
        {"cell of blanks", Record(2, 3, "0102  040506", "")},
        {"cell with a sign only", Record(2, 3, "01020304-+06", "")},
        {"cell text too short", Record(2, 3, "0102030405", "")},
        {"cell text empty", Record(2, 3, "", "")},
        {"negative width", Record(-1, 3, "", "")},
        {"negative height", Record(2, -3, "", "")},
        {"side beyond the limit", Record(100001, 1, "", "")},
        {"too many cells", Record(2001, 2000, "", "")},
        {"huge both ways", Record(2147483647, 2147483647, "", "")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, so that every record has to log an error of its own.
        scratch_.log.Clear();
        EXPECT_EQ(codec_.Decode(c.record), nullptr);
        EXPECT_GE(scratch_.log.Count(LogType::Error), 1u);
    }
}

TEST_F(LevelCodecTest, CellDigitsParseLikeTheIntegerParser) {
    // Blanks and a sign are accepted in a cell; extra characters past the board are ignored.
    auto grid = codec_.Decode(Record(4, 1, " 7+87 -3trailing", ""));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(Values(*grid), (std::vector<int>{7, 8, 7, -3}));
    // A value that two digits cannot hold is never written.
    EXPECT_FALSE(codec_.Encode(*grid));
    // Decode accepts more than Encode will write: -3 was read from two characters but is refused
    // on the way out. With 99 in its place every value fits in two digits and encoding works, and
    // 100 is again one too many.
    grid->GetCell(3, 0)->value = 99;
    auto record = codec_.Encode(*grid);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->cellText, "07080799");
    grid->GetCell(0, 0)->value = 100;
    EXPECT_FALSE(codec_.Encode(*grid));
}

TEST_F(LevelCodecTest, TextRoundTripKeepsCheckpointsAndTheirOrder) {
    // The text is compared byte for byte at the end, so it has to match the writer's member order
    // and its lack of blanks. The checkpoints are deliberately unsorted, and the last one lies off
    // the board with a negative number; all three must come back unchanged and in this order.
    const std::string text =
        R"({"size":{"width":3,"height":2},"cellText":"000401000200","pickupText":"4:1,",)"
        R"("checkpoints":[{"point":{"x":2,"y":1},"number":1},{"point":{"x":0,"y":0},"number":0},)"
        R"({"point":{"x":-5,"y":99},"number":-7}]})";
    auto grid = codec_.DecodeText(text);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->CheckpointIndex(GridPoint(2, 1)), 1);
    EXPECT_EQ(grid->CheckpointIndex(GridPoint(-5, 99)), -7);
    // A cell with no checkpoint gives -1.
    EXPECT_EQ(grid->CheckpointIndex(GridPoint(1, 1)), -1);

    auto record = codec_.Encode(*grid);
    ASSERT_TRUE(record);
    EXPECT_EQ(codec_.ToText(*record), text);
}

TEST_F(LevelCodecTest, MissingMembersKeepTheDefaults) {
    auto record = codec_.FromText(R"({"size":{"width":0,"height":0}})");
    ASSERT_TRUE(record);
    EXPECT_EQ(*record, LevelFileRecord{});
    // A stated size of 0 x 0 is a valid board: it decodes, and HasCells is true although there is
    // no cell to visit. Leaving the size out is a failure instead, as the next test shows.
    auto grid = codec_.DecodeText(R"({"size":{"width":0,"height":0}})");
    ASSERT_NE(grid, nullptr);
    EXPECT_TRUE(grid->HasCells());
    EXPECT_EQ(grid->Width(), 0);

    // Members are found by name, so their order in the text does not matter.
    grid = codec_.DecodeText(R"({"cellText":"05","size":{"height":1,"width":1}})");
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->GetCell(0, 0)->value, 5);
    EXPECT_EQ(grid->GetCell(0, 0)->pickup, nullptr);
    EXPECT_TRUE(grid->checkpointMap.empty());
}

// Without a whole size a level would be an empty board, never a failed load.
TEST_F(LevelCodecTest, AMissingOrMistypedSizeFailsTheLoad) {
    // A size has to be an object with two whole 32-bit numbers; strings, fractions and arrays are
    // not converted. 4294967297 is 2^32 + 1, which cut down to 32 bits would be 1 and would pass
    // for a proper 1 x 1 board.
    for (const char* text :
         {R"({})", R"({"cellText":"01"})", R"({"size":{"width":1},"cellText":"01"})",
          R"({"size":{"width":"1","height":1},"cellText":"01"})",
          R"({"size":{"width":1.5,"height":1},"cellText":"01"})", R"({"size":[1,1],"cellText":"01"})",
          R"({"size":{"width":1,"height":4294967297},"cellText":"01"})"}) {
        SCOPED_TRACE(text);
        scratch_.log.Clear();
        EXPECT_EQ(codec_.DecodeText(text), nullptr);
        EXPECT_TRUE(scratch_.log.Contains(LogType::Error, "board size is missing"));
    }
}

TEST_F(LevelCodecTest, TextWithoutARecordFails) {
    // The last text is a byte-order mark with nothing after it, which counts as no record.
    for (const char* text : {"", "   ", "not json", "[]", "null", "7", "{\"size\":", "\xEF\xBB\xBF"}) {
        SCOPED_TRACE(text);
        scratch_.log.Clear();
        EXPECT_EQ(codec_.DecodeText(text), nullptr);
        EXPECT_GE(scratch_.log.Count(LogType::Error), 1u);
    }
    // A byte-order mark in front of a record is fine.
    EXPECT_NE(codec_.DecodeText("\xEF\xBB\xBF{\"size\":{\"width\":1,\"height\":1},\"cellText\":\"01\"}"),
              nullptr);
}

// The size and cell text are good, so a board can be built. The rest gives the serializer
// something to warn about: an unknown member inside size, a number where pickupText should be a
// string, and an unknown member at the top. Two tests load it and differ only in the developer
// flag.
const char* kUnruly =
    R"({"size":{"width":1,"height":1,"depth":3},"cellText":"01","pickupText":5,"extra":true})";

TEST_F(LevelCodecTest, SerializerWarningsAreIgnoredInANormalBuild) {
    auto grid = codec_.DecodeText(kUnruly);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->GetCell(0, 0)->value, 1);
    // The mistyped pickupText is passed over and the member keeps its default, so the board has no
    // pickup.
    EXPECT_EQ(grid->GetCell(0, 0)->pickup, nullptr);
}

TEST(LevelCodecDeveloper, SerializerWarningsFailWithTheDeveloperFlag) {
    // This test does not use the fixture, whose scratch folder is built without the developer
    // flag. The folder comes before the codec, so the flag is on for all of the codec's work.
    ScratchFolder scratch(/*developer=*/true);
    ASSERT_TRUE(DebugSwitches::IsDeveloperFlag());
    LevelCodec codec;
    EXPECT_EQ(codec.DecodeText(kUnruly), nullptr);
    EXPECT_TRUE(scratch.log.Contains(LogType::Error, "unknown member 'extra'"));
    // A text without oddities still loads, so the flag turns warnings into failures and does not
    // block loading as such.
    EXPECT_NE(codec.DecodeText(R"({"size":{"width":1,"height":1},"cellText":"01"})"), nullptr);

    // Writing: text that is not UTF-8 cannot be written cleanly.
    LevelFileRecord record = Record(1, 1, "01", "\xFF");
    EXPECT_FALSE(codec.ToText(record));
}

TEST_F(LevelCodecTest, BuildGridFromTileCells) {
    // No tiles at all still gives a board, of one empty cell.
    auto empty = codec_.BuildGrid({}, CheckpointMap{});
    ASSERT_NE(empty, nullptr);
    ASSERT_EQ(empty->Width(), 1);
    ASSERT_EQ(empty->Height(), 1);
    EXPECT_EQ(empty->GetCell(0, 0)->value, CellValue::Empty);
    EXPECT_FALSE(empty->GetCell(0, 0)->free);

    auto pickup = std::make_shared<CellPickup>(1);
    // The tiles are marked free, and the new cells must not take that over. The board reaches from
    // (0, 0) to the largest coordinates used, so a tile on (2, 1) makes it 3 x 2, and that tile is
    // entry 2 * 2 + 1 = 5 of the values. The null tile in the list is skipped.
    auto first = std::make_shared<BoardCell>(2, 1, CellValue::Hazard, true);
    auto later = std::make_shared<BoardCell>(2, 1, CellValue::Block, true);
    later->pickup = pickup;
    auto block = std::make_shared<BoardCell>(0, 0, CellValue::StartBlock, true);
    CheckpointMap checkpoints{{GridPoint(0, 0), 3}};
    auto grid = codec_.BuildGrid({first, block, later, nullptr}, checkpoints);
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->Width(), 3);
    ASSERT_EQ(grid->Height(), 2);
    EXPECT_EQ(Values(*grid), (std::vector<int>{2, 0, 0, 0, 0, 1}));  // the later tile on (2, 1) wins
    auto cell = grid->GetCell(2, 1);
    EXPECT_NE(cell, later);           // a new cell ...
    // This compares pointers: tile and board share one pickup object, so a change made through one
    // is seen through the other.
    EXPECT_EQ(cell->pickup, pickup);  // ... holding the tile's own pickup
    EXPECT_FALSE(cell->free);
    EXPECT_EQ(grid->checkpointMap, checkpoints);

    scratch_.log.Clear();
    auto negative = std::make_shared<BoardCell>(-1, 0, CellValue::Block, false);
    // A single tile at a negative position fails the whole board, even with a good tile beside it.
    EXPECT_EQ(codec_.BuildGrid({block, negative}, CheckpointMap{}), nullptr);
    EXPECT_GE(scratch_.log.Count(LogType::Error), 1u);
    // This one tile would ask for a board 2,000,000,001 columns wide.
    auto far = std::make_shared<BoardCell>(2000000000, 0, CellValue::Block, false);
    EXPECT_EQ(codec_.BuildGrid({far}, CheckpointMap{}), nullptr);
}

TEST_F(LevelCodecTest, SavesAndLoadsThroughTheFileStore) {
    auto grid = codec_.Decode(Record(3, 2, "000401000200", "4:1,"));
    ASSERT_NE(grid, nullptr);
    grid->checkpointMap.insert_or_assign(GridPoint(1, 0), 2);
    ASSERT_TRUE(
        codec_.SaveGrid("saved", *grid, false, false, FileStore::kPersistent, FileStore::kSubfolder0));

    const auto path =
        scratch_.persistent / FileStore::kSubfolder0Name / (std::string("saved") + FileStore::kExtension);
    const std::string onDisk = scratch_.ReadFile(path);
    // The file starts with a byte-order mark, so the Load below also has to accept the codec's own
    // output with the mark in front.
    EXPECT_EQ(onDisk,
              "\xEF\xBB\xBF"
              R"({"size":{"width":3,"height":2},"cellText":"000401000200","pickupText":"4:1,",)"
              R"("checkpoints":[{"point":{"x":1,"y":0},"number":2}]})");

    auto loaded = codec_.Load("saved", FileStore::kPersistent, FileStore::kSubfolder0);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(Values(*loaded), Values(*grid));
    EXPECT_EQ(PickupKinds(*loaded), PickupKinds(*grid));
    EXPECT_EQ(loaded->checkpointMap, grid->checkpointMap);

    // Overwriting is refused unless allowed; the file keeps its text.
    grid->GetCell(0, 0)->value = CellValue::Block;
    EXPECT_FALSE(
        codec_.SaveGrid("saved", *grid, false, false, FileStore::kPersistent, FileStore::kSubfolder0));
    // The first cell was changed before the refused save, so a write that slipped through would
    // show here as 01 in place of 00.
    EXPECT_EQ(scratch_.ReadFile(path), onDisk);
    EXPECT_TRUE(codec_.SaveGrid("saved", *grid, true, true, FileStore::kPersistent, FileStore::kSubfolder0));
    EXPECT_EQ(codec_.Load("saved", FileStore::kPersistent, FileStore::kSubfolder0)->GetCell(0, 0)->value,
              CellValue::Block);

    // A value that does not fit two digits writes nothing.
    grid->GetCell(1, 1)->value = 123;
    // Not even an empty file may be left behind, so the encoding has to fail before the store
    // creates anything.
    EXPECT_FALSE(codec_.SaveGrid("bad", *grid, true, false, FileStore::kPersistent, FileStore::kSubfolder0));
    EXPECT_FALSE(std::filesystem::exists(path.parent_path() / (std::string("bad") + FileStore::kExtension)));

    // The board editor's path: tile cells to a saved level.
    auto tile = std::make_shared<BoardCell>(1, 1, CellValue::FinishBlock, false);
    ASSERT_TRUE(codec_.SaveBoard("edited", {tile}, CheckpointMap{}, true, true, FileStore::kPersistent,
                                 FileStore::kSubfolder0));
    auto edited = codec_.Load("edited", FileStore::kPersistent, FileStore::kSubfolder0);
    ASSERT_NE(edited, nullptr);
    EXPECT_EQ(Values(*edited), (std::vector<int>{0, 0, 0, 3}));
}

TEST_F(LevelCodecTest, LoadLevelReadsTheGameResources) {
    // With one row the pickup index equals the column, so "1:1," lands on the second cell.
    scratch_.WriteFile(scratch_.assets / FileStore::kSubfolder0Name / "first.txt",
                       R"({"size":{"width":2,"height":1},"cellText":"0203","pickupText":"1:1,"})");
    auto grid = BoardGrid::LoadLevel("first");
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(Values(*grid), (std::vector<int>{2, 3}));
    EXPECT_EQ(grid->CountPickups(0, 1, 1), 1);

    // A level that is not there gives null and an error that carries its name.
    scratch_.log.Clear();
    EXPECT_EQ(BoardGrid::LoadLevel("missing"), nullptr);
    EXPECT_TRUE(scratch_.log.Contains(LogType::Error, "level 'missing'"));
}

}  // namespace
}  // namespace quorvel
