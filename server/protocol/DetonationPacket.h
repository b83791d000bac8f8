/*
 * Defines the message for one detonation, with a position, a number for each of the four
 * directions and an intensity. Its values come from the constructor or from reading a body; there
 * are no setters.
 */
#ifndef FUSELING_DETONATIONPACKET_H
#define FUSELING_DETONATIONPACKET_H

#include "server/protocol/Packet.h"

class DetonationPacket : public Packet
{
public:
    DetonationPacket();
    DetonationPacket(qint32 x, qint32 y, qint8 up, qint8 down, qint8 left, qint8 right, float intensity);

    void debug() const override;

    qint32 getX() const { return m_x; }
    qint32 getY() const { return m_y; }
    qint8 getUp() const { return m_up; }
    qint8 getDown() const { return m_down; }
    qint8 getLeft() const { return m_left; }
    qint8 getRight() const { return m_right; }
    float getIntensity() const { return m_intensity; }

protected:
    void writeBody(QDataStream &out) const override;
    void readBody(QDataStream &in) override;

private:
    /* Four bytes each, unlike the single-byte coordinates of BombPacket. */
    qint32 m_x = 0;
    qint32 m_y = 0;
    qint8 m_up = 0;
    qint8 m_down = 0;
    qint8 m_left = 0;
    qint8 m_right = 0;
    float m_intensity = 0.0f;
};

#endif
