/*
 * Builds recordings packet by packet and replays them through a client that sits idle on its main
 * menu, checking what it shows and that the live player comes back afterwards. SetUp() stores the
 * default recording from demo() at GamePlayback::DemoFile, client->idle(true) starts it, and
 * recorder.runUntil() moves the replay's time on. Soon after the recorded join the playback waits
 * for a level, so a test has to call levelLoaded() before later packets come through. The tests on
 * damaged recordings overwrite the file with cut or spoiled bytes before the client goes idle.
 */
#include "ClientFixture.h"
#include "tests/common/MessageCapture.h"
#include "ReplayRecorder.h"
#include "tests/common/TemporaryWorkingDirectory.h"

#include "client/GamePlayback.h"
#include "client/GameStateMachine.h"
#include "client/PositionInterpolation.h"
#include "server/protocol/CountdownPacket.h"
#include "server/protocol/DetonationPacket.h"
#include "server/protocol/JoinGameResponsePacket.h"
#include "server/protocol/LeaveGameResponsePacket.h"
#include "server/protocol/ListGamesResponsePacket.h"
#include "server/protocol/LoginResponsePacket.h"
#include "server/protocol/MapItemRemovedPacket.h"
#include "server/protocol/PositionPacket.h"
#include "server/protocol/StartGameResponsePacket.h"
#include "server/protocol/StopGameResponsePacket.h"
#include "server/world/MapItem.h"

#include <QFile>

#include <QSignalSpy>

#include <algorithm>
#include <functional>

namespace {

// Stamps count from noon, so at(6500) is 12:00:06.500. QTime wraps at midnight, so an offset has
// to stay below twelve hours to keep the packets in order.
QTime at(int ms)
{
    return QTime(12, 0).addMSecs(ms);
}

// One round of a recorded player 4 against player 5, then the opening of a second round.
QByteArray demo()
{
    // The recorded player has id 4 while the fixture's live player has id 1, so getPlayerId()
    // tells whose identity the client holds at the moment.
    QList<Packet *> packets = {
        stamped(new LoginResponsePacket(true, 4, "coder", 3000), at(0)),
        stamped(new ListGamesResponsePacket({listedGame(1, 4)}, false), at(5)),
        stamped(new JoinGameResponsePacket(true, 1, 4, "coder", Constants::ColorWhite), at(10)),
        stamped(new JoinGameResponsePacket(true, 1, 5, "bot", Constants::ColorRed), at(30)),
        stamped(itemCreated(40, MapItem::Stone, 3, 2), at(900)),
        stamped(new PositionPacket(4, 0, 1.5f, 1.5f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f), at(950)),
    };
    // Counts 5 to 0 one second apart: 5 at 1000 ms, 3 at 3000 ms and 0 at 6000 ms.
    for (int left = 5; left >= 0; --left)
        packets.append(stamped(new CountdownPacket(left), at(1000 + (5 - left) * 1000)));
    // Shares its stamp with the countdown's 0, so the order in the list alone puts the start after
    // it.
    packets.append(stamped(new StartGameResponsePacket(1, true), at(6000)));
    // Moves player 4 by 0.1 cells a tick in x, which gives the smoothing something to carry on
    // until the replay ends, as no later position packet follows.
    packets.append(stamped(new PositionPacket(4, 8, 1.5f, 1.5f, 0.0f, 0.1f, 0.0f, 0.0f, 1.0f), at(6100)));
    packets.append(stamped(new DetonationPacket(5, 5, 1, 2, 1, 0, 2.0f), at(7000)));
    packets.append(stamped(new StopGameResponsePacket(1, false), at(8000)));
    // The removal packet is built from a local item, so that item has to carry the id 40 and the
    // cell (3, 2) of the stone created at 900 ms.
    MapItem stone(MapItem::Stone, 1, true, true, 3, 2);
    stone.setUniqueId(40);
    packets.append(stamped(new MapItemRemovedPacket(&stone), at(9000)));
    // The last packet's stamp is also the moment the replay finishes, which the tests expect at
    // 9500 ms.
    packets.append(stamped(new CountdownPacket(CountdownPacket::ShowRound), at(9500)));
    return recording(packets);
}

class DemoOnTheClient : public ClientFixture
{
protected:
    void SetUp() override
    {
        // The base class comes first because client is used below. The demo must be on disk before
        // a test calls idle(true), and without the main menu flag that call starts nothing.
        ClientFixture::SetUp();
        writeFile(GamePlayback::DemoFile, demo());
        client->setMainMenuActive(true);
    }

