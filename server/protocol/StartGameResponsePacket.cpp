/*
 * Encodes and decodes the answer to a start request: the game id and whether the game was started.
 */
#include "server/protocol/StartGameResponsePacket.h"

#include <QDataStream>
#include <QDebug>

StartGameResponsePacket::StartGameResponsePacket()
    : Packet(STARTGAMERESPONSE, QStringLiteral("StartGameResponse"))
{
}

StartGameResponsePacket::StartGameResponsePacket(qint32 gameId, bool started)
    : Packet(STARTGAMERESPONSE, QStringLiteral("StartGameResponse"))
    , m_gameId(gameId)
    , m_started(started)
{
}

void StartGameResponsePacket::debug() const
{
    qDebug("StartGameResponsePacket:debug: id: %d, started: %d", m_gameId, m_started);
}

void StartGameResponsePacket::writeBody(QDataStream &out) const
{
    // QDataStream writes the bool as one byte, so the body is 4 + 1 = 5 bytes long.
    out << m_gameId << m_started;
}

void StartGameResponsePacket::readBody(QDataStream &in)
{
    in >> m_gameId >> m_started;
}
