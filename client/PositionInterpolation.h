#ifndef FUSELING_POSITIONINTERPOLATION_H
#define FUSELING_POSITIONINTERPOLATION_H

#include "engine/render/FrameTimer.h"
#include "server/common/Constants.h"

#include <QList>
#include <QMap>
#include <QObject>

class FuselingClient;
class MapItem;
class MapItemAnimation;

// Moves the players and the moving map items between the server's updates:
// every painted frame while a game is active, each player goes on along the
// movement its last position packet gave and each moving item slides along
// its direction with a small bounce.
class PositionInterpolation : public QObject
{
    Q_OBJECT

public:
    // The client is the parent and the source of the player records.
    explicit PositionInterpolation(FuselingClient *client);
    ~PositionInterpolation() override;

    // The item's animation, null while it has none.
    const MapItemAnimation *animation(MapItem *item) const;
    const QList<MapItem *> &movingItems() const;

signals:
    void setPlayerPosition(int id, float x, float y, float ang);
    void setMapItemPosition(MapItem *item, float x, float y, float z);
    void setPlayerSpeed(int id, float x, float y, float ang);
    void bounce();

public slots:
    void moveMapItem(MapItem *item, Constants::Direction dir, float speed, int nominalX, int nominalY);
    void removeMapItem(MapItem *item);
    // A destroyed item is deleted right after, like a removed one.
    void destroyMapItem(MapItem *item, float flameCount);
    void gameStateChanged();
    void update();

private:
    void updatePlayers(double dt);
    void updateItem(MapItem *item, MapItemAnimation *animation, double dt);
    void forgetItems();

    FuselingClient *m_client;
    float m_lastTime = 0.0f;
    FrameTimer m_timer;
    QList<MapItem *> m_movingItems;
    QMap<MapItem *, MapItemAnimation *> m_animations;
};

#endif
