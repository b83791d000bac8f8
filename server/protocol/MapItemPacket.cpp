/*
 * Fills and streams the item part that the item packets put in front of their own fields.
 */
#include "server/protocol/MapItemPacket.h"

#include "server/world/MapItem.h"

#include <QDataStream>

MapItemPacket::MapItemPacket(int type, const QString &name)
    : Packet(type, name)
{
}

// The item must not be null. Its values are copied and no pointer is kept, so it may be deleted
// afterwards.
MapItemPacket::MapItemPacket(int type, const QString &name, const MapItem *item)
    : Packet(type, name)
    , m_itemType(item->getType())
    , m_x(item->getX())
    , m_y(item->getY())
    , m_uniqueId(item->getUniqueId())
{
}

void MapItemPacket::writeBody(QDataStream &out) const
{
    out << m_itemType << m_x << m_y << m_uniqueId;
}

void MapItemPacket::readBody(QDataStream &in)
{
    in >> m_itemType >> m_x >> m_y >> m_uniqueId;
}
