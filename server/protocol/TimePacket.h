/*
 * Declares the message that tells how many seconds of the game remain.
 */
#ifndef FUSELING_TIMEPACKET_H
#define FUSELING_TIMEPACKET_H

#include "server/protocol/Packet.h"

class TimePacket : public Packet
{
public:
    TimePacket();
    explicit TimePacket(qint32 seconds);

    void debug() const override;

    qint32 getSeconds() const { return m_seconds; }

protected:
    void writeBody(QDataStream &out) const override;
    void readBody(QDataStream &in) override;

private:
    qint32 m_seconds = 0;
};

#endif
