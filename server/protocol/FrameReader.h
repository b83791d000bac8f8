#ifndef FUSELING_FRAMEREADER_H
#define FUSELING_FRAMEREADER_H

#include <QByteArray>

class Packet;

// Takes the frames of one connection or file apart. Bytes are appended as
// they arrive; a frame is taken whole, whatever its content, so one bad frame
// never throws the stream out of step. The length of a frame still arriving
// is kept until its last byte is there.
class FrameReader
{
public:
    void append(const QByteArray &data);

    // A whole frame is buffered and can be taken.
    bool hasFrame();
    // Removes the next whole frame and returns its packet, or null for a
    // frame that names no packet (and when no whole frame is buffered).
    // The caller owns the packet.
    Packet *takePacket();

    // A frame's length has been read but not all of its bytes have arrived.
    bool isWaiting() const;
    // The announced length of the frame being read; 0 when none.
    int pendingLength() const;
    // Bytes buffered after the length field of the frame being read.
    qsizetype bytesAvailable() const;

private:
    static Packet *parse(const QByteArray &content);
    bool readLength();

    QByteArray m_buffer;
    qsizetype m_offset = 0;
    bool m_lengthRead = false;
    int m_pendingLength = 0;
};

#endif
