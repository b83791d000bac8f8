#include "server/protocol/MapItemCreatedPacket.h"

#include "server/world/MapItem.h"

#include <QDataStream>
#include <QDebug>

MapItemCreatedPacket::MapItemCreatedPacket()
    : MapItemCreatedPacket(MAPITEMCREATED, QStringLiteral("MapItemCreated"))
{
}

MapItemCreatedPacket::MapItemCreatedPacket(const MapItem *item, qint8 owner)
    : MapItemCreatedPacket(MAPITEMCREATED, QStringLiteral("MapItemCreated"), item, owner)
{
}

MapItemCreatedPacket::MapItemCreatedPacket(int type, const QString &name)
    : MapItemPacket(type, name)
{
}

MapItemCreatedPacket::MapItemCreatedPacket(int type, const QString &name, const MapItem *item, qint8 owner)
    : MapItemPacket(type, name, item)
    , m_appearance(item->getAppearance())
    , m_owner(owner)
{
}

void MapItemCreatedPacket::debug() const
{
    qDebug("MapItemCreatedPacket: x: %d, y: %d, type: %d, appearance: %d", getX(), getY(), getItemType(),
           m_appearance);
}

void MapItemCreatedPacket::writeBody(QDataStream &out) const
{
    MapItemPacket::writeBody(out);
    out << m_appearance << m_owner;
}

void MapItemCreatedPacket::readBody(QDataStream &in)
{
    MapItemPacket::readBody(in);
    in >> m_appearance >> m_owner;
}
