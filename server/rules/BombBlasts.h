#ifndef FUSELING_BOMBBLASTS_H
#define FUSELING_BOMBBLASTS_H

#include <QList>
#include <QObject>
#include <QVector>

class BombKicks;
class BombMapItem;
class Game;
class MapItem;
class Packet;
class Player;

// The bomb and flame rules of a round: bombs laid, their flames along the rows
// and columns, what the flames kill and destroy, and the debris of a burnt
// stone, which stops flames for a while.
class BombBlasts : public QObject
{
    Q_OBJECT

public:
    static constexpr int DebrisTime = 1000;
    static constexpr int ChainFuse = 100;

    BombBlasts(Game *game, BombKicks *kicks);

    // A new field of that many cells: no debris, nothing destroyed.
    void reset(int cells);
    void updateBlastTimers();
    void layBomb(Player *player);
    // An item that leaves the field another way is no longer the blast's to delete.
    void forget(MapItem *item);

public slots:
    void bombExploded(BombMapItem *bomb, bool recursive);

signals:
    void playerKilled(int id);

private:
    void explode(BombMapItem *bomb);
    bool burnArms(BombMapItem *bomb, int length[4], QList<Packet *> &destruction);
    bool killPlayers(BombMapItem *bomb, int direction, int x, int y);
    bool burnCell(BombMapItem *bomb, int direction, int x, int y, QList<Packet *> &destruction);
    void markDestroyed(MapItem *item, BombMapItem *bomb, int direction, QList<Packet *> &destruction);
    void removeDestroyedItems();
    void turnVictim(int direction, Player *player, int x, int y);

    Game *game;
    BombKicks *kicks;
    QList<MapItem *> destroyedItems;
    QList<int> centreDirections;
    QList<int> armDirections;
    QVector<int> blastTimers;
    // The cells whose blast timer is running.
    QVector<int> debrisCells;
};

#endif
