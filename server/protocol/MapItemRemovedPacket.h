#ifndef FUSELING_MAPITEMREMOVEDPACKET_H
#define FUSELING_MAPITEMREMOVEDPACKET_H

#include "server/protocol/MapItemPacket.h"

class MapItemRemovedPacket : public MapItemPacket
{
public:
    MapItemRemovedPacket();
    explicit MapItemRemovedPacket(const MapItem *item);

    void debug() const override;
};

#endif
