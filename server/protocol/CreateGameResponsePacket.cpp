/*
 * Carries the description of a game in a packet, leaving both directions of streaming to
 * GameInformation's own operators.
 */
#include "server/protocol/CreateGameResponsePacket.h"

#include <QDataStream>
#include <QDebug>

CreateGameResponsePacket::CreateGameResponsePacket()
    : Packet(CREATEGAMERESPONSE, QStringLiteral("CreateGameResponse"))
{
}

CreateGameResponsePacket::CreateGameResponsePacket(const GameInformation &info)
    : Packet(CREATEGAMERESPONSE, QStringLiteral("CreateGameResponse"))
    , m_info(info)
{
}

void CreateGameResponsePacket::debug() const
{
    // The number printed as player id is the game's owner; the rest of the information is left
    // out.
    qDebug("CreateGameResponsePacket:debug: id: %d, player id: %d", m_info.getId(), m_info.getOwner());
}

void CreateGameResponsePacket::writeBody(QDataStream &out) const
{
    out << m_info;
}

void CreateGameResponsePacket::readBody(QDataStream &in)
{
    in >> m_info;
}
