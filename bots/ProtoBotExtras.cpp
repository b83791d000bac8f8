/*
 * Picks an extra for the computer player to walk to and weights the path there. The search in
 * collectExtras() gathers target cells, drops those in a corridor whose exit another player stands
 * near, and keeps the shortest path without danger. The corridor test runs from isSafeApproach()
 * through corridorExit() and collectRun() down to freeDirections(), none of which changes the bot.
 * The chosen cell stays in extraTarget between calls.
 */
#include "bots/ProtoBot.h"

#include "bots/BotMap.h"
#include "server/world/MapItem.h"

// The computer player's think: walking to the extras.

bool ProtoBot::collectExtras()
{
    map->updateReachableExtras();
    const QPoint own(cellX, cellY);
    QList<QPoint> candidates;
    if (extraTarget.x() >= 0) {
        const MapItem *item = map->getItem(extraTarget.x(), extraTarget.y());
        if (item && item->getType() == MapItem::Extra)
            candidates.append(extraTarget);
        else
            extraTarget = QPoint(-1, -1);
    }
    // A held target is the sole candidate while its extra still lies there. If no path to it
    // passes the tests, this call ends with false and the next one looks at other extras.
    if (candidates.isEmpty())
        candidates = pointsWithinDistance(own, map->reachableExtras(), 8, 0);

    QList<QPoint> kept;
    for (const QPoint &cell : std::as_const(candidates)) {
        if (!isSafeApproach(cell.x(), cell.y()))
            continue;
        const QList<QPoint> path = pathToCell(cell.x(), cell.y());
        if (path.isEmpty() || pathHasDanger(path))
            continue;
        // Strictly shorter, so on equal length the earlier candidate stays.
        if (kept.isEmpty() || path.size() < kept.size())
            kept = path;
    }
    if (kept.isEmpty()) {
        extraTarget = QPoint(-1, -1);
        return false;
    }
    extraTarget = kept.last();
    multiplyDanger(kept, extraPathFactor);
    return true;
}

QList<int> ProtoBot::freeDirections(const QPoint &cell) const
{
    QList<int> free;
    for (int direction = 0; direction < steps.size(); ++direction) {
        const QPoint next = cell + steps[direction];
        if (!map->isInside(next.x(), next.y()))
            continue;
        const MapItem *item = map->getItem(next.x(), next.y());
        if (!item || !item->isBlocking())
            free.append(direction);
    }
    return free;
}

// Walks straight on from cell while just the way ahead and the way back are free. A bend or a
// junction ends the run and is not part of it; a dead end is noted unless one was found before.
void ProtoBot::collectRun(QPoint cell, int direction, QList<QPoint> &run, QPoint &deadEnd, bool &haveDeadEnd) const
{
    // Needs steps to hold opposite directions in pairs, 0 with 1 and 2 with 3: 2 ^ 1 is 3 and 3 ^
    // 1 is 2.
    const int opposite = direction ^ 1;
    forever
    {
        const QList<int> free = freeDirections(cell);
        if (free.size() == 1) {
            if (!haveDeadEnd) {
                deadEnd = cell;
                haveDeadEnd = true;
            }
            return;
        }
        if (free.size() == 2 && free.contains(direction) && free.contains(opposite)) {
            run.append(cell);
            cell += steps[direction];
            continue;
        }
        return;
    }
}

QList<QPoint> ProtoBot::corridorExit(int x, int y) const
{
    const QPoint end(x, y);
    const QList<int> free = freeDirections(end);
    QList<QPoint> run;
    QPoint deadEnd;
    bool haveDeadEnd = false;
    if (free.size() == 1) {
        deadEnd = end;
        haveDeadEnd = true;
        collectRun(end + steps[free[0]], free[0], run, deadEnd, haveDeadEnd);
    } else if (free.size() == 2 && (free[0] ^ 1) == free[1]) {
        collectRun(end + steps[free[0]], free[0], run, deadEnd, haveDeadEnd);
        collectRun(end + steps[free[1]], free[1], run, deadEnd, haveDeadEnd);
    } else {
        return {};
    }
    if (run.isEmpty() || !haveDeadEnd)
        return {};
    QList<QPoint> result{deadEnd};
    result.append(run);
    const int k = result.size();
    const QPoint delta = result[1] - deadEnd;
    const QPoint sign((delta.x() > 0) - (delta.x() < 0), (delta.y() > 0) - (delta.y() < 0));
    // From a dead end at (0,0) with a run of (1,0) and (2,0), k is 3 and the exit is (3,0), the
    // first cell past the run.
    result.append(deadEnd + sign * k);
    return result;
}

bool ProtoBot::isSafeApproach(int x, int y) const
{
    const QList<QPoint> corridor = corridorExit(x, y);
    if (corridor.isEmpty())
        return true;
    for (const QPoint &cell : otherPlayerCells())
        if (distance(cell, corridor.last()) <= 1)
            return false;
    return true;
}
