#include "RoundFixture.h"

#include "server/protocol/GameStatsPacket.h"
#include "server/protocol/StartGameResponsePacket.h"
#include "server/protocol/StopGameResponsePacket.h"

namespace {

class MatchTest : public RoundFixture
{
};

TEST_F(MatchTest, ThreeRoundsToTheFinalStopWithConsistentTotals)
{
    start(2, {{"tick_count", 100}}, 0, 3);
    const int winner = serverPlayer(0).getId();
    const int loser = serverPlayer(1).getId();
    std::vector<StopGameResponsePacket *> stops;
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        // Each round the second player stands in the first one's flames.
        teleport(1, 0.5f, 1.5f);
        teleport(0, 0.5f, 0.5f);
        layBomb(0);
        teleport(0, 12.5f, 10.5f);
        auto *stop = client(0).waitFor<StopGameResponsePacket>(Packet::STOPGAMERESPONSE);
        ASSERT_NE(stop, nullptr);
        stops.push_back(stop);
        if (round < 3)
            ASSERT_NE(client(0).waitFor(Packet::STARTGAMERESPONSE), nullptr);
    }
    EXPECT_FALSE(stops[0]->isAllRoundsFinished());
    EXPECT_FALSE(stops[1]->isAllRoundsFinished());
    EXPECT_TRUE(stops[2]->isAllRoundsFinished());

    const std::vector<GameStatsPacket *> stats = client(1).receivedOf<GameStatsPacket>(Packet::GAMESTATS);
    ASSERT_FALSE(stats.empty());
    const GameStatsPacket *last = stats.back();
    ASSERT_EQ(last->getPlayerIds(), QList<int>({winner, loser}));
    const PlayerStats total = last->getTotalStats()[0];
    const PlayerStats lost = last->getTotalStats()[1];
    EXPECT_EQ(total.getWins(), 3);
    EXPECT_EQ(total.getKills(), 3);
    EXPECT_EQ(total.getDeaths(), 0);
    EXPECT_EQ(lost.getWins(), 0);
    EXPECT_EQ(lost.getKills(), 0);
    EXPECT_EQ(lost.getDeaths(), 3);
    // Winner and victim lived equally long in each round.
    EXPECT_EQ(total.getSurvivalSeconds(), lost.getSurvivalSeconds());
    EXPECT_GE(total.getSurvivalSeconds(), 3);
    // The round records have counted over the whole time in the game.
    EXPECT_EQ(last->getRoundStats()[0].getWins(), 3);
    // After the match the totals start again from zero.
    EXPECT_EQ(serverPlayer(0).getTotalStats().getWins(), 0);
    EXPECT_EQ(serverPlayer(0).getRoundStats().getWins(), 3);
}

}
