/*
 * Declares the message that describes one player's movement at a moment: where it is, how it is
 * turned and how that changes.
 */
#ifndef FUSELING_POSITIONPACKET_H
#define FUSELING_POSITIONPACKET_H

#include "server/protocol/Packet.h"

class PositionPacket : public Packet
{
public:
    PositionPacket();
    /* Seven neighbouring parameters are floats, so swapped arguments compile without complaint;
       keep to the order x, y, angle, then their directions and the speed. */
    PositionPacket(qint8 playerId, qint8 directions, float x, float y, float angle, float directionX, float directionY, float angleDelta, float speed);

    void debug() const override;

    qint8 getPlayerId() const { return m_playerId; }
    qint8 getDirections() const { return m_directions; }
    float getX() const { return m_x; }
    float getY() const { return m_y; }
    float getAngle() const { return m_angle; }
    float getDirectionX() const { return m_directionX; }
    float getDirectionY() const { return m_directionY; }
    float getAngleDelta() const { return m_angleDelta; }
    float getSpeed() const { return m_speed; }

protected:
    void writeBody(QDataStream &out) const override;
    void readBody(QDataStream &in) override;

private:
    /* Eight bits wide, unlike the 32-bit player ids of PlayerKilledPacket and
       PlayerInfectedPacket, so ids above 127 do not fit. */
    qint8 m_playerId = 0;
    qint8 m_directions = 0;
    float m_x = 0.0f;
    float m_y = 0.0f;
    float m_angle = 0.0f;
    float m_directionX = 0.0f;
    float m_directionY = 0.0f;
    float m_angleDelta = 0.0f;
    float m_speed = 0.0f;
};

#endif
