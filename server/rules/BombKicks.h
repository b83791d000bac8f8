#ifndef FUSELING_BOMBKICKS_H
#define FUSELING_BOMBKICKS_H

#include "server/common/Constants.h"

#include <QList>
#include <QObject>

class BombKickAnimation;
class BombMapItem;
class CollisionDetection;
class Game;
class MapItem;
class Player;

// The kick rules of a round: a player who may kick sets a bomb sliding, and a
// sliding bomb's cell counts as taken until it stops.
class BombKicks : public QObject
{
    Q_OBJECT

public:
    BombKicks(Game *game, CollisionDetection *collisionDetection);

    bool isSlideCell(int x, int y) const;
    void haltSlides();
    // A sliding bomb is out of the field, so the field cannot delete it.
    void deleteSlidingBombs();

public slots:
    void playerKicksBomb(Player *player, MapItem *item, bool verticallyKicked, int keysPressed);

private slots:
    void bombKickedAnimation(Constants::Direction direction, float speed);

private:
    bool isFreeForKick(int x, int y) const;
    void createKickAnimation(BombMapItem *bomb, int direction);

    Game *game;
    CollisionDetection *collisionDetection;
    QList<BombKickAnimation *> slides;
};

#endif
