/*
 * Plays whole matches against a server running in its own thread, with scripted clients that send
 * requests and record the packets they receive. start() brings a game to the point where the owner
 * can start it; a test then sends requests, waits for a packet that marks progress, and checks
 * what was recorded up to there. Most checks concern order and timing: synchronisation, countdown,
 * rounds, the finish and the stop. Delays come from the fixture's timings, which are shortened for
 * speed and lengthened where a test must act inside one of them.
 */
#include "tests/common/ScriptedClient.h"
#include "ServerThread.h"
#include "SettingsFile.h"

#include "server/protocol/CountdownPacket.h"
#include "server/protocol/ErrorPacket.h"
#include "server/protocol/JoinGameResponsePacket.h"
#include "server/protocol/LeaveGameRequestPacket.h"
#include "server/protocol/LeaveGameResponsePacket.h"
#include "server/protocol/ListGamesResponsePacket.h"
#include "server/protocol/MessagePacket.h"
#include "server/protocol/PlayerSynchronizePacket.h"
#include "server/protocol/PositionPacket.h"
#include "server/protocol/StartGameRequestPacket.h"
#include "server/protocol/StopGameRequestPacket.h"
#include "server/protocol/StopGameResponsePacket.h"
#include "server/protocol/TimePacket.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QPointF>

namespace {

// A test that needs other timings sets them before start(), which hands them to the server it
// creates. Several tests read the same values again afterwards to work out how long to wait or
// what gap to expect.
class GameTest : public ::testing::Test
{
protected:
    // A server with these settings and a game of `count` joined players;
    // the first one owns it. Players listed in `unsynchronized` never report
    // their level loaded.
    void start(const QVariantMap &values, int count, int rounds = 1, int duration = 180,
               const QList<int> &unsynchronized = {})
    {
        // The settings file has to exist first, because the server is given its path.
        settings = std::make_unique<SettingsFile>(values);
        server = std::make_unique<ServerThread>(settings->path(), timings);
        for (int i = 0; i < count; ++i) {
            players.push_back(std::make_unique<ScriptedClient>(server->port()));
            ASSERT_GE(players.back()->login(QString("P%1").arg(i)), 0);
        }
        game = players[0]->createGame("Arena", 143, rounds, duration);
        for (int i = 0; i < count; ++i) {
            // joinGame() gives -1 for a refusal, so a positive result means the player is in.
            ASSERT_GT(players[i]->joinGame(game), 0);
            if (!unsynchronized.contains(i))
                players[i]->send(PlayerSynchronizePacket(0));
        }
        // The joins and synchronisation reports get a moment to be handled; then the recorded
        // packets are dropped, so that counts in the tests begin with what the tests themselves
        // cause.
        players[count - 1]->settle(30);
        for (auto &player : players)
            player->forget();
    }

    void requestStart()
    {
        // Only sends the request; callers wait for a packet to learn how far the server has got.
        players[0]->send(StartGameRequestPacket(game));
    }

    ScriptedClient &player(int index)
    {
        return *players[index];
    }

    GameTimings timings = SettingsFile::quickTimings();
    // Destruction runs from the bottom up: the clients go first, then the server, and the settings
    // file last.
    std::unique_ptr<SettingsFile> settings;
    std::unique_ptr<ServerThread> server;
    std::vector<std::unique_ptr<ScriptedClient>> players;
    int game = -1;
};

TEST_F(GameTest, APlayerThatNeverSynchronisesIsRemovedAfterTheSyncTime)
{
    start({{"player_sync_max_time", 150}}, 2, 1, 180, {1});
    QElapsedTimer clock;
    // Started before the request is sent, so the measured time includes the server's whole wait
    // and 150 ms is a sound lower bound.
    clock.start();
    requestStart();

    auto *error = player(1).waitFor<ErrorPacket>(Packet::ERROR);
    ASSERT_NE(error, nullptr);
    EXPECT_GE(clock.elapsed(), 150);
    EXPECT_EQ(error->getErrorCode(), ErrorPacket::SyncAborted);
    EXPECT_EQ(error->getMessage(), "sync aborted.;your pc is too slow.");

    auto *left = player(0).waitFor<LeaveGameResponsePacket>(Packet::LEAVEGAMERESPONSE);
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->getPlayerId(), player(1).id());
    // One human left: the game stops instead of starting a round for it alone.
    EXPECT_NE(player(0).waitFor(Packet::STOPGAMERESPONSE), nullptr);
    EXPECT_EQ(player(0).count(Packet::STARTGAMERESPONSE), 0);
}

