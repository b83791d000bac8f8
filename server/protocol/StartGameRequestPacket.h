/*
 * Declares the message that asks for a game to be started, named by its id.
 */
#ifndef FUSELING_STARTGAMEREQUESTPACKET_H
#define FUSELING_STARTGAMEREQUESTPACKET_H

#include "server/protocol/Packet.h"

class StartGameRequestPacket : public Packet
{
public:
    StartGameRequestPacket();
    /* Explicit, to keep a plain id from converting to a packet. */
    explicit StartGameRequestPacket(qint32 gameId);

    void debug() const override;

    qint32 getGameId() const { return m_gameId; }

protected:
    void writeBody(QDataStream &out) const override;
    void readBody(QDataStream &in) override;

private:
    qint32 m_gameId = 0;
};

#endif
