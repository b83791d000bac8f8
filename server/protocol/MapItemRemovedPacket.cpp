/*
 * Builds packets for removed items, singly or for a whole map. The body is just the item part, so
 * the streaming of MapItemPacket serves unchanged.
 */
#include "server/protocol/MapItemRemovedPacket.h"

#include "server/world/BombMapItem.h"
#include "server/world/Map.h"

#include <QDebug>

MapItemRemovedPacket::MapItemRemovedPacket()
    : MapItemPacket(MAPITEMREMOVED, QStringLiteral("MapItemRemoved"))
{
}

MapItemRemovedPacket::MapItemRemovedPacket(const MapItem *item)
    : MapItemPacket(MAPITEMREMOVED, QStringLiteral("MapItemRemoved"), item)
{
}

QList<Packet *> MapItemRemovedPacket::forField(const Map &map)
{
    QList<Packet *> packets;
    for (int x = 0; x < map.getWidth(); ++x) {
        for (int y = 0; y < map.getHeight(); ++y) {
            MapItem *item = map.getItem(x, y);
            if (!item)
                continue;
            packets.append(new MapItemRemovedPacket(item));
            // The cast gives null for anything but a bomb. A covered item is reached through its
            // bomb, so a cell with both yields two packets.
            BombMapItem *bomb = qobject_cast<BombMapItem *>(item);
            if (bomb && bomb->getCoveredItem())
                packets.append(new MapItemRemovedPacket(bomb->getCoveredItem()));
        }
    }
    return packets;
}

void MapItemRemovedPacket::debug() const
{
    qDebug("MapItemRemovedPacket: x: %d, y: %d", getX(), getY());
}
