/*
 * Declares the request that describes a map to be made: its width and height, how many stones and
 * extras of two kinds it gets, and where players start.
 */
#ifndef FUSELING_MAPCREATEREQUESTPACKET_H
#define FUSELING_MAPCREATEREQUESTPACKET_H

#include "server/protocol/Packet.h"

#include <QList>
#include <QPoint>

class MapCreateRequestPacket : public Packet
{
public:
    MapCreateRequestPacket();
    MapCreateRequestPacket(qint32 width, qint32 height, qint32 stones, qint32 bombExtras, qint32 flameExtras,
                           const QList<QPoint> &startPositions);

    void debug() const override;

    qint32 getWidth() const { return m_width; }
    qint32 getHeight() const { return m_height; }
    qint32 getStones() const { return m_stones; }
    qint32 getBombExtras() const { return m_bombExtras; }
    qint32 getFlameExtras() const { return m_flameExtras; }
    QList<QPoint> getStartPositions() const { return m_startPositions; }

protected:
    void writeBody(QDataStream &out) const override;
    void readBody(QDataStream &in) override;

private:
    qint32 m_width = 0;
    qint32 m_height = 0;
    qint32 m_stones = 0;
    qint32 m_bombExtras = 0;
    qint32 m_flameExtras = 0;
    /* The list travels with its own count, so its length is independent of the other fields.
       readBody() clears it first and thus replaces earlier positions. */
    QList<QPoint> m_startPositions;
};

#endif
