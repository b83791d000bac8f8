#ifndef FUSELING_BOMBKICKANIMATION_H
#define FUSELING_BOMBKICKANIMATION_H

#include "server/common/Constants.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPoint>

class BombMapItem;
class Map;
class QTimer;

// Moves a kicked bomb cell by cell until something stops it. While it moves
// the bomb is out of the field; it goes back in when it comes to rest. The
// animation is a child of its bomb, so deleting the bomb ends the slide.
class BombKickAnimation : public QObject
{
    Q_OBJECT

public:
    static constexpr float DefaultSpeed = 3.0f;
    static constexpr int Interval = 20;

    // Enters itself in the list of the field's slides until it is destroyed.
    BombKickAnimation(BombMapItem *bomb, QList<BombKickAnimation *> *slides);
    ~BombKickAnimation() override;

    void setPosition(float x, float y);
    void setDirection(int direction);
    void setMap(Map *map);
    void start();
    // Ends a slide where it is, as the end of a round does.
    void halt();

    bool isMoving() const;
    bool isStopRequested() const;
    BombMapItem *getBomb() const;
    QPoint getCell() const;

signals:
    void explode();
    void started(Constants::Direction direction, float speed);
    void stopped();

public slots:
    void readyToExplode();
    void updatePlayerPosition(int id, float x, float y);
    void removePlayerPosition(int id);
    void updatePosition();

private:
    float step() const;
    bool canMove() const;
    bool collides(const BombKickAnimation *other) const;
    bool nearCentre() const;
    void putDown();

    QTimer *timer;
    float speed = DefaultSpeed;
    int direction = -1;
    float x = 0.0f;
    float y = 0.0f;
    bool ready = false;
    Map *map = nullptr;
    BombMapItem *bomb;
    QMap<int, QPoint> playerCells;
    bool stopRequested = false;
    QList<BombKickAnimation *> *slides;
};

#endif
