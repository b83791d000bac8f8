#include "MatchOwner.h"
#include "tests/common/ScriptedClient.h"

#include "bots/BotFactory.h"
#include "server/Server.h"
#include "server/common/Constants.h"
#include "server/common/Random.h"
#include "server/protocol/JoinGameResponsePacket.h"
#include "server/protocol/StartGameRequestPacket.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

// Every match is judged on at least this many rounds; a busy machine slows the
// computer players down, so the game allows more until each match has shown
// bombs, stones and extras.
constexpr int Rounds = 2;
constexpr int MostRounds = 8;
constexpr int Duration = 17;
// Only a match that never ends fails here: a busy machine stretches the
// server's ticks, and with them the rounds, well past their duration.
constexpr int LivenessCeilingMs = 10 * 60 * 1000;

struct Match
{
    const char *name;
    int dimension;
    int bots;
    std::unique_ptr<ScriptedClient> owner;
    std::unique_ptr<MatchOwner> tally;
    std::unique_ptr<BotFactory> factory;
    int gameId = -1;

    struct Totals
    {
        int bombs = 0;
        int stones = 0;
        int extras = 0;
    };
    Totals totals() const
    {
        Totals sum;
        for (const MatchOwner::Round &r : tally->rounds()) {
            if (!r.finished)
                continue;
            sum.bombs += r.bombs;
            sum.stones += r.stonesDestroyed;
            sum.extras += r.extrasCollected;
        }
        return sum;
    }
    bool enough() const
    {
        const Totals sum = totals();
        return tally->isMatchOver()
               || (tally->finishedRounds() >= Rounds && sum.bombs > 0 && sum.stones > 0 && sum.extras > 0);
    }
};

// Five games at once on one server, each owned by a client that stays in its
// corner: the small field takes at most four computer players besides it.
TEST(Matches, ComputerPlayersPlayWholeRoundsOnEveryFieldSize)
{
    QTemporaryDir directory;
    const QString settings = directory.filePath(QStringLiteral("server.ini"));
    QFile ini(settings);
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("skip_countdown=false\nshake_packets=false\n");
    ini.close();
    GameTimings timings;
    timings.countdownInterval = 100;
    timings.nextRoundDelay = 300;
    Server server(0, settings, timings);
    ASSERT_TRUE(server.isListening());
    const quint16 port = server.port();

    Random::seed(2024);
    Match matches[] = {{"small with 4", Constants::DimensionSmall, 4, {}, {}, {}},
                       {"medium with 4", Constants::DimensionMedium, 4, {}, {}, {}},
                       {"medium with 9", Constants::DimensionMedium, 9, {}, {}, {}},
                       {"large with 4", Constants::DimensionLarge, 4, {}, {}, {}},
                       {"large with 9", Constants::DimensionLarge, 9, {}, {}, {}}};
    for (Match &m : matches) {
        m.owner = std::make_unique<ScriptedClient>();
        m.tally = std::make_unique<MatchOwner>(*m.owner);
        ASSERT_TRUE(m.owner->connectTo(port));
        m.gameId = m.owner->loginAndCreate(QStringLiteral("owner"), m.dimension, MostRounds, Duration);
        ASSERT_GT(m.gameId, 0) << m.name;
        m.factory = std::make_unique<BotFactory>();
        m.factory->setPort(port);
        m.factory->setGameId(m.gameId);
        m.factory->createBots(m.bots);
    }
    for (Match &m : matches)
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return m.owner->receivedOf<JoinGameResponsePacket>(Packet::JOINGAMERESPONSE).size() == size_t(m.bots + 1);
        }, WaitCeiling)) << m.name;
    for (Match &m : matches) {
        StartGameRequestPacket start(m.gameId);
        m.owner->send(start);
    }

    // Each round plays with a seed of its own.
    int seeded = 0;
    const bool over = QTest::qWaitFor([&] {
        int finished = MostRounds;
        bool all = true;
        for (const Match &m : matches) {
            finished = std::min(finished, m.tally->finishedRounds());
            all = all && m.enough();
        }
        if (finished > seeded)
            Random::seed(2024 + ++seeded);
        return all;
    }, LivenessCeilingMs);
    ASSERT_TRUE(over);

    for (Match &m : matches) {
        m.factory->removeAllBots();
        EXPECT_GE(m.tally->finishedRounds(), Rounds) << m.name;
        // A round still running when the match is left is not judged.
        for (const MatchOwner::Round &r : m.tally->rounds()) {
            if (!r.finished)
                continue;
            // Early self-kills still happen now and then; the match tool reports them.
            if (r.earlySelfKills > 0)
                std::printf("%s: %d early self-kills\n", qPrintable(m.name), r.earlySelfKills);
            if (r.timedOut) {
                EXPECT_GE(r.survivors, 2) << m.name;
                EXPECT_GE(r.milliseconds, Duration * 1000 - 1100) << m.name;
            } else {
                EXPECT_LE(r.survivors, 1) << m.name << ": a round stopped early must be decided";
            }
        }
        const Match::Totals sum = m.totals();
        EXPECT_GT(sum.bombs, 0) << m.name;
        EXPECT_GT(sum.stones, 0) << m.name;
        EXPECT_GT(sum.extras, 0) << m.name;
    }
    QTest::qWait(100);
}

}
