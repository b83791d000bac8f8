/*
 * Turns bombs, reported hazards and players into per-cell numbers. danger says whether a cell
 * burns, times says when the bombs' flames come, and the threat grid says how near other players
 * are. evaluate clears danger before these methods run.
 */
#include "bots/ProtoBot.h"

#include "bots/BotBombMapItem.h"
#include "bots/BotMap.h"

#include <algorithm>

// The computer player's danger grid: the reachable cells, the blasts of the lying bombs and the hazards reported.

void ProtoBot::markReachableCells()
{
    danger[index(cellX, cellY)] = 1;
    for (const QPoint &cell : map->reachableCells())
        danger[index(cell)] = 1;
}

void ProtoBot::markBombBlasts()
{
    for (const BotBombMapItem *bomb : map->bombsOf(-1)) {
        const QPoint origin(bomb->getX(), bomb->getY());
        danger[index(origin)] = -1;
        flameArms.visit(bomb, [this](const QPoint &cell) { danger[index(cell)] = -1; });
    }
}

void ProtoBot::updateHazards(int elapsed)
{
    for (int i = 0; i < hazards.size(); ++i) {
        if (hazards[i] <= 0)
            continue;
        // Counted down before marking, so a hazard of 100 reaches 0 and no longer marks its cell.
        hazards[i] = std::max(0, hazards[i] - elapsed);
        if (hazards[i] > 0)
            danger[i] = -1;
    }
}

void ProtoBot::updateBombTimers()
{
    const qint64 now = BotBombMapItem::now();
    times.fill(NoThreat);
    chainFinder.build();
    for (const QList<BotBombMapItem *> &chain : chainFinder.chains()) {
        // A chain goes off with its earliest bomb: with 900 and 300 ms left, both bombs' cells get
        // 300. An overdue bomb counts as 0.
        qint64 t = NoThreat;
        for (const BotBombMapItem *bomb : chain)
            t = std::min(t, std::max<qint64>(0, fuseTime - (now - bomb->getCreationTime())));
        for (const BotBombMapItem *bomb : chain) {
            const QPoint origin(bomb->getX(), bomb->getY());
            // Blasts of different chains can overlap, and the earlier time wins.
            times[index(origin)] = std::min<int>(times[index(origin)], t);
            flameArms.visit(
                bomb, [&](const QPoint &cell) { times[index(cell)] = std::min<int>(times[index(cell)], t); });
        }
    }
}

QVector<int> ProtoBot::threatGrid() const
{
    QVector<int> threat(danger.size(), 0);
    auto add = [&](int x, int y, int value) {
        if (map->isInside(x, y))
            threat[index(x, y)] += value;
    };
    // Values add up: a player on (4, 4) moving right gives (5, 4) 2 + 2 = 4, while one standing
    // still gives its own cell 3 + 2 = 5.
    for (const QPoint &cell : otherPlayerCells()) {
        add(cell.x(), cell.y(), 3);
        for (int d = 1; d <= 2; ++d) {
            const int value = d == 1 ? 2 : 1;
            add(cell.x() - d, cell.y(), value);
            add(cell.x() + d, cell.y(), value);
            add(cell.x(), cell.y() - d, value);
            add(cell.x(), cell.y() + d, value);
        }
    }
    for (const QPoint &cell : predictedPlayerCells())
        add(cell.x(), cell.y(), 2);
    return threat;
}
