/*
 * Plays short rounds and checks what bombs do to stones, to each other and to players, from the
 * packets that scripted clients receive and from the state of the game itself. The shared set-up
 * starts two players on a cleared field with a short fuse. A test then lays bombs, waits for a
 * detonation at a known cell and may read the packets around it by their place in the client's
 * list, so that the order of sending is checked along with the contents. The last test needs a
 * long fuse and therefore starts its own round.
 */
#include "RoundFixture.h"

#include "server/protocol/DetonationPacket.h"
#include "server/protocol/ExtraMapItemCreatedPacket.h"
#include "server/protocol/GameEventPacket.h"
#include "server/protocol/GameStatsPacket.h"
#include "server/protocol/KeyPacket.h"
#include "server/protocol/MapItemDestroyedPacket.h"
#include "server/protocol/MapItemRemovedPacket.h"
#include "server/protocol/MessagePacket.h"
#include "server/protocol/PlayerKilledPacket.h"
#include "server/protocol/StopGameRequestPacket.h"
#include "server/protocol/StopGameResponsePacket.h"
#include "server/rules/BombBlasts.h"
#include "server/world/BombMapItem.h"
#include "server/world/Map.h"
#include "server/world/MapItem.h"

#include <QPoint>
#include <QPointF>
#include <QPointer>
#include <QTimer>

namespace {

constexpr float Away[2] = {10.5f, 8.5f};

class BombTest : public RoundFixture
{
protected:
    void SetUp() override
    {
        start(2, {{"tick_count", 200}});
        clearField();
        teleport(0, Away[0], Away[1]);
        teleport(1, 12.5f, 10.5f);
    }

    // Lays a bomb of the player at the cell and steps it away again.
    void bombAt(int index, int x, int y, float awayX, float awayY)
    {
        teleport(index, x + 0.5f, y + 0.5f);
        layBomb(index);
        teleport(index, awayX, awayY);
    }

    // Where the packet lies among everything the client has received.
    static size_t indexOf(ScriptedClient &client, const Packet *wanted)
    {
        // The match is by address, not by contents, since equal packets may occur more than once.
        // A packet that is not in the list gives the list's size, one past the last index.
        const auto &all = client.received();
        for (size_t i = 0; i < all.size(); ++i) {
            if (all[i].get() == wanted)
                return i;
        }
        return all.size();
    }

    static Packet *at(ScriptedClient &client, size_t index, int type)
    {
        const auto &all = client.received();
        // Callers pass i - 2 and the like. Should that fall below zero, size_t wraps to a huge
        // value and the range check fails, so the test sees nullptr. The type is checked here
        // because the callers cast without checking.
        if (index >= all.size() || all[index]->getType() != type)
            return nullptr;
        return all[index].get();
    }

    DetonationPacket *detonationAt(ScriptedClient &client, int x, int y)
    {
        return client.waitFor<DetonationPacket>(Packet::DETONATION, [&](DetonationPacket *detonation) {
            return detonation->getX() == x && detonation->getY() == y;
        });
    }
};

TEST_F(BombTest, ABombNextToAStoneDetonatesInOneFlush)
{
    placeStone(5, 0, Constants::ExtraFlame);
    bombAt(0, 4, 0, Away[0], Away[1]);
    ScriptedClient &watcher = client(1);
    DetonationPacket *detonation = detonationAt(watcher, 4, 0);
    ASSERT_NE(detonation, nullptr);
    // Row 0 is the top edge, so there is no arm upward. Down and left run the full range of 2, and
    // the arm to the right ends on the stone after 1 cell.
    EXPECT_EQ(detonation->getUp(), 0);
    EXPECT_EQ(detonation->getDown(), 2);
    EXPECT_EQ(detonation->getLeft(), 2);
    EXPECT_EQ(detonation->getRight(), 1);
    EXPECT_FLOAT_EQ(detonation->getIntensity(), 2.0f);

    // From here on the order counts: with the detonation at i, the uncovered extra is at i - 2,
    // the game event at i - 1, the removed bomb at i + 1 and the broken stone at i + 2. A packet
    // of another type in one of these places gives nullptr.
    const size_t i = indexOf(watcher, detonation);
    auto *uncovered = static_cast<ExtraMapItemCreatedPacket *>(at(watcher, i - 2, Packet::EXTRAMAPITEMCREATED));
    ASSERT_NE(uncovered, nullptr);
    EXPECT_EQ(QPoint(uncovered->getX(), uncovered->getY()), QPoint(5, 0));
    EXPECT_EQ(uncovered->getExtraType(), Constants::ExtraFlame);
    auto *event = static_cast<GameEventPacket *>(at(watcher, i - 1, Packet::GAMEEVENT));
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->getEvent(), GameEventPacket::Detonation);
    EXPECT_FLOAT_EQ(event->getIntensity(), 5 * 0.03125f);
    auto *removed = static_cast<MapItemRemovedPacket *>(at(watcher, i + 1, Packet::MAPITEMREMOVED));
    ASSERT_NE(removed, nullptr);
    EXPECT_EQ(removed->getItemType(), MapItem::Bomb);
    auto *destroyed = static_cast<MapItemDestroyedPacket *>(at(watcher, i + 2, Packet::MAPITEMDESTROYED));
    ASSERT_NE(destroyed, nullptr);
    EXPECT_EQ(destroyed->getItemType(), MapItem::Stone);
    EXPECT_EQ(QPoint(destroyed->getX(), destroyed->getY()), QPoint(5, 0));
    EXPECT_EQ(destroyed->getPlayerId(), serverPlayer(0).getId());
    EXPECT_EQ(destroyed->getDirection(), Constants::DirectionRight);

