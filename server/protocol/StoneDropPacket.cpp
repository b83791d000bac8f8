/*
 * Carries two signed bytes, x then y, as the body of the STONEDROP message.
 */
#include "server/protocol/StoneDropPacket.h"

#include <QDataStream>
#include <QDebug>

StoneDropPacket::StoneDropPacket()
    : Packet(STONEDROP, QStringLiteral("StoneDrop"))
{
}

StoneDropPacket::StoneDropPacket(qint8 x, qint8 y)
    : Packet(STONEDROP, QStringLiteral("StoneDrop"))
    , m_x(x)
    , m_y(y)
{
}

void StoneDropPacket::debug() const
{
    qDebug("StoneDropPacket: x: %d, y: %d", m_x, m_y);
}

void StoneDropPacket::writeBody(QDataStream &out) const
{
    // Swapping the two here but not in readBody() would mirror every position unnoticed.
    out << m_x << m_y;
}

void StoneDropPacket::readBody(QDataStream &in)
{
    in >> m_x >> m_y;
}
