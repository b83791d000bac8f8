/*
 * Builds and streams the news of a destroyed item: the item part of MapItemPacket, then the
 * player, direction and intensity.
 */
#include "server/protocol/MapItemDestroyedPacket.h"

#include <QDataStream>
#include <QDebug>

MapItemDestroyedPacket::MapItemDestroyedPacket()
    : MapItemPacket(MAPITEMDESTROYED, QStringLiteral("MapItemDestroyed"))
{
}

MapItemDestroyedPacket::MapItemDestroyedPacket(const MapItem *item, qint32 playerId, qint32 direction,
                                               float intensity)
    : MapItemPacket(MAPITEMDESTROYED, QStringLiteral("MapItemDestroyed"), item)
    , m_playerId(playerId)
    , m_direction(direction)
    , m_intensity(intensity)
{
}

void MapItemDestroyedPacket::debug() const
{
    qDebug("MapItemDestroyedPacket: x: %d, y: %d, player: %d, intensity: %f", getX(), getY(), m_playerId,
           m_intensity);
}

void MapItemDestroyedPacket::writeBody(QDataStream &out) const
{
    // The base part has to come first here and in readBody(), or the fields would be read from the
    // wrong bytes.
    MapItemPacket::writeBody(out);
    // The streamed width of the float depends on the stream's version and precision, so both ends
    // must agree on them.
    out << m_playerId << m_direction << m_intensity;
}

void MapItemDestroyedPacket::readBody(QDataStream &in)
{
    MapItemPacket::readBody(in);
    in >> m_playerId >> m_direction >> m_intensity;
}
