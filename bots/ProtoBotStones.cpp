/*
 * Chooses the cell from which the computer player's next bomb breaks stones. Candidates from
 * updateBombStoneScore() are scored by liveStonesHit(), which counts what firstItemsInReach()
 * meets, and are tried from the best score down. The first one with a way out and a way there,
 * both without danger, becomes bombSpot. It is kept as stoneTarget with its stone count, so that
 * the next call can go on with it instead of choosing anew.
 */
#include "bots/ProtoBot.h"

#include "bots/BotMap.h"
#include "server/world/MapItem.h"

#include <QtDebug>

#include <algorithm>

// The computer player's think: bombing the stones.

bool ProtoBot::updateBombStoneScore()
{
    if (ownDisease == Constants::SkullNoBombs)
        return false;
    const int f = ownFlames;
    const QPoint own(cellX, cellY);
    const QList<QPoint> &reachable = map->reachableCells();
    // Stones that bombs already lying will break are not worth another bomb.
    const QVector<int> doomed = map->stoneBlastGrid();
    QList<ScoredCell> candidates;
    // The held target stays the sole candidate while it is reachable and still hits the same
    // number of stones; a change in either opens the choice again.
    if (stoneTarget.x() >= 0 && reachable.contains(stoneTarget)
        && liveStonesHit(stoneTarget, f, doomed) == stoneTargetCount) {
        candidates.append({stoneTarget.x(), stoneTarget.y(), stoneTargetCount});
    } else {
        for (const QPoint &cell : reachable) {
            const int score = liveStonesHit(cell, f, doomed);
            // The previous spot gets one point extra against wavering: with 2 stones it scores 3
            // and draws level with a cell that hits 3.
            if (score > 0 && isSafeApproach(cell.x(), cell.y()))
                candidates.append({cell.x(), cell.y(), score + (cell == previousBombSpot ? 1 : 0)});
        }
    }
    std::sort(candidates.begin(), candidates.end(),
        [](const ScoredCell &a, const ScoredCell &b) { return a.score > b.score; });
    if (!candidates.isEmpty()) {
        const int ownScore = liveStonesHit(own, f, doomed);
        // On a draw the own cell goes first, as it needs no walk.
        if (ownScore >= candidates.first().score)
            candidates.prepend({own.x(), own.y(), ownScore});
    }

    int searches = 0;
    bool warned = false;
    QPoint spot(-1, -1);
    for (const ScoredCell &candidate : std::as_const(candidates)) {
        const QPoint c(candidate.x, candidate.y);
        // With ten or more candidates the far ones are left out, since each one tried may cost
        // many path searches.
        if (candidates.size() >= 10 && distance(c, own) > 5 && c != previousBombSpot)
            continue;
        QList<ScoredCell> exits;
        for (const QPoint &cell : escapeCells(c.x(), c.y(), f, reachable))
            exits.append({cell.x(), cell.y(), -distance(cell, c)});
        // Scores are negative distances, so the nearest exits come first and survive the cut to
        // 32.
        std::stable_sort(
            exits.begin(), exits.end(), [](const ScoredCell &a, const ScoredCell &b) { return a.score > b.score; });
        if (exits.size() > 32)
            exits.erase(exits.begin() + 32, exits.end());
        for (const ScoredCell &exit : std::as_const(exits)) {
            // The count runs over all candidates and leads to a single warning; the search itself
            // goes on.
            if (++searches > 300 && !warned) {
                qWarning("ProtoBot::updateBombStoneScore(): cpu usage exceeded");
                warned = true;
            }
            const QList<QPoint> away = pathBetween(c, QPoint(exit.x, exit.y));
            if (away.isEmpty() || pathHasDanger(away))
                continue;
            if (c == own) {
                spot = c;
                break;
            }
            const QList<QPoint> there = pathToCell(c.x(), c.y());
            if (there.isEmpty()) {
                qDebug("ProtoBot::updateBombStoneScore(): path finding failed finding a path from (%d;%d) to (%d;%d)",
                    own.x(), own.y(), c.x(), c.y());
                continue;
            }
            // Waiting behind a blast for this spot wastes the turn; another spot may be open.
            if (pathHasDanger(there))
                break;
            // Weights the cells on the way to the spot; a bomb laid on the own cell has no such
            // way.
            multiplyDanger(there, stonePathFactor);
            spot = c;
            break;
        }
        if (spot.x() >= 0)
            break;
    }
    if (spot.x() < 0) {
        stoneTarget = QPoint(-1, -1);
        stoneTargetCount = -1;
        return false;
    }
    bombSpot = spot;
    stoneTarget = spot;
    // Counted afresh because the candidate's score may include the extra point, and the next call
    // compares against the plain count.
    stoneTargetCount = liveStonesHit(spot, f, doomed);
    return true;
}

int ProtoBot::liveStonesHit(const QPoint &cell, int reach, const QVector<int> &doomed) const
{
    int stones = 0;
    // A -1 in doomed marks a stone that lying bombs will break. Each hit cell holds an item, so
    // getItem() needs no null check here.
    for (const QPoint &hit : firstItemsInReach(cell, reach))
        if (map->getItem(hit.x(), hit.y())->getType() == MapItem::Stone && doomed[index(hit)] != -1)
            ++stones;
    return stones;
}

// The first item in each direction that flames of the given reach from the cell meet.
QList<QPoint> ProtoBot::firstItemsInReach(const QPoint &cell, int reach) const
{
    QList<QPoint> hits;
    for (const QPoint &step : steps) {
        // Starts beside the cell, so an item on the cell itself is not seen. With reach 3 and an
        // item at distance 2, that item is the hit and distance 3 is not looked at.
        for (int d = 1; d <= reach; ++d) {
            const QPoint next = cell + step * d;
            if (!map->isInside(next.x(), next.y()))
                break;
            if (map->getItem(next.x(), next.y())) {
                hits.append(next);
                break;
            }
        }
    }
    return hits;
}
