/*
 * Stores a field's items in a flat grid and fills new fields at random. generateMap() first checks
 * that the counts can fit, then sets blocks, then stones on empty cells away from the start areas,
 * and last hides extras inside those stones. Each step depends on what the one before left in the
 * grid. Stones and extras share one method: count the cells that qualify, cap the number to place,
 * then draw cells until one qualifies.
 */
#include "server/world/Map.h"

#include "server/common/Constants.h"
#include "server/common/ExtraKinds.h"
#include "server/common/Random.h"
#include "server/world/BlockMapItem.h"
#include "server/world/BombMapItem.h"
#include "server/world/ExtraMapItem.h"
#include "server/world/SkullList.h"
#include "server/world/StoneMapItem.h"

#include <QSet>

#include <cstdlib>
#include <functional>

namespace {

// Keys are unique while y lies in 0..999: (3, 4) gives 3004. A neighbour above the field, such as
// (12, -1), gives 11999, which matches no cell of a field with fewer than 1000 rows.
int cellKey(int x, int y)
{
    return x * 1000 + y;
}

const QPoint neighbourSteps[] = {QPoint(0, -1), QPoint(0, 1), QPoint(-1, 0), QPoint(1, 0)};

// Start cells and their four neighbours stay clear, so nobody starts walled in.
QSet<int> startAreaCells(const QList<QPoint> &startPositions)
{
    QSet<int> cells;
    for (const QPoint &start : startPositions) {
        cells.insert(cellKey(start.x(), start.y()));
        for (const QPoint &step : neighbourSteps)
            cells.insert(cellKey(start.x() + step.x(), start.y() + step.y()));
    }
    return cells;
}

// Overlapping neighbours of two start cells count twice.
int reservedCellCount(const QList<QPoint> &startPositions, int width, int height)
{
    int reserved = 0;
    for (const QPoint &start : startPositions) {
        ++reserved;
        for (const QPoint &step : neighbourSteps) {
            const int x = start.x() + step.x();
            const int y = start.y() + step.y();
            // Neighbours beyond the edge take no room, so a start in the corner (0, 0) reserves 3
            // cells, not 5.
            if (x >= 0 && x < width && y >= 0 && y < height)
                ++reserved;
        }
    }
    return reserved;
}

// A start cell on an odd row gets one or two of its diagonal cells kept free.
QSet<int> keptFreeCells(const QList<QPoint> &startPositions)
{
    QSet<int> cells;
    for (const QPoint &start : startPositions) {
        // On an odd row and an even column the cells to the left and right are blocks, so the
        // start area runs only up and down. A free diagonal cell opens a way round a corner.
        if (start.y() % 2 == 0)
            continue;
        const int x = start.x();
        const int y = start.y();
        const QPoint diagonals[] = {QPoint(x - 1, y - 1), QPoint(x + 1, y - 1), QPoint(x - 1, y + 1),
                                    QPoint(x + 1, y + 1)};
        // Both draws can hit the same diagonal, and the set then keeps one cell.
        for (int draw = 0; draw < 2; ++draw) {
            const QPoint &cell = diagonals[Random::next() % 4];
            cells.insert(cellKey(cell.x(), cell.y()));
        }
    }
    return cells;
}

bool takesStone(const Map &map, int x, int y, const QSet<int> &excluded)
{
    return !map.getItem(x, y) && !excluded.contains(cellKey(x, y));
}

StoneMapItem *stoneWithoutExtra(const Map &map, int x, int y)
{
    // The cast gives null for an empty cell as well as for another kind of item, so both are
    // turned down here.
    StoneMapItem *stone = qobject_cast<StoneMapItem *>(map.getItem(x, y));
    return stone && !stone->getExtra() ? stone : nullptr;
}

int countCells(const Map &map, const std::function<bool(int, int)> &test)
{
    int count = 0;
    for (int x = 0; x < map.getWidth(); ++x)
        for (int y = 0; y < map.getHeight(); ++y)
            if (test(x, y))
                ++count;
    return count;
}

// Draws x, then y, until the test accepts the cell. Only called while at
// least one cell passes, so it always ends.
QPoint drawCell(const Map &map, const std::function<bool(int, int)> &test)
{
    for (;;) {
        const int x = Random::next() % map.getWidth();
        const int y = Random::next() % map.getHeight();
        if (test(x, y))
            return QPoint(x, y);
    }
}

int placeStones(Map &map, int stones, const QSet<int> &excluded)
{
    const auto test = [&map, &excluded](int x, int y) { return takesStone(map, x, y, excluded); };
    // The test looks at the live map, so a cell drops out as soon as it gets a stone. Capping at
    // the number of passing cells leaves at least one for each draw; otherwise drawCell() would
    // never return.
    const int placed = qMin(stones, countCells(map, test));
    for (int i = 0; i < placed; ++i) {
        const QPoint cell = drawCell(map, test);
        map.setItem(cell.x(), cell.y(), new StoneMapItem(-1, cell.x(), cell.y()));
    }
    return placed;
}

int hideExtras(Map &map, const QList<int> &kinds)
{
    const auto test = [&map](int x, int y) { return stoneWithoutExtra(map, x, y) != nullptr; };
    // A stone that has received an extra no longer passes, so no stone gets two. If stones run
    // short, the kinds at the end of the list are the ones left out.
    const int placed = qMin(int(kinds.size()), countCells(map, test));
    for (int i = 0; i < placed; ++i) {
        const QPoint cell = drawCell(map, test);
        ExtraMapItem *extra = new ExtraMapItem(-1, kinds.at(i), cell.x(), cell.y());
        if (kinds.at(i) == Constants::ExtraSkull)
            extra->setSkullTypes(SkullList::get());
        // The extra is reachable through its stone and not through the grid, which is why the
        // destructor deletes it separately.
        stoneWithoutExtra(map, cell.x(), cell.y())->setExtra(extra);
    }
    return placed;
}

// The extra kinds in the order they are handed out, the table's: all bombs first, skulls last.
QList<int> extraKinds(const QMap<int, int> &counts)
{
    QList<int> kinds;
    for (const ExtraKind &kind : ExtraKinds::all())
        for (int i = 0; i < counts.value(kind.type); ++i)
            kinds.append(kind.type);
    return kinds;
}

}

