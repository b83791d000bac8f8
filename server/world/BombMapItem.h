#ifndef FUSELING_BOMBMAPITEM_H
#define FUSELING_BOMBMAPITEM_H

#include "server/common/Constants.h"
#include "server/world/MapItem.h"

#include <QPointer>
#include <QTimer>

class BombKickAnimation;

// A laid bomb. The server's bombs run a repeating fuse; the copies that
// receivers build from packets never arm one.
class BombMapItem : public MapItem
{
    Q_OBJECT

public:
    BombMapItem(qint8 owner, qint8 flameRange, int appearance, int x, int y);
    // A receiver's copy: owner and flame range -1 until the receiver knows them.
    explicit BombMapItem(const Origin &origin);
    ~BombMapItem() override;

    // The fuse in milliseconds for every bomb built from now on, in the whole process.
    static void setFuseTime(int milliseconds);
    static int getFuseTime();

    qint8 getOwner() const;
    void setOwner(qint8 owner);
    qint8 getFlameRange() const;
    void setFlameRange(qint8 flameRange);
    bool isKicked() const;
    // 255 when no other bomb's flames set this one off.
    quint8 getChainOwner() const;
    void setChainOwner(quint8 chainOwner);
    MapItem *getCoveredItem() const;
    void setCoveredItem(MapItem *item);
    // The arm of the own explosion that is not drawn: 1 left, 2 right, 3 up, 4 down, 0 none.
    int getBlockedArm() const;
    void setBlockedArm(int arm);
    BombKickAnimation *getKickAnimation() const;
    void setKickAnimation(BombKickAnimation *animation);
    // Sends the bomb sliding from the centre of its cell; the first kick wires
    // the animation, which from then on decides when the bomb explodes.
    void startKick();
    int getFuseInterval() const;
    // Restarts a running fuse with the new interval.
    void setFuseInterval(int milliseconds);

signals:
    void exploded(BombMapItem *bomb, bool recursive = false);
    void kickAnimation(Constants::Direction direction = Constants::Direction(-1), float speed = 0.0f);

public slots:
    void stopTimer();
    void explodeActive();
    void explodeDelayed();

private:
    QTimer m_fuse;
    qint8 m_owner;
    qint8 m_flameRange;
    bool m_kicked = false;
    QPointer<BombKickAnimation> m_kickAnimation;
    QPointer<MapItem> m_coveredItem;
    quint8 m_chainOwner = 255;
    int m_blockedArm = 0;
};

#endif
