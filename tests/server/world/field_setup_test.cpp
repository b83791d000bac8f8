/*
 * These tests check how a field is planned and then generated. FieldSetup turns a dimension and a
 * set of extra flags into sizes, start cells and counts, and createMap builds a random map from
 * them; two tests call Map::generateMap directly to reach counts and starts no setup gives.
 * Results depend on the global random generator, so it is seeded before each map whose layout
 * matters. checkField walks a finished map and holds it against the layout rules, while the counts
 * it returns are compared with the plan.
 */
#include "server/common/Constants.h"
#include "server/common/ExtraKinds.h"
#include "server/common/Random.h"
#include "server/world/ExtraMapItem.h"
#include "server/world/FieldSetup.h"
#include "server/world/Map.h"
#include "server/world/SkullList.h"
#include "server/world/StoneMapItem.h"

#include <gtest/gtest.h>

#include <QMap>

#include <memory>

namespace {

// The fixture hands this list to SkullList before each test, and checkField expects to find it
// again in each skull extra.
const QList<int> allSkulls = {0, 1, 2, 3, 4, 5};

struct Flags
{
    bool bombs, flames, speedups, kicks, skulls;
};

struct Counts
{
    // The order matches Flags, and the tables below fill both by position.
    int bombs, flames, speedups, kicks, skulls;
};

struct FieldCase
{
    int dimension;
    Flags flags;
    Counts expected;
};

// Packs the flags into the bit mask FieldSetup takes, one ExtraType bit per kind.
FieldSetup setupFor(int dimension, const Flags &f)
{
    return FieldSetup(dimension,
        (f.bombs ? Constants::ExtraBomb : 0) | (f.flames ? Constants::ExtraFlame : 0)
            | (f.speedups ? Constants::ExtraSpeedup : 0) | (f.kicks ? Constants::ExtraKick : 0)
            | (f.skulls ? Constants::ExtraSkull : 0));
}

// Bombs and skulls only, by Constants::ExtraType.
QMap<int, int> bombsAndSkulls(int bombs, int skulls)
{
    return {{Constants::ExtraBomb, bombs}, {Constants::ExtraSkull, skulls}};
}

bool nextToStart(const Map &map, int x, int y)
{
    for (int i = 0; i < map.startPositionCount(); ++i) {
        const QPoint start = map.startPosition(i);
        // The sum of both distances covers the start cell and its four direct neighbours. For a
        // start at (6, 5), cell (6, 4) gives 1 and counts, while the diagonal (5, 4) gives 2 and
        // does not.
        if (std::abs(start.x() - x) + std::abs(start.y() - y) <= 1)
            return true;
    }
    return false;
}

// Checks the layout rules every generated field keeps and counts its extras by kind.
QMap<int, int> checkField(const Map &map, int stones)
{
    QMap<int, int> extras;
    int stonesSeen = 0;
    for (int x = 0; x < map.getWidth(); ++x) {
        for (int y = 0; y < map.getHeight(); ++y) {
            const MapItem *item = map.getItem(x, y);
            const bool odd = x % 2 == 1 && y % 2 == 1;
            // This works in both directions: a block missing from an odd/odd cell fails just as
            // one standing anywhere else does.
            EXPECT_EQ(item && item->getType() == MapItem::Block, odd) << x << "," << y;
            // Blocks are allowed in a start area because the grid is fixed: the start (6, 5) has
            // them on its left and right, at (5, 5) and (7, 5).
            if (nextToStart(map, x, y))
                EXPECT_TRUE(!item || odd) << "start area " << x << "," << y;
            if (!item || item->getType() == MapItem::Block)
                continue;
            EXPECT_EQ(item->getType(), MapItem::Stone) << x << "," << y;
            const auto *stone = qobject_cast<const StoneMapItem *>(item);
            // Reporting and moving on keeps the checks below from using a null pointer, and the
            // rest of the field is still examined.
            if (!stone) {
                ADD_FAILURE() << "not a stone at " << x << "," << y;
                continue;
            }
            ++stonesSeen;
            if (const ExtraMapItem *extra = stone->getExtra()) {
                ++extras[extra->getExtraType()];
                // A hidden extra carries its own coordinates, which have to agree with the cell of
                // its stone.
                EXPECT_EQ(extra->getX(), x);
                EXPECT_EQ(extra->getY(), y);
                // Kinds other than skulls must carry an empty list.
                EXPECT_EQ(extra->getSkullTypes(),
                          extra->getExtraType() == Constants::ExtraSkull ? allSkulls : QList<int>());
            }
        }
    }
    EXPECT_EQ(stonesSeen, stones);
    return extras;
}

class FieldGeneration : public ::testing::Test
{
protected:
    void SetUp() override { SkullList::set(allSkulls); }
};

}

