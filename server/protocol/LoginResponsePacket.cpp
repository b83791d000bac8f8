/*
 * Builds and streams the answer to a login: a flag, the player id, the nick and the fuse time,
 * written and read in that order.
 */
#include "server/protocol/LoginResponsePacket.h"

#include <QDataStream>
#include <QDebug>

LoginResponsePacket::LoginResponsePacket()
    : Packet(LOGINRESPONSE, QStringLiteral("LoginResponse"))
{
}

LoginResponsePacket::LoginResponsePacket(bool flag, qint32 playerId, const QString &nick, qint32 fuseTime)
    : Packet(LOGINRESPONSE, QStringLiteral("LoginResponse"))
    , m_flag(flag)
    , m_playerId(playerId)
    , m_nick(nick)
    , m_fuseTime(fuseTime)
{
}

void LoginResponsePacket::debug() const
{
    // The wording follows the player id, where -1 means denied, and does not look at m_flag.
    qDebug("LoginResponsePacket:loginresponse: player: %d (%s)", m_playerId, m_playerId == -1 ? "denied" : "accepted");
}

void LoginResponsePacket::writeBody(QDataStream &out) const
{
    out << m_flag << m_playerId << m_nick << m_fuseTime;
}

void LoginResponsePacket::readBody(QDataStream &in)
{
    in >> m_flag >> m_playerId >> m_nick >> m_fuseTime;
}
