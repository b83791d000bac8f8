/*
 * Declares the packet for a moving item: its unique id, speed, direction and a position in whole
 * numbers. The receiver has to know the item already, because neither type nor appearance is
 * included.
 */
#ifndef FUSELING_MAPITEMMOVEPACKET_H
#define FUSELING_MAPITEMMOVEPACKET_H

#include "server/protocol/Packet.h"

class MapItemMovePacket : public Packet
{
public:
    MapItemMovePacket();
    MapItemMovePacket(qint32 uniqueId, float speed, qint8 direction, qint32 x, qint32 y);

    void debug() const override;

    qint32 getUniqueId() const { return m_uniqueId; }
    float getSpeed() const { return m_speed; }
    qint8 getDirection() const { return m_direction; }
    qint32 getX() const { return m_x; }
    qint32 getY() const { return m_y; }

protected:
    void writeBody(QDataStream &out) const override;
    void readBody(QDataStream &in) override;

private:
    qint32 m_uniqueId = 0;
    float m_speed = 0.0f;
    qint8 m_direction = -1;
    /* The position that debug() prints as nominal. */
    qint32 m_x = 0;
    qint32 m_y = 0;
};

#endif
