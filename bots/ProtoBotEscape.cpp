#include "bots/ProtoBot.h"

#include "bots/BotMap.h"
#include "server/world/MapItem.h"

#include <algorithm>
#include <climits>
#include <limits>

// The computer player's think: escaping from the flames.

namespace {

constexpr qint64 CostLimit = std::numeric_limits<qint64>::max();

qint64 saturatingMultiply(qint64 a, qint64 b)
{
    if (a != 0 && b > CostLimit / a)
        return CostLimit;
    return a * b;
}

}

bool ProtoBot::findEscape()
{
    const QVector<int> threat = threatGrid();
    const QPoint own(cellX, cellY);
    bool found = keepEscape();

    QList<QPoint> neighbours;
    if (!found)
        for (const QPoint &cell : map->walkableNeighbours(own.x(), own.y()))
            if (danger[index(cell)] >= 0)
                neighbours.append(cell);
    if (!neighbours.isEmpty()) {
        std::stable_sort(neighbours.begin(), neighbours.end(),
            [&](const QPoint &a, const QPoint &b) { return threat[index(a)] > threat[index(b)]; });
        escapePath = {neighbours.last()};
        found = true;
    } else if (!found) {
        const QList<QPoint> &reachable = map->reachableCells();
        const QList<QList<QPoint>> groups = {
            pointsWithinDistance(own, reachable, 5, 0), pointsWithinDistance(own, reachable, 10, 6)};
        for (const QList<QPoint> &group : groups) {
            bool qualified = false;
            int bestRisk = INT_MAX;
            qint64 bestCost = CostLimit;
            for (const QPoint &cell : group) {
                if (danger[index(cell)] < 0 || cell == own)
                    continue;
                qualified = true;
                const QList<QPoint> path = pathToCell(cell.x(), cell.y());
                if (path.isEmpty())
                    continue;
                qint64 cost = saturatingMultiply(countDangerous(path) + 1, path.size());
                for (const QPoint &step : path)
                    cost = saturatingMultiply(cost, threat[index(step)] + 1);
                // A way walked before its flames come beats any other, and one
                // that no other player can close beats the rest.
                const int risk = (inTime(path) ? 0 : 2) + (passesNearPlayer(path) ? 1 : 0);
                if (risk < bestRisk || (risk == bestRisk && cost < bestCost)) {
                    bestRisk = risk;
                    bestCost = cost;
                    escapePath = path;
                    found = true;
                }
                if (cost == 1 && risk == 0)
                    break;
            }
            if (qualified)
                break;
        }
    }
    if (found)
        for (const QPoint &cell : std::as_const(escapePath))
            if (cell != own)
                danger[index(cell)] = 2;
    return found;
}

// An escape under way is kept while its end stays safe and its way open, so
// that two ways of nearly the same cost cannot turn the bot back and forth
// inside the blast until the bomb goes off.
bool ProtoBot::keepEscape()
{
    if (!escaping || escapePath.isEmpty())
        return false;
    const QPoint own(cellX, cellY);
    QList<QPoint> rest = escapePath;
    const int reached = rest.indexOf(own);
    if (reached >= 0)
        rest = rest.mid(reached + 1);
    if (rest.isEmpty() || distance(rest.first(), own) != 1 || danger[index(rest.last())] < 0 || !inTime(rest))
        return false;
    for (const QPoint &cell : std::as_const(rest)) {
        const MapItem *item = map->getItem(cell.x(), cell.y());
        if (item && item->getType() != MapItem::Extra)
            return false;
    }
    escapePath = rest;
    return true;
}

// Whether the bot walks the path before its flames come: the first step must
// pass the walking rule's time, and each further cell takes one more step.
bool ProtoBot::inTime(const QList<QPoint> &path) const
{
    for (int k = 0; k < path.size(); ++k)
        if (times[index(path[k])] <= walkTime(k))
            return false;
    return true;
}

bool ProtoBot::escapeFallback()
{
    const QList<QPoint> &reachable = map->reachableCells();
    if (reachable.size() < 2 || reachable.size() > 4)
        return false;
    for (const QPoint &cell : reachable)
        if (danger[index(cell)] >= 0)
            return false;
    QPoint best(-1, -1);
    int bestTime = 0;
    for (const QPoint &cell : reachable) {
        if (times[index(cell)] > bestTime) {
            bestTime = times[index(cell)];
            best = cell;
        }
    }
    if (best.x() < 0 || best == QPoint(cellX, cellY))
        return false;
    const QList<QPoint> path = pathToCell(best.x(), best.y());
    if (path.isEmpty())
        return false;
    for (const QPoint &cell : path)
        if (cell != QPoint(cellX, cellY))
            danger[index(cell)] = 2;
    return true;
}
