#include "RoundFixture.h"

#include "server/protocol/DetonationPacket.h"
#include "server/protocol/KeyPacket.h"
#include "server/protocol/MapItemMovePacket.h"
#include "server/protocol/StartGameRequestPacket.h"
#include "server/protocol/StopGameRequestPacket.h"
#include "server/world/BombMapItem.h"
#include "server/world/Map.h"
#include "server/world/MapItem.h"

#include <QPointer>

namespace {

// A fuse no machine, however busy, sees run out while a test kicks its bomb.
const int Unburnt = 10 * WaitCeiling;

class KickTest : public RoundFixture
{
protected:
    // A bomb of the second player at (3, 0) and the first player, who may
    // kick, pushing against it from the left.
    void kickAlongTheTopRow(int fuse, int stoneColumn)
    {
        start(2, {{"tick_count", fuse}});
        clearField();
        if (stoneColumn >= 0)
            placeStone(stoneColumn, 0);
        teleport(1, 3.5f, 0.5f);
        layBomb(1);
        kicked = qobject_cast<BombMapItem *>(game->getMap()->getItem(3, 0));
        bombId = game->getMap()->getItem(3, 0)->getUniqueId();
        teleport(1, 12.5f, 10.5f);
        serverPlayer(0).setCanKick(true);
        teleport(0, 2.3f, 0.5f);
        pressKeys(0, Constants::KeyRight);
    }

    // A fuse that a bomb left running would run out at once; a stopped one stays stopped.
    static void runOutIfBurning(BombMapItem *bomb)
    {
        if (bomb)
            bomb->setFuseInterval(1);
    }

    MapItemMovePacket *nextMove(int timeout = ScriptedClient::DefaultTimeout)
    {
        return client(1).waitFor<MapItemMovePacket>(Packet::MAPITEMMOVE, timeout);
    }

    int bombId = -1;
    QPointer<BombMapItem> kicked;
};

TEST_F(KickTest, OneMovePacketWhenTheSlideStartsAndOneWhereItsProbeTouchesTheNextBlock)
{
    kickAlongTheTopRow(Unburnt, 8);
    MapItemMovePacket *start = nextMove();
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->getUniqueId(), bombId);
    EXPECT_FLOAT_EQ(start->getSpeed(), 0.15f);
    EXPECT_EQ(start->getDirection(), Constants::DirectionRight);
    EXPECT_EQ(QPoint(start->getX(), start->getY()), QPoint(3, 0));

    MapItemMovePacket *stop = nextMove();
    ASSERT_NE(stop, nullptr);
    EXPECT_EQ(stop->getUniqueId(), bombId);
    EXPECT_EQ(stop->getSpeed(), 0.0f);
    EXPECT_EQ(stop->getDirection(), -1);
    EXPECT_EQ(QPoint(stop->getX(), stop->getY()), QPoint(7, 0));
    EXPECT_EQ(game->getMap()->getItem(3, 0), nullptr);
    ASSERT_NE(game->getMap()->getItem(7, 0), nullptr);
    EXPECT_EQ(game->getMap()->getItem(7, 0)->getUniqueId(), bombId);

    // The kicker walks on and presses against the bomb, whose way is shut.
    ASSERT_TRUE(QTest::qWaitFor([&] { return serverPlayer(0).getX() > 6.4f; }, WaitCeiling));
    client(1).settle(100);
    EXPECT_EQ(nextMove(0), nullptr);
}

TEST_F(KickTest, BombsKickedTowardEachOtherStopAndStayPut)
{
    start(2, {{"tick_count", Unburnt}});
    clearField();
    serverPlayer(1).setBombs(2);
    for (int column : {3, 9}) {
        teleport(1, column + 0.5f, 0.5f);
        layBomb(1);
    }
    for (int index : {0, 1})
        serverPlayer(index).setCanKick(true);
    teleport(0, 2.3f, 0.5f);
    teleport(1, 9.7f + 0.5f, 0.5f);
    pressKeys(0, Constants::KeyRight);
    pressKeys(1, Constants::KeyLeft);

    // Both kickers walk up to the bombs that stopped each other and keep pushing.
    float left = -1.0f;
    float right = -1.0f;
    for (int wait = 0; wait < 50; ++wait) {
        waitTicks(5);
        if (serverPlayer(0).getX() == left && serverPlayer(1).getX() == right)
            break;
        left = serverPlayer(0).getX();
        right = serverPlayer(1).getX();
    }
    EXPECT_GT(left, 3.6f) << "the left kicker walked up behind its bomb";
    EXPECT_LT(right, 8.4f) << "the right kicker walked up behind its bomb";
    ASSERT_EQ(client(1).count(Packet::MAPITEMMOVE), 4);
    // Clear the way of the left bomb: pushed on, it still stays where it stopped.
    Map *map = game->getMap();
    for (int x = int(left) + 2; x < map->getWidth(); ++x) {
        if (MapItem *item = map->getItem(x, 0)) {
            map->setItem(x, 0, nullptr);
            delete item;
        }
    }
    client(1).settle(300);
    EXPECT_EQ(client(1).count(Packet::MAPITEMMOVE), 4) << "one start and one stop per bomb, no restarts";
}

