#ifndef FUSELING_MAPITEMCREATEDPACKET_H
#define FUSELING_MAPITEMCREATEDPACKET_H

#include "server/protocol/MapItemPacket.h"
#include "server/world/MapItem.h"

#include <QList>

class Map;

class MapItemCreatedPacket : public MapItemPacket
{
public:
    MapItemCreatedPacket();
    MapItemCreatedPacket(const MapItem *item, qint8 owner);

    // One packet per item on the field, owner -1, x outer and y inner; the
    // caller owns the packets.
    static QList<Packet *> forField(const Map &map);

    void debug() const override;

    MapItem::Origin getOrigin() const;

    qint32 getAppearance() const { return m_appearance; }
    qint8 getOwner() const { return m_owner; }

protected:
    MapItemCreatedPacket(int type, const QString &name);
    MapItemCreatedPacket(int type, const QString &name, const MapItem *item, qint8 owner);

    void writeBody(QDataStream &out) const override;
    void readBody(QDataStream &in) override;

private:
    qint32 m_appearance = -1;
    qint8 m_owner = -1;
};

#endif
