/*
 * Declares the message that asks for a game to be stopped, named by its id.
 */
#ifndef FUSELING_STOPGAMEREQUESTPACKET_H
#define FUSELING_STOPGAMEREQUESTPACKET_H

#include "server/protocol/Packet.h"

class StopGameRequestPacket : public Packet
{
public:
    StopGameRequestPacket();
    explicit StopGameRequestPacket(qint32 gameId);

    void debug() const override;

    qint32 getGameId() const { return m_gameId; }

protected:
    void writeBody(QDataStream &out) const override;
    void readBody(QDataStream &in) override;

private:
    /* Sent as 0 when no id was given. */
    qint32 m_gameId = 0;
};

#endif
