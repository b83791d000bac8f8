/*
 * Mirrors the field for one bot and answers its questions about paths, bombs and stones. Grid
 * changes pass through place(), which keeps the bomb index in step with the cells. Reachability
 * has a fixed order: updateReachableArea() floods the field and rebuilds the cell list, then
 * updateReachableExtras() picks the extras out of that list. Path and flame queries lock once per
 * cell, so the field may change between two reads, while bombsOf() and cellTypes() hold the lock
 * for their whole scan.
 */
#include "bots/BotMap.h"

#include "bots/BotBombMapItem.h"
#include "server/common/Random.h"
#include "server/world/MapItem.h"

#include <QMutexLocker>
#include <QtDebug>

#include <utility>

// Members are initialised in the order of their declaration, so directionList must stay declared
// ahead of shuffledList, which copies it.
BotMap::BotMap(int width, int height)
    : QObject(nullptr)
    , Map(width, height)
    , directionList{0, 1, 2, 3}
    , directionNoneList{-1, 0, 1, 2, 3}
    , shuffledList(directionList)
    , visited(width * height, 0)
{
    // Swaps a random entry into the last open place, for i = 4, 3 and 2, which gives this map one
    // lasting search order.
    for (int i = shuffledList.size(); i >= 2; --i)
        shuffledList.swapItemsAt(Random::next() % i, i - 1);
}

// Empties the cells before the Map destructor runs. It calls Map::setItem() directly because the
// mutex is not recursive and the own setItem() would lock it again.
BotMap::~BotMap()
{
    QMutexLocker lock(&mutex);
    for (int x = 0; x < getWidth(); ++x)
        for (int y = 0; y < getHeight(); ++y)
            Map::setItem(x, y, nullptr);
}

MapItem *BotMap::getItem(int x, int y) const
{
    QMutexLocker lock(&mutex);
    return Map::getItem(x, y);
}

void BotMap::setItem(int x, int y, MapItem *item)
{
    QMutexLocker lock(&mutex);
    place(x, y, item);
}

// The caller holds the mutex. The old bomb entry goes first, so a replaced bomb leaves no stale
// pointer in the index. The range check matters because an outside position can share an index
// with a real cell: at width 20, (-1, 1) gives 19, which is also (19, 0).
void BotMap::place(int x, int y, MapItem *item)
{
    const int cell = x + y * getWidth();
    if (isInside(x, y))
        bombs.remove(cell);
    Map::setItem(x, y, item);
    // Reading the cell back keeps an item that did not land on the grid out of the bomb index.
    if (!item || item->getType() != MapItem::Bomb || Map::getItem(x, y) != item)
        return;
    if (auto *bomb = dynamic_cast<BotBombMapItem *>(item))
        bombs.insert(cell, bomb);
}

QPoint BotMap::step(int direction)
{
    switch (direction) {
    case 0:
        return QPoint(0, -1);
    case 1:
        return QPoint(0, 1);
    case 2:
        return QPoint(-1, 0);
    case 3:
        return QPoint(1, 0);
    default:
        return QPoint(0, 0);
    }
}

void BotMap::createMapItem(MapItem *item)
{
    if (!item || !isInside(item->getX(), item->getY())) {
        qWarning("BotMap::createMapItem: item outside the field ignored");
        return;
    }
    setItem(item->getX(), item->getY(), item);
}

// Clears the cell only if it still holds this very item, so a newer one placed there stays. Test
// and change share one lock.
void BotMap::removeMapItem(MapItem *item)
{
    if (!item || !isInside(item->getX(), item->getY()))
        return;
    QMutexLocker lock(&mutex);
    if (Map::getItem(item->getX(), item->getY()) == item)
        place(item->getX(), item->getY(), nullptr);
}

bool BotMap::isBlocked(int x, int y) const
{
    const MapItem *item = getItem(x, y);
    if (!item)
        return false;
    const int type = item->getType();
    return type == MapItem::Block || type == MapItem::Bomb || type == MapItem::Stone;
}

// Stricter than isBlocked(): the edge and every item but an extra stop a walk.
bool BotMap::isPassable(int x, int y) const
{
    if (!isInside(x, y))
        return false;
    const MapItem *item = getItem(x, y);
    return !item || item->getType() == MapItem::Extra;
}

// A player of -1 selects the bombs of all owners. The result follows the index order, row by row.
QList<BotBombMapItem *> BotMap::bombsOf(int player) const
{
    QMutexLocker lock(&mutex);
    QList<BotBombMapItem *> owned;
    for (BotBombMapItem *bomb : bombs) {
        if (player == -1 || bomb->getOwner() == player)
            owned.append(bomb);
    }
    return owned;
}

// With a limit of 2, one lying bomb allows another and two do not.
bool BotMap::canLayBomb(int player, int limit) const
{
    return bombsOf(player).size() < limit;
}

// Finds the same cells as walkableNeighbours() but lists left and right before up and down, which
// matters to a caller that takes the first.
QList<QPoint> BotMap::freeNeighbours(int x, int y) const
{
    static const int order[] = {2, 3, 0, 1};
    QList<QPoint> cells;
    for (int direction : order) {
        const QPoint cell = QPoint(x, y) + step(direction);
        if (isPassable(cell.x(), cell.y()))
            cells.append(cell);
    }
    return cells;
}

