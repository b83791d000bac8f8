/*
 * Runs a bomb from its fuse to the exploded() signal. While the bomb has not been kicked, the
 * fuse's timeout goes through explodeActive() straight to that signal. After the first kick the
 * same timeout only tells the kick animation that the bomb is due, and the animation's explode
 * signal ends it through explodeDelayed(). The fuse time is one atomic value shared by the process
 * and read when a bomb is built.
 */
#include "server/world/BombMapItem.h"

#include "server/rules/BombKickAnimation.h"

#include <atomic>

namespace {

// Set by every new game on the server thread, read wherever bombs are built.
std::atomic<int> fuseTime{0};

}

// The fuse is both a member and a child of the bomb. Members are destroyed before the QObject base
// deletes its children, so the timer has left the child list by then and is not deleted twice.
BombMapItem::BombMapItem(qint8 owner, qint8 flameRange, int appearance, int x, int y)
    : MapItem(Bomb, appearance, true, false, x, y),
      m_fuse(this),
      m_owner(owner),
      m_flameRange(flameRange)
{
    connect(&m_fuse, &QTimer::timeout, this, &BombMapItem::explodeActive);
    m_fuse.setInterval(fuseTime.load());
    // A fuse of 0 ms would fire on every pass of the event loop.
    if (m_fuse.interval() > 0)
        m_fuse.start();
}

BombMapItem::BombMapItem(const Origin &origin)
    : MapItem(origin),
      m_fuse(this),
      m_owner(-1),
      m_flameRange(-1)
{
}

// The covered item is not deleted here; Map's destructor does that for bombs still in its grid.
BombMapItem::~BombMapItem()
{
    m_fuse.stop();
    if (m_kickAnimation)
        m_kickAnimation->deleteLater();
}

void BombMapItem::setFuseTime(int milliseconds)
{
    fuseTime.store(milliseconds);
}

int BombMapItem::getFuseTime()
{
    return fuseTime.load();
}

qint8 BombMapItem::getOwner() const
{
    return m_owner;
}

void BombMapItem::setOwner(qint8 owner)
{
    m_owner = owner;
}

qint8 BombMapItem::getFlameRange() const
{
    return m_flameRange;
}

void BombMapItem::setFlameRange(qint8 flameRange)
{
    m_flameRange = flameRange;
}

bool BombMapItem::isKicked() const
{
    return m_kicked;
}

quint8 BombMapItem::getChainOwner() const
{
    return m_chainOwner;
}

void BombMapItem::setChainOwner(quint8 chainOwner)
{
    m_chainOwner = chainOwner;
}

MapItem *BombMapItem::getCoveredItem() const
{
    return m_coveredItem;
}

// The item is held through a QPointer, so getCoveredItem() returns null once the item has been
// destroyed.
void BombMapItem::setCoveredItem(MapItem *item)
{
    m_coveredItem = item;
}

int BombMapItem::getBlockedArm() const
{
    return m_blockedArm;
}

void BombMapItem::setBlockedArm(int arm)
{
    m_blockedArm = arm;
}

BombKickAnimation *BombMapItem::getKickAnimation() const
{
    return m_kickAnimation;
}

void BombMapItem::setKickAnimation(BombKickAnimation *animation)
{
    m_kickAnimation = animation;
}

void BombMapItem::startKick()
{
    if (!m_kickAnimation) {
        qWarning("BombMapItem::startKick: bomb %d has no kick animation", getUniqueId());
        return;
    }
    // Connecting again on a second kick would run every slot twice per signal, so the wiring is
    // done once. The flag stays set from then on, which keeps explodeActive() silent.
    if (!m_kicked) {
        connect(m_kickAnimation, &BombKickAnimation::started, this,
                qOverload<Constants::Direction, float>(&BombMapItem::kickAnimation));
        // The signal's default arguments, direction -1 and speed 0, stand for the end of a slide.
        connect(m_kickAnimation, &BombKickAnimation::stopped, this, [this]() { emit kickAnimation(); });
        connect(&m_fuse, &QTimer::timeout, m_kickAnimation, &BombKickAnimation::readyToExplode);
        connect(m_kickAnimation, &BombKickAnimation::explode, this, &BombMapItem::explodeDelayed);
        m_kicked = true;
    }
    // The half cell moves from the cell's corner to its centre: cell (3, 4) gives (3.5, 4.5).
    m_kickAnimation->setPosition(getX() + 0.5f, getY() + 0.5f);
    m_kickAnimation->start();
}

int BombMapItem::getFuseInterval() const
{
    return m_fuse.interval();
}

void BombMapItem::setFuseInterval(int milliseconds)
{
    // On a stopped or unarmed fuse this stores the interval without starting it.
    m_fuse.setInterval(milliseconds);
}

void BombMapItem::stopTimer()
{
    m_fuse.stop();
}

void BombMapItem::explodeActive()
{
    if (!m_kicked)
        emit exploded(this, false);
}

void BombMapItem::explodeDelayed()
{
    // The animation is released after the signal, so receivers can still reach it through
    // getKickAnimation(). It may be the object whose signal is being handled, hence deleteLater()
    // and not delete.
    emit exploded(this, false);
    if (m_kicked && m_kickAnimation) {
        m_kickAnimation->deleteLater();
        m_kickAnimation = nullptr;
    }
}
