/*
 * Checks that players and sliding bombs move on between packets by elapsed time and not by the
 * number of frames. Packets go in through receive(), frames() moves the fake clock and fires the
 * frame timers, and the results are read from the player infos, the interpolation's signals and
 * the bomb's MapItemAnimation. Smoothing needs a started round, and stopping the round drops the
 * animations. A tick lasts 20 ms, so at 50 frames/s one frame is one tick and speeds can be read
 * as cells per frame. The last two tests step a MapItemAnimation on its own.
 */
#include "ClientFixture.h"
#include "FakeClock.h"

#include "client/MapItemAnimation.h"
#include "client/PositionInterpolation.h"
#include "engine/render/TimerHandler.h"
#include "server/protocol/CountdownPacket.h"
#include "server/protocol/MapItemDestroyedPacket.h"
#include "server/protocol/MapItemMovePacket.h"
#include "server/protocol/MapItemRemovedPacket.h"
#include "server/protocol/PositionPacket.h"
#include "server/protocol/StopGameResponsePacket.h"
#include "server/world/MapItem.h"
#include "server/world/PlayerInfo.h"

#include <QSignalSpy>

#include <cmath>

namespace {

// Shared by layBomb(), move() and the removal packet, which have to name the same item. A test
// therefore has one bomb at a time.
constexpr int BombId = 77;

class InterpolationTest : public ClientFixture
{
protected:
    void SetUp() override
    {
        // Lets the signal spies store the MapItem pointer of setMapItemPosition as an argument.
        qRegisterMetaType<MapItem *>();
        ClientFixture::SetUp();
        joinGame();
        // Set before a test starts its round, since the round takes its starting time from this
        // clock.
        clock.setNow(10.0f);
    }

    PositionInterpolation *interpolation() { return client->positionInterpolation(); }

    // A round's countdown starts the smoothing at the clock's time.
    void startRound() { receive(new CountdownPacket(CountdownPacket::ShowRound)); }
    void stopRound() { receive(new StopGameResponsePacket(1, false)); }

    // Frames at the rate, each one tick of the frame timers.
    void frames(int count, float fps)
    {
        for (int i = 0; i < count; ++i) {
            // The clock moves before the timers fire, so the update sees a full frame length as
            // elapsed time.
            clock.setNow(clock.now() + 1.0f / fps);
            TimerHandler::instance()->update();
        }
    }

    MapItem *layBomb(int x, int y)
    {
        receive(itemCreated(BombId, MapItem::Bomb, x, y));
        // The item is the client's own, as reported to the log. The result is null when the client
        // created none.
        return log->items.isEmpty() ? nullptr : log->items.last();
    }

    // The cell is where the slide begins or, for a stop with direction -1 and speed 0, where the
    // bomb has to come to rest.
    void move(int direction, float speed, int x, int y)
    {
        receive(new MapItemMovePacket(BombId, speed, qint8(direction), x, y));
    }

    // Null while the bomb has no animation, that is before its first move and after it is
    // forgotten.
    const MapItemAnimation *bombAnimation(MapItem *bomb) { return interpolation()->animation(bomb); }

    FakeClock clock;
};

TEST_F(InterpolationTest, PlayersMoveByTheirTickDeltaScaledToTheFrameLength)
{
    struct Case {
        float dx;
        float fps;
        float perFrame;
    };
    // perFrame is dx * 50 / fps: 0.05 a tick at 25 frames/s covers two ticks and gives 0.1, while
    // -0.1 at 100 frames/s covers half a tick and gives -0.05.
    const Case cases[] = {{0.05f, 50.0f, 0.05f}, {0.05f, 25.0f, 0.1f}, {-0.1f, 100.0f, -0.05f}, {0.0f, 60.0f, 0.0f}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "dx " << c.dx << " at " << c.fps << " frames/s");
        // A new round for each case starts the timing afresh, and the packet below puts the player
        // back to x = 3.5.
        stopRound();
        startRound();
        receive(new PositionPacket(1, 0, 3.5f, 4.5f, 90.0f, c.dx, 0.0f, 2.0f, 1.0f));
        QSignalSpy positions(interpolation(), &PositionInterpolation::setPlayerPosition);
        PlayerInfo *own = client->playerInfo(1);
        for (int frame = 1; frame <= 5; ++frame) {
            frames(1, c.fps);
            EXPECT_NEAR(own->getX(), 3.5f + frame * c.perFrame, 1e-4);
            EXPECT_FLOAT_EQ(own->getY(), 4.5f);
        }
        // Both players, in id order, every frame; the angle follows its own delta.
        ASSERT_EQ(positions.size(), 10);
        // Five frames with two players give ten positions, so entries 8 and 9 are the last frame.
        EXPECT_EQ(positions.at(8).at(0).toInt(), 1);
        EXPECT_EQ(positions.at(9).at(0).toInt(), 2);
        // At 25 frames/s, for instance, five frames are ten ticks of 2 degrees, which ends at 110.
        EXPECT_NEAR(positions.at(8).at(3).toFloat(), 90.0f + 5 * 2.0f * (50.0f / c.fps), 1e-3);
    }
}

