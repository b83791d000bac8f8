/*
 * Carries the unique id of one extra as a four-byte body. The id is the only link to the extra: no
 * position or type goes with it.
 */
#include "server/protocol/ExtraShakePacket.h"

#include <QDataStream>
#include <QDebug>

ExtraShakePacket::ExtraShakePacket()
    : Packet(EXTRASHAKE, QStringLiteral("ExtraShake"))
{
}

ExtraShakePacket::ExtraShakePacket(qint32 uniqueId)
    : Packet(EXTRASHAKE, QStringLiteral("ExtraShake"))
    , m_uniqueId(uniqueId)
{
}

void ExtraShakePacket::debug() const
{
    qDebug("ExtraShakePacket: unique id: %d", m_uniqueId);
}

void ExtraShakePacket::writeBody(QDataStream &out) const
{
    out << m_uniqueId;
}

void ExtraShakePacket::readBody(QDataStream &in)
{
    in >> m_uniqueId;
}
