/*
 * Carries a 32-bit game id as the body of the STOPGAMEREQUEST message.
 */
#include "server/protocol/StopGameRequestPacket.h"

#include <QDataStream>
#include <QDebug>

StopGameRequestPacket::StopGameRequestPacket()
    : Packet(STOPGAMEREQUEST, QStringLiteral("StopGameRequest"))
{
}

StopGameRequestPacket::StopGameRequestPacket(qint32 gameId)
    : Packet(STOPGAMEREQUEST, QStringLiteral("StopGameRequest"))
    , m_gameId(gameId)
{
}

void StopGameRequestPacket::debug() const
{
    qDebug("StopGameRequestPacket:debug: id: %d", m_gameId);
}

void StopGameRequestPacket::writeBody(QDataStream &out) const
{
    // Has the same layout as StartGameRequestPacket; the type code alone tells the two frames
    // apart.
    out << m_gameId;
}

void StopGameRequestPacket::readBody(QDataStream &in)
{
    in >> m_gameId;
}
