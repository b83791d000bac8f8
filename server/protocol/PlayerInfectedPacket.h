/*
 * Declares the message that names a player and a skull type and can also carry the infecting
 * player and a position, both set after construction.
 */
#ifndef FUSELING_PLAYERINFECTEDPACKET_H
#define FUSELING_PLAYERINFECTEDPACKET_H

#include "server/protocol/Packet.h"

class PlayerInfectedPacket : public Packet
{
public:
    PlayerInfectedPacket();
    PlayerInfectedPacket(qint32 playerId, qint32 skullType);

    void debug() const override;

    qint32 getPlayerId() const { return m_playerId; }
    qint32 getSkullType() const { return m_skullType; }
    qint32 getInfectedBy() const { return m_infectedBy; }
    qint8 getX() const { return m_x; }
    qint8 getY() const { return m_y; }
    /* Changes the member but not a frame already made, so it has to come before serialize(). */
    void setInfectedBy(qint32 playerId) { m_infectedBy = playerId; }
    void setExtraPosition(qint8 x, qint8 y);

protected:
    void writeBody(QDataStream &out) const override;
    void readBody(QDataStream &in) override;

private:
    qint32 m_playerId = 0;
    qint32 m_skullType = 0;
    /* Stays -1 until setInfectedBy() or readBody() replaces it. */
    qint32 m_infectedBy = -1;
    qint8 m_x = 0;
    qint8 m_y = 0;
};

#endif