TEST_F(InterpolationTest, TheFirstFrameOfALaterGameSpansOneFrameNotThePauseBefore)
{
    startRound();
    frames(10, 50.0f);
    stopRound();
    // The pause lasts almost 490 s. Measured from the last frame before it, the first step would
    // be about 24490 ticks and would carry the player some 1224 cells away instead of 0.05.
    clock.setNow(500.0f);
    startRound();
    receive(new PositionPacket(1, 0, 3.5f, 4.5f, 0.0f, 0.05f, 0.0f, 0.0f, 1.0f));
    frames(1, 50.0f);
    EXPECT_NEAR(client->playerInfo(1)->getX(), 3.55f, 1e-4);
}

TEST_F(InterpolationTest, ASlidingBombCoversSpeedTimesTicksAndStaysAtItsCellWhenStoppedThere)
{
    startRound();
    MapItem *bomb = layBomb(2, 3);
    ASSERT_NE(bomb, nullptr);
    move(Constants::DirectionRight, 0.2f, 2, 3);
    QSignalSpy positions(interpolation(), &PositionInterpolation::setMapItemPosition);
    frames(10, 50.0f);
    ASSERT_NE(bombAnimation(bomb), nullptr);
    // Ten ticks at 0.2 are two cells. Offsets count from the cell the bomb was laid in, so offset
    // 2 means x = 4.
    EXPECT_NEAR(bombAnimation(bomb)->offsetX(), 2.0f, 1e-4);
    EXPECT_FLOAT_EQ(bombAnimation(bomb)->offsetY(), 0.0f);

    // The stop names the cell the bomb has just reached, so there is no distance left to pull it
    // back.
    move(-1, 0.0f, 4, 3);
    frames(20, 50.0f);
    EXPECT_NEAR(bombAnimation(bomb)->offsetX(), 2.0f, 1e-4);
    // Ten frames of sliding and twenty at rest: a stopped bomb still reports its position in each
    // frame.
    ASSERT_EQ(positions.size(), 30);
    const QList<QVariant> last = positions.last();
    EXPECT_EQ(last.at(0).value<MapItem *>(), bomb);
    EXPECT_NEAR(last.at(1).toFloat(), 4.0f, 1e-4);
    EXPECT_FLOAT_EQ(last.at(2).toFloat(), 3.0f);
    // The bounce weakens as the bomb is pulled, and without a pull it keeps its full amplitude.
    EXPECT_FLOAT_EQ(bombAnimation(bomb)->amplitude(), 1.0f);
}

TEST_F(InterpolationTest, ABombStoppedShortIsPulledATenthOfTheWayPerFrameWhileItsBounceDiesDown)
{
    startRound();
    MapItem *bomb = layBomb(2, 3);
    move(Constants::DirectionRight, 0.2f, 2, 3);
    frames(10, 50.0f);
    // The bomb has slid to x = 4 but is told to stop at 3, which leaves an error of one cell.
    move(-1, 0.0f, 3, 3);
    QSignalSpy positions(interpolation(), &PositionInterpolation::setMapItemPosition);

    // The expected path, frame by frame: the emitted position comes before that frame's pull.
    float error = 1.0f;
    // Mirrors the bounce, which loses 0.1 per pull and is gone after ten pulls, long before the
    // position settles.
    float amplitude = 1.0f;
    int pulls = 0;
    for (int frame = 0; frame < 40; ++frame) {
        SCOPED_TRACE(frame);
        frames(1, 50.0f);
        EXPECT_NEAR(positions.last().at(1).toFloat(), 3.0f + error, 1e-4);
        // Within 0.05 cells the pull ends and the small rest remains, so the bomb does not land
        // exactly on its target.
        if (std::fabs(error) > 0.05f) {
            error *= 0.9f;
            amplitude = std::max(amplitude - 0.1f, 0.0f);
            ++pulls;
        }
        // The target x = 3 is offset 1 from the laid cell 2, and the remaining error comes on top.
        EXPECT_NEAR(bombAnimation(bomb)->offsetX(), 1.0f + error, 1e-4);
        EXPECT_NEAR(bombAnimation(bomb)->amplitude(), amplitude, 1e-5);
    }
    // 0.9^28 is about 0.052 and still too far away, while 0.9^29 is about 0.047, so the 29th pull
    // is the last.
    EXPECT_EQ(pulls, 29);
    EXPECT_LE(std::fabs(bombAnimation(bomb)->offsetX() - 1.0f), 0.05f);
    EXPECT_FLOAT_EQ(bombAnimation(bomb)->height(), 0.0f);
}

