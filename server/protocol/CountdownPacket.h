#ifndef FUSELING_COUNTDOWNPACKET_H
#define FUSELING_COUNTDOWNPACKET_H

#include "server/protocol/Packet.h"

class CountdownPacket : public Packet
{
public:
    // The server counts down from CountFrom and sends each step after it, the
    // last being Go; a client shows the round at ShowRound and names the digits
    // from HighestDigit down to Go.
    enum Step : qint8 { CountFrom = 6, ShowRound = 5, HighestDigit = 3, Go = 0 };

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
