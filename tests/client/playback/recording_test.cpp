/*
 * Checks how the process-wide playback records packets, saves them to a file and loads them again.
 * A full loopback game compares the saved bytes with a relay's independent copy, while the other
 * tests feed the queue by hand and look at file names and failed saves. Because the playback
 * outlives each test, most tests hold a ReplayRecorder to stop and empty it before and after, and
 * work in a directory of their own.
 */
#include "EventLog.h"
#include "PacketRelay.h"
#include "ReplayRecorder.h"
#include "ScriptedServer.h"
#include "tests/common/FullDisk.h"
#include "tests/common/MessageCapture.h"
#include "tests/common/TemporaryWorkingDirectory.h"

#include "client/FuselingClient.h"
#include "client/GamePlayback.h"
#include "client/GameStateMachine.h"
#include "client/base/DevelopmentSettings.h"
#include "client/base/GameSettings.h"
#include "client/base/HelpManager.h"
#include "server/protocol/Packet.h"
#include "server/protocol/TimePacket.h"

#include <QDir>
#include <QSet>

#include <gtest/gtest.h>

namespace {

// Overrides just these two timings, so that a test does not sit through a countdown at normal
// speed; the others keep their defaults.
GameTimings shortTimings()
{
    GameTimings timings;
    timings.countdownInterval = 50;
    timings.synchronizeRetry = 20;
    return timings;
}

// Serializes up to count packets and joins their bytes. A count beyond the list gives what the
// list has. The packets stay with their owner, unlike in recording(), which deletes them.
QByteArray frames(const QList<Packet *> &packets, qsizetype count)
{
    QByteArray bytes;
    for (qsizetype i = 0; i < count && i < packets.size(); ++i) {
        packets.at(i)->serialize();
        bytes += *packets.at(i);
    }
    return bytes;
}

QSet<int> typesOf(const QList<Packet *> &packets)
{
    QSet<int> types;
    for (const Packet *packet : packets)
        types.insert(packet->getType());
    return types;
}

TEST(Recording, TheClientFollowsTheRecordingSetting)
{
    GameStateMachine::instance()->setState(1);
    // Starts from the opposite of the setting, so the match below can only come from the client's
    // constructor. With the setting on, recording is off here and the constructor has to turn it
    // on.
    GamePlayback::instance()->setRecording(!GameSettings::instance()->development()->gameRecording());
    FuselingClient client;
    EXPECT_EQ(GamePlayback::instance()->isRecording(), GameSettings::instance()->development()->gameRecording());
    // The playback is shared by the process, so recording must not stay on for later tests.
    GamePlayback::instance()->setRecording(false);
}

// A hosted game on loopback, a relay between the client and its server
// keeping its own copy of what the server sent.
TEST(Recording, ALoopbackGameSavedAndLoadedAgainGivesTheFramesTheClientReceived)
{
    TemporaryWorkingDirectory directory;
    ReplayRecorder idle;
    GameStateMachine::instance()->setState(1);
    FuselingClient client;
    EventLog log(&client);
    client.initializeSocket();
    // Port 0 lets the system pick a free one, which is why the relay asks the client for its port
    // only after hosting has begun.
    client.setPort(0);
    client.setServerTimings(shortTimings());
    client.host();
    ASSERT_TRUE(client.isHosting());
    PacketRelay relay(client.port());
    // From here the client connects to the relay instead of its own server, so this has to come
    // after hosting and before the login.
    client.setPort(relay.port());
    GamePlayback *playback = GamePlayback::instance();
    // Set after the client is built, as its constructor applies the setting, and before the login,
    // so that the queue and the relay's copy begin with the same frame.
    playback->setRecording(true);

    client.loginRequest("127.0.0.1", "coder");
    // Every request waits for the answer to the one before, since the game must exist before it
    // can be joined and be joined before it can start.
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.lines.contains("loginResponse(1)"); }, WaitCeiling));
    client.createGameAutomatic();
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.lines.contains("createGameResponse(1,1,1)"); }, WaitCeiling));
    client.joinGame(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.lines.contains("joinGameResponse(1)"); }, WaitCeiling));
    client.levelLoaded("data/level-castle");
    client.startGame(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.lines.contains("gameStarted"); }, WaitCeiling));
    client.processKeyPressed(Qt::Key_Right);
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.starting("setPlayerPosition").size() > 5; }, WaitCeiling));
    client.processKeyReleased(Qt::Key_Right);
    QTest::qWait(100);

    // The relay may already hold frames that the client has not yet handled, so the comparison
    // below covers just this many from the start.
    const qsizetype recorded = playback->queue().size();
    playback->save("round.tqr");
    const QByteArray saved = readFile("round.tqr");
    // Guards against a comparison that passes on next to nothing; the types checked below show
    // that the recording spans login to movement.
    ASSERT_GT(recorded, 20);
    EXPECT_EQ(saved, frames(relay.fromServer(), recorded));
    const QSet<int> types = typesOf(playback->queue());
    for (int type : {Packet::LOGINRESPONSE, Packet::CREATEGAMERESPONSE, Packet::JOINGAMERESPONSE,
                     Packet::MAPITEMCREATED, Packet::COUNTDOWN, Packet::STARTGAMERESPONSE, Packet::POSITION})
        EXPECT_TRUE(types.contains(type)) << "no packet of type " << type;

    // Empties the queue first, so that the count after loading can only come from the file.
    playback->setRecording(false);
    playback->clearPacketQueue();
    playback->load("round.tqr");
    ASSERT_EQ(playback->queue().size(), recorded);
    EXPECT_EQ(frames(playback->queue(), recorded), saved);
}

