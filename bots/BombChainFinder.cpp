#include "bots/BombChainFinder.h"

#include "bots/BotBombMapItem.h"
#include "bots/BotMap.h"
#include "server/world/MapItem.h"

BombChainFinder::BombChainFinder(BotMap *map)
    : map(map)
    , steps{QPoint(0, -1), QPoint(0, 1), QPoint(-1, 0), QPoint(1, 0)}
{
}

void BombChainFinder::setMap(BotMap *value)
{
    map = value;
}

void BombChainFinder::build()
{
    found.clear();
    visited.clear();
    if (!map)
        return;
    for (BotBombMapItem *bomb : map->bombsOf(-1)) {
        if (visited.contains(bomb))
            continue;
        QList<BotBombMapItem *> chain;
        collect(bomb, chain);
        if (!chain.isEmpty())
            found.append(chain);
    }
}

void BombChainFinder::collect(BotBombMapItem *bomb, QList<BotBombMapItem *> &chain)
{
    visited.insert(bomb);
    chain.append(bomb);
    const QPoint origin(bomb->getX(), bomb->getY());
    for (const QPoint &step : steps) {
        for (int distance = 1; distance <= bomb->getFlameRange(); ++distance) {
            const QPoint cell = origin + step * distance;
            if (!map->isInside(cell.x(), cell.y()))
                continue;
            MapItem *item = map->getItem(cell.x(), cell.y());
            if (!item)
                continue;
            auto *next = dynamic_cast<BotBombMapItem *>(item);
            if (next && !visited.contains(next))
                collect(next, chain);
            break;
        }
    }
}

const QList<QList<BotBombMapItem *>> &BombChainFinder::chains() const
{
    return found;
}
