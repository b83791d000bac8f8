/*
 * Builds and streams the answer to a leave request, with the same body layout as the request: game
 * id, then player id.
 */
#include "server/protocol/LeaveGameResponsePacket.h"

#include <QDataStream>
#include <QDebug>

LeaveGameResponsePacket::LeaveGameResponsePacket()
    : Packet(LEAVEGAMERESPONSE, QStringLiteral("LeaveGameResponse"))
{
}

LeaveGameResponsePacket::LeaveGameResponsePacket(qint32 gameId, qint32 playerId)
    : Packet(LEAVEGAMERESPONSE, QStringLiteral("LeaveGameResponse"))
    , m_gameId(gameId)
    , m_playerId(playerId)
{
}

void LeaveGameResponsePacket::debug() const
{
    qDebug("LeaveGameResponsePacket:debug: no members");
}

void LeaveGameResponsePacket::writeBody(QDataStream &out) const
{
    // readBody() relies on this order, since two qint32 values cannot be told apart in the stream.
    out << m_gameId << m_playerId;
}

void LeaveGameResponsePacket::readBody(QDataStream &in)
{
    in >> m_gameId >> m_playerId;
}
