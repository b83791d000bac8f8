/*
 * Turns rows of characters into an AStarMap and the items on it. The constructor walks the cells
 * and calls the add functions, which all pass their new item through keep; that records it for
 * deletion and registers it with the map. remove undoes both steps before it deletes the item.
 */
#include "FieldFixture.h"

#include "bots/AStarMap.h"
#include "bots/BotBombMapItem.h"
#include "server/common/Constants.h"
#include "server/protocol/MapItemCreatedPacket.h"
#include "server/world/BlockMapItem.h"
#include "server/world/BombMapItem.h"
#include "server/world/ExtraMapItem.h"
#include "server/world/StoneMapItem.h"

// The width is that of the first row alone, so a longer row further down would place items beyond
// the map's width.
FieldFixture::FieldFixture(const QStringList &rows)
    : grid(new AStarMap(rows.isEmpty() ? 0 : rows.first().size(), rows.size()))
{
    for (int y = 0; y < rows.size(); ++y) {
        for (int x = 0; x < rows[y].size(); ++x) {
            const QChar c = rows[y][x];
            if (c == '#')
                addBlock(x, y);
            else if (c == 's')
                addStone(x, y);
            else if (c == 'e')
                addExtra(x, y);
            else if (c == 'x')
                addBomb(x, y, -1, -1);
            else if (c.isDigit())
                addBomb(x, y, 0, c.digitValue());
        }
    }
}

FieldFixture::~FieldFixture()
{
    // The map goes first, so it never holds pointers to deleted items.
    delete grid;
    qDeleteAll(items);
}

AStarMap *FieldFixture::map() const
{
    return grid;
}

MapItem *FieldFixture::keep(MapItem *item)
{
    items.append(item);
    grid->createMapItem(item);
    return item;
}

// A '3' in the drawing arrives here as owner 0 with range 3, an 'x' as -1 and -1.
BotBombMapItem *FieldFixture::addBomb(int x, int y, int owner, int flameRange)
{
    BombMapItem server(static_cast<qint8>(owner), static_cast<qint8>(flameRange), -1, x, y);
    server.stopTimer();
    MapItemCreatedPacket packet(&server, static_cast<qint8>(owner));
    auto *bomb = new BotBombMapItem(&packet);
    bomb->setOwner(static_cast<qint8>(owner));
    bomb->setFlameRange(static_cast<qint8>(flameRange));
    keep(bomb);
    return bomb;
}

MapItem *FieldFixture::addStone(int x, int y)
{
    return keep(new StoneMapItem(-1, x, y));
}

MapItem *FieldFixture::addExtra(int x, int y)
{
    return keep(new ExtraMapItem(-1, Constants::ExtraBomb, x, y));
}

MapItem *FieldFixture::addBlock(int x, int y)
{
    return keep(new BlockMapItem(-1, x, y));
}

void FieldFixture::remove(MapItem *item)
{
    grid->removeMapItem(item);
    items.removeAll(item);
    delete item;
}
