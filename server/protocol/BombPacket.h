/*
 * Defines the message that names a player and a bomb's position in one byte each; a packet made
 * without arguments holds zeros until its body is read.
 */
#ifndef FUSELING_BOMBPACKET_H
#define FUSELING_BOMBPACKET_H

#include "server/protocol/Packet.h"

class BombPacket : public Packet
{
public:
    BombPacket();
    BombPacket(qint8 playerId, qint8 x, qint8 y);

    void debug() const override;

    qint8 getPlayerId() const { return m_playerId; }
    qint8 getX() const { return m_x; }
    qint8 getY() const { return m_y; }

protected:
    void writeBody(QDataStream &out) const override;
    void readBody(QDataStream &in) override;

private:
    qint8 m_playerId = 0;
    qint8 m_x = 0;
    qint8 m_y = 0;
};

#endif
