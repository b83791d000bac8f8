/*
 * Gives the computer player a next cell to walk to. When nothing of interest is near, roamTarget()
 * heads one step toward a far extra, stone or player. Otherwise addWalkOptions() compares the
 * neighbours through the danger and times grids, and falls back on kickEscape() when no neighbour
 * is free. It leaves the chosen cell in targetX and targetY before walkTowardTarget() builds the
 * action for it.
 */
#include "bots/ProtoBot.h"

#include "bots/BotMap.h"
#include "bots/BotOption.h"
#include "bots/BotWalkAction.h"
#include "server/common/Random.h"
#include "server/world/MapItem.h"

// The computer player's think: roaming and the walk to the chosen neighbour.

bool ProtoBot::roamTarget(int cx, int cy, QPoint &target) const
{
    const QPoint own(cx, cy);
    for (int x = cx - 5; x <= cx + 5; ++x) {
        for (int y = cy - 5; y <= cy + 5; ++y) {
            if (!map->isInside(x, y) || distance(QPoint(x, y), own) > 5)
                continue;
            const MapItem *item = map->getItem(x, y);
            // Roaming is for empty surroundings: a bomb, stone or extra within distance 5 ends it,
            // while blocks do not count.
            if (item && item->getType() != MapItem::Block)
                return false;
        }
    }
    const QList<QPoint> players = otherPlayerCells();
    for (const QPoint &cell : players)
        if (distance(cell, own) < 5)
            return false;

    // Searches from the bottom row up and each row from the left, so the goal is the same on
    // repeated calls while the field is unchanged.
    auto lastRowItem = [&](int type, QPoint &goal) {
        for (int y = map->getHeight() - 1; y >= 0; --y) {
            for (int x = 0; x < map->getWidth(); ++x) {
                const MapItem *item = map->getItem(x, y);
                if (item && item->getType() == type) {
                    goal = QPoint(x, y);
                    return true;
                }
            }
        }
        return false;
    };
    QPoint goal;
    if (!lastRowItem(MapItem::Extra, goal) && !lastRowItem(MapItem::Stone, goal)) {
        if (players.isEmpty())
            return false;
        goal = players.first();
    }

    QPoint next = own;
    if (goal.y() < cy && map->isInside(cx, cy - 1)) {
        // Rows are closed before columns. From (3,7) with the goal at (6,2) the step is (3,6), or
        // (4,7) when (3,6) is blocked.
        next = !map->isBlocked(cx, cy - 1) ? QPoint(cx, cy - 1) : QPoint(goal.x() > cx ? cx + 1 : cx - 1, cy);
    } else if (goal.y() > cy && map->isInside(cx, cy + 1)) {
        next = !map->isBlocked(cx, cy + 1) ? QPoint(cx, cy + 1) : QPoint(goal.x() > cx ? cx + 1 : cx - 1, cy);
    } else if (goal.x() < cx && map->isInside(cx - 1, cy)) {
        next = !map->isBlocked(cx - 1, cy) ? QPoint(cx - 1, cy) : QPoint(cx, goal.y() > cy ? cy + 1 : cy - 1);
    } else if (goal.x() > cx && map->isInside(cx + 1, cy)) {
        next = !map->isBlocked(cx + 1, cy) ? QPoint(cx + 1, cy) : QPoint(cx, goal.y() > cy ? cy + 1 : cy - 1);
    }
    // A sidestep at the edge of the field leads nowhere.
    if (!map->isInside(next.x(), next.y()))
        return false;
    target = next;
    return true;
}

void ProtoBot::addWalkOptions()
{
    const QPoint own(cellX, cellY);
    const QList<QPoint> free = map->freeNeighbours(own.x(), own.y());
    if (free.isEmpty()) {
        QPoint cell;
        if (kickEscape(cell)) {
            targetX = cell.x();
            targetY = cell.y();
            options.append(new BotOption(walkTowardTarget(), 1));
        }
        return;
    }
    // Larger numbers in danger are the better ones here. A neighbour has to beat the own cell to
    // count as better; one that merely equals it becomes a candidate all the same.
    int best = danger[index(own)];
    bool better = false;
    for (const QPoint &cell : free) {
        if (danger[index(cell)] > best) {
            best = danger[index(cell)];
            better = true;
        }
    }
    QList<QPoint> candidates;
    for (const QPoint &cell : free)
        if (danger[index(cell)] == best)
            candidates.append(cell);
    if (!candidates.isEmpty()) {
        // The earlier choice stands while it is still among the best, or a draw between equal
        // cells would send the bot back and forth.
        if (!candidates.contains(previousChoice))
            previousChoice = candidates[Random::next() % candidates.size()];
        targetX = previousChoice.x();
        targetY = previousChoice.y();
    }
    // On the cell of the bomb spot but not yet at the spot itself, the bot may go on moving
    // although no neighbour is better.
    const bool centring = results.stones && !results.atBombSpot && bombSpot == own;
    if (!better && !centring)
        return;
    const QPoint target(targetX, targetY);
    if (!map->isInside(target.x(), target.y()))
        return;
    // The step needs a target time above SafeStepTime or one no shorter than that of the own cell.
    if (times[index(target)] > SafeStepTime || times[index(target)] >= times[index(own)])
        options.append(new BotOption(walkTowardTarget(), 1));
}

bool ProtoBot::kickEscape(QPoint &cell) const
{
    if (!ownKick)
        return false;
    const QPoint own(cellX, cellY);
    for (const QPoint &step : steps) {
        const QPoint next = own + step;
        const QPoint beyond = own + step * 2;
        if (!map->isInside(next.x(), next.y()) || !map->isInside(beyond.x(), beyond.y()))
            continue;
        const MapItem *item = map->getItem(next.x(), next.y());
        // The bomb can give way only if the cell behind it holds no item at all. From (2,2) with a
        // bomb on (3,2), (4,2) must be empty, and the bomb's own cell becomes the target.
        if (item && item->getType() == MapItem::Bomb && !map->getItem(beyond.x(), beyond.y())) {
            cell = next;
            return true;
        }
    }
    return false;
}

BotAction *ProtoBot::walkTowardTarget() const
{
    auto *action = new BotWalkAction;
    action->setKeys(keysTowardTarget());
    return action;
}
