/*
 * Builds and streams the request to create a map: five numbers for size, stones and extras, then a
 * counted list of start positions. Reading trusts the bytes at hand over the announced count.
 */
#include "server/protocol/MapCreateRequestPacket.h"

#include <QDataStream>
#include <QDebug>

namespace {

// Bytes of one start position in the stream, two qint32 coordinates; it must follow the loop in
// writeBody().
constexpr int PointSize = 8;

}

MapCreateRequestPacket::MapCreateRequestPacket()
    : Packet(MAPCREATEREQUEST, QStringLiteral("MapCreateRequest"))
{
}

MapCreateRequestPacket::MapCreateRequestPacket(qint32 width, qint32 height, qint32 stones, qint32 bombExtras,
                                               qint32 flameExtras, const QList<QPoint> &startPositions)
    : Packet(MAPCREATEREQUEST, QStringLiteral("MapCreateRequest"))
    , m_width(width)
    , m_height(height)
    , m_stones(stones)
    , m_bombExtras(bombExtras)
    , m_flameExtras(flameExtras)
    , m_startPositions(startPositions)
{
}

void MapCreateRequestPacket::debug() const
{
    qDebug("MapCreateRequestPacket:debug: width: %d, height: %d, stones: %d, bombextras: %d, flamextras: %d",
           m_width, m_height, m_stones, m_bombExtras, m_flameExtras);
}

void MapCreateRequestPacket::writeBody(QDataStream &out) const
{
    out << m_width << m_height << m_stones << m_bombExtras << m_flameExtras << quint32(m_startPositions.size());
    for (const QPoint &point : m_startPositions)
        out << qint32(point.x()) << qint32(point.y());
}

void MapCreateRequestPacket::readBody(QDataStream &in)
{
    quint32 count = 0;
    in >> m_width >> m_height >> m_stones >> m_bombExtras >> m_flameExtras >> count;
    m_startPositions.clear();
    // Reserves by what the stream can still hold: a count of 50 with 20 bytes left gives 20 / 8 =
    // 2.
    m_startPositions.reserve(boundedCount(in, count, PointSize));
    // Stops before a point that is cut short, so those 20 bytes yield two points and leave four
    // bytes unread.
    for (quint32 i = 0; i < count && bytesLeft(in) >= PointSize; ++i) {
        qint32 x = 0;
        qint32 y = 0;
        in >> x >> y;
        m_startPositions.append(QPoint(x, y));
    }
}
