/*
 * Declares the message that answers a stop request.
 */
#ifndef FUSELING_STOPGAMERESPONSEPACKET_H
#define FUSELING_STOPGAMERESPONSEPACKET_H

#include "server/protocol/Packet.h"

class StopGameResponsePacket : public Packet
{
public:
    StopGameResponsePacket();
    StopGameResponsePacket(qint32 gameId, bool allRoundsFinished);

    void debug() const override;

    qint32 getGameId() const { return m_gameId; }
    bool isAllRoundsFinished() const { return m_allRoundsFinished; }

protected:
    void writeBody(QDataStream &out) const override;
    void readBody(QDataStream &in) override;

private:
    qint32 m_gameId = -1;
    /* False unless the sender says otherwise, so a default packet never claims that the rounds are
       over. */
    bool m_allRoundsFinished = false;
};

#endif
