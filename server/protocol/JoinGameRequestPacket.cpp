/*
 * Builds and streams the request to join a game, whose body is one signed byte with the game id.
 */
#include "server/protocol/JoinGameRequestPacket.h"

#include <QDataStream>
#include <QDebug>

// Packet::create() uses this one and leaves the id to readBody().
JoinGameRequestPacket::JoinGameRequestPacket()
    : Packet(JOINGAMEREQUEST, QStringLiteral("JoinGameRequest"))
{
}

JoinGameRequestPacket::JoinGameRequestPacket(qint8 gameId)
    : Packet(JOINGAMEREQUEST, QStringLiteral("JoinGameRequest"))
    , m_gameId(gameId)
{
}

void JoinGameRequestPacket::debug() const
{
    qDebug("JoinGameRequestPacket:debug: id: %d", m_gameId);
}

void JoinGameRequestPacket::writeBody(QDataStream &out) const
{
    out << m_gameId;
}

void JoinGameRequestPacket::readBody(QDataStream &in)
{
    in >> m_gameId;
}