TEST_F(InterpolationTest, ASecondMoveKeepsTheOffsetsAndRestartsTheBounce)
{
    startRound();
    MapItem *bomb = layBomb(2, 3);
    move(Constants::DirectionRight, 0.2f, 2, 3);
    frames(5, 50.0f);
    // The phase must have moved on first, or the restart below would have nothing to show.
    ASSERT_GT(bombAnimation(bomb)->phase(), 0.0f);
    // Five ticks at 0.2 brought the bomb to x = 3, which is the cell this move names. The x offset
    // of 1 stays and the new slide adds 10 * 0.1 = 1 in y.
    move(Constants::DirectionDown, 0.1f, 3, 3);
    EXPECT_FLOAT_EQ(bombAnimation(bomb)->phase(), 0.0f);
    EXPECT_FLOAT_EQ(bombAnimation(bomb)->amplitude(), 1.0f);
    EXPECT_NEAR(bombAnimation(bomb)->offsetX(), 1.0f, 1e-4);
    frames(10, 50.0f);
    EXPECT_NEAR(bombAnimation(bomb)->offsetX(), 1.0f, 1e-4);
    EXPECT_NEAR(bombAnimation(bomb)->offsetY(), 1.0f, 1e-4);
    // The second move reuses the running animation, so the bomb is listed once.
    EXPECT_EQ(interpolation()->movingItems(), QList<MapItem *>({bomb}));
}

TEST_F(InterpolationTest, AStoppedGameForgetsEveryAnimationAndALaterMoveStartsFromTheCell)
{
    startRound();
    MapItem *bomb = layBomb(2, 3);
    move(Constants::DirectionRight, 0.2f, 2, 3);
    frames(5, 50.0f);
    stopRound();
    EXPECT_EQ(bombAnimation(bomb), nullptr);
    EXPECT_TRUE(interpolation()->movingItems().isEmpty());
    QSignalSpy positions(interpolation(), &PositionInterpolation::setMapItemPosition);
    // Frames after the stop must report no position, as the bomb has no animation any more.
    frames(3, 50.0f);
    EXPECT_TRUE(positions.isEmpty());

    startRound();
    move(Constants::DirectionLeft, 0.2f, 2, 3);
    ASSERT_NE(bombAnimation(bomb), nullptr);
    // The old offset of 1 is gone. Counting starts at cell 2 again, and one tick to the left gives
    // 1.8.
    EXPECT_FLOAT_EQ(bombAnimation(bomb)->offsetX(), 0.0f);
    frames(1, 50.0f);
    EXPECT_NEAR(positions.last().at(1).toFloat(), 1.8f, 1e-4);
}

TEST_F(InterpolationTest, EachTouchDownOfASlidingBombPlaysTheBounceSound)
{
    startRound();
    layBomb(2, 3);
    move(Constants::DirectionRight, 0.05f, 2, 3);
    QSignalSpy bounces(interpolation(), &PositionInterpolation::bounce);
    // Cleared so that the sounds counted below all come from the frames that the spy watches too.
    log->clear();
    // The phase grows by 0.1 a tick and so reaches about 10. The first three touch-downs lie near
    // 2.7, 4.3 and 5.7, well within that.
    frames(100, 50.0f);
    EXPECT_GE(bounces.size(), 3);
    EXPECT_EQ(log->starting("sound:playSoundBombBounce").size(), bounces.size());
}

TEST_F(InterpolationTest, AStopForABombThatNeverMovedStartsNothing)
{
    startRound();
    MapItem *bomb = layBomb(2, 3);
    // A stop ends a slide and does not create one, so no animation may appear for a bomb at rest.
    move(-1, 0.0f, 2, 3);
    EXPECT_EQ(bombAnimation(bomb), nullptr);
    EXPECT_TRUE(interpolation()->movingItems().isEmpty());
}