TEST_F(GameTest, ARoundStartsInOrderAfterItsCountdown)
{
    timings.countdownInterval = 40;
    start({}, 2);
    requestStart();
    // Once the start packet is here, everything the server sent this player before it has been
    // recorded too, so the sequence can be checked from the beginning.
    ASSERT_NE(player(1).waitFor(Packet::STARTGAMERESPONSE), nullptr);

    // Turning figures report themselves during the countdown; only the two
    // start positions belong to the preparation.
    std::vector<Packet *> sequence;
    int positions = 0;
    for (const auto &packet : player(1).received()) {
        // The counter goes up only for position packets, since && stops at the first false
        // operand. The first two are kept, and the third and later ones are left out.
        if (packet->getType() == Packet::POSITION && ++positions > 2)
            continue;
        sequence.push_back(packet.get());
    }
    // From here on, i walks the sequence once, each block taking up where the last one ended. A
    // packet out of place therefore fails the next type check, and at() throws rather than reading
    // past the end.
    size_t i = 0;
    int removed = 0;
    for (; i < sequence.size() && sequence[i]->getType() == Packet::MAPITEMREMOVED; ++i)
        ++removed;
    EXPECT_EQ(removed, 90) << "30 blocks and 60 stones of the field built at creation";
    for (const QPointF start : {QPointF(0.5, 0.5), QPointF(12.5, 10.5)}) {
        ASSERT_EQ(sequence.at(i)->getType(), Packet::POSITION);
        auto *position = static_cast<PositionPacket *>(sequence[i++]);
        EXPECT_EQ(QPointF(position->getX(), position->getY()), start);
        EXPECT_EQ(position->getDirections(), 2);
        EXPECT_FLOAT_EQ(position->getAngle(), 4.712389f);
        EXPECT_EQ(position->getSpeed(), 0.0f);
    }
    int created = 0;
    for (; i < sequence.size() && sequence[i]->getType() == Packet::MAPITEMCREATED; ++i)
        ++created;
    // As many items are created as were removed, so the field is replaced as a whole before the
    // round.
    EXPECT_EQ(created, 90);
    QTime first;
    for (int second = 5; second >= 0; --second) {
        ASSERT_EQ(sequence.at(i)->getType(), Packet::COUNTDOWN);
        auto *countdown = static_cast<CountdownPacket *>(sequence[i++]);
        EXPECT_EQ(countdown->getSeconds(), second);
        if (second == 5)
            first = countdown->getTime();
        // Coarse timers may fire a little early, never a whole step.
        EXPECT_GE(first.msecsTo(countdown->getTime()), (5 - second) * (timings.countdownInterval - 4));
    }
    ASSERT_EQ(sequence.at(i)->getType(), Packet::TIME);
    // The round's full length, the default duration of start().
    EXPECT_EQ(static_cast<TimePacket *>(sequence[i++])->getSeconds(), 180);
    ASSERT_EQ(sequence.at(i)->getType(), Packet::LISTGAMESRESPONSE);
    const auto *update = static_cast<ListGamesResponsePacket *>(sequence[i++]);
    EXPECT_TRUE(update->isUpdate());
    ASSERT_EQ(update->getGames().size(), 1);
    EXPECT_EQ(update->getGames()[0].getRoundsStarted(), 1);
    EXPECT_EQ(sequence.at(i)->getType(), Packet::STARTGAMERESPONSE);
}

TEST_F(GameTest, ShortRoundsTimeOutAndTheLastStopEndsTheMatch)
{
    // Two rounds of one second each, without a countdown.
    start({{"skip_countdown", true}}, 2, 2, 1);
    requestStart();
    ScriptedClient &watcher = player(1);

    auto *first = watcher.waitFor<StopGameResponsePacket>(Packet::STOPGAMERESPONSE);
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->isAllRoundsFinished());
    // This wait has to yield the second stop, not the first again; the differing
    // isAllRoundsFinished() values tell them apart.
    auto *last = watcher.waitFor<StopGameResponsePacket>(Packet::STOPGAMERESPONSE);
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(last->isAllRoundsFinished());
    EXPECT_EQ(watcher.count(Packet::STARTGAMERESPONSE), 2);

    std::vector<int> types = watcher.receivedTypes();
    std::vector<TimePacket *> timeOuts;
    TimePacket *secondRound = nullptr;
    for (const auto &packet : watcher.received()) {
        if (packet->getType() != Packet::TIME)
            continue;
        auto *time = static_cast<TimePacket *>(packet.get());
        // A time of zero or less marks a round running out. The second round's opening time is the
        // first positive one stamped after the first stop; the first round's own opening time is
        // earlier and so is passed over.
        if (time->getSeconds() <= 0)
            timeOuts.push_back(time);
        else if (!secondRound && first->getTime().msecsTo(time->getTime()) > 0)
            secondRound = time;
    }
    // Each round ends by its time running out, and stops a little later.
    ASSERT_EQ(timeOuts.size(), 2u);
    ASSERT_NE(secondRound, nullptr);
    EXPECT_EQ(secondRound->getSeconds(), 1);
    // Three gaps are checked from the packets' own time stamps: time-out to stop, stop to next
    // round, and time-out to final stop. Each may fall 10 ms short, to allow for early timers.
    EXPECT_GE(timeOuts[0]->getTime().msecsTo(first->getTime()), timings.finishDelay - 10);
    EXPECT_GE(first->getTime().msecsTo(secondRound->getTime()), timings.nextRoundDelay - 10);
    EXPECT_GE(timeOuts[1]->getTime().msecsTo(last->getTime()), timings.finishDelay - 10);

    // The final statistics come right before the match's end (its list update between).
    ASSERT_GE(types.size(), 3u);
    EXPECT_EQ(types[types.size() - 1], Packet::STOPGAMERESPONSE);
    EXPECT_EQ(types[types.size() - 2], Packet::LISTGAMESRESPONSE);
    EXPECT_EQ(types[types.size() - 3], Packet::GAMESTATS);
}

