/*
 * Checks which cells FlameArms visits around one bomb, and in what order. Each table row draws a
 * field with the bomb's place marked. The test clears the mark, lays a bomb of the row's range
 * there and compares the recorded visits with the expected list.
 */
#include "FieldFixture.h"

#include "bots/AStarMap.h"
#include "bots/BotBombMapItem.h"
#include "bots/FlameArms.h"

#include <gtest/gtest.h>

namespace {

using Cells = QList<QPoint>;

// The field holds one bomb, marked 'B', of the given flame range.
struct Arms
{
    const char *name;
    QStringList rows;
    int range;
    // In visiting order, since the lists are compared in order: up, down, left, then right, each
    // from the bomb outwards and without the bomb's own cell.
    Cells reached;
};

void PrintTo(const Arms &arms, std::ostream *out)
{
    *out << arms.name;
}

class FlameArmsOnField : public ::testing::TestWithParam<Arms>
{
};

TEST_P(FlameArmsOnField, ReachesEachArmOutwardsUpToAndIncludingTheFirstItem)
{
    const Arms &arms = GetParam();
    QStringList rows = arms.rows;
    QPoint origin;
    for (int y = 0; y < rows.size(); ++y) {
        if (rows[y].contains('B')) {
            origin = QPoint(int(rows[y].indexOf('B')), y);
            // The mark only gives the position; the bomb is laid separately because its range
            // comes from the table.
            rows[y][origin.x()] = '.';
        }
    }
    FieldFixture field(rows);
    BotBombMapItem *bomb = field.addBomb(origin.x(), origin.y(), 0, arms.range);

    Cells reached;
    FlameArms(field.map()).visit(bomb, [&](const QPoint &cell) { reached.append(cell); });

    EXPECT_EQ(reached, arms.reached);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FlameArmsOnField,
    ::testing::Values(
        Arms{"OpenFieldUpDownLeftRight", {".....", ".....", "..B..", ".....", "....."}, 2,
             {{2, 1}, {2, 0}, {2, 3}, {2, 4}, {1, 2}, {0, 2}, {3, 2}, {4, 2}}},
        Arms{"RangeBeyondTheEdgeEndsThere", {"B..", "...", "..."}, 5, {{0, 1}, {0, 2}, {1, 0}, {2, 0}}},
        Arms{"StoneBlockExtraAndBombEachEndTheirArm", {".......", ".......", "...e...", ".s.B.1.", ".......", "...#..."},
             3, {{3, 2}, {3, 4}, {3, 5}, {2, 3}, {1, 3}, {4, 3}, {5, 3}}},
        Arms{"RangeZeroReachesNothing", {"...", ".B.", "..."}, 0, {}},
        Arms{"UnknownRangeReachesNothing", {"...", ".B.", "..."}, -1, {}}),
    [](const ::testing::TestParamInfo<Arms> &info) { return std::string(info.param.name); });

}
