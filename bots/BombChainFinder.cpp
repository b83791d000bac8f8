/*
 * Walks over the bombs of the map and, from each one not yet seen, follows the cells its flames
 * visit to further bombs, depth first. The visited set is shared by all walks of one build, so a
 * bomb lands in exactly one chain.
 */
#include "bots/BombChainFinder.h"

#include "bots/BotBombMapItem.h"
#include "bots/BotMap.h"
#include "server/world/MapItem.h"

BombChainFinder::BombChainFinder(BotMap *map)
    : map(map)
    , flameArms(map)
{
}

void BombChainFinder::setMap(BotMap *value)
{
    map = value;
    flameArms.setMap(value);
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
    // Marked before the flames are followed; two bombs in reach of each other would otherwise
    // recurse without end.
    visited.insert(bomb);
    chain.append(bomb);
    flameArms.visit(bomb, [&](const QPoint &cell) {
        auto *next = dynamic_cast<BotBombMapItem *>(map->getItem(cell.x(), cell.y()));
        if (next && !visited.contains(next))
            collect(next, chain);
    });
}

const QList<QList<BotBombMapItem *>> &BombChainFinder::chains() const
{
    return found;
}
