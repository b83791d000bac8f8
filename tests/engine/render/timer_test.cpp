/*
 * Checks frame-driven timers without waiting for real time. A test sets the fake clock in seconds,
 * starts timers with intervals in milliseconds, and calls tickAt, which moves the clock and lets
 * the one TimerHandler poll the registered timers; lambdas or a receiver slot count the timeouts.
 * The handler is shared by the tests, so a timer left registered after its destruction would be
 * polled by a later tick.
 */
#include "FakeClock.h"

#include "engine/render/FrameTimer.h"
#include "engine/render/TimerHandler.h"

#include <QPointer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// SLOT(hit()) finds the slot by name through the meta-object, so the class needs Q_OBJECT and the
// moc output included at the end of the file.
class Receiver : public QObject
{
    Q_OBJECT

public:
    int calls = 0;

public slots:
    void hit() { ++calls; }
};

class FrameTimerTest : public ::testing::Test
{
protected:
    void tickAt(float seconds)
    {
        clock.setNow(seconds);
        TimerHandler::instance()->update();
    }

    FakeClock clock;
};

// The lambda keeps a reference to count, so count must stay alive as long as the timer can still
// tick.
void counter(FrameTimer &timer, int &count)
{
    QObject::connect(&timer, &FrameTimer::timeout, [&count] { ++count; });
}

TEST_F(FrameTimerTest, FiresInTheFirstFrameAtOrAfterItsDueTimeThenCountsFromThatFrame)
{
    clock.setNow(10.0f);
    FrameTimer timer;
    int fired = 0;
    counter(timer, fired);
    timer.start(500);

    struct Frame {
        float time;
        int firedSoFar;
    };
    const Frame frames[] = {
        {10.25f, 0}, {10.49f, 0}, {10.5f, 1}, {10.75f, 1},
        // Late by 0.2 s: fires once, and the next period counts from 11.2.
        {11.2f, 2}, {11.6f, 2}, {11.7f, 3}, {14.0f, 4},
    };
    // The step to 14.0 comes 2.3 s after the firing at 11.7, more than four periods of 0.5 s, yet
    // adds one timeout: missed periods are not made up.
    for (const Frame &frame : frames) {
        tickAt(frame.time);
        EXPECT_EQ(fired, frame.firedSoFar) << "at " << frame.time;
    }
    EXPECT_TRUE(timer.isActive());
}

TEST_F(FrameTimerTest, SingleShotFiresOnceAndBecomesInactive)
{
    FrameTimer timer;
    int fired = 0;
    counter(timer, fired);
    timer.setSingleShot(true);
    timer.start(100);
    tickAt(0.05f);
    tickAt(0.1f);
    tickAt(0.3f);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(timer.isActive());
    EXPECT_FALSE(TimerHandler::instance()->contains(&timer));
}

TEST_F(FrameTimerTest, ElapsedIsZeroWhileInactiveAndMillisecondsSinceStartWhileActive)
{
    FrameTimer timer;
    clock.setNow(2.0f);
    EXPECT_EQ(timer.elapsed(), 0.0f);
    timer.start(1000);
    clock.setNow(2.25f);
    EXPECT_FLOAT_EQ(timer.elapsed(), 250.0f);
    timer.stop();
    EXPECT_EQ(timer.elapsed(), 0.0f);
}

TEST_F(FrameTimerTest, StartingAnActiveTimerMovesItsStartAndStopUnregistersIt)
{
    FrameTimer timer;
    int fired = 0;
    counter(timer, fired);
    clock.setNow(1.0f);
    timer.start(500);
    clock.setNow(1.3f);
    // Without an argument the interval stays 500 ms and counting restarts at 1.3, so the due time
    // moves from 1.5 to 1.8.
    timer.start();
    tickAt(1.5f);
    EXPECT_EQ(fired, 0);
    tickAt(1.8f);
    EXPECT_EQ(fired, 1);
    timer.stop();
    EXPECT_FALSE(TimerHandler::instance()->contains(&timer));
    tickAt(5.0f);
    EXPECT_EQ(fired, 1);
}

TEST_F(FrameTimerTest, ANonPositiveIntervalStaysRegisteredAndNeverFires)
{
    for (float ms : {0.0f, -5.0f}) {
        FrameTimer timer;
        int fired = 0;
        counter(timer, fired);
        timer.start(ms);
        tickAt(clock.now() + 1.0f);
        EXPECT_EQ(fired, 0) << ms;
        EXPECT_TRUE(TimerHandler::instance()->contains(&timer)) << ms;
    }
}

