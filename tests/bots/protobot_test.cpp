/*
 * Checks the decisions of the bot on small drawn fields: escaping flames, fetching extras,
 * attacking players, bombing stones, roaming and kicking. Most cases are rows of one table, run by
 * a single test that builds the field, places the bot, applies the row's changes, lets the bot
 * think once and compares the action, the keys and the state left in the bot. The separate tests
 * at the end cover what needs several thinks or no field at all: a kept escape, burn times of
 * chained bombs, and cells marked as hazardous. In the drawings a digit is a bomb of that flame
 * range.
 */
#include "ThinkFixture.h"

#include "bots/AStarMap.h"
#include "bots/BotAction.h"
#include "bots/BotBombMapItem.h"
#include "server/common/Constants.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Cells = QList<QPoint>;

// A 13 x 11 field with its blocks, the given cells as drawn over it.
QStringList openField(const QList<QPair<QPoint, char>> &cells = {})
{
    QStringList rows;
    for (int y = 0; y < 11; ++y) {
        QString row;
        // A block stands where both coordinates are odd, so (1, 1) is a block while (2, 1) and (1,
        // 2) are open.
        for (int x = 0; x < 13; ++x)
            row += (x % 2 && y % 2) ? '#' : '.';
        rows.append(row);
    }
    // Drawn last, so a given cell replaces a block or an open cell. Points are x, y while rows are
    // indexed by y first: {12, 10} becomes rows[10][12], the bottom right corner.
    for (const auto &cell : cells)
        rows[cell.first.y()][cell.first.x()] = QLatin1Char(cell.second);
    return rows;
}

// Moves the creation time into the past, so a test need not wait for a fuse to burn down. The
// expected times below rest on a fuse of 3000 ms: a bomb aged 2100 has 900 left.
void age(BotBombMapItem *bomb, int milliseconds)
{
    bomb->setCreationTime(BotBombMapItem::now() - milliseconds);
}

// One row of the table. The keys count only when the expected action is a walk, and either
// function may be null when a row needs no preparation or no further check.
struct Scenario
{
    const char *name;
    QStringList rows;
    QPoint bot;
    std::function<void(ThinkFixture &)> prepare;
    int action;
    int keys;
    std::function<void(ThinkFixture &)> check;
};

void PrintTo(const Scenario &scenario, std::ostream *out)
{
    *out << scenario.name;
}

class OneThink : public ::testing::TestWithParam<Scenario>
{
};

TEST_P(OneThink, ChoosesWhatTheStagesCallFor)
{
    const Scenario &s = GetParam();
    ThinkFixture f(s.rows);
    f.place(s.bot.x(), s.bot.y());
    // Runs after the bot is placed and before the judged think, so a row can add players, age
    // bombs or even let the bot think once beforehand.
    if (s.prepare)
        s.prepare(f);
    EXPECT_EQ(f.think(), s.action);
    if (s.action == BotAction::Walk)
        EXPECT_EQ(f.walkKeys(), s.keys);
    // Comes after the think because the paths, times and danger values it reads are what that
    // think left behind.
    if (s.check)
        s.check(f);
}

// The cell must hold a bomb: for anything else the cast gives null, which age() would dereference.
BotBombMapItem *bombAt(ThinkFixture &f, int x, int y)
{
    return dynamic_cast<BotBombMapItem *>(f.field.map()->getItem(x, y));
}

