// Run generator: reproducible boards from a seed, the fixed pieces, the join, pool choice, pickup
// thinning, and the content faults that must fail cleanly instead of looping or indexing past a pool.
#include "core/run/run_generator.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/run/chunk_library.h"
#include "core/run/list_shuffle.h"
#include "engine/core/world.h"
#include "engine/object/game_object.h"
#include "tests/support/engine_fixture.h"

namespace quorvel {
namespace {

// Checks that a run generator builds a board from a seed by joining a start piece, chunks drawn
// from weighted pools and an end piece, and then thins the pickups. The fixture replaces the chunk
// loader with one that builds small grids from a table, so widths and contents are known and
// expected columns can be worked out by hand. Tests set the library's pools, call Generate, and
// read the board, the recorded chunk uses and the log. Reproducibility is checked by comparing
// boards and by comparing the next draw of two random sources, which differs once one of them has
// drawn more.
constexpr std::int32_t E = CellValue::Empty;
constexpr std::int32_t B = CellValue::Block;
constexpr std::int32_t S = CellValue::StartBlock;
constexpr std::int32_t F = CellValue::FinishBlock;
constexpr std::int32_t H = CellValue::Hazard;

// A chunk: solid rows 0 and 1 (row 1 as given, top rows empty), pickups by position.
struct ChunkShape {
    std::vector<std::int32_t> row1;
    std::int32_t height = 2;
    // Keyed by column, then row; the value is the pickup kind.
    std::map<std::pair<int, int>, int> pickups;
};

std::shared_ptr<BoardGrid> Build(const ChunkShape& shape) {
    auto grid = std::make_shared<BoardGrid>();
    const auto width = static_cast<std::int32_t>(shape.row1.size());
    grid->AllocateCells(width, shape.height);
    for (std::int32_t x = 0; x < width; ++x) {
        grid->GetCell(x, 0)->value = B;
        // A grid of height 1 has no row 1 to write to. Rows from 2 up keep what AllocateCells gave
        // them.
        if (shape.height > 1) grid->GetCell(x, 1)->value = shape.row1[static_cast<std::size_t>(x)];
    }
    for (const auto& [at, kind] : shape.pickups)
        grid->GetCell(at.first, at.second)->pickup = std::make_shared<CellPickup>(kind);
    return grid;
}

// Pools of hand-made chunks, one name per width, so the test does not depend on the shipped content.
const std::map<std::string, ChunkShape>& Chunks() {
    static const std::map<std::string, ChunkShape> chunks = {
        {"a2", {{B, B}, 2, {}}},
        {"a3", {{B, B, B}, 2, {{{1, 1}, 1}}}},
        {"b4", {{B, B, B, F}, 3, {{{1, 1}, 1}, {{2, 1}, 1}, {{3, 1}, 0}}}},
        {"c5", {{B, B, H, B, F}, 2, {{{1, 1}, 1}, {{3, 1}, 1}, {{4, 1}, 2}}}},
        {"c6", {{S, B, B, B, B, B}, 2, {}}},
        {"narrow", {{B}, 2, {}}},
        {"tall", {{B, B, B}, 3, {}}},
        {"ten", {{B, B, B, B, B, B, B, B, B, B, B, B}, 2, {}}},
    };
    return chunks;
}

class RunGeneratorTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        Ref<GameObject> go = GameObject::Create("Run Generator");
        library_ = go->AddComponent<ChunkLibrary>();
        generator_ = go->AddComponent<RunGenerator>();
        library_->poolA = {"a2", "a3"};
        library_->poolB = {"b4"};
        library_->poolC = {"c5"};
        // Names missing from the table go to the real loader, which lets a test ask for a chunk
        // that does not exist.
        generator_->loadChunk = [this](std::string_view name) -> std::shared_ptr<BoardGrid> {
            // Counted so that a test can prove no chunk was loaded at all.
            ++loads_;
            auto it = Chunks().find(std::string(name));
            if (it == Chunks().end()) return BoardGrid::LoadLevel(name);
            std::shared_ptr<BoardGrid> grid = Build(it->second);
            // Ten pickups on columns 1 to 10 of a chunk twelve wide. Column 0 stays bare because a
            // join drops a chunk's first column, so all ten reach the board.
            if (name == "ten")
                for (int x = 1; x <= 10; ++x)
                    grid->GetCell(x, 1)->pickup = std::make_shared<CellPickup>(1);
            return grid;
        };
    }
    void TearDown() override {
        // The current generator and library are static, so they are reset here to keep them from
        // reaching the next test.
        RunGenerator::SetInstance({});
        ChunkLibrary::SetInstance({});
        EngineTest::TearDown();
    }

