#include "MatchOwner.h"
#include "MatchTotals.h"
#include "tests/common/ScriptedClient.h"

#include "server/Game.h"
#include "server/Player.h"
#include "server/Server.h"
#include "server/common/Constants.h"
#include "server/protocol/KeyPacket.h"
#include "server/protocol/PlayerSynchronizePacket.h"
#include "server/protocol/StartGameRequestPacket.h"
#include "server/world/Map.h"
#include "server/world/MapItem.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

constexpr int FuseTime = 200;

// A match of two rounds between the standing owner and one scripted computer
// player, on a server of the test's own thread, so the test can place the
// computer player where its bomb does what the round needs.
class MatchTally : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QFile ini(directory.filePath(QStringLiteral("server.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("skip_countdown=true\nshake_packets=false\ntick_count=%1\n").arg(FuseTime).toUtf8());
        ini.close();
        GameTimings timings;
        timings.finishDelay = 50;
        timings.nextRoundDelay = 50;
        server = std::make_unique<Server>(0, ini.fileName(), timings);
        ASSERT_TRUE(server->isListening());
        ASSERT_TRUE(owner.connectTo(server->port()));
        gameId = owner.loginAndCreate(QStringLiteral("owner"), Constants::DimensionSmall, 2, 180);
        ASSERT_GT(gameId, 0);
        ASSERT_TRUE(bot.connectTo(server->port()));
        ASSERT_GE(bot.login(QStringLiteral("runner"), true), 0);
        ASSERT_GT(bot.joinGame(gameId), 0);
        bot.send(PlayerSynchronizePacket(0));
        game = server->findGame(gameId);
        ASSERT_NE(game, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return player(bot).isSynchronized(); }, WaitCeiling));
        owner.send(StartGameRequestPacket(gameId));
    }

    Player &player(const ScriptedClient &client)
    {
        return *game->getPlayer(qint8(client.id()));
    }

    void waitForRound(int number)
    {
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return tally.rounds().size() == number && game->getState() == Constants::GameRunning;
        }, WaitCeiling));
    }

    // Lays the bot's bomb on the owner's cell, then steps the bot back.
    void bombTheOwner()
    {
        Player &runner = player(bot);
        const float startX = runner.getX(), startY = runner.getY();
        const float x = player(owner).getX(), y = player(owner).getY();
        runner.setPosition(x, y);
        bot.send(KeyPacket(0, Constants::KeyBomb));
        ASSERT_TRUE(QTest::qWaitFor([&] {
            const MapItem *item = game->getMap()->getItem(int(x), int(y));
            return item && item->getType() == MapItem::Bomb;
        }, WaitCeiling));
        runner.setPosition(startX, startY);
    }

    QTemporaryDir directory;
    std::unique_ptr<Server> server;
    ScriptedClient owner;
    MatchOwner tally{owner};
    ScriptedClient bot;
    Game *game = nullptr;
    int gameId = -1;
};

// The owner killed by the bot in the first round, the bot by its own bomb in
// the second: each death is counted once, where it belongs, and each round
// has one survivor of its two players.
TEST_F(MatchTally, TheOwnersDeathAndABotsOwnBombAreEachCountedWhereTheyBelong)
{
    waitForRound(1);
    bombTheOwner();
    waitForRound(2);
    bot.send(KeyPacket(0, Constants::KeyBomb));
    ASSERT_TRUE(QTest::qWaitFor([&] { return tally.isMatchOver(); }, WaitCeiling));

    ASSERT_EQ(tally.rounds().size(), 2);
    const MatchOwner::Round &ownerKilled = tally.rounds()[0];
    const MatchOwner::Round &selfKill = tally.rounds()[1];
    for (const MatchOwner::Round &round : tally.rounds()) {
        EXPECT_TRUE(round.finished);
        EXPECT_FALSE(round.timedOut);
        EXPECT_EQ(round.players, 2);
        EXPECT_EQ(round.survivors, 1);
        EXPECT_TRUE(round.won());
        EXPECT_EQ(round.deathsByOtherBomb, 0) << "the owner's death is not a computer player's";
    }
    EXPECT_TRUE(ownerKilled.ownerKilled);
    EXPECT_EQ(ownerKilled.ownerKillerId, bot.id());
    EXPECT_GE(ownerKilled.ownerDeathTime, FuseTime);
    EXPECT_EQ(ownerKilled.deathsByOwnBomb, 0);
    EXPECT_FALSE(selfKill.ownerKilled);
    EXPECT_EQ(selfKill.deathsByOwnBomb, 1);
    EXPECT_EQ(selfKill.selfKillTimes.size(), 1);

    MatchTotals totals;
    totals.add(tally);
    EXPECT_EQ(totals.played, 2);
    EXPECT_EQ(totals.won, 2);
    EXPECT_EQ(totals.fewestPlayers, 2);
    EXPECT_EQ(totals.mostPlayers, 2);
    EXPECT_EQ(totals.deathsByOwnBomb, 1);
    EXPECT_EQ(totals.deathsByOtherBomb, 0);
    EXPECT_EQ(totals.ownerKilled, 1);
    EXPECT_EQ(totals.ownerKillers, (QMap<QString, int>{{bot.nick(), 1}}));
    EXPECT_EQ(totals.medianOwnerDeathTime(), ownerKilled.ownerDeathTime);
}

}
