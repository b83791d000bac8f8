/*
 * Declares the message that answers a start request.
 */
#ifndef FUSELING_STARTGAMERESPONSEPACKET_H
#define FUSELING_STARTGAMERESPONSEPACKET_H

#include "server/protocol/Packet.h"

class StartGameResponsePacket : public Packet
{
public:
    StartGameResponsePacket();
    StartGameResponsePacket(qint32 gameId, bool started);

    void debug() const override;

    qint32 getGameId() const { return m_gameId; }
    bool isStarted() const { return m_started; }

protected:
    void writeBody(QDataStream &out) const override;
    void readBody(QDataStream &in) override;

private:
    /* Starts at -1 where the request starts at 0, so an answer built without values names no game
       and reports no start. */
    qint32 m_gameId = -1;
    bool m_started = false;
};

#endif
