/*
 * Builds and streams an item's movement. It extends Packet directly, since the item is named by
 * its unique id alone and no item type is sent.
 */
#include "server/protocol/MapItemMovePacket.h"

#include <QDataStream>
#include <QDebug>

MapItemMovePacket::MapItemMovePacket()
    : Packet(MAPITEMMOVE, QStringLiteral("MapItemMove"))
{
}

MapItemMovePacket::MapItemMovePacket(qint32 uniqueId, float speed, qint8 direction, qint32 x, qint32 y)
    : Packet(MAPITEMMOVE, QStringLiteral("MapItemMove"))
    , m_uniqueId(uniqueId)
    , m_speed(speed)
    , m_direction(direction)
    , m_x(x)
    , m_y(y)
{
}

void MapItemMovePacket::debug() const
{
    qDebug("MapItemMovePacket: unique id: %d, speed: %f, nominal: %d, %d", m_uniqueId, m_speed, m_x, m_y);
}

void MapItemMovePacket::writeBody(QDataStream &out) const
{
    // The direction is a single byte between wider fields, so readBody() must keep both order and
    // types.
    out << m_uniqueId << m_speed << m_direction << m_x << m_y;
}

void MapItemMovePacket::readBody(QDataStream &in)
{
    in >> m_uniqueId >> m_speed >> m_direction >> m_x >> m_y;
}
