/*
 * Carries a 32-bit number of seconds, logged as the game time left.
 */
#include "server/protocol/TimePacket.h"

#include <QDataStream>
#include <QDebug>

TimePacket::TimePacket()
    : Packet(TIME, QStringLiteral("Time"))
{
}

TimePacket::TimePacket(qint32 seconds)
    : Packet(TIME, QStringLiteral("Time"))
    , m_seconds(seconds)
{
}

void TimePacket::debug() const
{
    qDebug("TimePacket: game time left: %d", m_seconds);
}

void TimePacket::writeBody(QDataStream &out) const
{
    // Signed on the wire, so a negative value survives the trip.
    out << m_seconds;
}

void TimePacket::readBody(QDataStream &in)
{
    in >> m_seconds;
}
