/*
 * Declares the reply to a leave request, which names the game and the player but has no accepted
 * flag. Both ids are -1 until they are set.
 */
#ifndef FUSELING_LEAVEGAMERESPONSEPACKET_H
#define FUSELING_LEAVEGAMERESPONSEPACKET_H

#include "server/protocol/Packet.h"

class LeaveGameResponsePacket : public Packet
{
public:
    LeaveGameResponsePacket();
    LeaveGameResponsePacket(qint32 gameId, qint32 playerId);

    void debug() const override;

    qint32 getGameId() const { return m_gameId; }
    qint32 getPlayerId() const { return m_playerId; }

protected:
    void writeBody(QDataStream &out) const override;
    void readBody(QDataStream &in) override;

private:
    qint32 m_gameId = -1;
    qint32 m_playerId = -1;
};

#endif
