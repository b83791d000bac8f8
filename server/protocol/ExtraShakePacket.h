/*
 * Defines the message that tells of an extra shaking, naming it by its unique id, which is 0 until
 * given or read.
 */
#ifndef FUSELING_EXTRASHAKEPACKET_H
#define FUSELING_EXTRASHAKEPACKET_H

#include "server/protocol/Packet.h"

class ExtraShakePacket : public Packet
{
public:
    ExtraShakePacket();
    explicit ExtraShakePacket(qint32 uniqueId);

    void debug() const override;

    qint32 getUniqueId() const { return m_uniqueId; }

protected:
    void writeBody(QDataStream &out) const override;
    void readBody(QDataStream &in) override;

private:
    qint32 m_uniqueId = 0;
};

#endif
