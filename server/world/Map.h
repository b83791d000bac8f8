#ifndef FUSELING_MAP_H
#define FUSELING_MAP_H

#include <QList>
#include <QMap>
#include <QPoint>
#include <QVector>

class MapItem;

// The grid of one field. Every cell access except the destructor's goes
// through getItem() and setItem(), so a derived copy that guards them with
// a lock sees every access.
class Map
{
public:
    Map(int width, int height);
    // Deletes every item of the grid, with a stone's hidden extra and an item
    // covered by a bomb.
    virtual ~Map();

    Map(const Map &) = delete;
    Map &operator=(const Map &) = delete;

    // Null for an empty cell and for any cell outside the field.
    virtual MapItem *getItem(int x, int y) const;
    // Outside the field nothing is written: items may come from a remote peer.
    virtual void setItem(int x, int y, MapItem *item);

    int getWidth() const;
    int getHeight() const;
    bool isInside(int x, int y) const;

    int startPositionCount() const;
    QPoint startPosition(int index) const;

    void placeBlocks();
    void stopBombs();

    // A filled field, or null when the counts cannot fit. The caller owns it.
    // The extras are counted by Constants::ExtraType.
    static Map *generateMap(
        int width, int height, int stones, const QMap<int, int> &extraCounts, const QList<QPoint> &startPositions);

private:
    int m_width;
    int m_height;
    QVector<MapItem *> m_grid;
    QList<QPoint> m_startPositions;
};

int manhattanDistance(int x1, int y1, int x2, int y2);
// The cells of the list, in list order, whose distance to the point lies in min..max.
QList<QPoint> pointsWithinDistance(const QPoint &point, const QList<QPoint> &cells, int max, int min);

#endif
