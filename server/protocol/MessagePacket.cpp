/*
 * Builds and streams a text message with its sender, receiver and finished flag.
 */
#include "server/protocol/MessagePacket.h"

#include <QDataStream>
#include <QDebug>

MessagePacket::MessagePacket()
    : Packet(MESSAGE, QStringLiteral("Message"))
{
}

MessagePacket::MessagePacket(qint8 sender, const QString &text, bool finished, qint8 receiver)
    : Packet(MESSAGE, QStringLiteral("Message"))
    , m_sender(sender)
    , m_text(text)
    , m_receiver(receiver)
    , m_finished(finished)
{
}

void MessagePacket::debug() const
{
    qDebug("MessagePacket:debug: sender: %d, message: '%s', receiver: %d, finished: %d", m_sender, qPrintable(m_text), m_receiver, m_finished);
}

void MessagePacket::writeBody(QDataStream &out) const
{
    // The receiver goes before the finished flag, the reverse of the constructor's parameters;
    // readBody() follows this order, not that one.
    out << m_sender << m_text << m_receiver << m_finished;
}

void MessagePacket::readBody(QDataStream &in)
{
    in >> m_sender >> m_text >> m_receiver >> m_finished;
}