Map::Map(int width, int height)
    : m_width(width),
      m_height(height),
      m_grid(width * height, nullptr)
{
}

Map::~Map()
{
    // What a stone or bomb holds is deleted first, while its holder can still be asked for it.
    // Empty cells pass through, since deleting null does nothing.
    for (MapItem *item : std::as_const(m_grid)) {
        if (StoneMapItem *stone = qobject_cast<StoneMapItem *>(item))
            delete stone->getExtra();
        if (BombMapItem *bomb = qobject_cast<BombMapItem *>(item))
            delete bomb->getCoveredItem();
        delete item;
    }
}

MapItem *Map::getItem(int x, int y) const
{
    // Cells are stored row by row: on a field 13 wide, (2, 3) is at index 2 + 3 * 13 = 41.
    return isInside(x, y) ? m_grid.at(x + y * m_width) : nullptr;
}

void Map::setItem(int x, int y, MapItem *item)
{
    if (!isInside(x, y)) {
        qWarning("Map::setItem: cell (%d, %d) lies outside the %d x %d field", x, y, m_width, m_height);
        return;
    }
    // The previous item is replaced but not deleted, so whoever overwrites a cell must take care
    // of the old one.
    m_grid[x + y * m_width] = item;
}

int Map::getWidth() const
{
    return m_width;
}

int Map::getHeight() const
{
    return m_height;
}

bool Map::isInside(int x, int y) const
{
    return x >= 0 && x < m_width && y >= 0 && y < m_height;
}

int Map::startPositionCount() const
{
    return m_startPositions.size();
}

QPoint Map::startPosition(int index) const
{
    // The index must lie between 0 and startPositionCount() - 1; at() does not accept others.
    return m_startPositions.at(index);
}

void Map::placeBlocks()
{
    for (int x = 1; x < m_width; x += 2)
        for (int y = 1; y < m_height; y += 2)
            setItem(x, y, new BlockMapItem(-1, x, y));
}

// The bombs stay in the grid. A kicked one is stopped too, as its animation learns that it is due
// from the same fuse.
void Map::stopBombs()
{
    for (int x = 0; x < m_width; ++x)
        for (int y = 0; y < m_height; ++y)
            if (BombMapItem *bomb = qobject_cast<BombMapItem *>(getItem(x, y)))
                bomb->stopTimer();
}

Map *Map::generateMap(
    int width, int height, int stones, const QMap<int, int> &extraCounts, const QList<QPoint> &startPositions)
{
    // For 13 x 11 with starts in the corners and at (6, 5), there are 6 * 5 = 30 blocks and 4 * 3
    // + 5 = 17 reserved cells, leaving 143 - 30 - 17 = 96. This is an estimate: the blocks beside
    // (6, 5) are subtracted twice and the diagonals kept free not at all, so the placing steps
    // below count again.
    const int blocks = ((width - 1) / 2) * ((height - 1) / 2);
    const int free = width * height - blocks - reservedCellCount(startPositions, width, height);
    const QList<int> kinds = extraKinds(extraCounts);
    const int extras = kinds.size();
    // A stone hides at most one extra, so more extras than stones can never fit.
    if (stones > free || extras > free || extras > stones) {
        qWarning("Map::generateMap: given map seems to be stoned.");
        return nullptr;
    }

    Map *map = new Map(width, height);
    // Blocks go in first so that stone placement finds their cells occupied.
    map->placeBlocks();
    map->m_startPositions = startPositions;
    const QSet<int> excluded = startAreaCells(startPositions) + keptFreeCells(startPositions);
    const int placedStones = placeStones(*map, stones, excluded);
    if (placedStones < stones)
        qWarning("Map::generateMap: only %d of %d stones fit", placedStones, stones);
    const int placedExtras = hideExtras(*map, kinds);
    if (placedExtras < extras)
        qWarning("Map::generateMap: only %d of %d extras fit", placedExtras, extras);
    return map;
}

int manhattanDistance(int x1, int y1, int x2, int y2)
{
    return std::abs(std::abs(x1) - std::abs(x2)) + std::abs(std::abs(y1) - std::abs(y2));
}

QList<QPoint> pointsWithinDistance(const QPoint &point, const QList<QPoint> &cells, int max, int min)
{
    QList<QPoint> within;
    for (const QPoint &cell : cells) {
        const int distance = std::abs(cell.x() - point.x()) + std::abs(cell.y() - point.y());
        // Both limits are inclusive, and max comes before min in the parameters. From (2, 2) the
        // cell (4, 3) is at distance 2 + 1 = 3.
        if (distance >= min && distance <= max)
            within.append(cell);
    }
    return within;
}
