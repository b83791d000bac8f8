/*
 * Carries a player id and a bomb's position as three signed bytes, written and read in the same
 * order.
 */
#include "server/protocol/BombPacket.h"

#include <QDataStream>
#include <QDebug>

BombPacket::BombPacket()
    : Packet(BOMB, QStringLiteral("Bomb"))
{
}

BombPacket::BombPacket(qint8 playerId, qint8 x, qint8 y)
    : Packet(BOMB, QStringLiteral("Bomb"))
    , m_playerId(playerId)
    , m_x(x)
    , m_y(y)
{
}

void BombPacket::debug() const
{
    // The coordinates print as unsigned: a stored -56 shows as 200.
    qDebug("BombPacket:bomb: player: %d (%d, %d)", m_playerId, quint8(m_x), quint8(m_y));
}

void BombPacket::writeBody(QDataStream &out) const
{
    out << m_playerId << m_x << m_y;
}

void BombPacket::readBody(QDataStream &in)
{
    in >> m_playerId >> m_x >> m_y;
}
