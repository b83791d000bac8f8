#ifndef FUSELING_BOTMAP_H
#define FUSELING_BOTMAP_H

#include "server/world/Map.h"

#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QPoint>
#include <QVector>

class BotBombMapItem;
class MapItem;

// A computer player's own copy of the field. The network client fills it in
// the GUI thread while the thinking thread reads it, so every cell access
// goes through the two locked cell operations.
class BotMap : public QObject, public Map
{
    Q_OBJECT

public:
    BotMap(int width, int height);
    // The client owns the items; the grid only refers to them.
    ~BotMap() override;

    MapItem *getItem(int x, int y) const override;
    void setItem(int x, int y, MapItem *item) override;

    bool isBlocked(int x, int y) const;
    QList<BotBombMapItem *> bombsOf(int player) const;
    bool canLayBomb(int player, int limit) const;
    QList<QPoint> freeNeighbours(int x, int y) const;
    QList<QPoint> walkableNeighbours(int x, int y) const;
    bool inLineOfFire(int x, int y, int reach, const QList<QPoint> &cells) const;

    void updateReachableArea(int x, int y);
    const QList<QPoint> &reachableCells() const;
    void updateReachableExtras();
    const QList<QPoint> &reachableExtras() const;

    // -1 on every stone that the flames of a bomb already lying will reach.
    QVector<int> stoneBlastGrid() const;
    int stonesHit(int x, int y, int reach) const;
    void resetVisited();

    const QList<int> &directions() const;

    // The step of a direction (-1 = none) as a cell offset.
    static QPoint step(int direction);

public slots:
    void createMapItem(MapItem *item);
    void removeMapItem(MapItem *item);

protected:
    // One grid read under a single lock, for callers that scan the whole field.
    QVector<int> cellTypes() const;

private:
    // Every grid change goes through here, under the lock.
    void place(int x, int y, MapItem *item);
    bool isPassable(int x, int y) const;
    void fillReachable(int x, int y);

    mutable QMutex mutex;
    // The bombs on the grid by cell index, which is row-by-row order.
    QMap<int, BotBombMapItem *> bombs;
    QList<int> directionList;
    QList<int> directionNoneList;
    QList<int> shuffledList;
    QVector<char> visited;
    QList<QPoint> reachable;
    QList<QPoint> extras;
    bool openFieldReported = false;
};

#endif