TEST_F(GameTest, ARoundDecidedDuringItsCountdownNeverStarts)
{
    // Long enough that the leave always lands inside the countdown.
    timings.countdownInterval = 150;
    start({}, 2);
    requestStart();
    // The first countdown packet shows that the countdown is running, so the leave cannot arrive
    // before it began.
    ASSERT_NE(player(0).waitFor(Packet::COUNTDOWN), nullptr);
    player(1).send(LeaveGameRequestPacket(game, player(1).id()));

    auto *stop = player(0).waitFor<StopGameResponsePacket>(Packet::STOPGAMERESPONSE);
    ASSERT_NE(stop, nullptr);
    EXPECT_TRUE(stop->isAllRoundsFinished());
    // The countdown from 5 to 0 spans five intervals, 750 ms here. Waiting six, 900 ms, gives a
    // start that was still pending time to show itself.
    player(0).settle(6 * timings.countdownInterval);
    EXPECT_EQ(player(0).count(Packet::STARTGAMERESPONSE), 0);
}

TEST_F(GameTest, AStartDuringTheFinishCancelsTheStaleStop)
{
    // Long enough that the start always lands inside the finish.
    timings.finishDelay = 400;
    start({{"skip_countdown", true}}, 2);
    requestStart();
    ASSERT_NE(player(0).waitFor(Packet::STARTGAMERESPONSE), nullptr);
    // The stop request begins the finish, and the start follows at once, well within its 400 ms.
    player(0).send(StopGameRequestPacket(game));
    requestStart();
    ASSERT_NE(player(0).waitFor(Packet::STARTGAMERESPONSE), nullptr);

    // Outlasts the finish delay and the pause before a next round together, so a stop or an extra
    // start left over from the first round would have arrived by now.
    player(0).settle(timings.finishDelay + timings.nextRoundDelay + 100);
    EXPECT_EQ(player(0).count(Packet::STOPGAMERESPONSE), 0);
    EXPECT_EQ(player(0).count(Packet::STARTGAMERESPONSE), 2);
}

TEST_F(GameTest, OnlyTheOwnerStartsAndAFullGameRefusesAJoin)
{
    // Four players leave one place free, which the fifth takes later.
    start({}, 4);
    // The chat line comes back only after the start request was handled.
    player(1).send(StartGameRequestPacket(game));
    player(1).send(MessagePacket(-1, "go", true, -1));
    ASSERT_NE(player(1).waitFor(Packet::MESSAGE), nullptr);
    // The fifth player's join goes out with the next flush, after anything
    // a start would have queued.
    ScriptedClient fifth(server->port());
    ASSERT_GE(fifth.login("Fifth"), 0);
    ASSERT_GT(fifth.joinGame(game), 0);
    ASSERT_NE(player(0).waitFor<JoinGameResponsePacket>(
                  Packet::JOINGAMERESPONSE, [&](JoinGameResponsePacket *join) { return join->getPlayerId() == fifth.id(); }),
              nullptr);
    // Any of these would show that the request from a player who is not the owner had set off the
    // preparation, the countdown or the round.
    for (int type : {Packet::MAPITEMREMOVED, Packet::COUNTDOWN, Packet::STARTGAMERESPONSE})
        EXPECT_EQ(player(0).count(type), 0) << "type " << type;

    // Five start cells on the small field: a sixth player is refused.
    ScriptedClient sixth(server->port());
    ASSERT_GE(sixth.login("Sixth"), 0);
    EXPECT_EQ(sixth.joinGame(game), -1);
    auto *refusal = sixth.receivedOf<JoinGameResponsePacket>(Packet::JOINGAMERESPONSE).back();
    EXPECT_FALSE(refusal->isAccepted());
    EXPECT_EQ(refusal->getGameId(), game);
    EXPECT_EQ(refusal->getNick(), "Sixth");
    EXPECT_EQ(sixth.count(Packet::JOINGAMERESPONSE), 1) << "a refused player learns nothing of the others";

    // The fifth player joined outside start() and has not reported its level loaded yet. The short
    // wait lets the report arrive before the owner's request, which travels over another
    // connection.
    fifth.send(PlayerSynchronizePacket(0));
    fifth.settle(30);
    requestStart();
    // The owner's request does start the round, so neither the ignored request nor the refused
    // join has blocked the game.
    EXPECT_NE(player(1).waitFor(Packet::STARTGAMERESPONSE), nullptr);
}

}
