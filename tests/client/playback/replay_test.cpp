/*
 * Checks when and in what order a replay hands its packets over, using recordings built from
 * stamped packets and a clock that moves only when the test runs frames. The tests write a file,
 * start it with replay() or playDemo(), advance the recorder and compare the hand-overs it noted.
 * They cover the pause at the recorded player's own join, which lasts until
 * levelLoadingFinished(), the demo's hidden second round, its printed timeline, aborting, and
 * empty or midnight-crossing recordings.
 */
#include "tests/common/MessageCapture.h"
#include "ReplayRecorder.h"
#include "tests/common/TemporaryWorkingDirectory.h"

#include "client/GamePlayback.h"
#include "server/common/Constants.h"
#include "server/protocol/CountdownPacket.h"
#include "server/protocol/JoinGameResponsePacket.h"
#include "server/protocol/LoginResponsePacket.h"
#include "server/protocol/MapItemRemovedPacket.h"
#include "server/protocol/PositionPacket.h"
#include "server/protocol/StartGameResponsePacket.h"
#include "server/protocol/StopGameResponsePacket.h"
#include "server/protocol/TimePacket.h"
#include "server/world/MapItem.h"

#include <gtest/gtest.h>

namespace {

// Turns an offset into a time of day counted from 10:00, the base of nearly all recordings here.
QTime at(int ms)
{
    return QTime(10, 0).addMSecs(ms);
}

Packet *position(int ms)
{
    return stamped(new PositionPacket(4, 0, 1.5f, 1.5f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f), at(ms));
}

// The item ends with this function, so the packet can rely on it only while being constructed.
Packet *removed(int ms, int id)
{
    MapItem item(MapItem::Stone, 1, true, true, 1, 2);
    item.setUniqueId(id);
    return stamped(new MapItemRemovedPacket(&item), at(ms));
}

// Player 4 is the id the tests pass to setPlayerId(); that match is what makes the replay pause at
// this join.
Packet *ownJoin(int ms)
{
    return stamped(new JoinGameResponsePacket(true, 1, 4, "coder", Constants::ColorWhite), at(ms));
}

QList<int> times(const QList<ReplayRecorder::HandOver> &handOvers)
{
    QList<int> ms;
    for (const ReplayRecorder::HandOver &handOver : handOvers)
        ms.append(handOver.atMs);
    return ms;
}

QList<int> types(const QList<ReplayRecorder::HandOver> &handOvers)
{
    QList<int> result;
    for (const ReplayRecorder::HandOver &handOver : handOvers)
        result.append(handOver.type);
    return result;
}

// GoogleTest builds a new fixture for each test. The directory is declared first, so it is entered
// before the recorder quietens the playback and left after the recorder is gone. The relative path
// of the demo therefore falls inside it.
class Replay : public ::testing::Test
{
protected:
    // Consumes the packets, since recording() deletes them, and leaves the playback loaded but not
    // yet playing. writeDemo() below only writes the file, because playDemo() loads it itself.
    void loadPackets(const QList<Packet *> &packets)
    {
        writeFile("replay.tqr", recording(packets));
        playback->load("replay.tqr");
    }

    void writeDemo(const QList<Packet *> &packets) { writeFile(GamePlayback::DemoFile, recording(packets)); }

