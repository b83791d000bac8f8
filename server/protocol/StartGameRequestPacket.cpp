/*
 * Carries a 32-bit game id as the body of the STARTGAMEREQUEST message.
 */
#include "server/protocol/StartGameRequestPacket.h"

#include <QDataStream>
#include <QDebug>

// Leaves the id at 0 until readBody() fills it from a received frame.
StartGameRequestPacket::StartGameRequestPacket()
    : Packet(STARTGAMEREQUEST, QStringLiteral("StartGameRequest"))
{
}

StartGameRequestPacket::StartGameRequestPacket(qint32 gameId)
    : Packet(STARTGAMEREQUEST, QStringLiteral("StartGameRequest"))
    , m_gameId(gameId)
{
}

void StartGameRequestPacket::debug() const
{
    qDebug("StartGameRequestPacket:debug: id: %d", m_gameId);
}

void StartGameRequestPacket::writeBody(QDataStream &out) const
{
    out << m_gameId;
}

void StartGameRequestPacket::readBody(QDataStream &in)
{
    in >> m_gameId;
}
