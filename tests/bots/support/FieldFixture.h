#ifndef FUSELING_TESTS_FIELDFIXTURE_H
#define FUSELING_TESTS_FIELDFIXTURE_H

#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <ostream>

class AStarMap;
class BotBombMapItem;
class MapItem;

// A bot field drawn in ASCII, one string per row:
//   '.' empty, '#' block, 's' stone, 'e' extra (a bomb extra),
//   '0'..'9' a bomb of player 0 with that flame range, 'x' a bomb whose owner is unknown (range -1).
// The fixture owns the items and the map.
class FieldFixture
{
public:
    explicit FieldFixture(const QStringList &rows);
    ~FieldFixture();

    FieldFixture(const FieldFixture &) = delete;
    FieldFixture &operator=(const FieldFixture &) = delete;

    AStarMap *map() const;
    BotBombMapItem *addBomb(int x, int y, int owner, int flameRange);
    MapItem *addStone(int x, int y);
    MapItem *addExtra(int x, int y);
    MapItem *addBlock(int x, int y);
    void remove(MapItem *item);

private:
    MapItem *keep(MapItem *item);

    AStarMap *grid;
    QList<MapItem *> items;
};

// Readable cells in test failures.
inline void PrintTo(const QPoint &cell, std::ostream *out)
{
    *out << "(" << cell.x() << ", " << cell.y() << ")";
}

#endif
