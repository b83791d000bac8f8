/*
 * Carries an error code and a text for it, the code first. The text travels as a QString; only the
 * debug line converts it to 8-bit characters.
 */
#include "server/protocol/ErrorPacket.h"

#include <QDataStream>
#include <QDebug>

ErrorPacket::ErrorPacket()
    : Packet(ERROR, QStringLiteral("Error"))
{
}

ErrorPacket::ErrorPacket(qint32 errorCode, const QString &message)
    : Packet(ERROR, QStringLiteral("Error"))
    , m_errorCode(errorCode)
    , m_message(message)
{
}

void ErrorPacket::debug() const
{
    qDebug("ErrorPacket:debug: type: %d, message: %s", m_errorCode, qPrintable(m_message));
}

void ErrorPacket::writeBody(QDataStream &out) const
{
    out << m_errorCode << m_message;
}

void ErrorPacket::readBody(QDataStream &in)
{
    in >> m_errorCode >> m_message;
}
