/*
 * Builds and streams the request to leave a game, naming the game and the player.
 */
#include "server/protocol/LeaveGameRequestPacket.h"

#include <QDataStream>
#include <QDebug>

LeaveGameRequestPacket::LeaveGameRequestPacket()
    : Packet(LEAVEGAMEREQUEST, QStringLiteral("LeaveGameRequest"))
{
}

LeaveGameRequestPacket::LeaveGameRequestPacket(qint32 gameId, qint32 playerId)
    : Packet(LEAVEGAMEREQUEST, QStringLiteral("LeaveGameRequest"))
    , m_gameId(gameId)
    , m_playerId(playerId)
{
}

void LeaveGameRequestPacket::debug() const
{
    qDebug("LeaveGameRequestPacket:debug: no members");
}

void LeaveGameRequestPacket::writeBody(QDataStream &out) const
{
    // Eight bytes, game before player; as both are qint32, swapping them on one side would go
    // unnoticed by the stream.
    out << m_gameId << m_playerId;
}

void LeaveGameRequestPacket::readBody(QDataStream &in)
{
    in >> m_gameId >> m_playerId;
}
