/*
 * Declares the message that reports a death, with the killer, a direction and an intensity.
 */
#ifndef FUSELING_PLAYERKILLEDPACKET_H
#define FUSELING_PLAYERKILLEDPACKET_H

#include "server/protocol/Packet.h"

class PlayerKilledPacket : public Packet
{
public:
    PlayerKilledPacket();
    PlayerKilledPacket(qint32 playerId, qint32 killerId, qint32 direction, float intensity);

    void debug() const override;

    qint32 getPlayerId() const { return m_playerId; }
    qint32 getKillerId() const { return m_killerId; }
    qint32 getDirection() const { return m_direction; }
    float getIntensity() const { return m_intensity; }

protected:
    void writeBody(QDataStream &out) const override;
    void readBody(QDataStream &in) override;

private:
    qint32 m_playerId = 0;
    qint32 m_killerId = 0;
    qint32 m_direction = 0;
    /* BombBlasts passes the bomb's flame range in cells, so a range of 3 arrives as 3.0 and is not
       scaled to 0..1. */
    float m_intensity = 0.0f;
};

#endif
