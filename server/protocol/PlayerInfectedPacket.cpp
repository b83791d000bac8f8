/*
 * Writes and reads the body of the PLAYERINFECTED message: three 32-bit integers, then two 8-bit
 * coordinates, 14 bytes behind the packet header.
 */
#include "server/protocol/PlayerInfectedPacket.h"

#include <QDataStream>
#include <QDebug>

PlayerInfectedPacket::PlayerInfectedPacket()
    : Packet(PLAYERINFECTED, QStringLiteral("PlayerInfected"))
{
}

// Leaves the infecting player at -1 and the position at 0, 0; a caller with either to report sets
// it before serialize().
PlayerInfectedPacket::PlayerInfectedPacket(qint32 playerId, qint32 skullType)
    : Packet(PLAYERINFECTED, QStringLiteral("PlayerInfected"))
    , m_playerId(playerId)
    , m_skullType(skullType)
{
}

void PlayerInfectedPacket::debug() const
{
    qDebug("PlayerInfectedPacket: player: %d, skull type: %d", m_playerId, m_skullType);
}

void PlayerInfectedPacket::writeBody(QDataStream &out) const
{
    out << m_playerId << m_skullType << m_infectedBy << m_x << m_y;
}

void PlayerInfectedPacket::readBody(QDataStream &in)
{
    in >> m_playerId >> m_skullType >> m_infectedBy >> m_x >> m_y;
}

void PlayerInfectedPacket::setExtraPosition(qint8 x, qint8 y)
{
    m_x = x;
    m_y = y;
}