    static RunParams Params(int seed, int length, int pickups = 100, float a = 1, float b = 1, float c = 1) {
        return RunParams(seed, a, b, c, length, pickups, 2);
    }

    std::size_t Errors() const { return log_->Count(LogType::Error); }

    Ref<ChunkLibrary> library_;
    Ref<RunGenerator> generator_;
    int loads_ = 0;
};

std::vector<std::int32_t> Row(const BoardGrid& grid, std::int32_t y) {
    std::vector<std::int32_t> row;
    for (std::int32_t x = 0; x < grid.Width(); ++x)
        row.push_back(grid.GetCell(x, y)->value);
    return row;
}

int CountKind(const BoardGrid& grid, int kind) {
    return grid.CountPickups(0, grid.Height(), kind);
}

// FNV-1a over the size and every cell's value, free flag and pickup kind, column by column.
std::uint64_t BoardHash(const BoardGrid& grid) {
    std::uint64_t h = 14695981039346656037ull;
    auto mix = [&h](std::int64_t v) {
        // Feeds the eight bytes lowest first by shifting, so the hash does not depend on the
        // machine's byte order.
        for (int i = 0; i < 8; ++i) {
            h ^= static_cast<std::uint64_t>(v >> (8 * i)) & 0xFFu;
            h *= 1099511628211ull;
        }
    };
    mix(grid.Width());
    mix(grid.Height());
    for (std::int32_t x = 0; x < grid.Width(); ++x)
        for (std::int32_t y = 0; y < grid.Height(); ++y) {
            const BoardCell& cell = *grid.GetCell(x, y);
            mix(cell.value);
            mix(cell.free ? 1 : 0);
            // A missing pickup is mixed in as -1 because 0 is a real kind.
            mix(cell.pickup ? cell.pickup->kind : -1);
        }
    return h;
}

// The sizes are fatal checks because the loops index both grids by the size of the first. A fatal
// failure leaves only this helper, not the calling test.
void ExpectSameBoard(const BoardGrid& a, const BoardGrid& b) {
    ASSERT_EQ(a.Width(), b.Width());
    ASSERT_EQ(a.Height(), b.Height());
    for (std::int32_t x = 0; x < a.Width(); ++x)
        for (std::int32_t y = 0; y < a.Height(); ++y) {
            SCOPED_TRACE(GridPoint(x, y).ToString());
            const BoardCell& p = *a.GetCell(x, y);
            const BoardCell& q = *b.GetCell(x, y);
            EXPECT_EQ(p.value, q.value);
            EXPECT_EQ(p.free, q.free);
            // Joining moves cells between grids, so each stored position is compared with the
            // place where the cell was found; a cell moved without an update would fail here.
            EXPECT_EQ(p.position, GridPoint(x, y));
            EXPECT_EQ(q.position, GridPoint(x, y));
            ASSERT_EQ(static_cast<bool>(p.pickup), static_cast<bool>(q.pickup));
            if (p.pickup) {
                EXPECT_EQ(p.pickup->kind, q.pickup->kind);
            }
        }
}

