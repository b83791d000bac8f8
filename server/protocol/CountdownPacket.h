#ifndef FUSELING_COUNTDOWNPACKET_H
#define FUSELING_COUNTDOWNPACKET_H

#include "server/protocol/Packet.h"

class CountdownPacket : public Packet
{
public:
    CountdownPacket();
    explicit CountdownPacket(qint8 seconds);

    void debug() const override;

    qint8 getSeconds() const { return m_seconds; }

protected:
    void writeBody(QDataStream &out) const override;
    void readBody(QDataStream &in) override;

private:
    qint8 m_seconds = 0;
};

#endif
