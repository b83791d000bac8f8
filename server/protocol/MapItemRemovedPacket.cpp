#include "server/protocol/MapItemRemovedPacket.h"

#include <QDebug>

MapItemRemovedPacket::MapItemRemovedPacket()
    : MapItemPacket(MAPITEMREMOVED, QStringLiteral("MapItemRemoved"))
{
}

MapItemRemovedPacket::MapItemRemovedPacket(const MapItem *item)
    : MapItemPacket(MAPITEMREMOVED, QStringLiteral("MapItemRemoved"), item)
{
}

void MapItemRemovedPacket::debug() const
{
    qDebug("MapItemRemovedPacket: x: %d, y: %d", getX(), getY());
}
