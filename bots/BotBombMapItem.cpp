/*
 * Stamps the bomb copy with the monotonic time of its construction, so its age is a later now()
 * minus that stamp.
 */
#include "bots/BotBombMapItem.h"

#include "server/protocol/MapItemCreatedPacket.h"

#include <QElapsedTimer>

BotBombMapItem::BotBombMapItem(const MapItemCreatedPacket *packet)
    : BombMapItem(packet->getOrigin())
    , creationTime(now())
{
}

qint64 BotBombMapItem::getCreationTime() const
{
    return creationTime;
}

void BotBombMapItem::setCreationTime(qint64 value)
{
    creationTime = value;
}

qint64 BotBombMapItem::now()
{
    QElapsedTimer clock;
    clock.start();
    return clock.msecsSinceReference();
}