TEST_F(InterpolationTest, ARemovedOrDestroyedSlidingBombIsForgottenBeforeItIsDeleted)
{
    struct Case {
        const char *name;
        bool destroyed;
    };
    for (const Case &c : {Case{"removed", false}, Case{"destroyed", true}}) {
        SCOPED_TRACE(c.name);
        startRound();
        MapItem *bomb = layBomb(2, 3);
        move(Constants::DirectionRight, 0.2f, 2, 3);
        frames(2, 50.0f);
        if (c.destroyed) {
            receive(new MapItemDestroyedPacket(bomb, -1, 0, 1.0f));
        } else {
            // The removal packet is built from a separate item with the same id, so the client has
            // to find its own bomb by that id.
            MapItem copy(MapItem::Bomb, 1, true, true, 2, 3);
            copy.setUniqueId(BombId);
            receive(new MapItemRemovedPacket(&copy));
        }
        EXPECT_TRUE(interpolation()->movingItems().isEmpty());
        // A step after the item is gone must not touch it (ASan would tell).
        frames(2, 50.0f);
        // Ends the round so that the next case can start its own and lay a bomb under the same id.
        stopRound();
    }
}

// The touch-downs of the curve: where sin(0.7 x phase^1.5) is zero.
QList<float> touchDowns(float lastPhase)
{
    // Solves 0.7 * phase^1.5 = k * pi for the phase, which gives about 2.72 for k = 1. Counting
    // starts at 1 because phase 0 is the take-off and not a landing.
    QList<float> zeros;
    for (int k = 1;; ++k) {
        const float phase = std::pow(k * float(M_PI) / 0.7f, 2.0f / 3.0f);
        if (phase > lastPhase)
            return zeros;
        zeros.append(phase);
    }
}

TEST(MapItemAnimation, BouncesOncePerTouchDownOverALongRun)
{
    MapItemAnimation animation(Constants::DirectionRight, 0.2f);
    QList<float> heights;
    QList<int> bounces;
    // The signal comes during step(), before that step's height is appended. The list's size is
    // therefore the index its height is about to get.
    QObject::connect(&animation, &MapItemAnimation::bounce, [&] { bounces.append(int(heights.size())); });
    // 600 ticks bring the phase to about 60, which covers roughly 100 touch-downs.
    for (int frame = 0; frame < 600; ++frame) {
        animation.step(1.0f);
        heights.append(animation.height());
    }
    const QList<float> zeros = touchDowns(animation.phase());
    ASSERT_GT(zeros.size(), 50);
    // One bounce per touch-down of the curve, the last perhaps still to come...
    EXPECT_GE(bounces.size(), zeros.size() - 1);
    // The one extra allowed covers a last bounce reported just before the curve reaches its zero.
    EXPECT_LE(bounces.size(), zeros.size() + 1);
    // ...and never two without the item in the air between them.
    for (int i = 1; i < bounces.size(); ++i) {
        // Takes the peak strictly between two bounces. A bounce reported twice in a row would
        // leave it near 0.
        float highest = 0.0f;
        for (int step = bounces.at(i - 1) + 1; step < bounces.at(i); ++step)
            highest = std::max(highest, heights.at(step));
        EXPECT_GT(highest, 0.02f) << "bounces at steps " << bounces.at(i - 1) << " and " << bounces.at(i);
    }
    // Each bounce comes while falling, below the touch-down height.
    for (int step : bounces) {
        EXPECT_LT(heights.at(step), 0.1f);
        // The previous step exists because the first touch-down comes some 27 steps in.
        EXPECT_LT(heights.at(step), heights.at(step - 1));
    }
}

TEST(MapItemAnimation, HeightFollowsTheDampedCurveAndRestartKeepsTheSlide)
{
    MapItemAnimation animation(Constants::DirectionUp, 0.3f);
    // These values differ from the defaults, so the checks at the end can tell what restart()
    // keeps from what it resets.
    animation.setOffset(0.5f, -1.5f);
    animation.setAmplitude(0.5f);
    animation.step(2.0f);
    // Two ticks at 0.1 each. With this phase the height is 0.5 * 1.5 * 0.0521, or about 0.039.
    const float phase = 0.2f;
    EXPECT_NEAR(animation.height(), 0.5f * 1.5f * std::fabs(std::sin(0.7f * std::pow(phase, 1.5f)) / (phase + 1.0f)),
                1e-6);
    animation.restart();
    EXPECT_FLOAT_EQ(animation.phase(), 0.0f);
    EXPECT_FLOAT_EQ(animation.amplitude(), 1.0f);
    EXPECT_FLOAT_EQ(animation.offsetX(), 0.5f);
    // Neither step() nor restart() has moved the item: stepping the animation alone advances the
    // bounce and leaves the slide's offsets as they were set.
    EXPECT_FLOAT_EQ(animation.offsetY(), -1.5f);
    EXPECT_EQ(animation.direction(), Constants::DirectionUp);
    EXPECT_FLOAT_EQ(animation.speed(), 0.3f);
    // The animation was given no stop, so its target is still -1.
    EXPECT_EQ(animation.targetX(), -1);
}

}
