/*
 * Checks the map a bot thinks with, and the searches that run on it, without a running server.
 * Each test draws a small field as rows of characters, has FieldFixture turn it into an AStarMap
 * and compares the map's answers with cells worked out by hand. Points are (column, row), counted
 * from the top left. Lists are compared in order, so the order in which the map names cells is
 * tested as well.
 */
#include "FieldFixture.h"
#include "tests/common/MessageCapture.h"
#include "tests/common/WaitCeiling.h"

#include "bots/AStarMap.h"
#include "bots/AStarNode.h"
#include "bots/AStarSearch.h"
#include "bots/BombChainFinder.h"
#include "bots/BotBombMapItem.h"
#include "server/protocol/MapItemCreatedPacket.h"
#include "server/world/BombMapItem.h"
#include "server/world/MapItem.h"

#include <gtest/gtest.h>

namespace {

using Cells = QList<QPoint>;

// Runs one search on nodes built for it alone. The result is empty both when there is no way and
// when start and target are the same cell.
Cells findPath(AStarMap *map, QPoint from, QPoint to)
{
    AStarSearch search;
    search.setMap(map);
    map->buildNodes();
    search.setStart(from.x(), from.y());
    search.setTarget(to.x(), to.y());
    search.findPath();
    Cells cells;
    // The path holds pointers to nodes, so the coordinates are copied out before deleteNodes is
    // called.
    for (const AStarNode *node : search.path())
        cells.append(QPoint(node->x, node->y));
    EXPECT_EQ(search.pathLength(), cells.size());
    map->deleteNodes();
    return cells;
}

struct ReachCase
{
    const char *name;
    QStringList rows;
    QPoint start;
    Cells expected;
};

class ReachableArea : public ::testing::TestWithParam<ReachCase>
{
};

TEST_P(ReachableArea, FloodFillsThroughEmptyCellsAndExtras)
{
    const ReachCase &c = GetParam();
    FieldFixture field(c.rows);
    field.map()->updateReachableArea(c.start.x(), c.start.y());
    // Built column by column, whatever order the recursion took.
    EXPECT_EQ(field.map()->reachableCells(), c.expected);
}

// A bomb under the start does not hold the flood back: from (1, 1) it reaches (1, 0) and (1, 2).
// In ExtrasPassStonesBlock the extra at x 1 is passed, but the stone at x 3 cuts off the empty
// cell at x 4.
INSTANTIATE_TEST_SUITE_P(Fields, ReachableArea, ::testing::Values(
    ReachCase{"OwnBombUnderfoot", {"s.s", "#1#", "s.s"}, {1, 1}, {{1, 0}, {1, 1}, {1, 2}}},
    ReachCase{"ExtrasPassStonesBlock", {".e.s.", "#####"}, {0, 0}, {{0, 0}, {1, 0}, {2, 0}}},
    ReachCase{"WalledInAlone", {"sss", "s.s", "sss"}, {1, 1}, {{1, 1}}},
    ReachCase{"AroundABlock", {"...", ".#.", "..."}, {0, 0},
              {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 2}, {2, 0}, {2, 1}, {2, 2}}}),
    [](const auto &info) { return std::string(info.param.name); });

// The think runs ten times a second: the open field is told of once.
TEST(BotMap, AFieldWithoutBlocksReachesNothingAndIsReportedOnce)
{
    MessageCapture messages;
    FieldFixture field({"...", "..."});
    for (int think = 0; think < 3; ++think) {
        field.map()->updateReachableArea(1, 1);
        // An empty list means that nothing bounds the flood, not that the bot is shut in:
        // WalledInAlone above lists its own single cell.
        EXPECT_TRUE(field.map()->reachableCells().isEmpty());
    }
    EXPECT_EQ(messages.starting(QStringLiteral("BotMap::updateReachableArea")).size(), 1);
}

TEST(BotMap, ReachableExtrasAreTheReachableCellsHoldingExtras)
{
    FieldFixture field({"e.e#e"});
    field.map()->updateReachableArea(1, 0);
    // Needs the area from the call before it. The extra at x 4 lies behind the block at x 3 and is
    // left out.
    field.map()->updateReachableExtras();
    EXPECT_EQ(field.map()->reachableExtras(), (Cells{{0, 0}, {2, 0}}));
}