TEST_F(RunGeneratorTest, TargetLengthZeroOrLessJoinsTheStartAndEndPiecesWithoutADraw) {
    for (int length : {0, -7, INT_MIN}) {
        SCOPED_TRACE(length);
        std::shared_ptr<BoardGrid> grid = generator_->Generate(Params(99, length, 0));
        ASSERT_TRUE(grid);
        // The start piece has 5 columns and the end piece adds 4, since its first column is
        // shared.
        EXPECT_EQ(grid->Width(), 9);
        EXPECT_EQ(grid->Height(), 2);
        EXPECT_EQ(Row(*grid, 1), (std::vector<std::int32_t>{S, B, B, B, B, B, B, B, F}));
        EXPECT_EQ(Row(*grid, 0), std::vector<std::int32_t>(9, E));
        grid->Prepare();
        EXPECT_EQ(grid->startCell, GridPoint(0, 1));
        ASSERT_TRUE(grid->finishCells.has_value());
        EXPECT_EQ(grid->finishCells->size(), 1u);
        EXPECT_TRUE(grid->finishCells->contains(GridPoint(8, 1)));
        for (std::int32_t x = 0; x < 9; ++x) {
            EXPECT_TRUE(grid->GetCell(x, 0)->free);
            EXPECT_FALSE(grid->GetCell(x, 1)->free);
        }
        EXPECT_TRUE(grid->checkpointMap.empty());
        // The source is where a fresh one of the same seed is: nothing was drawn.
        SeededRandom fresh(RunGenerator::SourceSeed(99));
        ASSERT_NE(generator_->random(), nullptr);
        // Equal next values mean both sources stand at the same point. One extra draw during
        // generation would shift them apart.
        EXPECT_EQ(generator_->random()->NextUInt(), fresh.NextUInt());
    }
    // Checked after the loop, so it covers all three lengths: no chunk was recorded or loaded for
    // any of them.
    EXPECT_TRUE(generator_->chunkUses.empty());
    EXPECT_EQ(loads_, 0);
    EXPECT_EQ(Errors(), 0u);
}

TEST_F(RunGeneratorTest, TheSameSeedGivesTheSameBoardCellByCellAndThisSeedItsPinnedBoard) {
    const RunParams params = Params(20240501, 40, 3, 1.0f, 2.0f, 3.0f);
    std::shared_ptr<BoardGrid> first = generator_->Generate(params);
    ASSERT_TRUE(first);
    std::vector<std::string> firstNames;
    for (const ChunkUse& use : generator_->chunkUses)
        firstNames.push_back(use.name);

    // Another generator, as another play scene or machine would have.
    Ref<RunGenerator> other = GameObject::Create("Other")->AddComponent<RunGenerator>();
    // The same loader gives both generators the same chunks, so a difference between the boards
    // can only come from the generator itself.
    other->loadChunk = generator_->loadChunk;
    std::shared_ptr<BoardGrid> second = other->Generate(params);
    ASSERT_TRUE(second);
    ExpectSameBoard(*first, *second);
    std::vector<std::string> secondNames;
    for (const ChunkUse& use : other->chunkUses)
        secondNames.push_back(use.name);
    EXPECT_EQ(firstNames, secondNames);

    // Pinned: the generator, its source and the draw order give this board for this seed anywhere.
    EXPECT_EQ(first->Width(), 51);
    // Two generators that change in the same way would still agree with each other; the fixed hash
    // catches that. The message prints the new value.
    EXPECT_EQ(BoardHash(*first), 1041103507399555261ull) << "hash " << BoardHash(*first);
    const std::vector<std::string> pinned = {"c5", "c5", "b4", "a3", "b4", "c5", "b4",
                                             "b4", "b4", "a2", "c5", "c5", "c5"};
    EXPECT_EQ(firstNames, pinned);
    EXPECT_EQ(CountKind(*first, 1), 3);

    // A neighbouring seed makes another board.
    std::shared_ptr<BoardGrid> third = other->Generate(Params(20240502, 40, 3, 1.0f, 2.0f, 3.0f));
    ASSERT_TRUE(third);
    EXPECT_NE(BoardHash(*first), BoardHash(*third));
}

TEST_F(RunGeneratorTest, ChunksAreJoinedUntilTheTargetIsReachedSharingAColumn) {
    library_->poolA = {"c6"};
    std::shared_ptr<BoardGrid> grid = generator_->Generate(Params(1, 5, 100, 1, 0, 0));
    ASSERT_TRUE(grid);
    // The six-column chunk adds five: the target is met after it, so 5 + 5 + 4 columns.
    EXPECT_EQ(grid->Width(), 14);
    ASSERT_EQ(generator_->chunkUses.size(), 1u);
    EXPECT_EQ(generator_->chunkUses[0].startColumn, 5);
    // This is 5 + 6, the start column plus the chunk's full width. The shared column is counted,
    // so it is one more than the 10 columns the board has after this join.
    EXPECT_EQ(generator_->chunkUses[0].endColumn, 11);
    EXPECT_EQ(generator_->chunkUses[0].name, "c6");
    // The chunk's first column (its start block) lies under the start piece's last column.
    EXPECT_EQ(Row(*grid, 1), (std::vector<std::int32_t>{S, B, B, B, B, B, B, B, B, B, B, B, B, F}));
    grid->Prepare();
    EXPECT_EQ(grid->startCell, GridPoint(0, 1));

    // A second run of the same component appends its uses after the first's.
    ASSERT_TRUE(generator_->Generate(Params(1, 5, 100, 1, 0, 0)));
    // Uses pile up across runs, so a caller that wants only the latest run must clear the list
    // first.
    ASSERT_EQ(generator_->chunkUses.size(), 2u);
    EXPECT_EQ(generator_->chunkUses[1].startColumn, 5);
}

