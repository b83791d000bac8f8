/*
 * Builds and streams a player id and a key value.
 */
#include "server/protocol/KeyPacket.h"

#include <QDataStream>
#include <QDebug>

KeyPacket::KeyPacket()
    : Packet(KEY, QStringLiteral("Key"))
{
}

KeyPacket::KeyPacket(qint8 playerId, qint8 keys)
    : Packet(KEY, QStringLiteral("Key"))
    , m_playerId(playerId)
    , m_keys(keys)
{
}

void KeyPacket::debug() const
{
    qDebug("KeyPacket: player id: %d, keys: %d", m_playerId, m_keys);
}

void KeyPacket::writeBody(QDataStream &out) const
{
    // Both are qint8, so the body is two bytes; widening one changes the format for sender and
    // receiver alike.
    out << m_playerId << m_keys;
}

void KeyPacket::readBody(QDataStream &in)
{
    in >> m_playerId >> m_keys;
}
