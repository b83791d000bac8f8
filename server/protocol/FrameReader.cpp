#include "server/protocol/FrameReader.h"

#include "server/protocol/Packet.h"

#include <QDataStream>
#include <QtEndian>

void FrameReader::append(const QByteArray &data)
{
    // Taken frames are dropped from the front only here, once per arrival.
    m_buffer.remove(0, m_offset);
    m_offset = 0;
    m_buffer.append(data);
}

bool FrameReader::hasFrame()
{
    return readLength() && bytesAvailable() >= m_pendingLength;
}

Packet *FrameReader::takePacket()
{
    if (!hasFrame())
        return nullptr;
    const QByteArray content = m_buffer.mid(m_offset, m_pendingLength);
    m_offset += m_pendingLength;
    m_lengthRead = false;
    m_pendingLength = 0;
    return parse(content);
}

bool FrameReader::isWaiting() const
{
    return m_lengthRead && bytesAvailable() < m_pendingLength;
}

int FrameReader::pendingLength() const
{
    return m_pendingLength;
}

qsizetype FrameReader::bytesAvailable() const
{
    return m_buffer.size() - m_offset;
}

bool FrameReader::readLength()
{
    if (m_lengthRead)
        return true;
    if (bytesAvailable() < 2)
        return false;
    // Written as a signed 16-bit number, meant as an unsigned one.
    m_pendingLength = qFromBigEndian<quint16>(m_buffer.constData() + m_offset);
    m_offset += 2;
    m_lengthRead = true;
    return true;
}

// Each frame gets a stream of its own: a body that lies about a count or a
// string length runs into the end of its frame, never into the next one.
Packet *FrameReader::parse(const QByteArray &content)
{
    if (content.size() < Packet::HeaderSize)
        return nullptr;
    QDataStream in(content);
    in.setVersion(Packet::StreamVersion);
    return Packet::deserialize(in);
}
