// The demo recording that the build writes, replayed as the idle main menu replays it.
#include "ClientFixture.h"
#include "tests/common/MessageCapture.h"
#include "ReplayRecorder.h"
#include "tests/common/TemporaryWorkingDirectory.h"

#include "client/GamePlayback.h"
#include "client/PositionInterpolation.h"
#include "server/protocol/FrameReader.h"
#include "server/protocol/Packet.h"

#include <QSignalSpy>

#include <memory>

namespace {

// Fixture around the recording at FUSELING_DEMO_FILE, a path compiled into the test. The same
// bytes are used in two ways: packets() decodes them directly, and the copy at
// GamePlayback::DemoFile feeds the client's own replay.
class GeneratedDemo : public ClientFixture
{
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        bytes = readFile(FUSELING_DEMO_FILE);
        // A fatal failure in SetUp() keeps the test body from running, so the tests can rely on
        // bytes that are not empty.
        ASSERT_FALSE(bytes.isEmpty()) << "no demo at " FUSELING_DEMO_FILE;
        writeFile(GamePlayback::DemoFile, bytes);
        client->setMainMenuActive(true);
    }

    // Decodes the recording afresh on each call. The caller owns the packets and has to delete
    // them.
    QList<Packet *> packets()
    {
        QList<Packet *> all;
        FrameReader reader;
        reader.append(bytes);
        // Stops when no whole frame is left, so an incomplete tail would be passed over in
        // silence.
        while (reader.hasFrame())
            all.append(reader.takePacket());
        return all;
    }

    static GamePlayback *playback() { return GamePlayback::instance(); }

    TemporaryWorkingDirectory directory;
    ReplayRecorder recorder{false};
    QByteArray bytes;
};

TEST_F(GeneratedDemo, StartsAtNoonWithTheRecordedPlayersLoginAndEndsAtTheSecondRoundsCountdown)
{
    const QList<Packet *> all = packets();
    // Fatal, because first() and last() below need a list that is not empty.
    ASSERT_GT(all.size(), 100);
    EXPECT_FALSE(all.contains(nullptr));
    EXPECT_EQ(all.first()->getTime(), QTime(12, 0));
    EXPECT_EQ(all.first()->getType(), Packet::LOGINRESPONSE);
    EXPECT_EQ(all.last()->getType(), Packet::COUNTDOWN);
    int starts = 0;
    int stops = 0;
    QTime started;
    QTime stopped;
    for (const Packet *packet : all) {
        if (packet->getType() == Packet::STARTGAMERESPONSE) {
            ++starts;
            started = packet->getTime();
        } else if (packet->getType() == Packet::STOPGAMERESPONSE) {
            ++stops;
            stopped = packet->getTime();
        }
        // msecsTo() turns negative for a time before noon, so this holds each stamp to the
        // recording's start or later.
        EXPECT_GE(QTime(12, 0).msecsTo(packet->getTime()), 0);
    }
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(stops, 1);
    // One round of the game's 45 s at most, decided by the time limit or by the last one standing.
    // The stamps are wall-clock times, and the recorder runs during the build: a loaded machine
    // stretches the server's ticks by some seconds, never by a second round's length.
    EXPECT_GT(started.msecsTo(stopped), 0);
    // Leaves 15 s above the longest round for a slow machine.
    EXPECT_LE(started.msecsTo(stopped), 60000);
    qDeleteAll(all);
}

TEST_F(GeneratedDemo, TheIdleMainMenuReplaysRoundOneAndGivesTheLivePlayerBack)
{
    // Has to exist before idle(true), which is where the message about the available games is
    // printed.
    MessageCapture debug;
    QSignalSpy smoothed(client->positionInterpolation(), &PositionInterpolation::setPlayerPosition);
    client->idle(true);
    ASSERT_TRUE(playback()->isPlaying());
    EXPECT_TRUE(debug.hasLine("Games available: 1 [count = 1]"));
    // 10000 frames of 20 ms allow 200 s of replay time. A playback that hangs leaves the loop and
    // fails the assertion after it.
    for (int frame = 0; frame < 10000 && playback()->isPlaying(); ++frame) {
        if (playback()->isWaitingForLevel()) {
            client->levelLoaded("data/level-castle");
            playback()->levelLoadingFinished();
        }
        recorder.runUntil(recorder.nowMs() + 20);
    }
    ASSERT_FALSE(playback()->isPlaying());
    EXPECT_EQ(recorder.finishedCount, 1);

    EXPECT_EQ(log->starting("showGame").size(), 1);
    EXPECT_EQ(log->starting("countdown("), QStringList({"countdown(3)", "countdown(2)", "countdown(1)", "countdown(0)"}));
    EXPECT_EQ(log->starting("gameStarted").size(), 1);
    EXPECT_GE(log->starting("detonation(").size(), 1);
    EXPECT_GE(log->starting("addPlayer(").size(), 4);

    // Somebody walked: the smoothing moved a figure on in frames between its packets.
    QMap<int, QList<float>> xs;
    // Folds x and y into one number, so that a step in either direction shows as a change: (1.5,
    // 2.5) becomes 251.5.
    for (const QList<QVariant> &position : smoothed)
        xs[position.at(0).toInt()].append(position.at(1).toFloat() + 100.0f * position.at(2).toFloat());
    int longestRun = 0;
    for (const QList<float> &values : std::as_const(xs)) {
        int run = 0;
        for (int i = 1; i < values.size(); ++i) {
            // Counts changes in a row and starts over when a figure stands still. The values a, b,
            // c, c, d give runs of 1, 2, 0 and 1, so the longest is 2.
            run = values.at(i) != values.at(i - 1) ? run + 1 : 0;
            longestRun = std::max(longestRun, run);
        }
    }
    // Ten changes in a row mean steady movement, which a few scattered jumps would not reach.
    EXPECT_GE(longestRun, 10);

    // The last showMenu is the one that ends the replay, and the main menu and the live id must
    // follow it.
    const int menu = log->lines.lastIndexOf("showMenu");
    ASSERT_GE(menu, 0);
    EXPECT_EQ(log->lines.value(menu + 1), "showMainMenu");
    EXPECT_EQ(log->lines.last(), "playerId(1)");
    EXPECT_EQ(client->getPlayerId(), 1);
    EXPECT_TRUE(log->items.isEmpty());
    // Gives a frame sent by mistake time to arrive before the list is compared.
    QTest::qWait(100);
    EXPECT_EQ(server->frameTypes(), QList<int>());
}

}
