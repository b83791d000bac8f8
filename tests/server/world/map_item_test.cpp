/*
 * Pins down what a MapItem takes from its constructor arguments, what it takes from its type, and
 * what survives the trip through a creation packet. The tests build an item, wrap it in a packet,
 * construct a second item from the packet's origin and compare the two. They also cover the
 * counter that hands out unique ids, which all items share, even across threads, and the age clock
 * of extras.
 */
#include "server/protocol/ExtraMapItemCreatedPacket.h"
#include "server/protocol/MapItemCreatedPacket.h"
#include "server/world/BlockMapItem.h"
#include "server/world/ExtraMapItem.h"
#include "server/world/MapItem.h"
#include "server/world/StoneMapItem.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QSet>
#include <QTimer>

#include <memory>
#include <thread>
#include <vector>

namespace {

// The flags handed to the constructor, followed by the flags the item is expected to report.
struct FlagCase
{
    int type;
    bool blockingPassed;
    bool destructiblePassed;
    bool blocking;
    bool destructible;
};

}

TEST(MapItem, FlagsFollowTheTypeWhereItDecides)
{
    // Blocks, bombs and stones block even when false is passed, and a stone is also destructible
    // regardless. A block keeps the destructible flag it was given, and an extra keeps both flags,
    // as its two opposite rows show.
    const FlagCase cases[] = {
        {MapItem::Block, false, false, true, false},
        {MapItem::Block, false, true, true, true},
        {MapItem::Bomb, false, false, true, false},
        {MapItem::Stone, false, false, true, true},
        {MapItem::Extra, false, true, false, true},
        {MapItem::Extra, true, false, true, false},
    };
    for (const FlagCase &c : cases) {
        const MapItem item(c.type, -1, c.blockingPassed, c.destructiblePassed, 2, 3);
        EXPECT_EQ(item.isBlocking(), c.blocking) << "type " << c.type;
        EXPECT_EQ(item.isDestructible(), c.destructible) << "type " << c.type;
        EXPECT_FALSE(item.isDestroyed());
        EXPECT_EQ(item.getDestroyDirection(), -1);
    }
}

TEST(MapItem, ItemsFromPacketsTakeFlagsFromTheTypeAlone)
{
    // The server's extra is destructible, but the receiver's copy is not.
    const FlagCase cases[] = {
        {MapItem::Block, false, false, true, false},
        {MapItem::Bomb, false, false, true, false},
        {MapItem::Extra, false, true, false, false},
        {MapItem::Stone, false, false, true, true},
    };
    for (const FlagCase &c : cases) {
        const MapItem original(c.type, 7, c.blockingPassed, c.destructiblePassed, 4, 9);
        // The packet is built from the item's address, and the copy from the origin the packet
        // gives back, so no bytes are involved here.
        const MapItemCreatedPacket packet(&original, -1);
        const MapItem copy(packet.getOrigin());
        EXPECT_EQ(copy.getType(), c.type);
        EXPECT_EQ(copy.getUniqueId(), original.getUniqueId());
        EXPECT_EQ(copy.getAppearance(), 7);
        EXPECT_EQ(copy.getX(), 4);
        EXPECT_EQ(copy.getY(), 9);
        EXPECT_EQ(copy.isBlocking(), c.blocking) << "type " << c.type;
        EXPECT_EQ(copy.isDestructible(), c.destructible) << "type " << c.type;
    }
}

TEST(MapItem, IdsCountUpAndCopiesDoNotTakeOne)
{
    // The order of construction matters: if first gets id n, the copy repeats n, second gets n + 1
    // and third n + 2.
    const BlockMapItem first(-1, 1, 1);
    const MapItemCreatedPacket packet(&first, -1);
    const MapItem copy(packet.getOrigin());
    const StoneMapItem second(-1, 2, 0);
    const ExtraMapItem third(-1, 1, 2, 0);
    EXPECT_EQ(second.getUniqueId(), first.getUniqueId() + 1);
    EXPECT_EQ(third.getUniqueId(), first.getUniqueId() + 2);
}

TEST(MapItem, IdsStayUniqueWhenTwoThreadsBuildItems)
{
    const int perThread = 20000;
    // Each thread fills its own vector, which leaves the id counter as the state they share.
    std::vector<int> ids[2];
    auto build = [](std::vector<int> &out) {
        for (int i = 0; i < perThread; ++i)
            out.push_back(MapItem(MapItem::Block, -1, true, false, 0, 0).getUniqueId());
    };
    std::thread a(build, std::ref(ids[0]));
    std::thread b(build, std::ref(ids[1]));
    a.join();
    b.join();
    // A set drops duplicates, so a single repeated id would leave fewer than 2 * 20000 = 40000
    // entries.
    QSet<int> seen;
    for (const std::vector<int> &list : ids)
        for (int id : list)
            seen.insert(id);
    EXPECT_EQ(seen.size(), 2 * perThread);
}

TEST(ExtraMapItem, CopyFromPacketKeepsTheKindButNoSkullList)
{
    ExtraMapItem original(-1, 16, 5, 6);
    // Filled on purpose, so that the empty list on the copy shows that the skull types are not
    // carried over.
    original.setSkullTypes({0, 1, 2, 3, 4, 5});
    const ExtraMapItemCreatedPacket packet(&original);
    const ExtraMapItem copy(packet.getOrigin(), packet.getExtraType());
    EXPECT_EQ(copy.getExtraType(), 16);
    EXPECT_EQ(copy.getUniqueId(), original.getUniqueId());
    EXPECT_TRUE(copy.getSkullTypes().isEmpty());
    EXPECT_FALSE(copy.isBlocking());
    EXPECT_FALSE(copy.isDestructible());
}

TEST(ExtraMapItem, AgeCountsSecondsFromStart)
{
    ExtraMapItem extra(-1, 1, 0, 0);
    EXPECT_EQ(extra.getAge(), 0.0f);
    extra.startAge();
    QEventLoop loop;
    // The 40 ms wait leaves 5 ms of slack above the lower bound, and the wide upper bound
    // tolerates a busy machine.
    QTimer::singleShot(40, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_GE(extra.getAge(), 0.035f);
    EXPECT_LT(extra.getAge(), 5.0f);
}
