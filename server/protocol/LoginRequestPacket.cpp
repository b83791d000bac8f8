/*
 * Builds and streams the login request, a nick and a flag that marks a bot.
 */
#include "server/protocol/LoginRequestPacket.h"

#include <QDataStream>
#include <QDebug>

LoginRequestPacket::LoginRequestPacket()
    : Packet(LOGINREQUEST, QStringLiteral("LoginRequest"))
{
}

LoginRequestPacket::LoginRequestPacket(const QString &nick, bool bot)
    : Packet(LOGINREQUEST, QStringLiteral("LoginRequest"))
    , m_nick(nick)
    , m_bot(bot)
{
}

void LoginRequestPacket::debug() const
{
    qDebug("LoginRequestPacket:loginrequest: player: %s, bot: %d", qPrintable(m_nick), m_bot);
}

void LoginRequestPacket::writeBody(QDataStream &out) const
{
    // A QString is streamed with its length in front, which is how readBody() finds where the nick
    // ends and the flag begins.
    out << m_nick << m_bot;
}

void LoginRequestPacket::readBody(QDataStream &in)
{
    in >> m_nick >> m_bot;
}
