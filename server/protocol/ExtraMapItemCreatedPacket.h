/*
 * Defines the message that announces a new extra, extending the general map item message by an
 * extra type and skull types.
 */
#ifndef FUSELING_EXTRAMAPITEMCREATEDPACKET_H
#define FUSELING_EXTRAMAPITEMCREATEDPACKET_H

#include "server/protocol/MapItemCreatedPacket.h"

#include <QList>

class ExtraMapItem;

class ExtraMapItemCreatedPacket : public MapItemCreatedPacket
{
public:
    ExtraMapItemCreatedPacket();
    // Reads the extra at once, so it must not be null; this class keeps no pointer to it.
    explicit ExtraMapItemCreatedPacket(const ExtraMapItem *extra);

    qint32 getExtraType() const { return m_extraType; }
    QList<int> getSkullTypes() const { return m_skullTypes; }

protected:
    void writeBody(QDataStream &out) const override;
    void readBody(QDataStream &in) override;

private:
    qint32 m_extraType = -1;
    // Never the extra's own list: receivers must not learn which diseases it holds.
    QList<int> m_skullTypes;
};

#endif
