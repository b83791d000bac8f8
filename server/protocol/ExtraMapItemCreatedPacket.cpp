/*
 * Adds the extra's type and a packed list of skull types to the body of the base packet. A packet
 * built from an extra packs SkullCured six times, whatever the extra holds.
 */
#include "server/protocol/ExtraMapItemCreatedPacket.h"

#include "server/common/Constants.h"
#include "server/world/ExtraMapItem.h"

#include <QDataStream>

namespace {

// Six skull types of four bits each, the first in the highest nibble.
constexpr int SkullSlots = 6;

QList<int> curedSkulls()
{
    return QList<int>(SkullSlots, Constants::SkullCured);
}

}

ExtraMapItemCreatedPacket::ExtraMapItemCreatedPacket()
    : MapItemCreatedPacket(EXTRAMAPITEMCREATED, QStringLiteral("ExtraMapItemCreated"))
    , m_skullTypes(curedSkulls())
{
}

ExtraMapItemCreatedPacket::ExtraMapItemCreatedPacket(const ExtraMapItem *extra)
    : MapItemCreatedPacket(EXTRAMAPITEMCREATED, QStringLiteral("ExtraMapItemCreated"), extra, -1)
    , m_extraType(extra->getExtraType())
    , m_skullTypes(curedSkulls())
{
}

void ExtraMapItemCreatedPacket::writeBody(QDataStream &out) const
{
    MapItemCreatedPacket::writeBody(out);
    qint32 packed = 0;
    // Each step moves the earlier types up four bits; six times 10 gives 0xAAAAAA, which leaves
    // the sign bit free. For a missing entry value() yields 0.
    for (int i = 0; i < SkullSlots; ++i)
        packed = (packed << 4) | (m_skullTypes.value(i) & 0xf);
    out << m_extraType << packed;
}

void ExtraMapItemCreatedPacket::readBody(QDataStream &in)
{
    MapItemCreatedPacket::readBody(in);
    qint32 packed = 0;
    in >> m_extraType >> packed;
    m_skullTypes.clear();
    // Takes the highest nibble first, with a shift of 20, which restores the order written.
    for (int i = SkullSlots - 1; i >= 0; --i)
        m_skullTypes.append((packed >> (4 * i)) & 0xf);
}