    const MapItem *extra = game->getMap()->getItem(5, 0);
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(extra->getType(), MapItem::Extra);
    EXPECT_EQ(serverPlayer(0).getBombsPlaced(), 0);
}

TEST_F(BombTest, AChainReactionKillsAndCreditsTheFirstBombsOwnerAndDecidesTheRound)
{
    const int first = serverPlayer(0).getId();
    const int second = serverPlayer(1).getId();
    // The first bomb's downward arm covers (4, 1) and (4, 2), where the second one is laid. The
    // second owner then waits in cell (6, 2), the end of its own bomb's right arm of 2.
    bombAt(0, 4, 0, Away[0], Away[1]);
    // The second bomb lies in the first one's flames; its owner stands in its own.
    bombAt(1, 4, 2, 6.5f, 2.5f);
    ScriptedClient &watcher = client(0);

    DetonationPacket *chained = detonationAt(watcher, 4, 2);
    ASSERT_NE(chained, nullptr);
    DetonationPacket *initial = detonationAt(watcher, 4, 0);
    ASSERT_NE(initial, nullptr);
    EXPECT_EQ(initial->getDown(), 2);
    // The chained bomb goes off a little later, not in the same instant: the stamps must lie at
    // least 90 ms apart.
    EXPECT_GE(initial->getTime().msecsTo(chained->getTime()), 90);
    EXPECT_EQ(chained->getUp(), 0) << "no arm back toward the bomb that set it off";
    EXPECT_EQ(chained->getRight(), 2);

    auto *killed = watcher.waitFor<PlayerKilledPacket>(Packet::PLAYERKILLED);
    ASSERT_NE(killed, nullptr);
    EXPECT_EQ(killed->getPlayerId(), second);
    // The packet names the owner of the bomb whose flame struck, here the victim itself, while the
    // kill in the statistics below goes to the owner of the first bomb.
    EXPECT_EQ(killed->getKillerId(), second);
    EXPECT_EQ(killed->getDirection(), Constants::DirectionRight);
    const size_t k = indexOf(watcher, killed);
    auto *stats = static_cast<GameStatsPacket *>(at(watcher, k - 1, Packet::GAMESTATS));
    ASSERT_NE(stats, nullptr);
    EXPECT_EQ(stats->getPlayerIds(), QList<int>({first, second}));
    EXPECT_EQ(stats->getTotalStats()[0].getKills(), 1);
    EXPECT_EQ(stats->getTotalStats()[1].getKills(), 0);
    EXPECT_EQ(stats->getTotalStats()[1].getDeaths(), 1);
    auto *notice = static_cast<MessagePacket *>(at(watcher, k + 1, Packet::MESSAGE));
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->getText(), "P1 was killed.");

    auto *stop = watcher.waitFor<StopGameResponsePacket>(Packet::STOPGAMERESPONSE);
    ASSERT_NE(stop, nullptr);
    EXPECT_TRUE(stop->isAllRoundsFinished());
    EXPECT_EQ(serverPlayer(0).getTotalStats().getWins(), 0) << "totals are zeroed after the match";
    // The match is over and its totals start again from zero, but the figures of the round can
    // still be read.
    EXPECT_EQ(serverPlayer(0).getRoundStats().getWins(), 1);
    EXPECT_EQ(serverPlayer(0).getRoundStats().getKills(), 1);
}

TEST_F(BombTest, ABombOnDebrisKeepsItsUpwardFlame)
{
    placeStone(4, 2);
    bombAt(0, 4, 0, Away[0], Away[1]);
    // The second bomb has to wait for this detonation, whose downward arm of 2 breaks the stone at
    // (4, 2) and leaves the debris.
    ASSERT_NE(detonationAt(client(0), 4, 0), nullptr);
    // The stone's cell holds debris for a while; a bomb laid there still burns upward.
    bombAt(0, 4, 2, Away[0], Away[1]);
    DetonationPacket *onDebris = detonationAt(client(0), 4, 2);
    ASSERT_NE(onDebris, nullptr);
    EXPECT_EQ(onDebris->getUp(), 2);
    EXPECT_EQ(onDebris->getDown(), 2);
}

