/*
 * Carries a single 32-bit color as the body of the PLAYERMODIFIED message.
 */
#include "server/protocol/PlayerModifiedPacket.h"

#include <QDataStream>
#include <QDebug>

PlayerModifiedPacket::PlayerModifiedPacket()
    : Packet(PLAYERMODIFIED, QStringLiteral("PlayerModified"))
{
}

PlayerModifiedPacket::PlayerModifiedPacket(qint32 color)
    : Packet(PLAYERMODIFIED, QStringLiteral("PlayerModified"))
    , m_color(color)
{
}

void PlayerModifiedPacket::debug() const
{
    qDebug("PlayerModifiedPacket: player color: %d", m_color);
}

void PlayerModifiedPacket::writeBody(QDataStream &out) const
{
    // Takes four bytes, so with the header's five the length field of the frame announces 9.
    out << m_color;
}

void PlayerModifiedPacket::readBody(QDataStream &in)
{
    in >> m_color;
}