    // What the 3D view does once the level of the replayed join is built.
    void levelLoaded()
    {
        // The client learns of the level first, so it is in place when the playback goes on
        // handing over packets.
        client->levelLoaded("data/level-castle");
        GamePlayback::instance()->levelLoadingFinished();
    }

    // Plays the bytes as the demo to its end, driven as the frame clock and the 3D view drive it.
    void replayToTheEnd(const QByteArray &bytes)
    {
        writeFile(GamePlayback::DemoFile, bytes);
        client->idle(true);
        // 1000 frames of 20 ms make 20 s of replay time, about twice the demo's 9.5 s. A playback
        // that gets stuck therefore fails the check below instead of hanging the test.
        for (int frame = 0; frame < 1000 && playback->isPlaying(); ++frame) {
            // Asked anew in each frame, since a cut or spoiled recording may reach its join late
            // or not at all.
            if (playback->isWaitingForLevel())
                levelLoaded();
            recorder.runUntil(recorder.nowMs() + 20);
        }
        EXPECT_FALSE(playback->isPlaying());
        // Whatever the bytes were, the client must end as the live player 1, in state 1 and with
        // no replayed item left behind.
        EXPECT_EQ(client->getPlayerId(), 1);
        EXPECT_EQ(state(), 1);
        EXPECT_TRUE(log->items.isEmpty());
    }

    void expectNothingSent()
    {
        // Runs the event loop for a while, so that a frame sent by mistake has time to reach the
        // server before the list is compared.
        QTest::qWait(100);
        EXPECT_EQ(server->frameTypes(), QList<int>());
    }

