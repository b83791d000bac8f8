/*
 * Encodes and decodes the body of the POSITION message: two 8-bit integers and seven floats that
 * give a player's place, direction and speed.
 */
#include "server/protocol/PositionPacket.h"

#include <QDataStream>
#include <QDebug>

PositionPacket::PositionPacket()
    : Packet(POSITION, QStringLiteral("Position"))
{
}

PositionPacket::PositionPacket(qint8 playerId, qint8 directions, float x, float y, float angle, float directionX, float directionY, float angleDelta, float speed)
    : Packet(POSITION, QStringLiteral("Position"))
    , m_playerId(playerId)
    , m_directions(directions)
    , m_x(x)
    , m_y(y)
    , m_angle(angle)
    , m_directionX(directionX)
    , m_directionY(directionY)
    , m_angleDelta(angleDelta)
    , m_speed(speed)
{
}

void PositionPacket::debug() const
{
    // Prints neither the directions value nor the speed, so a mismatch in those does not show
    // here.
    qDebug("PositionPacket: player id: %d, position: (%f, %f, %f)  dir: (%f,%f,%f)", m_playerId, m_x, m_y, m_angle, m_directionX, m_directionY, m_angleDelta);
}

void PositionPacket::writeBody(QDataStream &out) const
{
    // Body size depends on the stream's floating point precision: 2 + 7 * 4 = 30 bytes in single,
    // 2 + 7 * 8 = 58 in double.
    out << m_playerId << m_directions << m_x << m_y << m_angle << m_directionX << m_directionY << m_angleDelta << m_speed;
}

void PositionPacket::readBody(QDataStream &in)
{
    in >> m_playerId >> m_directions >> m_x >> m_y >> m_angle >> m_directionX >> m_directionY >> m_angleDelta >> m_speed;
}
