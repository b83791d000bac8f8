#include "bots/ProtoBot.h"

#include "bots/BotMap.h"
#include "server/world/MapItem.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

// The computer player's think: attacking the other players.

// A bomb laid now goes off with a lying chain whose flames reach its cell or
// whose bomb its own flames reach, so it can burn long before its fuse ends.
int ProtoBot::newBombTime() const
{
    const QPoint own(cellX, cellY);
    int t = std::min(fuseTime, times[index(own)]);
    for (const QPoint &cell : firstItemsInReach(own, ownFlames))
        if (map->getItem(cell.x(), cell.y())->getType() == MapItem::Bomb)
            t = std::min(t, times[index(cell)]);
    return t;
}

bool ProtoBot::attackPlayers()
{
    if (ownDisease == Constants::SkullNoBombs || !map->canLayBomb(playerId, ownBombs))
        return false;
    enemyCells = otherPlayerCells();
    const QPoint own(cellX, cellY);
    bool found = false;
    int shortest = INT_MAX;
    for (const QPoint &cell : map->reachableCells()) {
        if (!enemyCells.contains(cell))
            continue;
        const QList<QPoint> path = pathToCell(cell.x(), cell.y());
        // An enemy behind a blast is no target: waiting for the flames wastes the turn.
        if (path.size() >= shortest || pathHasDanger(path.mid(0, path.size() - 1)))
            continue;
        // Two on one cell without a way out would wait on each other for good.
        if (path.isEmpty() && !isAttackPossible())
            continue;
        shortest = path.size();
        found = true;
        attackPath.clear();
        if (path.isEmpty()) {
            attackPath = {own};
            break;
        }
        attackPath = path;
        if (path.size() == 1)
            break;
    }
    // The path of an earlier think must not steer the bot once no enemy is left to attack.
    if (!found)
        return false;
    for (const QPoint &cell : std::as_const(attackPath))
        if (cell != own)
            danger[index(cell)] *= attackPathFactor;
    return true;
}

QList<QPoint> ProtoBot::escapeCells(int x, int y, int reach, const QList<QPoint> &cells) const
{
    QList<QPoint> result;
    for (const QPoint &cell : cells) {
        if (danger[index(cell)] < 0 || cell == QPoint(x, y))
            continue;
        const bool onCross =
            (cell.x() == x && std::abs(cell.y() - y) <= reach) || (cell.y() == y && std::abs(cell.x() - x) <= reach);
        if (!onCross)
            result.append(cell);
    }
    return result;
}

bool ProtoBot::isAttackPossible()
{
    const QPoint own(cellX, cellY);
    const QList<QPoint> candidates =
        pointsWithinDistance(own, escapeCells(own.x(), own.y(), ownFlames, map->reachableCells()), 5, 0);
    const int burns = newBombTime();
    for (const QPoint &cell : candidates) {
        const QList<QPoint> path = pathToCell(cell.x(), cell.y());
        if (!path.isEmpty() && !pathHasDanger(path) && !passesNearPlayer(path) && burns > walkTime(path.size() - 1))
            return true;
    }
    return false;
}

bool ProtoBot::canAttack()
{
    if (ownDisease == Constants::SkullNoBombs || !map->canLayBomb(playerId, ownBombs))
        return false;
    return map->inLineOfFire(cellX, cellY, ownFlames, enemyCells) && isAttackPossible();
}

bool ProtoBot::atBombSpot()
{
    if (bombSpot != QPoint(cellX, cellY))
        return false;
    const bool centred = x > cellX + 0.05f && x < cellX + 0.95f && y > cellY + 0.05f && y < cellY + 0.95f;
    return centred && isAttackPossible();
}