TEST_F(FieldGeneration, EachSizeHoldsItsStonesExtrasAndFreeStarts)
{
    const Flags all{true, true, true, true, true};
    const Flags noSkulls{true, true, true, true, false};
    const Flags onlyBombs{true, false, false, false, false};
    const Flags none{false, false, false, false, false};
    // The total depends on the size alone, 16 extras on a small field and 32 on the larger two,
    // and is shared out among the enabled kinds. Without skulls a small field goes from 5 + 5 + 2
    // + 2 + 2 to 6 + 6 + 2 + 2, and bombs alone take all 16.
    const FieldCase cases[] = {
        {Constants::DimensionSmall, all, {5, 5, 2, 2, 2}},
        {Constants::DimensionMedium, all, {10, 10, 4, 4, 4}},
        {Constants::DimensionLarge, all, {10, 10, 4, 4, 4}},
        {Constants::DimensionSmall, noSkulls, {6, 6, 2, 2, 0}},
        {Constants::DimensionMedium, noSkulls, {12, 12, 5, 3, 0}},
        {Constants::DimensionLarge, noSkulls, {12, 12, 5, 3, 0}},
        {Constants::DimensionSmall, onlyBombs, {16, 0, 0, 0, 0}},
        {Constants::DimensionLarge, onlyBombs, {32, 0, 0, 0, 0}},
        {Constants::DimensionMedium, none, {0, 0, 0, 0, 0}},
    };
    for (const FieldCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "dimension " << c.dimension << " bombs " << c.flags.bombs
                                        << " skulls " << c.flags.skulls << " kicks " << c.flags.kicks);
        const FieldSetup setup = setupFor(c.dimension, c.flags);
        // The plan is checked first and the generated map further down, so a failure tells whether
        // the sharing out or the placing went wrong.
        EXPECT_EQ(setup.getExtraCount(Constants::ExtraBomb), c.expected.bombs);
        EXPECT_EQ(setup.getExtraCount(Constants::ExtraFlame), c.expected.flames);
        EXPECT_EQ(setup.getExtraCount(Constants::ExtraSpeedup), c.expected.speedups);
        EXPECT_EQ(setup.getExtraCount(Constants::ExtraKick), c.expected.kicks);
        EXPECT_EQ(setup.getExtraCount(Constants::ExtraSkull), c.expected.skulls);

        Random::seed(c.dimension);
        const std::unique_ptr<Map> map(setup.createMap());
        ASSERT_NE(map, nullptr);
        // A dimension is the number of cells, for example 13 x 11 = 143.
        EXPECT_EQ(map->getWidth() * map->getHeight(), c.dimension);
        EXPECT_EQ(map->startPositionCount(), setup.getStartPositions().size());
        const QMap<int, int> extras = checkField(*map, setup.getStones());
        // value() gives 0 for a kind that never turned up, which is what the rows with disabled
        // kinds expect.
        EXPECT_EQ(extras.value(Constants::ExtraBomb), c.expected.bombs);
        EXPECT_EQ(extras.value(Constants::ExtraFlame), c.expected.flames);
        EXPECT_EQ(extras.value(Constants::ExtraSpeedup), c.expected.speedups);
        EXPECT_EQ(extras.value(Constants::ExtraKick), c.expected.kicks);
        EXPECT_EQ(extras.value(Constants::ExtraSkull), c.expected.skulls);
    }
}