    TemporaryWorkingDirectory directory;
    ReplayRecorder recorder;
    GamePlayback *playback = GamePlayback::instance();
};

TEST_F(Replay, PacketsAreHandedOverWhenTheReplayClockReachesTheirOffset)
{
    // Steps come at most every 10 ms, in the first frame at or after that.
    struct Case {
        int frameMs;
        QList<int> expected;
    };
    // With 7 ms frames a step at 0 allows the next from 10, which the frame at 14 meets, and then
    // 28. The packet at 20 therefore comes at 28, and the one at 1000 at 72 * 14 = 1008. With 16
    // ms frames every frame is a step, giving 32 and 63 * 16 = 1008.
    const Case cases[] = {{20, {0, 20, 1000}}, {7, {0, 28, 1008}}, {16, {0, 32, 1008}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "frames every " << c.frameMs << " ms");
        // The recorder serves all cases, so its notes and clock are reset by hand.
        recorder.handOvers.clear();
        recorder.finishedAtMs = -1;
        recorder.restartClock();
        loadPackets({position(0), position(20), position(1000)});
        playback->replay();
        EXPECT_TRUE(playback->isPlaying());
        recorder.runUntil(1100, c.frameMs);
        EXPECT_EQ(times(recorder.handOvers), c.expected);
        // The replay finishes in the very step that hands over its last packet.
        EXPECT_EQ(recorder.finishedAtMs, c.expected.last());
        EXPECT_FALSE(playback->isPlaying());
    }
}

TEST_F(Replay, TheRecordedPlayersJoinWaitsForTheLevelAndTheRestKeepsItsSpacing)
{
    playback->setPlayerId(4);
    loadPackets({position(0), ownJoin(100), position(200), position(300)});
    playback->replay();
    recorder.runUntil(4000);
    // The packets at 200 and 300 are long due by now but are held back by the wait.
    EXPECT_EQ(times(recorder.handOvers), QList<int>({0, 100}));
    EXPECT_TRUE(playback->isWaitingForLevel());
    EXPECT_EQ(recorder.finishedAtMs, -1);

    MessageCapture debug;
    playback->levelLoadingFinished();
    // 3900 ms on a float clock of seconds.
    const QStringList loaded = debug.starting("GamePlayback::levelLoadingFinished(): ");
    ASSERT_EQ(loaded.size(), 1);
    EXPECT_TRUE(loaded.first().endsWith("3900ms") || loaded.first().endsWith("3899ms")) << qPrintable(loaded.first());
    recorder.runUntil(5000);
    // The wait from 100 to 4000 moves the rest by 3900 ms: 200 becomes 4100 and 300 becomes 4200,
    // still 100 ms apart.
    EXPECT_EQ(times(recorder.handOvers), QList<int>({0, 100, 4100, 4200}));
    EXPECT_EQ(recorder.finishedAtMs, 4200);
}

TEST_F(Replay, WhatFollowsTheRecordedPlayersJoinInTheSameStepWaitsForTheLevelToo)
{
    // The server answers a join with the field and, soon after, the countdown:
    // a step of 30 ms reaches all three together.
    playback->setPlayerId(4);
    // Frames fall at 90 and 120, so 100, 103 and 110 all come due at 120. The step has to stop
    // right after the join instead of handing over everything that is due.
    loadPackets({position(0), ownJoin(100), removed(103, 40),
                 stamped(new CountdownPacket(CountdownPacket::ShowRound), at(110))});
    playback->replay();
    recorder.runUntil(2000, 30);
    EXPECT_EQ(types(recorder.handOvers), QList<int>({Packet::POSITION, Packet::JOINGAMERESPONSE}));
    ASSERT_TRUE(playback->isWaitingForLevel());
    playback->levelLoadingFinished();
    recorder.runUntil(2100, 30);
    EXPECT_EQ(types(recorder.handOvers), QList<int>({Packet::POSITION, Packet::JOINGAMERESPONSE,
                                                     Packet::MAPITEMREMOVED, Packet::COUNTDOWN}));
    EXPECT_EQ(recorder.finishedCount, 1);
}

TEST_F(Replay, AnotherPlayersJoinOrARefusedOwnJoinDoesNotPause)
{
    playback->setPlayerId(4);
    loadPackets({stamped(new JoinGameResponsePacket(true, 1, 5, "bob", Constants::ColorRed), at(0)),
                 stamped(new JoinGameResponsePacket(false, 1, 4, "coder", Constants::ColorWhite), at(10)),
                 position(60)});
    // Neither join may pause: the first has another player's id, the second has the own id but was
    // refused. A pause would keep the position at 60 from arriving.
    playback->replay();
    recorder.runUntil(100);
    EXPECT_EQ(recorder.handOvers.size(), 3);
    EXPECT_EQ(recorder.finishedAtMs, 60);
}

// Round 1, then the opening of round 2: the field cleared and the countdown begun.
QList<Packet *> twoRounds()
{
    // Sixteen packets in all: login and join, six countdowns, start, position, stop, two removals,
    // and the three that follow. The timeline test relies on that count.
    QList<Packet *> packets = {stamped(new LoginResponsePacket(true, 4, "coder", 3000), at(0)), ownJoin(10)};
    for (int left = 5; left >= 0; --left)
        packets.append(stamped(new CountdownPacket(left), at(1000 + (5 - left) * 1000)));
    // Shares its time with the last countdown, so the two depend on their order in the file.
    packets.append(stamped(new StartGameResponsePacket(1, true), at(6000)));
    packets.append(position(6500));
    packets.append(stamped(new StopGameResponsePacket(1, false), at(8000)));
    packets.append(removed(9000, 30));
    packets.append(removed(9000, 31));
    packets.append(stamped(new CountdownPacket(CountdownPacket::ShowRound), at(9500)));
    packets.append(position(9600));
    packets.append(stamped(new TimePacket(30), at(9700)));
    return packets;
}

TEST_F(Replay, TheDemoShowsItsFirstRoundAndConsumesTheSecondUnseen)
{
    writeDemo(twoRounds());
    // What the client's login answer would set.
    playback->setPlayerId(4);
    MessageCapture debug;
    playback->playDemo();
    EXPECT_TRUE(debug.hasLine("Games available: 1 [count = 1]"));
    EXPECT_TRUE(debug.hasLine("GamePlayback::playDemo()"));
    // The own join: the demo waits for the level, which here loads at once.
    recorder.runUntil(20);
    // The join recorded at 10 is handed over in the frame at 20, where the level also finishes, so
    // the wait adds no delay and later packets keep their recorded times.
    ASSERT_TRUE(playback->isWaitingForLevel());
    playback->levelLoadingFinished();
    recorder.runUntil(12000);
    EXPECT_EQ(types(recorder.handOvers),
              QList<int>({Packet::LOGINRESPONSE, Packet::JOINGAMERESPONSE, Packet::COUNTDOWN, Packet::COUNTDOWN,
                          Packet::COUNTDOWN, Packet::COUNTDOWN, Packet::COUNTDOWN, Packet::COUNTDOWN,
                          Packet::STARTGAMERESPONSE, Packet::POSITION, Packet::STOPGAMERESPONSE}));
    EXPECT_EQ(recorder.handOvers.last().atMs, 8000);
    // The hidden packets are still consumed at their own times, so the end comes with the last of
    // them at 9700 and not with the last one shown at 8000.
    EXPECT_EQ(recorder.finishedAtMs, 9700);
    EXPECT_EQ(recorder.finishedCount, 1);
    EXPECT_EQ(debug.starting("GamePlayback::updatePacketFilter: new round 0 (").size(), 1);
    EXPECT_EQ(debug.starting("GamePlayback::updatePacketFilter: new round 1 (").size(), 1);
}

TEST_F(Replay, TheTimelineNamesGamesRoundsAndJoins)
{
    writeDemo(twoRounds());
    MessageCapture debug;
    // No frame is run after this: the timeline is printed while the demo is being started.
    playback->playDemo();
    EXPECT_TRUE(debug.hasLine("File opened:     data/demo/demo.tq"));
    EXPECT_TRUE(debug.hasLine("Packet count:    16"));
    // The last packet is at 9700 ms, shown as 10:00:09 because fractions of a second are dropped.
    EXPECT_TRUE(debug.hasLine("Time range:      10:00:00 - 10:00:09"));
    EXPECT_TRUE(debug.hasLine("[10:00:00] Player 'coder' joined game 1"));
    // Rounds count from 0. The second round has no start packet in this recording.
    EXPECT_TRUE(debug.hasLine("[10:00:06] Round 0 of game 1 started"));
    EXPECT_TRUE(debug.hasLine("[10:00:08] Round 0 of game 1 stopped"));
    EXPECT_TRUE(debug.hasLine(QString(80, '-')));
}

TEST_F(Replay, PlayingTheDemoWhileAReplayRunsChangesNothing)
{
    writeDemo({position(0), position(500)});
    playback->playDemo();
    ASSERT_TRUE(playback->isPlaying());
    // A different recording on disk, so that loading it by mistake would show in the queue and in
    // the times.
    writeDemo({position(0), position(100), position(200), position(300)});
    MessageCapture debug;
    playback->playDemo();
    EXPECT_TRUE(debug.starting("GamePlayback::playDemo").isEmpty());
    // The packet at 0 went out as soon as the demo started, which leaves the one at 500.
    EXPECT_EQ(playback->queue().size(), 1);
    recorder.runUntil(600);
    EXPECT_EQ(times(recorder.handOvers), QList<int>({0, 500}));
}

TEST_F(Replay, AnAbortedReplayNeverFinishesNotEvenAfterALiveLevelLoad)
{
    struct Case {
        const char *name;
        bool waitForLevel;
    };
    for (const Case &c : {Case{"while stepping", false}, Case{"while waiting for the level", true}}) {
        SCOPED_TRACE(c.name);
        // Just this note is reset. The clock runs on between the cases, so the times below are
        // relative to nowMs().
        recorder.finishedAtMs = -1;
        playback->setPlayerId(4);
        writeDemo({position(0), c.waitForLevel ? ownJoin(20) : position(20), position(2000)});
        playback->playDemo();
        // Long enough for the second packet at 20, far too short for the last one at 2000.
        recorder.runUntil(recorder.nowMs() + 50);
        EXPECT_EQ(playback->isWaitingForLevel(), c.waitForLevel);
        playback->abort();
        EXPECT_FALSE(playback->isPlaying());
        EXPECT_FALSE(playback->isWaitingForLevel());
        // The level of a live join loads; the step scheduled before the abort comes due.
        playback->levelLoadingFinished();
        // Runs past 2000 ms, when the remaining packet would have come due had the abort not
        // dropped it.
        recorder.runUntil(recorder.nowMs() + 3000);
        EXPECT_EQ(recorder.finishedAtMs, -1);
        EXPECT_TRUE(playback->queue().isEmpty());
    }
}

TEST_F(Replay, AnEmptyOrMissingRecordingReplaysNothing)
{
    MessageCapture debug;
    // The fresh directory holds no demo file, so nothing is queued and finished() never comes.
    playback->playDemo();
    EXPECT_TRUE(debug.hasLine("Packet queue is empty."));
    EXPECT_TRUE(debug.hasLine("GamePlayback::replay(): buffer is empty"));
    EXPECT_FALSE(playback->isPlaying());
    recorder.runUntil(100);
    EXPECT_EQ(recorder.finishedAtMs, -1);
}

TEST_F(Replay, PacketsAfterMidnightAreHandedOverAtOnce)
{
    // A QTime has no date, so 00:00:00.500 lies 86399400 ms before 23:59:59.900. The offset is
    // negative and thus already due.
    loadPackets({stamped(new TimePacket(3), QTime(23, 59, 59, 900)), stamped(new TimePacket(2), QTime(0, 0, 0, 500)),
                 stamped(new TimePacket(1), QTime(0, 0, 5))});
    playback->replay();
    // No frame has run: replay() hands over what is due by itself.
    EXPECT_EQ(recorder.handOvers.size(), 3);
    EXPECT_EQ(recorder.finishedAtMs, 0);
}

}
