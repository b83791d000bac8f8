/*
 * Declares a packet with a single value, the id of the game to join, held in a signed byte and so
 * limited to -128 to 127.
 */
#ifndef FUSELING_JOINGAMEREQUESTPACKET_H
#define FUSELING_JOINGAMEREQUESTPACKET_H

#include "server/protocol/Packet.h"

class JoinGameRequestPacket : public Packet
{
public:
    JoinGameRequestPacket();
    explicit JoinGameRequestPacket(qint8 gameId);

    void debug() const override;

    qint8 getGameId() const { return m_gameId; }

protected:
    void writeBody(QDataStream &out) const override;
    void readBody(QDataStream &in) override;

private:
    qint8 m_gameId = 0;
};

#endif
