/*
 * Samples one random cell of the running game's field per timer tick and, if a stone hiding an
 * extra stands there, queues a packet with that stone's id. setActive() turns the ticking on and
 * off. check() looks up the game and its map anew, so a tick without a running game does nothing.
 */
#include "server/rules/ExtraShakePacketHandler.h"

#include "server/Game.h"
#include "server/common/Random.h"
#include "server/protocol/ExtraShakePacket.h"
#include "server/world/Map.h"
#include "server/world/StoneMapItem.h"

#include <QTimer>

ExtraShakePacketHandler::ExtraShakePacketHandler(QObject *parent) : QObject(parent), timer(new QTimer(this))
{
    timer->setInterval(Interval);
    connect(timer, &QTimer::timeout, this, &ExtraShakePacketHandler::check);
}

void ExtraShakePacketHandler::setGame(Game *value)
{
    game = value;
}

void ExtraShakePacketHandler::setActive(bool active)
{
    if (active)
        timer->start();
    else
        timer->stop();
}

// The last column and row are never picked; a field too small for that has
// nothing to pick from.
void ExtraShakePacketHandler::check()
{
    if (!game || game->getState() != Constants::GameRunning || !game->getMap())
        return;
    const Map *map = game->getMap();
    // The draws below use one less than each side, so a side of 1 would leave no range; 13 x 11
    // gives x from 0 to 11 and y from 0 to 9.
    if (map->getWidth() < 2 || map->getHeight() < 2)
        return;
    const int x = Random::bounded(map->getWidth() - 1);
    const int y = Random::bounded(map->getHeight() - 1);
    const MapItem *item = map->getItem(x, y);
    if (!item || item->getType() != MapItem::Stone || !static_cast<const StoneMapItem *>(item)->getExtra())
        return;
    game->addOutgoingPacket(new ExtraShakePacket(item->getUniqueId()));
}
