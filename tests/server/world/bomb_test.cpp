/*
 * These tests cover when a bomb explodes: by its fuse, after a changed interval, not at all once
 * stopped or copied from a packet, and through its slide when kicked. The fuse time is a static
 * setting that has to be set before a bomb is built. An Explosions object listens to one bomb and
 * counts its signals, while runEvents spins the event loop for a fixed time so that an unwanted
 * explosion gets its chance to happen.
 */
#include "server/protocol/MapItemCreatedPacket.h"
#include "server/rules/BombKickAnimation.h"
#include "server/world/BombMapItem.h"
#include "server/world/Map.h"
#include "tests/common/WaitCeiling.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

void runEvents(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// Counts a bomb's explosions and when the first one came.
struct Explosions
{
    // The clock starts here, slightly after the bomb's own fuse, so this has to be created right
    // after the bomb for the measured time to mean anything.
    explicit Explosions(BombMapItem *bomb)
    {
        clock.start();
        QObject::connect(bomb, qOverload<BombMapItem *, bool>(&BombMapItem::exploded), bomb,
                         [this, bomb](BombMapItem *sender, bool) {
                             EXPECT_EQ(sender, bomb);
                             if (count++ == 0)
                                 firstAfter = clock.elapsed();
                         });
    }

    QElapsedTimer clock;
    int count = 0;
    qint64 firstAfter = -1;
};

class BombFuse : public ::testing::Test
{
protected:
    // The fuse time outlives the single test, so it is set back to 0 for the next one.
    void TearDown() override { BombMapItem::setFuseTime(0); }
};

}

TEST_F(BombFuse, ExplodesOnceWhenTheFuseRunsOut)
{
    BombMapItem::setFuseTime(80);
    BombMapItem bomb(3, 2, -1, 4, 5);
    Explosions explosions(&bomb);
    // The game removes a bomb once it has exploded; stopping the fuse stands in for that.
    QObject::connect(&bomb, qOverload<BombMapItem *, bool>(&BombMapItem::exploded), &bomb,
                     &BombMapItem::stopTimer);
    ASSERT_TRUE(QTest::qWaitFor([&] { return explosions.count > 0; }, WaitCeiling));
    // This is more than twice the fuse of 80 ms, long enough for a second explosion to show up.
    runEvents(200);
    EXPECT_EQ(explosions.count, 1);
    // The lower bound leaves a tenth of slack, because Qt's coarse timers may fire a little early
    // and the clock starts after the fuse.
    EXPECT_GE(explosions.firstAfter, 72);
    EXPECT_EQ(bomb.getFuseInterval(), 80);
}

TEST_F(BombFuse, ShorterIntervalRestartsTheRunningFuse)
{
    // Longer than the wait below: only the restarted fuse can fire within it.
    BombMapItem::setFuseTime(10 * WaitCeiling);
    BombMapItem bomb(0, 1, -1, 0, 0);
    Explosions explosions(&bomb);
    bomb.setFuseInterval(100);
    ASSERT_TRUE(QTest::qWaitFor([&] { return explosions.count > 0; }, WaitCeiling));
    EXPECT_GE(explosions.firstAfter, 90);
    EXPECT_EQ(bomb.getFuseInterval(), 100);
}

TEST_F(BombFuse, ReceiverCopiesAndUnsetFuseTimeNeverFire)
{
    BombMapItem::setFuseTime(0);
    BombMapItem unset(0, 1, -1, 1, 0);
    const MapItemCreatedPacket packet(&unset, 0);
    // The fuse time is set again before the copy is made, so the copy's silence cannot be put down
    // to a fuse time of 0. The wait of 120 ms below is six such fuses.
    BombMapItem::setFuseTime(20);
    BombMapItem copy(packet.getOrigin());
    Explosions unsetExplosions(&unset);
    Explosions copyExplosions(&copy);
    runEvents(120);
    EXPECT_EQ(unsetExplosions.count, 0);
    EXPECT_EQ(copyExplosions.count, 0);
    EXPECT_EQ(copy.getUniqueId(), unset.getUniqueId());
    // The copy answers -1 for both owner and flame range, so neither can be read from an item on
    // the receiving side.
    EXPECT_EQ(copy.getOwner(), -1);
    EXPECT_EQ(copy.getFlameRange(), -1);
    EXPECT_TRUE(copy.isBlocking());
}

TEST_F(BombFuse, StoppedBombsStayQuiet)
{
    BombMapItem::setFuseTime(30);
    Map map(5, 5);
    // The two bombs sit in opposite corners, so stopBombs has to reach the first and the last cell
    // of the map.
    auto *first = new BombMapItem(0, 1, -1, 0, 0);
    auto *second = new BombMapItem(1, 1, -1, 4, 4);
    map.setItem(0, 0, first);
    map.setItem(4, 4, second);
    // A receiver's plain item of the bomb type has no fuse to stop.
    map.setItem(2, 0, new MapItem(MapItem::Bomb, -1, true, false, 2, 0));
    Explosions firstExplosions(first);
    Explosions secondExplosions(second);
    map.stopBombs();
    runEvents(120);
    EXPECT_EQ(firstExplosions.count, 0);
    EXPECT_EQ(secondExplosions.count, 0);
}

TEST_F(BombFuse, KickedBombExplodesOnlyThroughItsSlide)
{
    Map map(5, 1);
    auto *bomb = new BombMapItem(0, 1, -1, 1, 0);
    map.setItem(1, 0, bomb);
    // The slide is given this list's address, so the list has to outlive it.
    QList<BombKickAnimation *> slides;
    auto *slide = new BombKickAnimation(bomb, &slides);
    slide->setMap(&map);
    slide->setDirection(Constants::DirectionRight);
    bomb->setKickAnimation(slide);
    QList<int> kicks;
    QObject::connect(bomb, &BombMapItem::kickAnimation, bomb,
                     [&kicks](Constants::Direction direction, float) { kicks.append(direction); });

    bomb->startKick();
    EXPECT_TRUE(bomb->isKicked());
    EXPECT_EQ(kicks, QList<int>{Constants::DirectionRight});
    EXPECT_EQ(slide->getCell(), QPoint(1, 0));

    Explosions explosions(bomb);
    // While the slide is under way, a direct call leaves the bomb whole. Only the slide's own
    // signal, emitted by hand below, sets it off.
    bomb->explodeActive();
    EXPECT_EQ(explosions.count, 0);
    emit slide->explode();
    EXPECT_EQ(explosions.count, 1);
    EXPECT_EQ(bomb->getKickAnimation(), nullptr);
    // The slide is released through a deferred delete, so it still exists at this point and can be
    // tracked. No event loop runs in this test, hence the explicit delivery on the next line.
    const QPointer<BombKickAnimation> released = slide;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(released.isNull());

    // The map lives until the end of the test and must not keep a pointer to the deleted bomb.
    if (map.getItem(1, 0) == bomb)
        map.setItem(1, 0, nullptr);
    delete bomb;
}