TEST(BotMap, RemovingAnItemClearsItsCellOnlyWhileItStillHoldsIt)
{
    FieldFixture field({"..."});
    MapItem *old = field.addStone(1, 0);
    field.map()->removeMapItem(old);
    EXPECT_EQ(field.map()->getItem(1, 0), nullptr);

    // A new round's item took the cell before the old one's removal arrived.
    MapItem *stale = field.addStone(2, 0);
    MapItem *fresh = field.addExtra(2, 0);
    // The removal has to compare the item and not just its position, or the fresh extra would
    // vanish with the stone it replaced.
    field.map()->removeMapItem(stale);
    EXPECT_EQ(field.map()->getItem(2, 0), fresh);
}

TEST(BotBombMapItem, ACopyNeverArmsAFuse)
{
    // Set before either bomb is made, so that a copy which did arm a fuse would go off during the
    // wait below.
    BombMapItem::setFuseTime(20);
    BombMapItem server(3, 2, -1, 1, 1);
    server.stopTimer();
    MapItemCreatedPacket packet(&server, 3);
    BotBombMapItem copy(&packet);
    int explosions = 0;
    QObject::connect(&copy, qOverload<BombMapItem *, bool>(&BombMapItem::exploded), [&] { ++explosions; });
    const qint64 created = copy.getCreationTime();
    QTest::qWait(150);
    EXPECT_EQ(explosions, 0);
    EXPECT_GE(BotBombMapItem::now() - created, 150) << "the age runs on a monotonic clock";
    // The fuse time is static and outlives this test, so the short value is not left to later
    // ones.
    BombMapItem::setFuseTime(0);
}

TEST(BotMap, ItemsOutsideTheFieldAreIgnored)
{
    FieldFixture field({"..", ".."});
    // The field is two cells wide, so x 5 is out of range. Setting, reading and removing there
    // must leave the map unchanged.
    MapItem *outside = field.addStone(5, 1);
    EXPECT_EQ(field.map()->getItem(5, 1), nullptr);
    field.map()->removeMapItem(outside);
    field.map()->updateReachableArea(0, 0);
    EXPECT_EQ(field.map()->reachableCells().size(), 0) << "every cell of a field without blocks is reachable";
}

struct FireCase
{
    const char *name;
    QStringList rows;
    int reach;
    QPoint enemy;
    bool hit;
};

class LineOfFire : public ::testing::TestWithParam<FireCase>
{
};

TEST_P(LineOfFire, FlamesStopAtTheFirstItem)
{
    const FireCase &c = GetParam();
    FieldFixture field(c.rows);
    EXPECT_EQ(field.map()->inLineOfFire(2, 0, c.reach, {c.enemy}), c.hit);
}

