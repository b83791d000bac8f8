/*
 * Carries a detonation's position, one byte for each direction and an intensity. The write and
 * read chains list the fields in the same order, which is all that tells them apart.
 */
#include "server/protocol/DetonationPacket.h"

#include <QDataStream>
#include <QDebug>

DetonationPacket::DetonationPacket()
    : Packet(DETONATION, QStringLiteral("Detonation"))
{
}

DetonationPacket::DetonationPacket(qint32 x, qint32 y, qint8 up, qint8 down, qint8 left, qint8 right, float intensity)
    : Packet(DETONATION, QStringLiteral("Detonation"))
    , m_x(x)
    , m_y(y)
    , m_up(up)
    , m_down(down)
    , m_left(left)
    , m_right(right)
    , m_intensity(intensity)
{
}

void DetonationPacket::debug() const
{
    qDebug("DetonationPacket: x: %d, y: %d, up: %d, down: %d, left: %d, right: %d, intensity: %f", m_x, m_y, m_up, m_down, m_left, m_right, m_intensity);
}

void DetonationPacket::writeBody(QDataStream &out) const
{
    // How many bytes the float takes depends on the stream's version and precision, so both ends
    // must agree on them.
    out << m_x << m_y << m_up << m_down << m_left << m_right << m_intensity;
}

void DetonationPacket::readBody(QDataStream &in)
{
    in >> m_x >> m_y >> m_up >> m_down >> m_left >> m_right >> m_intensity;
}