    // Constructed with the fixture, so it is already in force when SetUp() writes the demo.
    TemporaryWorkingDirectory directory;
    ReplayRecorder recorder{false};
    GamePlayback *playback = GamePlayback::instance();
};

TEST_F(DemoOnTheClient, IdleOnTheMainMenuReplaysTheDemoAndGivesTheLivePlayerBack)
{
    // Set up before the replay starts, so it records the smoothed positions from the first one on.
    QSignalSpy smoothed(client->positionInterpolation(), &PositionInterpolation::setPlayerPosition);
    client->idle(true);
    ASSERT_TRUE(playback->isPlaying());
    // The recorded id is taken over within idle(true) itself, before the replay's time has moved.
    EXPECT_EQ(client->getPlayerId(), 4);
    // 20 ms lies between the recorded player's own join at 10 ms and the bot's at 30 ms, so the
    // wait for the level comes from the first join alone.
    recorder.runUntil(20);
    EXPECT_TRUE(playback->isWaitingForLevel());
    EXPECT_TRUE(log->lines.contains("loadLevel(level-castle)"));
    levelLoaded();

    recorder.runUntil(6500);
    EXPECT_TRUE(log->lines.contains("showGame"));
    // The recording also holds 5 and 4, but the display is expected to be told of the last four
    // numbers and nothing before them.
    EXPECT_EQ(log->starting("countdown("), QStringList({"countdown(3)", "countdown(2)", "countdown(1)", "countdown(0)"}));
    EXPECT_TRUE(log->lines.contains("gameStarted"));
    EXPECT_TRUE(log->starting("sound:playSoundPlayerJoined").isEmpty());
    // Between two position packets the figure goes on by 0.1 cells a tick.
    ASSERT_FALSE(smoothed.isEmpty());
    // Positions go out in id order within a frame, so the newest one belongs to player 5. Player
    // 4's newest position has to be searched for below.
    const QList<QVariant> last = smoothed.last();
    EXPECT_EQ(last.at(0).toInt(), 5);
    float ownX = 0.0f;
    for (const QList<QVariant> &position : smoothed)
        if (position.at(0).toInt() == 4)
            ownX = position.at(1).toFloat();
    // The position packet came at 6100 ms, so 400 ms or 20 ticks have passed by 6500 ms: 1.5 + 0.1
    // * 20 = 3.5. The tolerance allows for one and a half ticks.
    EXPECT_NEAR(ownX, 1.5f + 0.1f * 400 / 20, 0.15f);

    recorder.runUntil(10000);
    EXPECT_EQ(log->starting("detonation(").size(), 1);
    EXPECT_EQ(recorder.finishedCount, 1);
    EXPECT_EQ(recorder.finishedAtMs, 9500);
    EXPECT_FALSE(playback->isPlaying());
    // The way back has a fixed order: showMenu, directly followed by showMainMenu, and the live
    // player's id as the very last line.
    const int menu = log->lines.indexOf("showMenu");
    ASSERT_GE(menu, 0);
    EXPECT_EQ(log->lines.value(menu + 1), "showMainMenu");
    EXPECT_EQ(log->lines.last(), "playerId(1)");
    EXPECT_EQ(client->getPlayerId(), 1);
    EXPECT_EQ(state(), 1);
    EXPECT_FALSE(client->isInGame());
    EXPECT_TRUE(log->items.isEmpty());
    expectNothingSent();
    // Sending must work again after the replay, so this request has to reach the server although
    // nothing did before it.
    client->listGames();
    EXPECT_TRUE(server->waitForFrames(1));
}

TEST_F(DemoOnTheClient, InputDuringTheDemoEndsItAtOnce)
{
    client->idle(true);
    recorder.runUntil(20);
    levelLoaded();
    // At 3000 ms the countdown is running and the round has not started, which is state 2.
    recorder.runUntil(3000);
    ASSERT_EQ(state(), 2);
    // Cleared so that the lines checked below stem from the interruption and not from the replay
    // before it.
    log->clear();
    client->idle(false);
    EXPECT_FALSE(playback->isPlaying());
    EXPECT_EQ(log->starting("removePlayer(").size(), 2);
    EXPECT_TRUE(log->lines.contains("showMenu"));
    EXPECT_TRUE(log->lines.contains("showMainMenu"));
    EXPECT_EQ(log->lines.last(), "playerId(1)");
    EXPECT_EQ(state(), 1);
    // Runs well past the last stamp of 9500 ms: an interrupted replay hands over nothing more and
    // does not count as finished.
    recorder.runUntil(12000);
    EXPECT_EQ(recorder.finishedCount, 0);
    EXPECT_TRUE(log->starting("countdown(").isEmpty());
    expectNothingSent();
}

// The recorded player 5 leaves in the lounge; the demo shows it without the leave sound.
TEST_F(DemoOnTheClient, APlayerLeavingInTheDemoMakesNoSound)
{
    // Replaces the demo that SetUp() wrote. The closing countdown at 1000 ms keeps the replay
    // going at 800 ms, after the leave at 500 ms has been shown.
    writeFile(GamePlayback::DemoFile, recording({
        stamped(new LoginResponsePacket(true, 4, "coder", 3000), at(0)),
        stamped(new ListGamesResponsePacket({listedGame(1, 4)}, false), at(5)),
        stamped(new JoinGameResponsePacket(true, 1, 4, "coder", Constants::ColorWhite), at(10)),
        stamped(new JoinGameResponsePacket(true, 1, 5, "bot", Constants::ColorRed), at(30)),
        stamped(new LeaveGameResponsePacket(1, 5), at(500)),
        stamped(new CountdownPacket(CountdownPacket::ShowRound), at(1000)),
    }));
    client->idle(true);
    recorder.runUntil(20);
    levelLoaded();
    recorder.runUntil(800);
    ASSERT_TRUE(playback->isPlaying());
    EXPECT_EQ(log->starting("removePlayer("), QStringList({"removePlayer(5)"}));
    EXPECT_EQ(client->playerInfos().size(), 1);
    EXPECT_TRUE(log->starting("sound:playSoundPlayerLeft").isEmpty());
}

TEST_F(DemoOnTheClient, IdleStartsNoDemoOffTheMainMenuOrInAGame)
{
    struct Case {
        const char *name;
        bool mainMenu;
        int state;
    };
    // Each case breaks one of the two conditions and keeps the other: the wrong page in state 1,
    // then the right page in state 2.
    for (const Case &c : {Case{"another page", false, 1}, Case{"a game starting", true, 2}}) {
        SCOPED_TRACE(c.name);
        client->setMainMenuActive(c.mainMenu);
        GameStateMachine::instance()->setState(c.state);
        client->idle(true);
        EXPECT_FALSE(playback->isPlaying());
        EXPECT_EQ(client->getPlayerId(), 1);
        // Back to the menu state, so that neither the next case nor the input check after the loop
        // inherits state 2.
        GameStateMachine::instance()->setState(1);
    }
    // Input while nothing replays leaves the menus alone.
    log->clear();
    client->idle(false);
    EXPECT_TRUE(log->lines.isEmpty());
}

// Where each frame of the recording begins, read from the length fields alone.
QList<int> frameStarts(const QByteArray &bytes)
{
    // A frame is a two-byte length, high byte first, followed by that many bytes. Length bytes 00
    // 09 thus move on by 11, and 01 02 by 260.
    QList<int> starts;
    // Both length bytes must be there before they are read, so a single trailing byte starts no
    // frame.
    for (int at = 0; at + 2 <= bytes.size();) {
        starts.append(at);
        at += 2 + (quint8(bytes.at(at)) << 8 | quint8(bytes.at(at + 1)));
    }
    return starts;
}

TEST_F(DemoOnTheClient, ADemoCutAnywhereReplaysItsWholeFramesAndEnds)
{
    const QByteArray full = demo();
    QList<int> ends;
    for (int start : frameStarts(full))
        ends.append(start + 2 + (quint8(full.at(start)) << 8 | quint8(full.at(start + 1))));
    // Steps of 5 bytes let the cuts fall at differing places within the frames, starting with an
    // empty file at 0.
    for (int cut = 0; cut < full.size(); cut += 5) {
        SCOPED_TRACE(testing::Message() << "cut at " << cut << " of " << full.size());
        // A frame counts as whole when its end lies at or before the cut. With ends at 20 and 45,
        // a cut at 40 leaves one.
        const int whole = int(std::count_if(ends.begin(), ends.end(), [cut](int end) { return end <= cut; }));
        // Made anew for each cut, so that a message from an earlier cut cannot satisfy the checks
        // below.
        MessageCapture debug;
        replayToTheEnd(full.left(cut));
        if (whole == 0)
            EXPECT_TRUE(debug.hasLine("Packet queue is empty."));
        else
            EXPECT_TRUE(debug.hasLine(QString("Packet count:    %1").arg(whole)));
        log->clear();
    }
}

TEST_F(DemoOnTheClient, ADemoWithAFrameOfUnknownTypeReplaysNothing)
{
    QByteArray bytes = demo();
    const QList<int> starts = frameStarts(bytes);
    // Frame 6 is the first countdown, after six valid frames, and offset 2 skips the length to
    // reach the type byte. One unknown type makes the whole demo refused, so even the six good
    // packets are not handed over.
    bytes[starts.at(6) + 2] = char(99);
    MessageCapture debug;
    writeFile(GamePlayback::DemoFile, bytes);
    client->idle(true);
    EXPECT_TRUE(debug.hasLine("GamePlayback::load: incompatible packets detected"));
    EXPECT_FALSE(playback->isPlaying());
    EXPECT_TRUE(recorder.handOvers.isEmpty());
    EXPECT_EQ(client->getPlayerId(), 1);
}

TEST_F(DemoOnTheClient, LyingCountsAndGarbageBodiesReplayCleanly)
{
    const QByteArray full = demo();
    // The offsets come from the undamaged bytes. They stay valid because each spoiler overwrites
    // in place and leaves the two length bytes and the type byte of a frame alone.
    const QList<int> starts = frameStarts(full);
    struct Case {
        const char *name;
        std::function<void(QByteArray &)> spoil;
    };
    const Case cases[] = {
        // The games list's count, just after its update flag.
        {"lying count", [&](QByteArray &b) { b.replace(starts.at(1) + 8, 4, QByteArray(4, char(0xff))); }},
        {"bodies of ones",
         [&](QByteArray &b) {
             for (int i = 0; i < starts.size(); ++i) {
                 const int end = i + 1 < starts.size() ? starts.at(i + 1) : int(b.size());
                 // Seven bytes come before a body: two of length, one of type and four of stamp.
                 for (int at = starts.at(i) + 7; at < end; ++at)
                     b[at] = char(0xff);
             }
         }},
        {"bodies of noise",
         [&](QByteArray &b) {
             // A fixed seed gives the same noise in each run, so a failure can be repeated.
             quint32 noise = 12345;
             for (int i = 0; i < starts.size(); ++i) {
                 const int end = i + 1 < starts.size() ? starts.at(i + 1) : int(b.size());
                 for (int at = starts.at(i) + 7; at < end; ++at) {
                     // The unsigned product wraps at 32 bits by definition. The top byte is used
                     // because the low bits of such a generator repeat after a short period.
                     noise = noise * 1103515245u + 12345u;
                     b[at] = char(noise >> 24);
                 }
             }
         }},
        {"stamps of noise",
         [&](QByteArray &b) {
             // Each frame gets the same four stamp bytes, so no time passes between any two
             // packets.
             for (int start : starts)
                 b.replace(start + 3, 4, QByteArray::fromHex("fe123456"));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from the undamaged demo again, so the damage of one case does not add to the
        // next.
        QByteArray bytes = full;
        c.spoil(bytes);
        replayToTheEnd(bytes);
        log->clear();
    }
}

TEST_F(DemoOnTheClient, AMissingDemoLeavesTheLiveClientAsItWas)
{
    // Takes away the demo that SetUp() wrote, so idle(true) finds nothing to load and must leave
    // both the identity and the sending as they were.
    QFile::remove(GamePlayback::DemoFile);
    client->idle(true);
    EXPECT_FALSE(playback->isPlaying());
    EXPECT_EQ(client->getPlayerId(), 1);
    client->listGames();
    EXPECT_TRUE(server->waitForFrames(1));
}

}
