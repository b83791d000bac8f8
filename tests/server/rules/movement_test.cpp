/*
 * These tests drive player movement on a running server and check the turning of a player's figure
 * on its own. In the movement tests, key presses go through a scripted client, and the outcome is
 * read either from the position packets that client receives or straight from the server's player.
 * Each one begins on a field cleared down to its blocks, so a stone stands only where the test
 * puts it. The rotation test needs no server and steps the object by hand.
 */
#include "RoundFixture.h"

#include "server/protocol/PositionPacket.h"
#include "server/rules/PlayerRotation.h"

#include <QPoint>

#include <cmath>

namespace {

class MovementTest : public RoundFixture
{
protected:
    void SetUp() override
    {
        // The walking test's spacing of 0.1 between packets depends on this value.
        start(2, {{"skip_positions", 1}});
        clearField();
        // The second player waits far away, out of the way.
        teleport(1, 12.5f, 10.5f);
    }

    std::vector<PositionPacket *> positionsOf(int index, int player)
    {
        std::vector<PositionPacket *> result;
        for (PositionPacket *position : client(index).receivedOf<PositionPacket>(Packet::POSITION)) {
            if (position->getPlayerId() == player)
                result.push_back(position);
        }
        return result;
    }

    // Waits until the player comes to rest (announced with speed 0) after moving.
    PositionPacket *waitForRest(int index)
    {
        // The resting place must differ from x = 0.5, or a packet sent before the walk began would
        // already match. This therefore suits only walks along x that start at 0.5.
        return client(index).waitFor<PositionPacket>(Packet::POSITION, [&](PositionPacket *position) {
            return position->getPlayerId() == serverPlayer(index).getId()
                   && position->getSpeed() == 0.0f && position->getDirectionX() == 0.0f
                   && std::fabs(position->getX() - 0.5f) > 0.01f;
        });
    }
};

TEST_F(MovementTest, HoldingRightWalksInStepsAndStopsInFrontOfABlock)
{
    placeStone(3, 0);
    pressKeys(0, Constants::KeyRight);
    PositionPacket *rest = waitForRest(0);
    ASSERT_NE(rest, nullptr);
    // The last position whose probe, half a cell ahead, still lies before the stone.
    EXPECT_GT(rest->getX(), 2.4f);
    EXPECT_LE(rest->getX(), 2.5f);
    EXPECT_FLOAT_EQ(rest->getY(), 0.5f);

    std::vector<PositionPacket *> moving;
    for (PositionPacket *position : positionsOf(0, serverPlayer(0).getId())) {
        if (position->getDirectionX() != 0.0f)
            moving.push_back(position);
    }
    // Walking from 0.5 to nearly 2.5 at 0.1 per packet gives about 20 packets, so 15 leaves some
    // room.
    ASSERT_GT(moving.size(), 15u);
    for (size_t i = 0; i < moving.size(); ++i) {
        EXPECT_NEAR(moving[i]->getDirectionX(), 0.05f, 1e-5f);
        EXPECT_EQ(moving[i]->getDirections(), Constants::KeyRight);
        EXPECT_FLOAT_EQ(moving[i]->getSpeed(), 1.0f);
        // With one tick skipped per packet, consecutive packets lie two steps apart.
        if (i > 0)
            EXPECT_NEAR(moving[i]->getX() - moving[i - 1]->getX(), 0.1f, 1e-4f);
    }
}

TEST_F(MovementTest, OppositeKeysNeverWalkThroughABlock)
{
    struct Case
    {
        const char *name;
        int keys;
        QPoint stone;
    };
    // From cell (0, 0) one key of each pair points at the field's edge and the other at the stone,
    // so neither way is open and the player must not move at all.
    for (const Case &row : {Case{"left and right", Constants::KeyLeft | Constants::KeyRight, QPoint(1, 0)},
                            Case{"up and down", Constants::KeyUp | Constants::KeyDown, QPoint(0, 1)}}) {
        SCOPED_TRACE(row.name);
        clearField();
        teleport(0, 0.5f, 0.5f);
        placeStone(row.stone.x(), row.stone.y());
        pressKeys(0, row.keys);
        client(0).settle(200);
        EXPECT_FLOAT_EQ(serverPlayer(0).getX(), 0.5f);
        EXPECT_FLOAT_EQ(serverPlayer(0).getY(), 0.5f);
        pressKeys(0, 0);
    }
}

TEST_F(MovementTest, APlayerOffTheLaneSlidesRoundTheCornerIntoAFreeColumn)
{
    struct Case
    {
        float x;
        bool entersColumn;
    };
    // Column 2 runs down between the blocks at (1, 1) and (3, 1).
    for (const Case &row : {Case{2.75f, true}, Case{2.25f, true}, Case{2.5f, true}, Case{1.9f, false}}) {
        SCOPED_TRACE(row.x);
        // Releasing first ends the previous row's walk. It also gives the next pressKeys something
        // to wait for: with Down still held, its condition would be true at once.
        pressKeys(0, 0);
        teleport(0, row.x, 0.5f);
        pressKeys(0, Constants::KeyDown);
        waitTicks(25);
        if (row.entersColumn) {
            // Column 2 spans x from 2 to 3, so 2.75 and 2.25 are both pulled to its centre line.
            // 1.9 lies in column 1, right above the block at (1, 1), and stays put.
            EXPECT_FLOAT_EQ(serverPlayer(0).getX(), 2.5f);
            EXPECT_GT(serverPlayer(0).getY(), 1.5f);
        } else {
            EXPECT_FLOAT_EQ(serverPlayer(0).getX(), row.x);
            EXPECT_FLOAT_EQ(serverPlayer(0).getY(), 0.5f);
        }
    }
}

TEST(PlayerRotationTest, TurnsTheShorterWayByAtMostAFifthOfARadian)
{
    constexpr float TwoPi = 6.2831853f;
    struct Case
    {
        float directionX;
        float directionY;
        float firstAngle;
    };
    // From facing right (0): down turns through 2 pi - 0.2, up through 0.2.
    for (const Case &row : {Case{0.0f, -1.0f, TwoPi - 0.2f}, Case{0.0f, 1.0f, 0.2f}}) {
        PlayerRotation rotation;
        rotation.setDirection(row.directionX, row.directionY);
        rotation.update();
        // Angles wrap into the range from 0 to 2 pi, so a first step of -0.2 reads as about 6.083.
        EXPECT_NEAR(rotation.getAngle(), row.firstAngle, 1e-5f);
        EXPECT_NEAR(std::fabs(rotation.getDelta()), 0.2f, 1e-6f);
        // A quarter turn of 1.5708 takes eight steps, the last one shorter. The surplus updates
        // show that the angle then holds still.
        for (int i = 0; i < 20; ++i)
            rotation.update();
        EXPECT_NEAR(rotation.getAngle(), row.directionY < 0 ? 4.712389f : 1.5707964f, 1e-5f);
        EXPECT_EQ(rotation.getDelta(), 0.0f);
    }
}

}
