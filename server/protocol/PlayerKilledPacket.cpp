/*
 * Encodes and decodes the body of the PLAYERKILLED message: three 32-bit integers followed by a
 * float.
 */
#include "server/protocol/PlayerKilledPacket.h"

#include <QDataStream>
#include <QDebug>

PlayerKilledPacket::PlayerKilledPacket()
    : Packet(PLAYERKILLED, QStringLiteral("PlayerKilled"))
{
}

PlayerKilledPacket::PlayerKilledPacket(qint32 playerId, qint32 killerId, qint32 direction, float intensity)
    : Packet(PLAYERKILLED, QStringLiteral("PlayerKilled"))
    , m_playerId(playerId)
    , m_killerId(killerId)
    , m_direction(direction)
    , m_intensity(intensity)
{
}

void PlayerKilledPacket::debug() const
{
    // The variadic call promotes the float to double, which is what %f takes.
    qDebug("PlayerKilledPacket: player: %d, killed by: %d, intensity: %f", m_playerId, m_killerId, m_intensity);
}

void PlayerKilledPacket::writeBody(QDataStream &out) const
{
    // The float's width follows the stream's floating point precision, so writer and reader must
    // use the same setting.
    out << m_playerId << m_killerId << m_direction << m_intensity;
}

void PlayerKilledPacket::readBody(QDataStream &in)
{
    in >> m_playerId >> m_killerId >> m_direction >> m_intensity;
}