TEST(Recording, TwoSavesWithoutANameInOneSecondWriteOneFileTheSecondASuperset)
{
    TemporaryWorkingDirectory directory;
    ReplayRecorder idle;
    GamePlayback *playback = GamePlayback::instance();
    playback->setRecording(true);
    QByteArray first;
    QByteArray second;
    QString expectedName;
    // Retried when the two saves straddle a second.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Files of an earlier attempt would confuse the lookup below, which takes the first match.
        for (const QString &old : QDir().entryList({"playback-*.tqr"}))
            QFile::remove(old);
        playback->clearPacketQueue();
        playback->record(new TimePacket(30));
        const QTime before = QTime::currentTime();
        playback->save();
        // Read now, because the second save writes to the same name.
        first = readFile(QDir().entryList({"playback-*.tqr"}).value(0));
        playback->record(new TimePacket(29));
        playback->save();
        const QTime after = QTime::currentTime();
        // The text form stops at whole seconds. Saves between 12:00:07.1 and 12:00:07.9 compare
        // equal, while 12:00:07.9 and 12:00:08.1 do not and cost another attempt.
        if (before.toString(Qt::TextDate) != after.toString(Qt::TextDate))
            continue;
        expectedName = "playback-" + before.toString("hh_mm_ss") + ".tqr";
        break;
    }
    // Still empty when all three attempts crossed a second.
    ASSERT_FALSE(expectedName.isEmpty());
    EXPECT_EQ(QDir().entryList({"playback-*.tqr"}), QStringList({expectedName}));
    second = readFile(expectedName);
    EXPECT_FALSE(first.isEmpty());
    EXPECT_GT(second.size(), first.size());
    EXPECT_TRUE(second.startsWith(first));
    // Saving does not take packets out of the queue, which is also why the second file begins with
    // the first.
    EXPECT_EQ(playback->queue().size(), 2);
}

// The saves a full disk refuses: a new recording leaves no file, an older one
// keeps its bytes; either way the log and the player hear of it.
TEST(Recording, ASaveTheDiskRefusesSaysSoAndLeavesNoFileOrTheOldOne)
{
    // An empty name stands for a save without a name, and a non-empty before for a file that
    // exists already.
    const struct {
        const char *name;
        QByteArray before;
    } cases[] = {{"", ""}, {"round.tqr", "older frames"}};
    for (const auto &row : cases) {
        FullDisk disk;
        ASSERT_TRUE(disk.isMounted()) << "needs root";
        ReplayRecorder idle;
        GamePlayback *playback = GamePlayback::instance();
        playback->clearPacketQueue();
        playback->record(new TimePacket(30));
        if (!row.before.isEmpty())
            writeFile(row.name, row.before);
        // Filled last, as the older file still needs room to be written.
        ASSERT_TRUE(disk.fill());
        QStringList notices;
        const QMetaObject::Connection noticed = QObject::connect(HelpManager::instance(), &HelpManager::messageAdded,
            [&notices](const QString &, const QString &message) { notices << message; });
        MessageCapture log;
        // No name: the save names the file after the time of day.
        playback->save(*row.name ? QString(row.name) : QString());
        // The lambda refers to notices, which ends with this pass, while the help manager lives
        // on.
        QObject::disconnect(noticed);
        const QStringList files = QDir().entryList({"*.tqr"}, QDir::Files);
        if (!*row.name) {
            EXPECT_TRUE(files.isEmpty()) << files.join(' ').toStdString();
        } else {
            EXPECT_EQ(files, QStringList{row.name});
            EXPECT_EQ(readFile(row.name), row.before);
        }
        const QStringList lines = log.starting("GamePlayback::save: ");
        ASSERT_EQ(lines.size(), 1) << row.name;
        // "GamePlayback::save: <name> not saved: <reason>"
        const QString name = lines.first().section(' ', 1, 1);
        // The second word of the line is the name: "round.tqr" in "GamePlayback::save: round.tqr
        // not saved: ...". A generated name holds the time, so just its start is checked.
        EXPECT_TRUE(*row.name ? name == row.name : name.startsWith("playback-")) << name.toStdString();
        EXPECT_EQ(lines.first(), "GamePlayback::save: " + name + " not saved: No space left on device");
        EXPECT_EQ(notices, QStringList{"Unable to save;" + name + "!"});
        // A refused save keeps the packet queued.
        EXPECT_EQ(playback->queue().size(), 1);
        playback->clearPacketQueue();
    }
}

TEST(Recording, AFileThatCannotBeWrittenOrReadChangesNothing)
{
    TemporaryWorkingDirectory directory;
    ReplayRecorder idle;
    GamePlayback *playback = GamePlayback::instance();
    playback->record(new TimePacket(30));
    QDir().mkdir("taken");
    // A directory of that name cannot be opened for writing as a file.
    playback->save("taken");
    EXPECT_TRUE(QFileInfo("taken").isDir());
    playback->load("missing.tqr");
    // Still the packet recorded above: a load that finds no file leaves the queue as it was.
    EXPECT_EQ(playback->queue().size(), 1);
}

}
