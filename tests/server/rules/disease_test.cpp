/*
 * Checks how diseases start, spread, act and end, and which stones shake. The tests that play a
 * round place a skull under a player, or move one player beside another, and read the infection
 * packets of a watching client in the order they came; the server's player objects confirm the
 * result. Two tests work on the disease class alone, without a round. The stone tests fill the
 * field in a known pattern, remember which stones may shake and look at the ids received.
 */
#include "RoundFixture.h"

#include "server/protocol/ExtraShakePacket.h"
#include "server/protocol/PlayerInfectedPacket.h"
#include "server/protocol/StopGameRequestPacket.h"
#include "server/rules/ExtraShakePacketHandler.h"
#include "server/rules/PlayerDisease.h"
#include "server/world/ExtraMapItem.h"
#include "server/world/Map.h"
#include "server/world/StoneMapItem.h"

#include <QSet>
#include <QCoreApplication>

namespace {

constexpr int Skulls = Constants::ExtraSkull;

class DiseaseTest : public RoundFixture
{
protected:
    std::vector<PlayerInfectedPacket *> infectionsOf(ScriptedClient &watcher, int player)
    {
        std::vector<PlayerInfectedPacket *> result;
        for (PlayerInfectedPacket *infected : watcher.receivedOf<PlayerInfectedPacket>(Packet::PLAYERINFECTED)) {
            if (infected->getPlayerId() == player)
                result.push_back(infected);
        }
        return result;
    }

