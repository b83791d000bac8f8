/*
 * Encodes and decodes the answer to a stop request: the game id and whether all rounds have been
 * played.
 */
#include "server/protocol/StopGameResponsePacket.h"

#include <QDataStream>
#include <QDebug>

StopGameResponsePacket::StopGameResponsePacket()
    : Packet(STOPGAMERESPONSE, QStringLiteral("StopGameResponse"))
{
}

StopGameResponsePacket::StopGameResponsePacket(qint32 gameId, bool allRoundsFinished)
    : Packet(STOPGAMERESPONSE, QStringLiteral("StopGameResponse"))
    , m_gameId(gameId)
    , m_allRoundsFinished(allRoundsFinished)
{
}

void StopGameResponsePacket::debug() const
{
    qDebug("StopGameResponsePacket:debug: id: %d, all rounds finished: %d", m_gameId, m_allRoundsFinished);
}

void StopGameResponsePacket::writeBody(QDataStream &out) const
{
    // The bool takes one byte after the four of the id; readBody() depends on this order, as
    // nothing in the body marks the fields.
    out << m_gameId << m_allRoundsFinished;
}

void StopGameResponsePacket::readBody(QDataStream &in)
{
    in >> m_gameId >> m_allRoundsFinished;
}