TEST_F(RunGeneratorTest, JoinMovesTheCellsFillsMissingRowsAndKeepsOnlyTheLastFinish) {
    std::shared_ptr<BoardGrid> start = RunGenerator::StartPiece();
    std::shared_ptr<BoardGrid> tall = Build({{B, F, B}, 3, {{{2, 1}, 1}}});
    // Set only to show that a join does not carry a chunk's checkpoints over.
    tall->checkpointMap[GridPoint(1, 1)] = 0;
    // These handles are taken before the join because it empties the source grids; the start piece
    // has no cells afterwards.
    const std::shared_ptr<BoardCell> startCell = start->GetCell(0, 1);
    const std::shared_ptr<BoardCell> moved = tall->GetCell(2, 1);
    const std::shared_ptr<BoardCell> dropped = tall->GetCell(0, 1);

    std::shared_ptr<BoardGrid> joined = RunGenerator::Join(*start, *tall, false);
    ASSERT_TRUE(joined);
    EXPECT_EQ(joined->Width(), 7);
    EXPECT_EQ(joined->Height(), 3);
    EXPECT_EQ(joined->GetCell(0, 1), startCell);
    // Column 2 of the chunk lands at 5 - 1 + 2 = 6, because its column 0 is dropped in favour of
    // the start piece's last column.
    EXPECT_EQ(joined->GetCell(6, 1), moved) << "the same cell object, pickup and all";
    EXPECT_EQ(moved->position, GridPoint(6, 1));
    ASSERT_TRUE(moved->pickup);
    for (std::int32_t x = 0; x < 7; ++x)
        EXPECT_NE(joined->GetCell(x, 1), dropped);
    // The start piece's columns get a new free, empty row 2; the chunk's own row 2 stays.
    for (std::int32_t x = 0; x < 5; ++x) {
        EXPECT_EQ(joined->GetCell(x, 2)->value, E);
        EXPECT_TRUE(joined->GetCell(x, 2)->free);
        EXPECT_FALSE(joined->GetCell(x, 2)->pickup);
    }
    // Build never sets the free flag, while filled-in cells are free. A false here shows that the
    // chunk's own cell was kept and not replaced by a filler.
    EXPECT_FALSE(joined->GetCell(6, 2)->free);
    EXPECT_EQ(joined->GetCell(5, 1)->value, B) << "a chunk's finish is a plain block inside a run";
    EXPECT_TRUE(joined->checkpointMap.empty());
    EXPECT_FALSE(start->HasCells());

    std::shared_ptr<BoardGrid> end = RunGenerator::EndPiece();
    // Passing true keeps the finish of the added piece; with false, as in the join above, it
    // becomes a block. 7 + 4 columns put the finish at column 10.
    std::shared_ptr<BoardGrid> run = RunGenerator::Join(*joined, *end, true);
    ASSERT_TRUE(run);
    EXPECT_EQ(run->Width(), 11);
    EXPECT_EQ(run->GetCell(10, 1)->value, F);

    // A grid without columns cannot be joined.
    BoardGrid none;
    std::shared_ptr<BoardGrid> piece = RunGenerator::StartPiece();
    // A grid without cells on either side gives null and one error for each call, hence two errors
    // in total.
    EXPECT_FALSE(RunGenerator::Join(*piece, none, false));
    EXPECT_FALSE(RunGenerator::Join(none, *piece, true));
    EXPECT_EQ(Errors(), 2u);
}

