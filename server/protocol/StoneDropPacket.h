/*
 * Declares the message that names the cell of a dropped stone.
 */
#ifndef FUSELING_STONEDROPPACKET_H
#define FUSELING_STONEDROPPACKET_H

#include "server/protocol/Packet.h"

class StoneDropPacket : public Packet
{
public:
    StoneDropPacket();
    StoneDropPacket(qint8 x, qint8 y);

    void debug() const override;

    qint8 getX() const { return m_x; }
    qint8 getY() const { return m_y; }

protected:
    void writeBody(QDataStream &out) const override;
    void readBody(QDataStream &in) override;

private:
    /* One signed byte for each coordinate, so cells beyond 127 cannot be sent. */
    qint8 m_x = 0;
    qint8 m_y = 0;
};

#endif