INSTANTIATE_TEST_SUITE_P(Stages, OneThink, ::testing::Values(
    Scenario{"EscapeOffTheOwnBombToTheNearestSafeCell", {"..2..", ".#.#.", "....."}, {2, 0}, nullptr,
             BotAction::Walk, Constants::KeyLeft, [](ThinkFixture &f) {
                 // The flames of range 2 cover the whole top row, so the nearest safe cell is
                 // round the corner at (0, 1). The path leaves out the cell the bot stands on.
                 EXPECT_EQ(f.bot.getEscapePath(), (Cells{{1, 0}, {0, 0}, {0, 1}}));
                 // This cell lies in the bomb's flames, yet it carries the path's value of 2 and
                 // not the -1 of a burning cell, since the bot has to walk through it.
                 EXPECT_EQ(f.bot.dangerAt(1, 0), 2);
                 EXPECT_EQ(f.bot.dangerAt(0, 1), 2);
             }},
    Scenario{"EscapeToASafeNeighbour", {"..1..", "#####"}, {1, 0}, nullptr, BotAction::Walk, Constants::KeyLeft,
             [](ThinkFixture &f) { EXPECT_EQ(f.bot.getEscapePath(), (Cells{{0, 0}})); }},
    Scenario{"EscapeAwayFromTheThreatOfAPlayer", {"..1..", ".....", "..#..", "....."}, {2, 1},
             [](ThinkFixture &f) { f.addPlayer(0, 1); }, BotAction::Walk, Constants::KeyRight,
             [](ThinkFixture &f) { EXPECT_EQ(f.bot.getEscapePath(), (Cells{{3, 1}})); }},
    Scenario{"TrappedHeadsForTheCellThatBurnsLast", {"#1#1#", "s...s", "##1##"}, {2, 1},
             [](ThinkFixture &f) {
                 // No reachable cell is free of flames. Both side cells burn in 900 ms and the
                 // bot's own in 300, so a side cell wins, and of the two equal ones the left is
                 // expected.
                 age(bombAt(f, 1, 0), 2100);
                 age(bombAt(f, 3, 0), 2100);
                 age(bombAt(f, 2, 2), 2700);
             },
             BotAction::Walk, Constants::KeyLeft, [](ThinkFixture &f) {
                 // The tolerance covers the real time that passes between setting the ages and the
                 // think.
                 EXPECT_NEAR(f.bot.timeAt(1, 1), 900, 50);
                 EXPECT_NEAR(f.bot.timeAt(2, 1), 300, 50);
                 EXPECT_EQ(f.bot.dangerAt(1, 1), 2);
             }},
    Scenario{"StepsIntoFlamesThatComeLaterThanItsOwn", {"##1####", "ss....s", "###2###"}, {2, 1},
             [](ThinkFixture &f) {
                 // The bot's cell burns in 600 ms and the next one, (3, 1), in 800, so passing
                 // through it to the safe (4, 1) gains time.
                 age(bombAt(f, 2, 0), 2400);
                 age(bombAt(f, 3, 2), 2200);
             },
             BotAction::Walk, Constants::KeyRight,
             [](ThinkFixture &f) { EXPECT_EQ(f.bot.getEscapePath(), (Cells{{3, 1}, {4, 1}})); }},
    Scenario{"NeverStepsIntoFlamesThatComeSooner", {"##1####", "ss....s", "###2###"}, {2, 1},
             [](ThinkFixture &f) {
                 // Same field as above, but now (3, 1) burns in 400 ms, before the bot's own cell
                 // with its 600. Staying is expected, although the bot's cell burns too.
                 age(bombAt(f, 2, 0), 2400);
                 age(bombAt(f, 3, 2), 2600);
             },
             BotAction::Idle, 0, nullptr},
    // Two ways of one cost off the own bomb; another bomb's flames cross the left one.
    Scenario{"EscapesByTheWayWhoseFlamesComeAfterItHasPassed", {"#######", "...2...", "#.#####", "#.#####"},
             {3, 1}, [](ThinkFixture &f) { age(f.field.addBomb(1, 3, 1, 2), 1900); }, BotAction::Walk,
             Constants::KeyRight,
             [](ThinkFixture &f) { EXPECT_EQ(f.bot.getEscapePath(), (Cells{{4, 1}, {5, 1}, {6, 1}})); }},
    Scenario{"EscapesByTheFirstWayWhenBothCanBeWalkedInTime", {"#######", "...2...", "#.#####", "#.#####"},
             {3, 1}, [](ThinkFixture &f) { age(f.field.addBomb(1, 3, 1, 2), 900); }, BotAction::Walk,
             Constants::KeyLeft,
             [](ThinkFixture &f) { EXPECT_EQ(f.bot.getEscapePath(), (Cells{{2, 1}, {1, 1}, {0, 1}})); }},
    // The short way out ends beside a player; the long one runs through later flames.
    Scenario{"EscapesByAWayNoOtherPlayerCanClose", {"#.#######", "...1.....", "#####..##", "#####..##"}, {3, 1},
             [](ThinkFixture &f) {
                 // Stands beside (1, 1), where the two-step way to the left would end.
                 f.addPlayer(1, 0);
                 // These two bombs burn the cells (5, 1) and (6, 1) with 2500 ms still left, so
                 // the way to the right has to run on to (7, 1) but can be walked in time.
                 age(f.field.addBomb(5, 3, 1, 2), 500);
                 age(f.field.addBomb(6, 3, 1, 2), 500);
             },
             BotAction::Walk, Constants::KeyRight,
             [](ThinkFixture &f) { EXPECT_EQ(f.bot.getEscapePath(), (Cells{{4, 1}, {5, 1}, {6, 1}, {7, 1}})); }},
    Scenario{"WalksToAnExtraThreeCellsAwayWithoutABomb", {"...e", "####"}, {0, 0}, nullptr, BotAction::Walk,
             Constants::KeyRight, [](ThinkFixture &f) {
                 // The factor is read from the bot because it may be any value from 2 to 4; the
                 // path cells must carry exactly that value, while the bot's own cell keeps the
                 // plain 1.
                 const int factor = f.bot.getExtraPathFactor();
                 EXPECT_GE(factor, 2);
                 EXPECT_LE(factor, 4);
                 for (int x = 1; x <= 3; ++x)
                     EXPECT_EQ(f.bot.dangerAt(x, 0), factor) << x;
                 EXPECT_EQ(f.bot.dangerAt(0, 0), 1);
             }},
    Scenario{"AttacksAPlayerInLineOfFireWithAnEscapeAtHand", {".....", ".#...", "....."}, {0, 2},
             [](ThinkFixture &f) { f.addPlayer(2, 2); }, BotAction::Bomb, 0,
             [](ThinkFixture &f) { EXPECT_EQ(f.bot.getAttackPath(), (Cells{{1, 2}, {2, 2}})); }},
    Scenario{"AnEnemyOnTheOwnCellIsAttackedWhereItStands", {".....", ".#...", "....."}, {0, 2},
             [](ThinkFixture &f) { f.addPlayer(0, 2); }, BotAction::Bomb, 0,
             [](ThinkFixture &f) { EXPECT_EQ(f.bot.getAttackPath(), (Cells{{0, 2}})); }},
    Scenario{"NoAttackBombWithoutAWayOut", {"#####", "...s.", "#####"}, {0, 1},
             [](ThinkFixture &f) { f.addPlayer(2, 1); }, BotAction::Walk, Constants::KeyRight,
             [](ThinkFixture &f) { EXPECT_EQ(f.bot.dangerAt(1, 1), 10); }},
    Scenario{"NoAttackBombWhenTheWayOutRunsThroughTheEnemy", {"#######", "......s", "#######"}, {0, 1},
             [](ThinkFixture &f) { f.addPlayer(1, 1); }, BotAction::Walk, Constants::KeyRight, nullptr},
    Scenario{"NoAttackBombWhenTheWayOutPassesBesideAnotherPlayer", {".####", ".....", "###.#"}, {0, 1},
             [](ThinkFixture &f) {
                 // The enemy fills the only side cell, so the way out of a bomb laid here leads
                 // along the row.
                 f.addPlayer(0, 0);
                 // Stands next to (3, 1) on that way. The next scenario leaves this player out,
                 // and there the bot does bomb.
                 f.addPlayer(3, 2);
             },
             BotAction::Walk, Constants::KeyUp, nullptr},
    Scenario{"AttacksWhenTheWayOutPassesNoOtherPlayer", {".####", ".....", "###.#"}, {0, 1},
             [](ThinkFixture &f) { f.addPlayer(0, 0); }, BotAction::Bomb, 0, nullptr},
    Scenario{"NoAttackBombItsFlamesWouldSetOffWithAChainTooSoon", {"#.#####", "...x...", "#.#####", "#....##"},
             {1, 1},
             [](ThinkFixture &f) {
                 // The bomb at (3, 1) has 1000 ms left. A bomb laid at (1, 1) that is joined to it
                 // would burn at that time and not after its own 3000. In the next scenario the
                 // same bomb is fresh, and the attack goes ahead.
                 f.addPlayer(1, 0);
                 age(bombAt(f, 3, 1), 2000);
             },
             BotAction::Walk, Constants::KeyUp, nullptr},
    Scenario{"AttacksWhenTheChainItsFlamesReachLeavesTimeToGetAway", {"#.#####", "...x...", "#.#####", "#....##"},
             {1, 1}, [](ThinkFixture &f) { f.addPlayer(1, 0); }, BotAction::Bomb, 0, nullptr},
    Scenario{"AnEnemyBehindABlastLeavesTheTurnToTheStones", {"##########", ".........s", "###.######"}, {4, 1},
             [](ThinkFixture &f) {
                 // The bomb at (3, 2) burns (3, 1), the only way to this player, so the attack is
                 // dropped and the bot turns to the stone at x 9. Which cell before the stone it
                 // picks is left open.
                 f.addPlayer(0, 1);
                 f.field.addBomb(3, 2, 1, 1);
             },
             BotAction::Walk, Constants::KeyRight, [](ThinkFixture &f) {
                 EXPECT_EQ(f.bot.dangerAt(3, 1), -1);
                 EXPECT_GE(f.bot.getBombSpot().x(), 7);
             }},
    Scenario{"AttacksAnEnemyStandingInABlastOverAClearWay", {".....", ".#...", "....."}, {0, 2},
             [](ThinkFixture &f) {
                 // Only the player's own cell (2, 2) burns here; (1, 2) between the two is clear,
                 // so the attack path still holds.
                 f.addPlayer(2, 2);
                 f.field.addBomb(2, 1, 1, 1);
             },
             BotAction::Bomb, 0, [](ThinkFixture &f) { EXPECT_EQ(f.bot.getAttackPath(), (Cells{{1, 2}, {2, 2}})); }},
    Scenario{"AnEarlierAttackPathSteersNoMore", {"##########", ".........s", "#.########"}, {4, 1},
             [](ThinkFixture &f) {
                 // The first think must really set a path to the left, or the second would prove
                 // nothing. The new bomb then burns (1, 1) and cuts that path, after which (3, 1)
                 // must be back at the plain value 1.
                 f.addPlayer(0, 1);
                 EXPECT_EQ(f.think(), BotAction::Walk);
                 EXPECT_EQ(f.walkKeys(), Constants::KeyLeft);
                 f.field.addBomb(1, 2, 1, 1);
             },
             BotAction::Walk, Constants::KeyRight, [](ThinkFixture &f) { EXPECT_EQ(f.bot.dangerAt(3, 1), 1); }},
    Scenario{"TwoOnOneCellWithoutAWayOutMoveOn", {"###########", "..........s", "###########"}, {0, 1},
             [](ThinkFixture &f) {
                 // An enemy on the bot's own cell is attacked on the spot when there is a way out.
                 // In this closed corridor the second player stands in the way, so the attack path
                 // must lead on to (4, 1).
                 f.addPlayer(0, 1);
                 f.addPlayer(4, 1);
             },
             BotAction::Walk, Constants::KeyRight,
             [](ThinkFixture &f) { EXPECT_EQ(f.bot.getAttackPath().last(), QPoint(4, 1)); }},
    Scenario{"NoBombsWhileTheDiseaseForbidsThem", {".....", ".#...", "....."}, {0, 2},
             [](ThinkFixture &f) {
                 // The field and player are those of the line-of-fire attack above, so the disease
                 // alone turns the bomb into idling. The attack path stays empty as well.
                 f.addPlayer(2, 2);
                 f.infect(f.own(), Constants::SkullNoBombs);
             },
             BotAction::Idle, 0, [](ThinkFixture &f) { EXPECT_TRUE(f.bot.getAttackPath().isEmpty()); }},
    Scenario{"BombsAStoneFromItsCentredSpot", {"..s", ".#.", "..."}, {1, 0}, nullptr, BotAction::Bomb, 0,
             [](ThinkFixture &f) { EXPECT_EQ(f.bot.getBombSpot(), QPoint(1, 0)); }},
    Scenario{"FleesTheBombItLaidAtTheStone", {"..s", ".#.", "..."}, {1, 0},
             [](ThinkFixture &f) { f.field.addBomb(1, 0, 0, 2); }, BotAction::Walk, Constants::KeyLeft,
             [](ThinkFixture &f) { EXPECT_EQ(f.bot.getEscapePath(), (Cells{{0, 0}, {0, 1}})); }},
    Scenario{"LeavesAStoneToTheBombThatWillBreakIt", {"1s...", "####.", "....."}, {3, 0}, nullptr,
             BotAction::Idle, 0, [](ThinkFixture &f) { EXPECT_EQ(f.bot.getBombSpot(), QPoint(-1, -1)); }},
    Scenario{"PassesOverAStoneSpotBehindABlastForAnOpenOne", {"#s########", "s........s", "#.#1######", "#..#######"},
             {4, 1}, nullptr, BotAction::Walk, Constants::KeyRight, [](ThinkFixture &f) {
                 // The spot at (1, 1) touches two stones but lies behind the burning cell (3, 1),
                 // so the bot has to choose one near the stone on the right.
                 EXPECT_GE(f.bot.getBombSpot().x(), 7);
                 EXPECT_EQ(f.bot.dangerAt(3, 1), -1);
             }},
    Scenario{"WalksToAStoneSpotTwoCellsAway", {"....s", "#####"}, {1, 0}, nullptr, BotAction::Walk,
             Constants::KeyRight, [](ThinkFixture &f) {
                 // The last open cell before the stone. Cells on the way to a stone carry the
                 // bot's own stone factor, so the value is compared with the bot's and not with a
                 // fixed number.
                 EXPECT_EQ(f.bot.getBombSpot(), QPoint(3, 0));
                 EXPECT_EQ(f.bot.dangerAt(3, 0), f.bot.getStonePathFactor());
             }},
    Scenario{"RoamsTowardAFarExtraWhenNothingIsNear", openField({{{12, 10}, 'e'}}), {0, 0}, nullptr,
             BotAction::Walk, Constants::KeyDown, [](ThinkFixture &f) { EXPECT_EQ(f.bot.dangerAt(0, 1), 2); }},
    Scenario{"RoamingSidestepsABlockTowardTheGoal", openField({{{0, 9}, '#'}, {{2, 0}, 'e'}}), {0, 10}, nullptr,
             BotAction::Walk, Constants::KeyRight, [](ThinkFixture &f) { EXPECT_EQ(f.bot.dangerAt(1, 10), 2); }},
    Scenario{"RoamingNeverSidestepsOffTheField", openField({{{0, 9}, '#'}, {{0, 0}, 'e'}}), {0, 10}, nullptr,
             BotAction::Idle, 0, nullptr},
    Scenario{"IdlesOnAnEmptyField", openField(), {6, 4}, nullptr, BotAction::Idle, 0, nullptr},
    Scenario{"BoxedInKicksTheBombAside", {"..s..", ".1.s.", "..s.."}, {2, 1},
             [](ThinkFixture &f) { f.own()->setKick(true); },
             BotAction::Walk, Constants::KeyLeft, nullptr},
    Scenario{"BoxedInWithoutKickStays", {"..s..", ".1.s.", "..s.."}, {2, 1}, nullptr, BotAction::Idle, 0,
             nullptr}),
    [](const auto &info) { return std::string(info.param.name); });