// Debris stops flames for a second after its stone broke, each cell for a
// second of its own. The game's own ticks stop here: the test counts every
// tick it gives, so that no second passes in real time.
TEST_F(BombTest, DebrisStopsFlamesUntilItsOwnSecondIsOver)
{
    // Fuses must go on burning, so the filter picks out the repeating timers among the game's
    // direct children that have the tick interval and leaves the others running.
    for (QTimer *timer : game->findChildren<QTimer *>(Qt::FindDirectChildrenOnly)) {
        if (timer->interval() == Game::TickInterval && !timer->isSingleShot())
            timer->stop();
    }
    const auto ticks = [this](int count) {
        for (int i = 0; i < count; ++i)
            game->update();
    };
    // One tick lays the bomb; the fuse burns in real time, without ticks.
    const auto explodeAt = [&](int index, int x, int y) {
        const QPointF away(serverPlayer(index).getX(), serverPlayer(index).getY());
        teleport(index, x + 0.5f, y + 0.5f);
        client(index).send(KeyPacket(0, Constants::KeyBomb));
        // The key packet arrives through the event loop. The tick may come only after the request
        // is noted, or it would lay no bomb.
        ASSERT_TRUE(QTest::qWaitFor([&] { return serverPlayer(index).isBombRequested(); }, WaitCeiling));
        ticks(1);
        teleport(index, float(away.x()), float(away.y()));
        const MapItem *bomb = game->getMap()->getItem(x, y);
        ASSERT_TRUE(bomb && bomb->getType() == MapItem::Bomb);
        ASSERT_TRUE(QTest::qWaitFor([&] { return game->getMap()->getItem(x, y) != bomb; }, WaitCeiling));
    };
    // Half of the debris time, in ticks. The first debris gets half + 1 + half ticks and one more
    // for laying the bomb at (4, 1), which takes it past its second. The debris at (8, 2) has had
    // just half + 2 when the bomb above it explodes.
    const int half = BombBlasts::DebrisTime / Game::TickInterval / 2;
    placeStone(4, 2);
    placeStone(8, 2);
    explodeAt(0, 4, 0);
    ticks(half);
    explodeAt(0, 8, 0);
    // The first debris' second ends one tick before this stretch does.
    ticks(half);

    explodeAt(0, 4, 1);
    explodeAt(1, 8, 1);
    ticks(1);
    DetonationPacket *overOld = detonationAt(client(0), 4, 1);
    DetonationPacket *overYoung = detonationAt(client(0), 8, 1);
    ASSERT_NE(overOld, nullptr);
    ASSERT_NE(overYoung, nullptr);
    EXPECT_EQ(overOld->getDown(), serverPlayer(0).getFlameRange()) << "the first debris is gone";
    // An arm counts the cell that stops it: (8, 2) is one cell below (8, 1).
    EXPECT_EQ(overYoung->getDown(), 1) << "the second debris still stops the flame";
}

TEST_F(BombTest, APlayerOnItsOwnBombDiesAtTheCentreFacingAwayFromTheFreeCell)
{
    teleport(0, 4.5f, 0.5f);
    layBomb(0);
    auto *killed = client(1).waitFor<PlayerKilledPacket>(Packet::PLAYERKILLED);
    ASSERT_NE(killed, nullptr);
    EXPECT_EQ(killed->getPlayerId(), serverPlayer(0).getId());
    EXPECT_EQ(killed->getDirection(), Constants::DirectionUp);
    // Killing oneself counts as a death but earns no kill.
    EXPECT_EQ(serverPlayer(0).getRoundStats().getKills(), 0);
    EXPECT_EQ(serverPlayer(0).getRoundStats().getDeaths(), 1);
    // Above (4, 0) lies outside the field, which counts as free: face down.
    EXPECT_EQ(serverPlayer(0).getKeys(), Constants::KeyDown);
}

// A round decided with bombs lying: their fuses stop with it.
class DecidedRoundTest : public RoundFixture
{
};

TEST_F(DecidedRoundTest, ABombLyingWhenTheRoundIsDecidedNeverDetonates)
{
    // Neither the fuse nor the field's end comes before the test's own steps, however busy the machine.
    timings.finishDelay = 10 * WaitCeiling;
    start(2, {{"tick_count", 10 * WaitCeiling}});
    clearField();
    teleport(1, 12.5f, 10.5f);
    teleport(0, 4.5f, 0.5f);
    layBomb(0);
    teleport(0, Away[0], Away[1]);
    // The guarded pointer turns null if the bomb is deleted. The second check below relies on
    // that: with the bomb gone, a count of zero detonations would prove nothing about its fuse.
    QPointer<BombMapItem> bomb = qobject_cast<BombMapItem *>(game->getMap()->getItem(4, 0));
    ASSERT_TRUE(bomb);
    client(0).send(StopGameRequestPacket(gameId));
    // The fuse may be shortened only after the round is decided, or the bomb could go off in a
    // running round.
    ASSERT_TRUE(QTest::qWaitFor([&] { return game->getState() == Constants::GameFinished; }, WaitCeiling));
    ASSERT_TRUE(bomb);
    // A fuse left running would now run out at once.
    bomb->setFuseInterval(1);
    client(1).settle(300);
    EXPECT_EQ(client(1).count(Packet::DETONATION), 0);
}

}