TEST_F(FieldGeneration, EveryFlagCombinationHandsOutAllExtras)
{
    const int dimensions[] = {Constants::DimensionSmall, Constants::DimensionMedium, Constants::DimensionLarge};
    for (int dimension : dimensions) {
        // Five kinds make 32 combinations. Bit 1 stands for bombs and bit 16 for skulls, as the
        // checks below use them.
        for (int mask = 0; mask < 32; ++mask) {
            const FieldSetup setup(dimension, mask);
            const int sum = setup.getExtraCount(Constants::ExtraBomb) + setup.getExtraCount(Constants::ExtraFlame)
                + setup.getExtraCount(Constants::ExtraSpeedup) + setup.getExtraCount(Constants::ExtraKick)
                + setup.getExtraCount(Constants::ExtraSkull);
            // Whatever rounding the sharing out involves, no extra may be lost or added. With no
            // kind enabled there is nothing to hand out, so the sum is 0 whatever getExtras()
            // says.
            EXPECT_EQ(sum, mask ? setup.getExtras() : 0) << "dimension " << dimension << " mask " << mask;
            EXPECT_EQ(setup.getExtraCount(Constants::ExtraBomb) > 0, bool(mask & 1)) << mask;
            EXPECT_EQ(setup.getExtraCount(Constants::ExtraSkull) > 0, bool(mask & 16)) << mask;
        }
    }
}

TEST_F(FieldGeneration, SizesAndStartCellsPerDimension)
{
    struct SizeCase
    {
        int dimension, width, height, stones, starts;
        QPoint lastStart;
    };
    const SizeCase cases[] = {
        {Constants::DimensionSmall, 13, 11, 60, 5, QPoint(6, 5)},
        {Constants::DimensionMedium, 19, 17, 120, 10, QPoint(12, 12)},
        {Constants::DimensionLarge, 25, 21, 140, 10, QPoint(17, 14)},
    };
    for (const SizeCase &c : cases) {
        const FieldSetup setup(c.dimension, ExtraKinds::allTypes());
        EXPECT_EQ(setup.getWidth(), c.width);
        EXPECT_EQ(setup.getHeight(), c.height);
        EXPECT_EQ(setup.getStones(), c.stones);
        // This has to be an assertion that ends the test, since first() and last() need a list
        // that is not empty.
        ASSERT_EQ(setup.getStartPositions().size(), c.starts);
        EXPECT_EQ(setup.getStartPositions().first(), QPoint(0, 0));
        EXPECT_EQ(setup.getStartPositions().last(), c.lastStart);
    }
}

TEST_F(FieldGeneration, UnknownDimensionGivesAnEmptyField)
{
    // 144 is one more than the small field's 143 cells and matches no known size. The result is a
    // valid map of 0 x 0 rather than a null pointer, so callers can use it without a special case.
    const FieldSetup setup(144, ExtraKinds::allTypes());
    EXPECT_EQ(setup.getExtras(), 0);
    EXPECT_EQ(setup.getExtraCount(Constants::ExtraBomb), 0);
    const std::unique_ptr<Map> map(setup.createMap());
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getWidth(), 0);
    EXPECT_EQ(map->getHeight(), 0);
    EXPECT_EQ(map->startPositionCount(), 0);
}

TEST_F(FieldGeneration, SameSeedGivesTheSameField)
{
    const FieldSetup setup(Constants::DimensionSmall, ExtraKinds::allTypes());
    // Flattens a field into comparable numbers: -1 for a cell without a stone, 100 for a stone
    // hiding nothing, otherwise the type of the hidden extra. Seeding inside the lambda makes each
    // call independent of the draws before it.
    auto layout = [&setup](quint32 seed) {
        Random::seed(seed);
        const std::unique_ptr<Map> map(setup.createMap());
        QList<int> cells;
        for (int x = 0; x < map->getWidth(); ++x) {
            for (int y = 0; y < map->getHeight(); ++y) {
                const auto *stone = qobject_cast<const StoneMapItem *>(map->getItem(x, y));
                cells.append(stone ? (stone->getExtra() ? stone->getExtra()->getExtraType() : 100) : -1);
            }
        }
        return cells;
    };
    EXPECT_EQ(layout(11), layout(11));
    EXPECT_NE(layout(11), layout(12));
}