TEST_F(RunGeneratorTest, WeightsChooseThePools) {
    library_->poolA = {"a2"};
    library_->poolB = {"b4"};
    library_->poolC = {"c5"};
    struct Case {
        float a, b, c;
        std::set<std::string> names;
        bool error;
    };
    const Case cases[] = {
        {1, 0, 0, {"a2"}, false}, {0, 1, 0, {"b4"}, false},
        {0, 0, 5, {"c5"}, false}, {1, 1, 1, {"a2", "b4", "c5"}, false},
        {0, 0, 0, {"a2"}, true},  // every share undefined: logged, pool A
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + " " + std::to_string(c.b) + " " + std::to_string(c.c));
        // Uses are appended from run to run, so without this the names of the previous case would
        // be counted again.
        generator_->chunkUses.clear();
        log_->Clear();
        ASSERT_TRUE(generator_->Generate(Params(5, 60, 100, c.a, c.b, c.c)));
        std::set<std::string> names;
        for (const ChunkUse& use : generator_->chunkUses)
            names.insert(use.name);
        EXPECT_EQ(names, c.names);
        // With all weights zero, each draw logs an error and falls back to pool A. As a2 adds one
        // column, a target of 60 takes 60 chunks and logs 60 errors.
        EXPECT_EQ(Errors(), c.error ? generator_->chunkUses.size() : 0u) << "one error per chunk drawn";
    }
}

TEST_F(RunGeneratorTest, ThinningLeavesExactlyTheMaximumOfKindOnePickups) {
    library_->poolA = {"ten"};
    // Collects positions and not just a count, so two boards can be shown to keep the same pickups
    // and not merely as many.
    auto kindOne = [](const BoardGrid& grid) {
        std::vector<GridPoint> cells;
        for (const auto& cell : grid.ListCellsOfType(0, grid.Height(), 1))
            cells.push_back(cell->position);
        return cells;
    };
    // One chunk of eleven new columns with ten kind-1 pickups, plus other kinds left alone.
    std::shared_ptr<BoardGrid> four = generator_->Generate(Params(77, 1, 4, 1, 0, 0));
    ASSERT_TRUE(four);
    EXPECT_EQ(CountKind(*four, 1), 4);
    std::shared_ptr<BoardGrid> again = generator_->Generate(Params(77, 1, 4, 1, 0, 0));
    ASSERT_TRUE(again);
    EXPECT_EQ(kindOne(*four), kindOne(*again)) << "the same four for the same seed";

    struct Case {
        int maximum;
        int left;
    };
    // The limits sit around the ten pickups present: equal to them, one above, none, and a
    // negative limit that acts like zero.
    for (Case c : {Case{10, 10}, Case{11, 10}, Case{0, 0}, Case{-3, 0}}) {
        SCOPED_TRACE(c.maximum);
        std::shared_ptr<BoardGrid> grid = generator_->Generate(Params(77, 1, c.maximum, 1, 0, 0));
        ASSERT_TRUE(grid);
        EXPECT_EQ(CountKind(*grid, 1), c.left);
    }

    // With no more pickups than the maximum, thinning draws nothing and keeps the other kinds.
    std::shared_ptr<BoardGrid> grid =
        Build({{B, B, B, B}, 2, {{{0, 1}, 1}, {{1, 1}, 0}, {{2, 1}, 2}, {{3, 1}, 1}}});
    // A copy by value freezes the source's state before thinning. It can be dereferenced because
    // Generate has already created the source.
    SeededRandom before = *generator_->random();
    generator_->ThinPickups(*grid, 2);
    EXPECT_EQ(generator_->random()->NextUInt(), before.NextUInt());
    // Now one of the two kind-1 pickups has to go, while the single pickups of kinds 0 and 2 must
    // stay.
    generator_->ThinPickups(*grid, 1);
    EXPECT_EQ(CountKind(*grid, 1), 1);
    EXPECT_EQ(CountKind(*grid, 0), 1);
    EXPECT_EQ(CountKind(*grid, 2), 1);
}

