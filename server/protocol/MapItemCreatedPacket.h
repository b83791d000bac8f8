#ifndef FUSELING_MAPITEMCREATEDPACKET_H
#define FUSELING_MAPITEMCREATEDPACKET_H

#include "server/protocol/MapItemPacket.h"

class MapItemCreatedPacket : public MapItemPacket
{
public:
    MapItemCreatedPacket();
    MapItemCreatedPacket(const MapItem *item, qint8 owner);

    void debug() const override;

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
