/*
 * Builds and streams the answer to a join request. The stream carries no field names, so
 * writeBody() and readBody() must go through the fields in the same order.
 */
#include "server/protocol/JoinGameResponsePacket.h"

#include <QDataStream>
#include <QDebug>

JoinGameResponsePacket::JoinGameResponsePacket()
    : Packet(JOINGAMERESPONSE, QStringLiteral("JoinGameResponse"))
{
}

JoinGameResponsePacket::JoinGameResponsePacket(bool accepted, qint32 gameId, qint32 playerId, const QString &nick, Constants::Color color)
    : Packet(JOINGAMERESPONSE, QStringLiteral("JoinGameResponse"))
    , m_accepted(accepted)
    , m_gameId(gameId)
    , m_playerId(playerId)
    , m_nick(nick)
    , m_color(color)
{
}

void JoinGameResponsePacket::debug() const
{
    qDebug("JoinGameResponsePacket:loginresponse: game: %d, player: %d (%s)", m_gameId, m_playerId, m_accepted ? "accepted" : "denied");
}

void JoinGameResponsePacket::writeBody(QDataStream &out) const
{
    // The colour goes out as a qint32, which fixes its width whatever type underlies the enum.
    out << m_accepted << m_gameId << m_playerId << m_nick << qint32(m_color);
}

void JoinGameResponsePacket::readBody(QDataStream &in)
{
    in >> m_accepted >> m_gameId >> m_playerId >> m_nick;
    // Takes in the same 32 bits that writeBody() sent before turning them back into the enum.
    qint32 color = 0;
    in >> color;
    m_color = Constants::Color(color);
}
