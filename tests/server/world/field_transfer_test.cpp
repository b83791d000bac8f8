/*
 * Checks that a field can be sent as packets and rebuilt at the receiving end. Items become
 * packets, frames() joins the serialized packets into one byte string, and rebuild() passes that
 * string through a FrameReader and puts the decoded items into a second Map, which the tests
 * compare with the first. One test sends a whole generated field, the other just the extras hidden
 * in its stones. Both set the skull list and the random seed before createMap() runs.
 */
#include "server/common/Constants.h"
#include "server/common/ExtraKinds.h"
#include "server/common/Random.h"
#include "server/protocol/ExtraMapItemCreatedPacket.h"
#include "server/protocol/FrameReader.h"
#include "server/protocol/MapItemCreatedPacket.h"
#include "server/world/BombMapItem.h"
#include "server/world/ExtraMapItem.h"
#include "server/world/FieldSetup.h"
#include "server/world/Map.h"
#include "server/world/SkullList.h"
#include "server/world/StoneMapItem.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

QByteArray frames(const QList<Packet *> &packets)
{
    QByteArray bytes;
    for (Packet *packet : packets) {
        // serialize() has to come first, because the packet itself is then appended as bytes.
        EXPECT_TRUE(packet->serialize());
        bytes += *packet;
    }
    return bytes;
}

// The receiving side: items rebuilt from frames into a field of its own.
std::unique_ptr<Map> rebuild(const QByteArray &bytes, int width, int height)
{
    auto map = std::make_unique<Map>(width, height);
    FrameReader reader;
    // Arrives in uneven pieces, as a socket would hand it over.
    for (qsizetype offset = 0; offset < bytes.size(); offset += 97)
        reader.append(bytes.mid(offset, 97));
    while (reader.hasFrame()) {
        // The packet is freed at the end of each pass, while the item built from it lives on in
        // the map.
        std::unique_ptr<Packet> packet(reader.takePacket());
        EXPECT_NE(packet, nullptr);
        if (!packet)
            continue;
        MapItem *item = nullptr;
        if (packet->getType() == Packet::EXTRAMAPITEMCREATED) {
            // An extra's kind travels beside the origin, so it needs its own packet type and
            // constructor.
            const auto *extra = static_cast<ExtraMapItemCreatedPacket *>(packet.get());
            item = new ExtraMapItem(extra->getOrigin(), extra->getExtraType());
        } else if (packet->getType() == Packet::MAPITEMCREATED)
            item = new MapItem(static_cast<MapItemCreatedPacket *>(packet.get())->getOrigin());
        EXPECT_NE(item, nullptr) << packet->getType();
        if (!item)
            continue;
        // Two frames for the same cell show up here, before setItem() is called for the second
        // one.
        EXPECT_EQ(map->getItem(item->getX(), item->getY()), nullptr);
        map->setItem(item->getX(), item->getY(), item);
    }
    return map;
}

}

TEST(FieldTransfer, ReceiverRebuildsTheFieldCellForCell)
{
    SkullList::set({0, 1, 2, 3, 4, 5});
    const FieldSetup setup(Constants::DimensionMedium, ExtraKinds::allTypes());
    Random::seed(2024);
    const std::unique_ptr<Map> field(setup.createMap());
    ASSERT_NE(field, nullptr);
    const QList<Packet *> created = MapItemCreatedPacket::forField(*field);
    const std::unique_ptr<Map> copy = rebuild(frames(created), field->getWidth(), field->getHeight());
    // The copy was built from the bytes alone, so the packets can go before the comparison starts.
    qDeleteAll(created);

    int items = 0;
    for (int x = 0; x < field->getWidth(); ++x) {
        for (int y = 0; y < field->getHeight(); ++y) {
            const MapItem *original = field->getItem(x, y);
            const MapItem *received = copy->getItem(x, y);
            // Past this line both pointers are null or both are set, so testing original is enough
            // before using received.
            ASSERT_EQ(original == nullptr, received == nullptr) << x << "," << y;
            if (!original)
                continue;
            ++items;
            EXPECT_EQ(received->getType(), original->getType()) << x << "," << y;
            EXPECT_EQ(received->getUniqueId(), original->getUniqueId()) << x << "," << y;
            EXPECT_EQ(received->getAppearance(), original->getAppearance()) << x << "," << y;
            EXPECT_EQ(received->isBlocking(), original->isBlocking()) << x << "," << y;
            // The flags can match because the field shows just blocks and stones; an extra rebuilt
            // from a packet loses its destructible flag.
            EXPECT_EQ(received->isDestructible(), original->isDestructible()) << x << "," << y;
        }
    }
    // The 9 * 8 = 72 blocks and the stones account for every item, so extras still under a stone
    // are not sent.
    EXPECT_EQ(items, 9 * 8 + setup.getStones());
}

TEST(FieldTransfer, UncoveredExtrasArriveWithTheirKind)
{
    SkullList::set({0, 1, 2, 3, 4, 5});
    const FieldSetup setup(Constants::DimensionSmall, ExtraKinds::allTypes());
    Random::seed(77);
    const std::unique_ptr<Map> field(setup.createMap());
    ASSERT_NE(field, nullptr);
    QList<Packet *> uncovered;
    // These pointers belong to stones in field, which must therefore outlive the comparison below.
    QList<const ExtraMapItem *> extras;
    for (int x = 0; x < field->getWidth(); ++x) {
        for (int y = 0; y < field->getHeight(); ++y) {
            const auto *stone = qobject_cast<const StoneMapItem *>(field->getItem(x, y));
            if (stone && stone->getExtra()) {
                extras.append(stone->getExtra());
                uncovered.append(new ExtraMapItemCreatedPacket(stone->getExtra()));
            }
        }
    }
    // Without this check the loop below would pass even if no extra had been found.
    ASSERT_EQ(extras.size(), setup.getExtras());
    const std::unique_ptr<Map> copy = rebuild(frames(uncovered), field->getWidth(), field->getHeight());
    qDeleteAll(uncovered);
    for (const ExtraMapItem *extra : extras) {
        const auto *received = qobject_cast<const ExtraMapItem *>(copy->getItem(extra->getX(), extra->getY()));
        ASSERT_NE(received, nullptr) << extra->getX() << "," << extra->getY();
        EXPECT_EQ(received->getExtraType(), extra->getExtraType());
        EXPECT_EQ(received->getUniqueId(), extra->getUniqueId());
        EXPECT_FALSE(received->isBlocking());
    }
}