// Bomb ages are real milliseconds, so times may run a few short.
TEST(ProtoBotEscape, AnEscapeUnderWayIsKeptWhileItsEndStaysSafe)
{
    // The test never moves the bot from (2, 0), so each think decides from the same cell and only
    // the changes to the field can alter the escape.
    ThinkFixture f({"..2..", ".#.#.", "....."});
    f.place(2, 0);
    ASSERT_EQ(f.think(), BotAction::Walk);
    EXPECT_EQ(f.bot.getEscapePath(), (Cells{{1, 0}, {0, 0}, {0, 1}}));

    // A player near the end makes the other way cheaper; turning now would
    // only waste the fuse.
    f.addPlayer(0, 2);
    ASSERT_EQ(f.think(), BotAction::Walk);
    EXPECT_EQ(f.walkKeys(), Constants::KeyLeft);
    EXPECT_EQ(f.bot.getEscapePath(), (Cells{{1, 0}, {0, 0}, {0, 1}}));

    // Blocked on the way: the escape is chosen afresh.
    f.field.addStone(0, 0);
    // The stone lies on the second cell of the kept path, so the mirrored way to the right takes
    // over.
    ASSERT_EQ(f.think(), BotAction::Walk);
    EXPECT_EQ(f.walkKeys(), Constants::KeyRight);
    EXPECT_EQ(f.bot.getEscapePath(), (Cells{{3, 0}, {4, 0}, {4, 1}}));
}