    // Lets the player pick up a skull carrying only this disease where it stands.
    void infectWith(int index, int skullType)
    {
        const int x = int(serverPlayer(index).getX());
        const int y = int(serverPlayer(index).getY());
        // With a single type to choose from, the skull gives this disease whatever its age.
        placeExtra(x, y, Constants::ExtraSkull)->setSkullTypes({skullType});
        ASSERT_TRUE(QTest::qWaitFor([&] { return serverPlayer(index).hasDisease(); }, WaitCeiling));
    }
};

TEST_F(DiseaseTest, TheSkullsAgeSelectsTheDiseaseAndASecondSkullCuresTheFirst)
{
    start(2, {}, Skulls);
    clearField();
    teleport(1, 12.5f, 10.5f);
    // Both are uncovered now; the first is picked up within its first
    // second, the second in its second one.
    placeExtra(1, 0, Constants::ExtraSkull);
    ExtraMapItem *older = placeExtra(4, 0, Constants::ExtraSkull);
    teleport(0, 1.5f, 0.5f);
    ASSERT_TRUE(QTest::qWaitFor([&] { return serverPlayer(0).hasDisease(); }, WaitCeiling));
    // The 1.2 leaves a margin past the first second, so that the skull gives the disease of its
    // second one, here SkullMinimum.
    ASSERT_TRUE(QTest::qWaitFor([&] { return older->getAge() >= 1.2f; }, WaitCeiling));
    teleport(0, 4.5f, 0.5f);
    ASSERT_TRUE(QTest::qWaitFor([&] { return game->getMap()->getItem(4, 0) == nullptr; }, WaitCeiling));
    // The three packets are the first disease, its cure and the second disease. Waiting for at
    // least three and then a little longer lets a surplus one arrive, which the exact count below
    // catches.
    ASSERT_TRUE(QTest::qWaitFor([&] { return infectionsOf(client(1), serverPlayer(0).getId()).size() >= 3; },
                                WaitCeiling));
    client(1).settle(50);

    const std::vector<PlayerInfectedPacket *> infections = infectionsOf(client(1), serverPlayer(0).getId());
    ASSERT_EQ(infections.size(), 3u);
    EXPECT_EQ(infections[0]->getSkullType(), Constants::SkullAutoBomb);
    // Here -1 means that no player passed the disease on: it came from a skull.
    EXPECT_EQ(infections[0]->getInfectedBy(), -1);
    EXPECT_EQ(QPoint(infections[0]->getX(), infections[0]->getY()), QPoint(1, 0));
    EXPECT_EQ(infections[1]->getSkullType(), Constants::SkullCured);
    EXPECT_EQ(infections[2]->getSkullType(), Constants::SkullMinimum);
    EXPECT_EQ(QPoint(infections[2]->getX(), infections[2]->getY()), QPoint(4, 0));
    EXPECT_EQ(serverPlayer(0).getEffectiveBombs(), 1);
    EXPECT_EQ(serverPlayer(0).getEffectiveFlameRange(), 1);
}

TEST_F(DiseaseTest, AnIllPlayerInfectsOnlyWithinAThirdOfACell)
{
    start(2, {}, Skulls);
    clearField();
    teleport(0, 4.5f, 4.5f);
    teleport(1, 12.5f, 10.5f);
    infectWith(0, Constants::SkullInvisible);

    struct Case
    {
        float distance;
        bool infected;
    };
    // The order matters: a player infected in the first row would still be ill in the second. The
    // limit lies between the two distances, so standing at x = 4.8 beside the ill player at 4.5
    // does nothing, while 4.75 infects.
    for (const Case &row : {Case{0.3f, false}, Case{0.25f, true}}) {
        SCOPED_TRACE(row.distance);
        teleport(1, 4.5f + row.distance, 4.5f);
        waitTicks(5);
        EXPECT_EQ(serverPlayer(1).hasDisease(), row.infected);
    }
    const std::vector<PlayerInfectedPacket *> passed = infectionsOf(client(1), serverPlayer(1).getId());
    ASSERT_EQ(passed.size(), 1u);
    EXPECT_EQ(passed[0]->getSkullType(), Constants::SkullInvisible);
    EXPECT_EQ(passed[0]->getInfectedBy(), serverPlayer(0).getId());
}

TEST_F(DiseaseTest, TheEndOfARoundCuresEveryDiseaseOnce)
{
    start(2, {}, Skulls);
    clearField();
    infectWith(0, Constants::SkullInvertKeys);
    infectWith(1, Constants::SkullInvulnerable);
    client(0).send(StopGameRequestPacket(gameId));
    ASSERT_NE(client(1).waitFor(Packet::STOPGAMERESPONSE), nullptr);
    client(1).settle(50);
    for (int index : {0, 1}) {
        int cures = 0;
        // The list also holds the infection itself, so cures are picked out by their type.
        for (PlayerInfectedPacket *infected : infectionsOf(client(1), serverPlayer(index).getId()))
            cures += infected->getSkullType() == Constants::SkullCured ? 1 : 0;
        EXPECT_EQ(cures, 1) << "player " << index;
        EXPECT_FALSE(serverPlayer(index).hasDisease());
    }
}

TEST(PlayerDiseaseTest, EndsOnceHoweverOftenItIsAborted)
{
    auto *disease = new PlayerDisease;
    int stopped = 0;
    QObject::connect(disease, &PlayerDisease::stopped, [&] { ++stopped; });
    disease->abort();
    disease->abort();
    EXPECT_EQ(stopped, 1);
    // No event loop runs in this test, so a pending deferred deletion of the object is carried out
    // by hand.
    QCoreApplication::sendPostedEvents(disease, QEvent::DeferredDelete);
}

TEST(PlayerDiseaseTest, KeyEffects)
{
    struct Case
    {
        int keys;
        int inverted;
    };
    // Inverting swaps opposite directions and leaves the bomb key alone. The automatic bomb adds
    // the bomb key to what is held: no keys become KeyBomb, and a set that already has it stays
    // the same.
    for (const Case &row : {Case{Constants::KeyUp | Constants::KeyBomb, Constants::KeyDown | Constants::KeyBomb},
                            Case{Constants::KeyLeft, Constants::KeyRight},
                            Case{Constants::KeyRight | Constants::KeyDown, Constants::KeyLeft | Constants::KeyUp},
                            Case{0, 0}}) {
        EXPECT_EQ(PlayerDisease::invertKeys(qint8(row.keys)), row.inverted) << row.keys;
        EXPECT_EQ(PlayerDisease::autoBomb(qint8(row.keys)), row.keys | Constants::KeyBomb) << row.keys;
    }
}

class ShakeTest : public RoundFixture
{
protected:
    // Every free cell gets a stone; stones hiding an extra are remembered.
    // Those in the last column and row hide one too but must never shake.
    void fillWithStones()
    {
        clearField();
        Map *map = game->getMap();
        for (int x = 0; x < map->getWidth(); ++x) {
            for (int y = 0; y < map->getHeight(); ++y) {
                const bool lastLine = x == map->getWidth() - 1 || y == map->getHeight() - 1;
                // Occupied cells keep their item, and the cells (0, 0) and (12, 10) stay free.
                if (map->getItem(x, y) || (x == 0 && y == 0) || (x == 12 && y == 10))
                    continue;
                // Away from the last column and row the pattern is a chessboard: (2, 2) has an
                // even sum and hides an extra, (2, 1) has an odd one and hides nothing. Stones
                // without an extra enter neither set.
                const bool hides = lastLine || (x + y) % 2 == 0;
                placeStone(x, y, hides ? Constants::ExtraBomb : 0);
                const int id = map->getItem(x, y)->getUniqueId();
                if (lastLine)
                    neverShaken.insert(id);
                else if (hides)
                    shakeable.insert(id);
            }
        }
    }

    QSet<int> shaken()
    {
        QSet<int> ids;
        for (ExtraShakePacket *shake : client(0).receivedOf<ExtraShakePacket>(Packet::EXTRASHAKE))
            ids.insert(shake->getUniqueId());
        return ids;
    }

    QSet<int> shakeable;
    QSet<int> neverShaken;
};

TEST_F(ShakeTest, OnlyStonesThatHideAnExtraShake)
{
    start(2);
    fillWithStones();
    auto *handler = game->findChild<ExtraShakePacketHandler *>();
    ASSERT_NE(handler, nullptr);
    // Calling the check directly gives 400 chances to shake without waiting for them in real time.
    for (int i = 0; i < 400; ++i)
        handler->check();
    (void)QTest::qWaitFor([&] { return shaken().size() > 10; }, WaitCeiling);
    client(0).settle(60);
    const QSet<int> ids = shaken();
    // An empty set is contained in any other, so enough stones must have shaken before the next
    // check means anything.
    EXPECT_GT(ids.size(), 10);
    EXPECT_TRUE(shakeable.contains(ids)) << "a stone without an extra, or in the last column or row, shook";
}

TEST_F(ShakeTest, NothingShakesWithShakePacketsOff)
{
    start(2, {{"shake_packets", false}});
    fillWithStones();
    client(0).settle(1200);
    EXPECT_TRUE(shaken().isEmpty());
}

}
