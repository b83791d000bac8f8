/*
 * Declares the packet for a destroyed item, which adds to the shared item part the player
 * concerned, a direction and an intensity. The added fields are zero until the constructor or
 * readBody() sets them.
 */
#ifndef FUSELING_MAPITEMDESTROYEDPACKET_H
#define FUSELING_MAPITEMDESTROYEDPACKET_H

#include "server/protocol/MapItemPacket.h"

class MapItemDestroyedPacket : public MapItemPacket
{
public:
    MapItemDestroyedPacket();
    MapItemDestroyedPacket(const MapItem *item, qint32 playerId, qint32 direction, float intensity);

    void debug() const override;

    qint32 getPlayerId() const { return m_playerId; }
    qint32 getDirection() const { return m_direction; }
    float getIntensity() const { return m_intensity; }

protected:
    void writeBody(QDataStream &out) const override;
    void readBody(QDataStream &in) override;

private:
    qint32 m_playerId = 0;
    qint32 m_direction = 0;
    float m_intensity = 0.0f;
};

#endif
