/*
 * Implements a request without a body: the type and time that Packet writes are the whole content,
 * so both body methods leave the stream untouched.
 */
#include "server/protocol/ListGamesRequestPacket.h"

#include <QDataStream>
#include <QDebug>

ListGamesRequestPacket::ListGamesRequestPacket()
    : Packet(LISTGAMESREQUEST, QStringLiteral("ListGameRequest"))
{
}

void ListGamesRequestPacket::debug() const
{
    qDebug("ListGamesRequestPacket:debug: no members");
}

void ListGamesRequestPacket::writeBody(QDataStream &out) const
{
    Q_UNUSED(out)
}

void ListGamesRequestPacket::readBody(QDataStream &in)
{
    Q_UNUSED(in)
}