// The start cell follows the same rule as the others: an enemy on it is hit while it is empty, but
// not when a bomb there already ends the flames. With reach 5 the right arm would run past x 4,
// the last column, and has to end at the edge.
INSTANTIATE_TEST_SUITE_P(Cases, LineOfFire, ::testing::Values(
    FireCase{"TwoLeftOverEmptyCell", {"....."}, 2, {0, 0}, true},
    FireCase{"TwoLeftBehindAnExtra", {".e..."}, 2, {0, 0}, false},
    FireCase{"BeyondTheReach", {"....."}, 1, {0, 0}, false},
    FireCase{"OnTheEmptyStartCell", {"....."}, 2, {2, 0}, true},
    FireCase{"OnAStartCellHoldingABomb", {"..2.."}, 2, {2, 0}, false},
    FireCase{"RightAcrossTheEdge", {"....."}, 5, {4, 0}, true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(BotMap, BombsAreListedRowByRowAndFilteredByOwner)
{
    FieldFixture field({"..1", "2.."});
    BotBombMapItem *other = field.addBomb(1, 1, 4, 2);
    // An owner of -1 asks for the bombs of all players.
    const QList<BotBombMapItem *> all = field.map()->bombsOf(-1);
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(QPoint(all[0]->getX(), all[0]->getY()), QPoint(2, 0));
    EXPECT_EQ(QPoint(all[1]->getX(), all[1]->getY()), QPoint(0, 1));
    EXPECT_EQ(all[2], other);
    EXPECT_EQ(field.map()->bombsOf(4), QList<BotBombMapItem *>{other});
    // Player 0 owns the two bombs drawn as digits, so a limit of 3 leaves room for one more and a
    // limit of 2 is used up. The bomb of player 4 does not count.
    EXPECT_TRUE(field.map()->canLayBomb(0, 3));
    EXPECT_FALSE(field.map()->canLayBomb(0, 2));
}

TEST(BotMap, BombsListedFollowRemovalsMovesAndReplacements)
{
    FieldFixture field({"1.2", "..3"});
    AStarMap *map = field.map();
    auto cellsOf = [map](int player) {
        Cells cells;
        for (BotBombMapItem *bomb : map->bombsOf(player))
            cells.append(QPoint(bomb->getX(), bomb->getY()));
        return cells;
    };
    ASSERT_EQ(cellsOf(-1), (Cells{{0, 0}, {2, 0}, {2, 1}}));

    field.remove(map->getItem(0, 0));
    EXPECT_EQ(cellsOf(-1), (Cells{{2, 0}, {2, 1}}));

    // A kicked bomb moves as the client moves it: its old cell emptied, the new one set.
    MapItem *kicked = map->getItem(2, 1);
    map->setItem(2, 1, nullptr);
    // A bomb carries its own coordinates, and cellsOf reads those, so they have to change along
    // with the cell that holds it.
    kicked->setX(0);
    kicked->setY(1);
    map->setItem(0, 1, kicked);
    EXPECT_EQ(cellsOf(-1), (Cells{{2, 0}, {0, 1}}));

    // A new round's stone took the cell before the old bomb's removal arrived.
    MapItem *stale = map->getItem(2, 0);
    field.addStone(2, 0);
    map->removeMapItem(stale);
    // The displaced bomb must be off the list even though its removal found a stone in the cell.
    EXPECT_EQ(cellsOf(-1), (Cells{{0, 1}}));
    EXPECT_EQ(cellsOf(0), (Cells{{0, 1}}));
    EXPECT_EQ(cellsOf(4), Cells{});

    field.addBomb(7, 0, 4, 1);
    EXPECT_EQ(cellsOf(4), Cells{}) << "a bomb outside the field is not listed";
}

TEST(BotMap, NeighbourListsKeepTheirOwnOrder)
{
    FieldFixture field({".e.", "...", "#s."});
    // Both lists leave out the stone below (1, 1) but sort the rest differently: freeNeighbours
    // names left and right before up, walkableNeighbours up before left and right.
    EXPECT_EQ(field.map()->freeNeighbours(1, 1), (Cells{{0, 1}, {2, 1}, {1, 0}}));
    EXPECT_EQ(field.map()->walkableNeighbours(1, 1), (Cells{{1, 0}, {0, 1}, {2, 1}}));
    EXPECT_EQ(field.map()->walkableNeighbours(0, 0), (Cells{{0, 1}, {1, 0}}));
}

struct StoneCase
{
    const char *name;
    QStringList rows;
    QPoint cell;
    int reach;
    int stones;
};

class StonesHit : public ::testing::TestWithParam<StoneCase>
{
};

TEST_P(StonesHit, CountsTheFirstStoneOfEachArm)
{
    const StoneCase &c = GetParam();
    FieldFixture field(c.rows);
    EXPECT_EQ(field.map()->stonesHit(c.cell.x(), c.cell.y(), c.reach), c.stones);
}

// The first item ends an arm, so "..ss" counts 1 even with reach 4, and an extra or a block hides
// the stone behind it. In OutOfReach the stone is 3 cells away.
INSTANTIATE_TEST_SUITE_P(Cases, StonesHit, ::testing::Values(
    StoneCase{"FourArms", {".s.", "s.s", ".s."}, {1, 1}, 1, 4},
    StoneCase{"OnlyTheFirstInARow", {"..ss"}, {0, 0}, 4, 1},
    StoneCase{"OutOfReach", {"...s"}, {0, 0}, 2, 0},
    StoneCase{"BehindAnExtra", {".es"}, {0, 0}, 2, 0},
    StoneCase{"BehindABlock", {".#s"}, {0, 0}, 2, 0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(BotMap, StoneBlastGridMarksTheStonesThatLyingBombsWillBreak)
{
    // Range 2 reaches the stone next to it but nothing behind it; the
    // bombs without a known range and with range 0 mark nothing.
    FieldFixture field({"2ss..", ".....", "x.s..", "0s..."});
    const QVector<int> grid = field.map()->stoneBlastGrid();
    QVector<int> expected(5 * 4, 0);
    // Cells are stored row by row, so (x, y) lies at x + y * 5. Only the stone at (1, 0) is
    // marked.
    expected[1 + 0 * 5] = -1;
    EXPECT_EQ(grid, expected);
}

struct ChainCase
{
    const char *name;
    QStringList rows;
    QList<int> chainSizes;
};

class BombChains : public ::testing::TestWithParam<ChainCase>
{
};

TEST_P(BombChains, BombsLinkedByTheirFlamesFormOneChain)
{
    const ChainCase &c = GetParam();
    FieldFixture field(c.rows);
    BombChainFinder finder(field.map());
    finder.build();
    QList<int> sizes;
    int total = 0;
    for (const auto &chain : finder.chains()) {
        sizes.append(chain.size());
        total += chain.size();
    }
    // The sizes are compared in the order in which the chains were found.
    EXPECT_EQ(sizes, c.chainSizes);
    EXPECT_EQ(total, field.map()->bombsOf(-1).size()) << "every bomb belongs to exactly one chain";
}

// "3..3" bridges a distance of 3, "2..2" falls one cell short. In ThroughAMiddleBomb, (0, 0) and
// (2, 2) share no row or column and are joined only through (2, 0). OneWayOnly gives two chains
// because the left bomb comes first, reaches nothing and is already placed when the right one
// reaches it.
INSTANTIATE_TEST_SUITE_P(Cases, BombChains, ::testing::Values(
    ChainCase{"ThreeApartRangeThree", {"3..3"}, {2}},
    ChainCase{"ThreeApartRangeTwo", {"2..2"}, {1, 1}},
    ChainCase{"ThroughAMiddleBomb", {"2.2.", "....", "..2."}, {3}},
    ChainCase{"StoneInTheWay", {"3s.3"}, {1, 1}},
    ChainCase{"OneWayOnly", {"1.3"}, {1, 1}},
    ChainCase{"UnknownRangeAlone", {"x1"}, {1, 1}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(BombChains, AOneWayLinkJoinsTheChainOfTheBombThatReaches)
{
    // The left bomb's range 1 falls short; the right one reaches it, so a
    // scan from the right bomb collects both.
    FieldFixture field({"...", "3.1"});
    BombChainFinder finder(field.map());
    finder.build();
    // The bomb with range 3 at x 0 comes first and reaches the one at x 2, so both share a chain.
    ASSERT_EQ(finder.chains().size(), 1);
    EXPECT_EQ(finder.chains().first().size(), 2);
}

struct PathCase
{
    const char *name;
    QStringList rows;
    QPoint from;
    QPoint to;
    Cells expected;
};

class PathSearch : public ::testing::TestWithParam<PathCase>
{
};

TEST_P(PathSearch, FindsTheShortestWalkTargetFirst)
{
    const PathCase &c = GetParam();
    FieldFixture field(c.rows);
    EXPECT_EQ(findPath(field.map(), c.from, c.to), c.expected);
}

// The start is left out of each list, so the number of cells equals the number of steps:
// AroundAWall takes two down, two right and two up, which makes 6.
INSTANTIATE_TEST_SUITE_P(Cases, PathSearch, ::testing::Values(
    PathCase{"EmptyRow", {"....."}, {1, 0}, {3, 0}, {{3, 0}, {2, 0}}},
    PathCase{"TargetIsStart", {"..."}, {1, 0}, {1, 0}, {}},
    PathCase{"WalledInByStones", {"..s..", ".s.s.", "..s.."}, {0, 0}, {2, 1}, {}},
    PathCase{"StonesBlockTheOnlyWay", {".s."}, {0, 0}, {2, 0}, {}},
    PathCase{"ThroughAnExtra", {".e."}, {0, 0}, {2, 0}, {{2, 0}, {1, 0}}},
    PathCase{"StartOnOwnBomb", {"s3."}, {1, 0}, {2, 0}, {{2, 0}}},
    PathCase{"AroundAWall", {".#.", ".#.", "..."}, {0, 0}, {2, 0},
             {{2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}}}),
    [](const auto &info) { return std::string(info.param.name); });

// A think builds the nodes once and searches many times; each search must
// find what a search on a never-used map finds.
TEST(PathSearch, SearchesAfterOneBuildFindWhatSearchesOnFreshMapsFind)
{
    const QStringList rows = {".....s.",
                              ".#s#.#.",
                              "...s...",
                              ".#.#s#.",
                              "s.....s"};
    // The first search aims at the stone at (5, 0) and fails only after using up all the cells it
    // can get to, which leaves the most behind for the next search to trip over.
    const QList<QPair<QPoint, QPoint>> searches = {
        {{0, 0}, {5, 0}}, {{0, 0}, {5, 4}}, {{0, 0}, {6, 0}}, {{6, 0}, {0, 0}},
        {{2, 2}, {2, 2}}, {{4, 2}, {1, 4}}, {{6, 4}, {0, 0}}, {{0, 2}, {4, 4}}};
    QList<Cells> expected;
    for (const auto &search : searches) {
        FieldFixture fresh(rows);
        expected.append(findPath(fresh.map(), search.first, search.second));
    }
    ASSERT_TRUE(expected[0].isEmpty()) << "a stone cell is never reached, every other one is closed";
    ASSERT_EQ(expected[1].size(), 9);

    FieldFixture field(rows);
    AStarMap *map = field.map();
    AStarSearch search;
    search.setMap(map);
    map->buildNodes();
    for (int i = 0; i < searches.size(); ++i) {
        // The nodes are built once and carry over from search to search, so each search has to be
        // announced to the map first.
        map->beginSearch();
        search.setStart(searches[i].first.x(), searches[i].first.y());
        search.setTarget(searches[i].second.x(), searches[i].second.y());
        search.findPath();
        Cells cells;
        for (const AStarNode *node : search.path())
            cells.append(QPoint(node->x, node->y));
        EXPECT_EQ(cells, expected[i]) << "search " << i;
    }
    map->deleteNodes();
}

TEST(PathSearch, DetourLengthIsMinimalOnALargeField)
{
    QStringList rows;
    for (int y = 0; y < 21; ++y) {
        QString row;
        // Blocks stand where x and y are both odd. Column 12 is even, so its stones form an
        // unbroken wall from row 0 to row 19.
        for (int x = 0; x < 25; ++x)
            row += (x % 2 && y % 2) ? '#' : (x == 12 && y < 20 ? 's' : '.');
        rows.append(row);
    }
    FieldFixture field(rows);
    // The stone column forces the walk down to the last row and back up.
    const Cells path = findPath(field.map(), {0, 0}, {24, 0});
    // 24 steps across, 20 down and 20 up give 64, the least that the gap in row 20 allows.
    EXPECT_EQ(path.size(), 24 + 2 * 20);
    EXPECT_EQ(path.first(), QPoint(24, 0));
    // The length alone would not reveal a jump, so neighbouring cells must lie exactly one step
    // apart. The last cell must in turn touch the start.
    for (int i = 1; i < path.size(); ++i)
        EXPECT_EQ((path[i] - path[i - 1]).manhattanLength(), 1);
    EXPECT_EQ((path.last() - QPoint(0, 0)).manhattanLength(), 1);
}

}
