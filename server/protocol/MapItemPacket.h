#ifndef FUSELING_MAPITEMPACKET_H
#define FUSELING_MAPITEMPACKET_H

#include "server/protocol/Packet.h"

class MapItem;

// The item part shared by the packets that create, destroy and remove items.
class MapItemPacket : public Packet
{
public:
    qint32 getItemType() const { return m_itemType; }
    qint32 getX() const { return m_x; }
    qint32 getY() const { return m_y; }
    qint32 getUniqueId() const { return m_uniqueId; }

protected:
    MapItemPacket(int type, const QString &name);
    MapItemPacket(int type, const QString &name, const MapItem *item);

    void writeBody(QDataStream &out) const override;
    void readBody(QDataStream &in) override;

private:
    // No item has type 4: a default packet names nothing until it is read.
    qint32 m_itemType = 4;
    qint32 m_x = 0;
    qint32 m_y = 0;
    qint32 m_uniqueId = -1;
};

#endif
