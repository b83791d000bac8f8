#ifndef FUSELING_MAPITEMREMOVEDPACKET_H
#define FUSELING_MAPITEMREMOVEDPACKET_H

#include "server/protocol/MapItemPacket.h"

#include <QList>

class Map;

class MapItemRemovedPacket : public MapItemPacket
{
public:
    MapItemRemovedPacket();
    explicit MapItemRemovedPacket(const MapItem *item);

    // One packet per item on the field, x outer and y inner, a bomb's followed
    // by one for the item it covers; the caller owns the packets.
    static QList<Packet *> forField(const Map &map);

    void debug() const override;
};

#endif