QList<QPoint> BotMap::walkableNeighbours(int x, int y) const
{
    QList<QPoint> cells;
    for (int direction : directionList) {
        const QPoint cell = QPoint(x, y) + step(direction);
        if (isPassable(cell.x(), cell.y()))
            cells.append(cell);
    }
    return cells;
}

// Any item ends a ray before its cell is compared, extras included. From (5, 5) with reach 3 and
// an item at (7, 5), the cell (6, 5) can match but (7, 5) and (8, 5) cannot. Direction -1 has no
// offset and so tests the starting cell itself.
bool BotMap::inLineOfFire(int x, int y, int reach, const QList<QPoint> &cells) const
{
    for (int direction : directionNoneList) {
        const QPoint offset = step(direction);
        for (int distance = 1; distance <= reach; ++distance) {
            const QPoint cell = QPoint(x, y) + offset * distance;
            if (!isInside(cell.x(), cell.y()) || getItem(cell.x(), cell.y()))
                break;
            if (cells.contains(cell))
                return true;
        }
    }
    return false;
}

// The start cell counts even when an item lies on it, so a bot standing on a bomb still gets its
// area. A start outside the field leaves the list empty, and so does a field that is reachable
// throughout.
void BotMap::updateReachableArea(int x, int y)
{
    resetVisited();
    if (isInside(x, y))
        fillReachable(x, y);
    reachable.clear();
    for (int cx = 0; cx < getWidth(); ++cx)
        for (int cy = 0; cy < getHeight(); ++cy)
            if (visited[cx + cy * getWidth()])
                reachable.append(QPoint(cx, cy));
    if (reachable.size() == getWidth() * getHeight()) {
        // Once: the field stays so for the whole round, and the think runs ten times a second.
        if (!std::exchange(openFieldReported, true))
            qDebug("BotMap::updateReachableArea: every cell is reachable, the field holds no blocks");
        reachable.clear();
    }
}

// Expects a start inside the field and cleared marks. Marking the cell before the recursion keeps
// neighbours from coming back to it. The search order does not affect the final list, which is
// rebuilt by column.
void BotMap::fillReachable(int x, int y)
{
    visited[x + y * getWidth()] = 1;
    for (int direction : shuffledList) {
        const QPoint cell = QPoint(x, y) + step(direction);
        if (isPassable(cell.x(), cell.y()) && !visited[cell.x() + cell.y() * getWidth()])
            fillReachable(cell.x(), cell.y());
    }
}

const QList<QPoint> &BotMap::reachableCells() const
{
    return reachable;
}

// Uses the cells of the last updateReachableArea() call but reads their items afresh.
void BotMap::updateReachableExtras()
{
    extras.clear();
    for (const QPoint &cell : reachable) {
        const MapItem *item = getItem(cell.x(), cell.y());
        if (item && item->getType() == MapItem::Extra)
            extras.append(cell);
    }
}

const QList<QPoint> &BotMap::reachableExtras() const
{
    return extras;
}

// A flame crosses empty cells and stops at the first item, which is marked only if it is a stone.
// With reach 3 and stones at distances 2 and 3, just the nearer one gets -1. Other cells stay 0.
QVector<int> BotMap::stoneBlastGrid() const
{
    QVector<int> grid(getWidth() * getHeight(), 0);
    for (const BotBombMapItem *bomb : bombsOf(-1)) {
        const int reach = bomb->getFlameRange();
        for (int direction : directionList) {
            for (int distance = 1; distance <= reach; ++distance) {
                const QPoint cell = QPoint(bomb->getX(), bomb->getY()) + step(direction) * distance;
                if (!isInside(cell.x(), cell.y()))
                    continue;
                const MapItem *item = getItem(cell.x(), cell.y());
                if (!item)
                    continue;
                if (item->getType() == MapItem::Stone)
                    grid[cell.x() + cell.y() * getWidth()] = -1;
                break;
            }
        }
    }
    return grid;
}

// Counts at most one stone per direction, so the result lies between 0 and 4. The item at (x, y)
// itself is not looked at.
int BotMap::stonesHit(int x, int y, int reach) const
{
    int stones = 0;
    for (int direction : directionList) {
        for (int distance = 1; distance <= reach; ++distance) {
            const QPoint cell = QPoint(x, y) + step(direction) * distance;
            if (!isInside(cell.x(), cell.y()))
                break;
            const MapItem *item = getItem(cell.x(), cell.y());
            if (!item)
                continue;
            if (item->getType() == MapItem::Stone)
                ++stones;
            break;
        }
    }
    return stones;
}

void BotMap::resetVisited()
{
    visited.fill(0);
}

const QList<int> &BotMap::directions() const
{
    return directionList;
}

// Empty cells give -1. The base class getItem() is needed here, as the locked one would wait for
// the mutex already held.
QVector<int> BotMap::cellTypes() const
{
    QVector<int> types(getWidth() * getHeight(), -1);
    QMutexLocker lock(&mutex);
    for (int y = 0; y < getHeight(); ++y) {
        for (int x = 0; x < getWidth(); ++x) {
            const MapItem *item = Map::getItem(x, y);
            if (item)
                types[x + y * getWidth()] = item->getType();
        }
    }
    return types;
}