// The bomb at (0, 0) has 2000 ms left and the one at (3, 0) has 500. Range 3 joins them, so every
// cell of both burns at 500. The bomb at (0, 4) is apart from them and past its fuse.
TEST(ProtoBotTimes, AChainBurnsAtTheTimeOfItsEarliestBomb)
{
    ThinkFixture f({"3..3.", "#####", ".....", "#####", "1...."});
    f.place(4, 2);
    age(bombAt(f, 0, 0), 1000);
    age(bombAt(f, 3, 0), 2500);
    age(bombAt(f, 0, 4), 3500);
    f.think();
    // The blocks at (0, 1) and (3, 1) are listed too, because an arm includes the item that ends
    // it. (4, 0) is reached only by the bomb at (3, 0).
    for (const QPoint &cell : Cells{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {0, 1}, {3, 1}})
        EXPECT_NEAR(f.bot.timeAt(cell.x(), cell.y()), 500, 50) << cell.x() << "," << cell.y();
    EXPECT_EQ(f.bot.timeAt(0, 4), 0) << "a bomb older than the fuse burns now";
    EXPECT_EQ(f.bot.timeAt(1, 4), 0);
    // The time of a cell that no flames reach; here the range of 1 ends at (1, 4).
    EXPECT_EQ(f.bot.timeAt(2, 4), 65535);
    EXPECT_EQ(f.bot.timeAt(2, 2), 65535);
    // The danger map tells three cases apart: -1 for a cell in flames, 1 for a plain reachable
    // cell and 0 for one the bot cannot get to.
    EXPECT_EQ(f.bot.dangerAt(4, 0), -1);
    EXPECT_EQ(f.bot.dangerAt(2, 2), 1);
    EXPECT_EQ(f.bot.dangerAt(2, 4), 0) << "walled off: not reachable";
}