TEST_F(FrameTimerTest, AssignedActiveStateIsRegisteredWithoutTheConnections)
{
    FrameTimer original;
    int originalFired = 0;
    counter(original, originalFired);
    original.start(200);

    FrameTimer copy;
    copy = original;
    EXPECT_TRUE(copy.isActive());
    EXPECT_TRUE(TimerHandler::instance()->contains(&copy));
    int copyFired = 0;
    // Connected only after the assignment: had copy taken over the connection of original,
    // originalFired would reach 2 in the tick below.
    counter(copy, copyFired);
    tickAt(0.2f);
    EXPECT_EQ(originalFired, 1);
    EXPECT_EQ(copyFired, 1);
}

TEST_F(FrameTimerTest, AssigningAnInactiveStateUnregistersAnActiveTimer)
{
    auto target = std::make_unique<FrameTimer>();
    target->start(100);
    FrameTimer inactive;
    *target = inactive;
    EXPECT_FALSE(target->isActive());
    EXPECT_FALSE(TimerHandler::instance()->contains(target.get()));
    target.reset();
    // A pointer left behind would be polled here, after its timer was freed.
    tickAt(1.0f);
}

TEST_F(FrameTimerTest, ASlotStoppingItsPeriodicTimerLetsTheTickGoOn)
{
    FrameTimer stopping;
    FrameTimer other;
    int stoppingFired = 0;
    int otherFired = 0;
    QObject::connect(&stopping, &FrameTimer::timeout, [&] {
        ++stoppingFired;
        // stop() runs while update() is still going through the timers; other is due in the same
        // tick and must still fire, whichever comes first.
        stopping.stop();
    });
    counter(other, otherFired);
    stopping.start(100);
    other.start(100);
    tickAt(0.1f);
    tickAt(0.2f);
    EXPECT_EQ(stoppingFired, 1);
    EXPECT_EQ(otherFired, 2);
}

TEST_F(FrameTimerTest, ASlotDeletingItsOwnAndAnotherTimerDisturbsNothing)
{
    // Every timer is due in the first tick; whichever fires first deletes both
    // and starts a fresh timer that is already due, which must wait a tick.
    auto *first = new FrameTimer;
    auto *second = new FrameTimer;
    FrameTimer due;
    due.start(50);
    FrameTimer *fresh = nullptr;
    int fired = 0;
    int freshFired = 0;
    // A QPointer turns null when its object is deleted, and deleting null does nothing, so the
    // slot need not know which of the two timers called it.
    QPointer<FrameTimer> guardFirst(first), guardSecond(second);
    auto deleteBoth = [&] {
        ++fired;
        delete guardFirst.data();
        delete guardSecond.data();
        // The copy takes over the running state of due with its 50 ms interval, so it is due by
        // 0.2 s at the latest.
        fresh = new FrameTimer(due);
        counter(*fresh, freshFired);
    };
    QObject::connect(first, &FrameTimer::timeout, deleteBoth);
    QObject::connect(second, &FrameTimer::timeout, deleteBoth);
    first->start(100);
    second->start(100);

    tickAt(0.1f);
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(guardFirst.isNull());
    EXPECT_TRUE(guardSecond.isNull());
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(freshFired, 0);
    tickAt(0.2f);
    EXPECT_EQ(freshFired, 1);
    delete fresh;
}

TEST_F(FrameTimerTest, StaticSingleShotCallsTheSlotOnceAndDeletesItself)
{
    Receiver receiver;
    clock.setNow(1.0f);
    FrameTimer::singleShot(250, &receiver, SLOT(hit()));
    tickAt(1.2f);
    EXPECT_EQ(receiver.calls, 0);
    tickAt(1.25f);
    tickAt(1.5f);
    EXPECT_EQ(receiver.calls, 1);
    // A timer left alive would show as a leak at exit.
}

TEST_F(FrameTimerTest, StaticSingleShotOutlivingItsReceiverStillEnds)
{
    auto receiver = std::make_unique<Receiver>();
    FrameTimer::singleShot(100, receiver.get(), SLOT(hit()));
    // The timer comes due only after its receiver is gone. Nothing is asserted; the test passes if
    // both ticks run without touching the dead receiver.
    receiver.reset();
    tickAt(0.5f);
    tickAt(1.0f);
}

TEST_F(FrameTimerTest, TimeStampsMeasureMillisecondsBetweenFrames)
{
    clock.setNow(3.0f);
    const FrameTimer stamp = FrameTimer::current();
    EXPECT_FALSE(stamp.isActive());
    // Adding 250 ms to a stamp taken at 3.0 s gives 3.25 s; msecsTo is signed, so swapping the two
    // gives -250.
    const FrameTimer later = stamp + 250.0f;
    EXPECT_FALSE(later.isActive());
    EXPECT_NEAR(stamp.msecsTo(later), 250.0f, 0.01f);
    EXPECT_NEAR(later.msecsTo(stamp), -250.0f, 0.01f);
    clock.setNow(3.5f);
    EXPECT_NEAR(stamp.msecsTo(FrameTimer::current()), 500.0f, 0.01f);
}

} // namespace

#include "timer_test.moc"
