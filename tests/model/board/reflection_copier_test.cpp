// Tests of the deep copier and the cell clones built on it.
#include "model/board/reflection_copier.h"

#include <gtest/gtest.h>

#include <array>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

#include "model/board/board_grid.h"

namespace quorvel {
namespace {

TEST(CellClone, IsIndependentOfTheGridCell) {
    BoardGrid grid;
    ASSERT_TRUE(grid.AllocateCells(2, 2));
    auto own = grid.GetCell(1, 1);
    own->value = CellValue::Riser;
    own->pickup = std::make_shared<CellPickup>(1);

    std::shared_ptr<BoardCell> copy = own->Clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, own);
    EXPECT_EQ(copy->value, CellValue::Riser);
    EXPECT_EQ(copy->position, GridPoint(1, 1));
    EXPECT_FALSE(copy->free);
    // CellPickup is cloneable, so the copy has its own pickup with equal kind and flag.
    ASSERT_NE(copy->pickup, nullptr);
    EXPECT_NE(copy->pickup, own->pickup);
    EXPECT_EQ(copy->pickup->kind, 1);

    copy->value = CellValue::Block;
    copy->position = GridPoint(0, 0);
    copy->free = true;
    copy->pickup->collected = true;
    EXPECT_EQ(grid.GetCell(1, 1)->value, CellValue::Riser);
    EXPECT_EQ(grid.GetCell(1, 1)->position, GridPoint(1, 1));
    EXPECT_FALSE(grid.GetCell(1, 1)->free);
    EXPECT_FALSE(own->pickup->collected);
}

TEST(CellClone, AbsentPickupStaysAbsent) {
    BoardCell cell(3, 4, CellValue::Hazard, true);
    auto copy = cell.Clone();
    EXPECT_EQ(copy->pickup, nullptr);
    EXPECT_TRUE(copy->free);
    EXPECT_EQ(copy->position, GridPoint(3, 4));

    CellPickup pickup(5);
    pickup.collected = true;
    auto pickupCopy = pickup.Clone();
    EXPECT_EQ(pickupCopy->kind, 5);
    EXPECT_TRUE(pickupCopy->collected);
}

// Not cloneable: copies share it.
struct Plain {
    int n = 0;
};

struct Holder {
    std::vector<std::shared_ptr<CellPickup>> list;
    std::array<std::shared_ptr<CellPickup>, 2> array;
    std::set<int> set;
    std::map<int, std::shared_ptr<CellPickup>> map;
    std::list<std::shared_ptr<CellPickup>> chain;
    std::shared_ptr<Plain> plain;
    std::shared_ptr<CellPickup> fallback = std::make_shared<CellPickup>(99);
    std::optional<int> maybe = 12;
    std::string name;

    static constexpr auto CopyFields() {
        return std::make_tuple(&Holder::list, &Holder::array, &Holder::set, &Holder::map, &Holder::chain,
                               &Holder::plain, &Holder::fallback, &Holder::maybe, &Holder::name);
    }
};

TEST(ReflectionCopier, FollowsTheCopyRulesPerFieldKind) {
    Holder source;
    source.list = {std::make_shared<CellPickup>(1), std::make_shared<CellPickup>(2)};
    source.array = {std::make_shared<CellPickup>(3), std::make_shared<CellPickup>(4)};
    source.set = {1, 2};
    source.map = {{7, std::make_shared<CellPickup>(7)}};
    source.chain = {std::make_shared<CellPickup>(8)};
    source.plain = std::make_shared<Plain>();
    source.fallback = nullptr;  // absent: the copy keeps its constructor's value
    source.maybe.reset();
    source.name = "n";

    std::shared_ptr<Holder> copy = ReflectionCopier::Copy(source);
    ASSERT_NE(copy, nullptr);

    // A list of cloneables becomes a new list of clones.
    ASSERT_EQ(copy->list.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_NE(copy->list[i], source.list[i]);
        EXPECT_EQ(copy->list[i]->kind, source.list[i]->kind);
    }
    // An array is copied shallowly: its elements are shared.
    EXPECT_EQ(copy->array[0], source.array[0]);
    EXPECT_EQ(copy->array[1], source.array[1]);
    // Other collections are refilled element by element, cloning cloneables.
    EXPECT_EQ(copy->set, source.set);
    ASSERT_EQ(copy->map.size(), 1u);
    EXPECT_NE(copy->map[7], source.map[7]);
    EXPECT_EQ(copy->map[7]->kind, 7);
    ASSERT_EQ(copy->chain.size(), 1u);
    EXPECT_NE(copy->chain.front(), source.chain.front());
    // Non-cloneable objects are shared.
    EXPECT_EQ(copy->plain, source.plain);
    // Absent values are skipped.
    ASSERT_NE(copy->fallback, nullptr);
    EXPECT_EQ(copy->fallback->kind, 99);
    EXPECT_EQ(copy->maybe, 12);
    EXPECT_EQ(copy->name, "n");

    source.list.push_back(nullptr);
    EXPECT_EQ(copy->list.size(), 2u);
}

// A clone operation that yields an object of another type fails the copy instead of storing it.
struct Liar : CellPickup {
    std::shared_ptr<Cloneable> CopyRaw() const override { return std::make_shared<BoardCell>(); }
};

struct LiarHolder {
    std::shared_ptr<CellPickup> pickup = std::make_shared<Liar>();
    static constexpr auto CopyFields() { return std::make_tuple(&LiarHolder::pickup); }
};

TEST(ReflectionCopier, ACloneOfTheWrongTypeFailsTheCopy) {
    LiarHolder source;
    EXPECT_EQ(ReflectionCopier::Copy(source), nullptr);
}

}  // namespace
}  // namespace quorvel
