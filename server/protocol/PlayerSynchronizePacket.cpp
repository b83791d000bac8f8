/*
 * Carries one unsigned byte as the body of the PLAYERSYNCHRONIZE message.
 */
#include "server/protocol/PlayerSynchronizePacket.h"

#include <QDataStream>
#include <QDebug>

PlayerSynchronizePacket::PlayerSynchronizePacket()
    : Packet(PLAYERSYNCHRONIZE, QStringLiteral("PlayerSynchronize"))
{
}

PlayerSynchronizePacket::PlayerSynchronizePacket(quint8 process)
    : Packet(PLAYERSYNCHRONIZE, QStringLiteral("PlayerSynchronize"))
    , m_process(process)
{
}

void PlayerSynchronizePacket::debug() const
{
    qDebug("PlayerSynchronizePacket::debug(): process: %d", m_process);
}

void PlayerSynchronizePacket::writeBody(QDataStream &out) const
{
    // The member's type fixes the wire format: widening m_process would lengthen the body and
    // break peers that still read one byte.
    out << m_process;
}

void PlayerSynchronizePacket::readBody(QDataStream &in)
{
    in >> m_process;
}