TEST_F(RunGeneratorTest, ContentThatCannotMakeARunFailsWithAnError) {
    struct Case {
        const char* what;
        std::vector<std::string> poolA;
    };
    // With weights 1, 0, 0 only pool A is used, so one bad pool is enough. The narrow chunk adds 1
    // - 1 = 0 columns, and without a check the loop towards 30 would never end.
    const Case cases[] = {
        {"a chunk one column wide adds nothing and would never reach the target", {"narrow"}},
        {"an empty pool", {}},
        {"a chunk that does not load", {"no_such_chunk"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log_->Clear();
        library_->poolA = c.poolA;
        EXPECT_EQ(generator_->Generate(Params(3, 30, 10, 1, 0, 0)), nullptr);
        EXPECT_GE(Errors(), 1u);
    }

    // No library in the scene.
    log_->Clear();
    // The generator sits on the same game object and is destroyed with the library, so a new one
    // is created below on an object of its own.
    DestroyImmediate(library_->gameObjectRef());
    ChunkLibrary::SetInstance({});
    generator_ = GameObject::Create("Alone")->AddComponent<RunGenerator>();
    EXPECT_EQ(generator_->Generate(Params(3, 30)), nullptr);
    EXPECT_EQ(Errors(), 1u);
}

TEST_F(RunGeneratorTest, AnOversizedTargetIsCutToTheLongestRun) {
    library_->poolA = {"ten"};
    std::shared_ptr<BoardGrid> grid = generator_->Generate(Params(8, INT_MAX, 0, 1, 0, 0));
    ASSERT_TRUE(grid);
    // The 9 columns are the start and end pieces. Each chunk adds 11, so the last one can pass the
    // cut target by at most 10, which gives the upper bound below.
    EXPECT_GE(grid->Width(), RunGenerator::kMaxTargetLength + 9);
    EXPECT_LT(grid->Width(), RunGenerator::kMaxTargetLength + 9 + 11);
    EXPECT_EQ(log_->Count(LogType::Warning), 1u);
}

TEST_F(RunGeneratorTest, ShuffleIsASeededPermutation) {
    std::vector<int> base(20);
    for (int i = 0; i < 20; ++i)
        base[static_cast<std::size_t>(i)] = i;
    std::vector<int> a = base, b = base;
    SeededRandom ra(11), rb(11);
    ListShuffle::Shuffle(a, ra);
    ListShuffle::Shuffle(b, rb);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, base);
    // Equal multisets mean that no value was lost or doubled, so the result is a true permutation.
    EXPECT_EQ(std::multiset<int>(a.begin(), a.end()), std::multiset<int>(base.begin(), base.end()));
    // Both shuffles must also use up the same number of draws, or whatever is drawn next would
    // differ between equal seeds.
    EXPECT_EQ(ra.NextUInt(), rb.NextUInt());

    // Lists of one or none draw nothing.
    std::vector<int> one = {4};
    // One source goes through both short lists and is then compared with an untouched one, so a
    // single draw for either list would show.
    SeededRandom r(3), fresh(3);
    ListShuffle::Shuffle(one, r);
    std::vector<int> empty;
    ListShuffle::Shuffle(empty, r);
    EXPECT_EQ(r.NextUInt(), fresh.NextUInt());
}

TEST_F(RunGeneratorTest, TheLibraryReadsThePoolListAndKeepsPoolsItCannotRead) {
    ChunkLibrary& library = *library_;
    LogCapture& log = *log_;
    EXPECT_TRUE(library.LoadFrom(R"({"poolA": ["x", "y"], "poolB": ["z"], "poolC": []})"));
    EXPECT_EQ(library.poolA, (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(library.Pool(1), (std::vector<std::string>{"z"}));
    // An empty list is a valid pool and gives no warning, unlike a pool that is absent.
    EXPECT_TRUE(library.Pool(2).empty());
    EXPECT_EQ(log.Count(LogType::Warning), 0u);

    // The result is false, yet the readable part is applied: pool A is replaced by its one good
    // entry.
    EXPECT_FALSE(library.LoadFrom(R"({"poolA": ["w", 3, ""], "poolB": "z"})"));
    EXPECT_EQ(library.poolA, (std::vector<std::string>{"w"}));
    EXPECT_EQ(library.poolB, (std::vector<std::string>{"z"})) << "a pool that is not a list is kept";
    // One warning for each fault: 3 is not a string, one name is empty, poolB is not a list and
    // poolC is absent.
    EXPECT_EQ(log.Count(LogType::Warning), 4u);

    EXPECT_FALSE(library.LoadFrom("not json"));
    // Text that cannot be parsed changes nothing, so pool A still holds the entry from the load
    // before.
    EXPECT_EQ(library.poolA, (std::vector<std::string>{"w"}));
}

}  // namespace
}  // namespace quorvel