TEST(ProtoBotHazards, AMarkedCrossBurnsForItsTimeThenCools)
{
    ThinkFixture f(openField());
    f.place(6, 6);
    f.bot.markHazardousTemporary(0, 0, 500, 2);
    // Arms of two cells from the corner; those going up and left fall off the field, which leaves
    // five cells.
    const Cells marked{{0, 0}, {1, 0}, {2, 0}, {0, 1}, {0, 2}};
    for (const QPoint &cell : marked)
        EXPECT_EQ(f.bot.hazardAt(cell.x(), cell.y()), 500);
    EXPECT_EQ(f.bot.hazardAt(3, 0), 0);
    EXPECT_EQ(f.bot.hazardAt(1, 1), 0);
    // A mark of 500 keeps its cells at -1 through four thinks, and the fifth finds them plain
    // again, which fits 100 for each think.
    for (int think = 1; think <= 5; ++think) {
        f.think();
        for (const QPoint &cell : marked)
            EXPECT_EQ(f.bot.dangerAt(cell.x(), cell.y()), think < 5 ? -1 : 1) << "think " << think;
    }
}

TEST(ProtoBotHazards, AKickedBombIsExpectedWhereItWillStop)
{
    struct Case
    {
        const char *name;
        QString row;
        // Where the bomb kicked to the right from (2, 0) is expected to stop.
        QPoint rest;
    };
    for (const Case &c : {Case{"StopsBeforeAPlayer", QStringLiteral(".........."), {5, 0}},
                          Case{"StopsAtOnceBeforeAStone", QStringLiteral("...s......"), {2, 0}},
                          Case{"RunsToTheEdge", QStringLiteral(".........."), {9, 0}}}) {
        ThinkFixture f({c.row, QStringLiteral("##########")});
        f.place(0, 0);
        // Only the run to the edge needs the row free. In the stone case the player stands there
        // too, but the stone at x 3 stops the bomb first.
        if (c.rest.x() != 9)
            f.addPlayer(6, 0);
        f.bot.bombKicked(2, 0, Constants::DirectionRight, 1);
        // With range 1 the mark covers the rest cell and its neighbours: for a stop at (5, 0) that
        // includes (4, 0) and (5, 1), but not (3, 0).
        EXPECT_EQ(f.bot.hazardAt(c.rest.x(), c.rest.y()), 1500) << c.name;
        EXPECT_EQ(f.bot.hazardAt(c.rest.x() - 1, 0), 1500) << c.name;
        EXPECT_EQ(f.bot.hazardAt(c.rest.x(), 1), 1500) << c.name << ": no item stops the marked cross";
        EXPECT_EQ(f.bot.hazardAt(c.rest.x() - 2, 0), 0) << c.name;
    }
}

TEST(ProtoBotStart, AThinkBeforeTheFieldExistsDoesNothing)
{
    // Built directly and not through the fixture, which would give the bot a field.
    ProtoBot bot;
    bot.updatePlayerId(0);
    bot.updatePlayerPosition(0, 2.5f, 2.5f, 0.0f);
    bot.think();
    bot.chooseActions();
    EXPECT_TRUE(bot.getActions().isEmpty());
    // These calls have no expectation of their own; the test passes if they return while there is
    // no field to mark.
    bot.markHazardousTemporary(1, 1, 500, 3);
    bot.bombKicked(0, 0, Constants::DirectionDown, 2);
    bot.stop();
}

}
