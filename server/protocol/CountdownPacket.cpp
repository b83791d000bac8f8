/*
 * Carries one step of the countdown as a single signed byte. The default constructor leaves it at
 * 0, the value of Go, until readBody fills it.
 */
#include "server/protocol/CountdownPacket.h"

#include <QDataStream>
#include <QDebug>

CountdownPacket::CountdownPacket()
    : Packet(COUNTDOWN, QStringLiteral("Countdown"))
{
}

CountdownPacket::CountdownPacket(qint8 seconds)
    : Packet(COUNTDOWN, QStringLiteral("Countdown"))
    , m_seconds(seconds)
{
}

void CountdownPacket::debug() const
{
    qDebug("CountdownPacket:debug: time left: %d", m_seconds);
}

void CountdownPacket::writeBody(QDataStream &out) const
{
    out << m_seconds;
}

void CountdownPacket::readBody(QDataStream &in)
{
    in >> m_seconds;
}