TEST_F(FieldGeneration, OddRowStartKeepsADiagonalFree)
{
    const FieldSetup setup(Constants::DimensionSmall, ExtraKinds::allTypes());
    // These cells surround the start (6, 5). With blocks to its left and right, that start opens
    // only up and down, so without a free diagonal its reserved cells form one straight line with
    // no corner to turn into.
    const QPoint diagonals[] = {QPoint(5, 4), QPoint(7, 4), QPoint(5, 6), QPoint(7, 6)};
    // A single seed could leave a diagonal free by chance, so many are tried.
    for (quint32 seed = 1; seed <= 40; ++seed) {
        Random::seed(seed);
        const std::unique_ptr<Map> map(setup.createMap());
        int free = 0;
        for (const QPoint &cell : diagonals)
            free += map->getItem(cell.x(), cell.y()) == nullptr;
        EXPECT_GE(free, 1) << "seed " << seed;
    }
}

TEST_F(FieldGeneration, CountsThatCannotFitAreRefused)
{
    // Starts (0, 0) and (12, 10) reserve 6 cells: 107 stay free on 13 x 11.
    const QList<QPoint> corners = {QPoint(0, 0), QPoint(12, 10)};
    struct RefusalCase
    {
        int stones, bombs, skulls;
        bool refused;
    };
    // The pairs sit on either side of each limit: 107 stones fit and 108 do not, and 10 stones can
    // hide 5 + 5 extras but not 5 + 6, because a stone hides at most one.
    const RefusalCase cases[] = {
        {107, 0, 0, false}, {108, 0, 0, true}, {10, 11, 0, true}, {10, 5, 5, false}, {10, 5, 6, true},
    };
    for (const RefusalCase &c : cases) {
        Random::seed(3);
        const std::unique_ptr<Map> map(Map::generateMap(13, 11, c.stones, bombsAndSkulls(c.bombs, c.skulls), corners));
        // A refusal shows as a null map, so the layout is checked only where a map came back.
        EXPECT_EQ(map == nullptr, c.refused) << c.stones << " stones, " << c.bombs + c.skulls << " extras";
        if (map)
            checkField(*map, c.stones);
    }
}

TEST_F(FieldGeneration, PlacesWhatFitsWhenKeptFreeCellsTakeTheRoom)
{
    // A start on the block of a 3 x 3 field passes the count check with 3
    // stones, but one or two of the four corners are kept free, so often only
    // two stones fit.
    const QList<QPoint> centre = {QPoint(1, 1)};
    int shortFields = 0;
    for (quint32 seed = 1; seed <= 20; ++seed) {
        Random::seed(seed);
        const std::unique_ptr<Map> map(Map::generateMap(3, 3, 3, bombsAndSkulls(2, 1), centre));
        ASSERT_NE(map, nullptr);
        int stones = 0;
        int hidden = 0;
        for (int x = 0; x < 3; ++x) {
            for (int y = 0; y < 3; ++y) {
                const auto *stone = qobject_cast<const StoneMapItem *>(map->getItem(x, y));
                stones += stone != nullptr;
                hidden += stone && stone->getExtra();
            }
        }
        EXPECT_GE(stones, 2) << "seed " << seed;
        EXPECT_LE(stones, 3) << "seed " << seed;
        // Three extras are asked for three stones, so each stone placed must hide one. When only
        // two stones fit, the third extra is dropped along with its stone.
        EXPECT_EQ(hidden, stones) << "seed " << seed;
        shortFields += stones < 3;
    }
    // At least one seed must produce a short field, otherwise the loop would pass without having
    // met the case it is about.
    EXPECT_GT(shortFields, 0);
}
