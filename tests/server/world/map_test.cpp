/*
 * Tests the grid that holds a field's items: its bounds, the fixed pattern of blocks, ownership,
 * and the order in which its items are listed as packets. A Map deletes the items placed in it,
 * and through stones and bombs also those hidden or covered by them, so most tests hand it heap
 * objects and free just the packet lists themselves. The last test covers the free functions that
 * measure distances between cells.
 */
#include "server/protocol/MapItemCreatedPacket.h"
#include "server/protocol/MapItemRemovedPacket.h"
#include "server/world/BlockMapItem.h"
#include "server/world/BombMapItem.h"
#include "server/world/ExtraMapItem.h"
#include "server/world/Map.h"
#include "server/world/StoneMapItem.h"

#include <gtest/gtest.h>

#include <QPointer>

#include <memory>

namespace {

struct PacketItem
{
    int type;
    int x;
    int y;
    int uniqueId;
};

// Reads the fields through the common MapItemPacket base, so it serves created and removed packets
// alike. For another packet the test is marked as failed and -1 values come back, which lets the
// caller's loop carry on.
PacketItem described(const Packet *packet)
{
    const auto *item = dynamic_cast<const MapItemPacket *>(packet);
    EXPECT_NE(item, nullptr);
    return item ? PacketItem{item->getItemType(), item->getX(), item->getY(), item->getUniqueId()}
                : PacketItem{-1, -1, -1, -1};
}

}

TEST(Map, CellsOutsideTheFieldAreNeverReadOrWritten)
{
    Map map(13, 11);
    // Covers cells one step past each edge and far beyond. In a 13 x 11 field the last valid cell
    // is (12, 10).
    const QPoint outside[] = {QPoint(-1, 0), QPoint(0, -1), QPoint(13, 0), QPoint(0, 11), QPoint(13, 11),
                              QPoint(-1000, 5), QPoint(2, 1 << 20)};
    // Lives on the stack, so the map must not keep it: it would delete the item along with itself.
    BlockMapItem stray(-1, 0, 0);
    for (const QPoint &cell : outside) {
        map.setItem(cell.x(), cell.y(), &stray);
        EXPECT_EQ(map.getItem(cell.x(), cell.y()), nullptr) << cell.x() << "," << cell.y();
    }
    // Catches a write that landed in a different cell. With an index such as x + y * 13, for
    // example, (13, 0) would hit (0, 1).
    for (int x = 0; x < 13; ++x)
        for (int y = 0; y < 11; ++y)
            ASSERT_EQ(map.getItem(x, y), nullptr) << x << "," << y;
}

TEST(Map, BlocksStandOnEveryOddCell)
{
    Map map(13, 11);
    map.placeBlocks();
    int blocks = 0;
    for (int x = 0; x < 13; ++x) {
        for (int y = 0; y < 11; ++y) {
            MapItem *item = map.getItem(x, y);
            const bool odd = x % 2 == 1 && y % 2 == 1;
            EXPECT_EQ(item != nullptr, odd) << x << "," << y;
            if (item) {
                ++blocks;
                EXPECT_EQ(item->getType(), MapItem::Block);
                EXPECT_EQ(item->getX(), x);
                EXPECT_EQ(item->getY(), y);
                EXPECT_EQ(item->getAppearance(), -1);
            }
        }
    }
    // Six odd columns (1 to 11) times five odd rows (1 to 9).
    EXPECT_EQ(blocks, 30);
}

TEST(Map, DeletingTheFieldDeletesHiddenAndCoveredItems)
{
    auto map = std::make_unique<Map>(5, 5);
    auto *stone = new StoneMapItem(-1, 0, 0);
    auto *hidden = new ExtraMapItem(-1, 2, 0, 0);
    stone->setExtra(hidden);
    auto *bomb = new BombMapItem(0, 1, -1, 2, 0);
    auto *covered = new ExtraMapItem(-1, 4, 2, 0);
    bomb->setCoveredItem(covered);
    // The map is given just the stone and the bomb; the two extras can be reached solely through
    // them.
    map->setItem(0, 0, stone);
    map->setItem(2, 0, bomb);
    // A QPointer turns null when its object is destroyed, so these have to be set up before the
    // map goes.
    const QPointer<MapItem> watched[] = {stone, hidden, bomb, covered};
    map.reset();
    for (const QPointer<MapItem> &item : watched)
        EXPECT_TRUE(item.isNull());
}

