/*
 * Defines one message for several kinds of event. The constructor takes the event, an intensity
 * and a position; a player and an extra type are added through setters, which must happen before
 * the packet is written.
 */
#ifndef FUSELING_GAMEEVENTPACKET_H
#define FUSELING_GAMEEVENTPACKET_H

#include "server/protocol/Packet.h"

class GameEventPacket : public Packet
{
public:
    // The event field's values.
    enum Event { Detonation = 1, ExtraCollected = 2, ExtraDestroyed = 3 };

    GameEventPacket();
    GameEventPacket(qint32 event, float intensity, qint32 x, qint32 y);

    void debug() const override;

    qint32 getEvent() const { return m_event; }
    float getIntensity() const { return m_intensity; }
    qint32 getPlayerId() const { return m_playerId; }
    qint32 getExtraType() const { return m_extraType; }
    qint32 getX() const { return m_x; }
    qint32 getY() const { return m_y; }
    void setPlayerId(qint32 playerId) { m_playerId = playerId; }
    void setExtraType(qint32 extraType) { m_extraType = extraType; }

protected:
    void writeBody(QDataStream &out) const override;
    void readBody(QDataStream &in) override;

private:
    qint32 m_event = 0;
    float m_intensity = 1.0f;
    qint32 m_playerId = -1;
    // Starts as 1, the bit of ExtraBomb, so the value alone does not show that an extra is
    // involved.
    qint32 m_extraType = 1;
    qint32 m_x = -1;
    qint32 m_y = -1;
};

#endif
