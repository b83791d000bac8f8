/*
 * Builds and streams the news of a new map item: the item part of MapItemPacket, followed by
 * appearance and owner. forField() makes such packets for a whole map, and getOrigin() turns a
 * received one back into the data that describes the item.
 */
#include "server/protocol/MapItemCreatedPacket.h"

#include "server/world/Map.h"
#include "server/world/MapItem.h"

#include <QDataStream>
#include <QDebug>

MapItemCreatedPacket::MapItemCreatedPacket()
    : MapItemCreatedPacket(MAPITEMCREATED, QStringLiteral("MapItemCreated"))
{
}

MapItemCreatedPacket::MapItemCreatedPacket(const MapItem *item, qint8 owner)
    : MapItemCreatedPacket(MAPITEMCREATED, QStringLiteral("MapItemCreated"), item, owner)
{
}

// The constructors with a type are protected, so that a subclass can send this body under its own
// type.
MapItemCreatedPacket::MapItemCreatedPacket(int type, const QString &name)
    : MapItemPacket(type, name)
{
}

// The item must not be null, as it is read here and in MapItemPacket.
MapItemCreatedPacket::MapItemCreatedPacket(int type, const QString &name, const MapItem *item, qint8 owner)
    : MapItemPacket(type, name, item)
    , m_appearance(item->getAppearance())
    , m_owner(owner)
{
}

QList<Packet *> MapItemCreatedPacket::forField(const Map &map)
{
    QList<Packet *> packets;
    for (int x = 0; x < map.getWidth(); ++x)
        for (int y = 0; y < map.getHeight(); ++y)
            if (MapItem *item = map.getItem(x, y))
                packets.append(new MapItemCreatedPacket(item, -1));
    return packets;
}

MapItem::Origin MapItemCreatedPacket::getOrigin() const
{
    // The braces fill the result by position, so this order matters.
    return {getItemType(), getUniqueId(), getAppearance(), getX(), getY()};
}

void MapItemCreatedPacket::debug() const
{
    qDebug("MapItemCreatedPacket: x: %d, y: %d, type: %d, appearance: %d", getX(), getY(), getItemType(),
           m_appearance);
}

void MapItemCreatedPacket::writeBody(QDataStream &out) const
{
    // The base part goes first, as readBody() expects.
    MapItemPacket::writeBody(out);
    out << m_appearance << m_owner;
}

void MapItemCreatedPacket::readBody(QDataStream &in)
{
    MapItemPacket::readBody(in);
    in >> m_appearance >> m_owner;
}