TEST(Map, PacketsListTheFieldColumnByColumnWithCoveredItems)
{
    Map map(3, 3);
    auto *bomb = new BombMapItem(0, 1, -1, 0, 2);
    auto *covered = new ExtraMapItem(-1, 1, 0, 2);
    bomb->setCoveredItem(covered);
    auto *stone = new StoneMapItem(-1, 1, 0);
    auto *block = new BlockMapItem(-1, 1, 1);
    auto *extra = new ExtraMapItem(-1, 8, 2, 1);
    map.setItem(0, 2, bomb);
    map.setItem(1, 0, stone);
    map.setItem(1, 1, block);
    map.setItem(2, 1, extra);

    const QList<Packet *> created = MapItemCreatedPacket::forField(map);
    // Columns run first: (0, 2), (1, 0), (1, 1), (2, 1). Row by row the bomb would come last. The
    // covered extra gets no creation packet.
    const QList<const MapItem *> createdOrder = {bomb, stone, block, extra};
    ASSERT_EQ(created.size(), createdOrder.size());
    for (int i = 0; i < created.size(); ++i) {
        const PacketItem seen = described(created.at(i));
        EXPECT_EQ(created.at(i)->getType(), Packet::MAPITEMCREATED);
        EXPECT_EQ(seen.uniqueId, createdOrder.at(i)->getUniqueId()) << i;
        EXPECT_EQ(seen.type, createdOrder.at(i)->getType()) << i;
        EXPECT_EQ(seen.x, createdOrder.at(i)->getX()) << i;
        EXPECT_EQ(seen.y, createdOrder.at(i)->getY()) << i;
        EXPECT_EQ(static_cast<MapItemCreatedPacket *>(created.at(i))->getOwner(), -1) << i;
    }
    qDeleteAll(created);

    const QList<Packet *> removed = MapItemRemovedPacket::forField(map);
    // For removal the covered extra is listed too, directly after the bomb on top of it.
    const QList<const MapItem *> removedOrder = {bomb, covered, stone, block, extra};
    ASSERT_EQ(removed.size(), removedOrder.size());
    for (int i = 0; i < removed.size(); ++i) {
        EXPECT_EQ(removed.at(i)->getType(), Packet::MAPITEMREMOVED);
        EXPECT_EQ(described(removed.at(i)).uniqueId, removedOrder.at(i)->getUniqueId()) << i;
    }
    qDeleteAll(removed);
}

TEST(Map, DistancesBetweenCells)
{
    // |1 - 4| + |2 - 0| = 3 + 2 = 5.
    EXPECT_EQ(manhattanDistance(1, 2, 4, 0), 5);
    EXPECT_EQ(manhattanDistance(3, 3, 3, 3), 0);

    const QList<QPoint> cells = {QPoint(5, 5), QPoint(1, 0), QPoint(0, 3), QPoint(2, 2), QPoint(0, 0)};
    // The distances are 10, 1, 3, 4 and 0. With a maximum of 4 and a minimum of 1 both limits are
    // inclusive, and the input order is kept.
    const QList<QPoint> within = pointsWithinDistance(QPoint(0, 0), cells, 4, 1);
    EXPECT_EQ(within, (QList<QPoint>{QPoint(1, 0), QPoint(0, 3), QPoint(2, 2)}));
    EXPECT_EQ(pointsWithinDistance(QPoint(0, 0), cells, 0, 0), (QList<QPoint>{QPoint(0, 0)}));
}