TEST_F(KickTest, NoBombIsLaidUnderABombSlidingOutOfItsCell)
{
    start(2, {{"tick_count", Unburnt}});
    clearField();
    // The second player lays a bomb and stays on it; the first kicks it away.
    serverPlayer(1).setBombs(2);
    teleport(1, 3.5f, 0.5f);
    layBomb(1);
    serverPlayer(0).setCanKick(true);
    teleport(0, 2.3f, 0.5f);
    pressKeys(0, Constants::KeyRight);
    ASSERT_NE(nextMove(), nullptr);
    // While the slide is still in its starting cell, that cell is taken.
    client(1).send(KeyPacket(0, Constants::KeyBomb));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !serverPlayer(1).isBombRequested() && serverPlayer(1).getKeys() == 0; }, WaitCeiling));
    client(1).settle(200);
    const MapItem *left = game->getMap()->getItem(3, 0);
    EXPECT_TRUE(left == nullptr || left->getType() != MapItem::Bomb);
    EXPECT_EQ(serverPlayer(1).getBombsPlaced(), 1);
}

TEST_F(KickTest, NoKickOnceTheRoundIsDecided)
{
    timings.finishDelay = 300;
    start(2, {{"tick_count", Unburnt}});
    clearField();
    teleport(1, 3.5f, 0.5f);
    layBomb(1);
    teleport(1, 12.5f, 10.5f);
    serverPlayer(0).setCanKick(true);
    // The kicker holds right far from the bomb, and is put against it once
    // the round has been stopped.
    teleport(0, 0.5f, 10.5f);
    pressKeys(0, Constants::KeyRight);
    client(0).send(StopGameRequestPacket(gameId));
    ASSERT_TRUE(QTest::qWaitFor([&] { return game->getState() == Constants::GameFinished; }, WaitCeiling));
    teleport(0, 2.45f, 0.5f);
    client(1).settle(150);
    ASSERT_EQ(game->getState(), Constants::GameFinished);
    EXPECT_EQ(client(1).count(Packet::MAPITEMMOVE), 0);
}

TEST_F(KickTest, AFuseRunningOutMidSlideExplodesTheBombNearACellCentre)
{
    kickAlongTheTopRow(400, -1);
    ASSERT_NE(nextMove(), nullptr);
    auto *detonation = client(1).waitFor<DetonationPacket>(Packet::DETONATION);
    ASSERT_NE(detonation, nullptr);
    EXPECT_EQ(detonation->getY(), 0);
    EXPECT_GT(detonation->getX(), 3);
    EXPECT_LT(detonation->getX(), 12);
    EXPECT_EQ(nextMove(0), nullptr) << "a bomb exploding mid-slide sends no stop";
}

// The test itself runs out what the round left burning.
TEST_F(KickTest, ASlideStopsWithTheRoundAndDiesWithTheField)
{
    kickAlongTheTopRow(Unburnt, -1);
    ASSERT_NE(nextMove(), nullptr);
    ASSERT_TRUE(kicked);
    client(0).send(StopGameRequestPacket(gameId));
    MapItemMovePacket *stop = nextMove();
    ASSERT_NE(stop, nullptr);
    EXPECT_EQ(stop->getDirection(), -1);
    runOutIfBurning(kicked);
    client(1).settle(500);
    EXPECT_EQ(client(1).count(Packet::DETONATION), 0);

    // A new field while a bomb slides: the bomb goes with the old field.
    client(0).send(StartGameRequestPacket(gameId));
    ASSERT_NE(client(0).waitFor(Packet::STARTGAMERESPONSE), nullptr);
    clearField();
    teleport(1, 3.5f, 0.5f);
    layBomb(1);
    teleport(1, 12.5f, 10.5f);
    teleport(0, 2.3f, 0.5f);
    serverPlayer(0).setCanKick(true);
    QPointer<BombMapItem> old = qobject_cast<BombMapItem *>(game->getMap()->getItem(3, 0));
    ASSERT_TRUE(old);
    pressKeys(0, Constants::KeyRight);
    ASSERT_NE(nextMove(), nullptr);
    game->prepareGame();
    runOutIfBurning(old);
    client(1).settle(600);
    EXPECT_EQ(client(1).count(Packet::DETONATION), 0);
}

}
