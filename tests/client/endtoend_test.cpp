#include "tests/common/MessageCapture.h"
#include "EventLog.h"
#include "ScriptedServer.h"

#include "client/FuselingClient.h"
#include "client/GameStateMachine.h"
#include "server/protocol/MapItemCreatedPacket.h"
#include "server/protocol/PlayerSynchronizePacket.h"
#include "server/world/MapItem.h"
#include "server/world/PlayerInfo.h"
#include "tests/common/ScriptedClient.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

GameTimings shortTimings()
{
    GameTimings timings;
    timings.countdownInterval = 100;
    timings.synchronizeRetry = 20;
    return timings;
}

// The client hosts a server of short timings and logs in to it as "coder".
void hostAndLogIn(FuselingClient &client, const EventLog &log)
{
    client.initializeSocket();
    client.setPort(0);
    client.setServerTimings(shortTimings());
    client.host();
    ASSERT_TRUE(client.isHosting());
    client.loginRequest("127.0.0.1", "coder");
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.lines.contains("loginResponse(1)"); }, WaitCeiling));
}

// How the hosted server starts its rounds.
struct RoundStart
{
    const char *label;
    QByteArray serverIni;
    QStringList countdown;
};

void PrintTo(const RoundStart &row, std::ostream *out)
{
    *out << row.label;
}

const RoundStart roundStarts[] = {
    {"AfterTheCountdown", "", {"countdown(3)", "countdown(2)", "countdown(1)", "countdown(0)"}},
    {"WithoutACountdown", "skip_countdown=true\n", {}},
};

class EndToEnd : public ::testing::TestWithParam<RoundStart>
{
};

// A player hosts a server, creates a game, lets two computer players join
// and plays the start of a round before leaving by Escape; the game is shown
// with every player before the round runs, however the server starts it.
TEST_P(EndToEnd, HostedGameWithComputerPlayers)
{
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    QDir::setCurrent(directory.path());
    writeFile("data/game.ini", "[creategamesingle]\nbotcount=2\n");
    writeFile("data/server.ini", GetParam().serverIni);
    GameStateMachine::instance()->setState(1);
    MessageCapture debug;
    FuselingClient client;
    EventLog log(&client);
    ASSERT_NO_FATAL_FAILURE(hostAndLogIn(client, log));
    client.createGameAutomatic();
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.lines.contains("createGameResponse(1,1,1)"); }, WaitCeiling));
    log.clear();
    client.joinGame(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.lines.contains("joinGameResponse(1)"); }, WaitCeiling));
    EXPECT_EQ(log.lines.mid(0, 6), QStringList({"playerInfoMapUpdated(1)", "sound:playSoundPlayerJoined", "playfieldSize(13,11)",
                                      "playfieldScale(1,1)", "loadLevel(level-castle)", "joinGameResponse(1)"}));
    EXPECT_TRUE(client.isGameOwner());

    client.initializeBots();
    ASSERT_TRUE(QTest::qWaitFor([&] { return client.playerInfos().size() == 3; }, 120000));
    client.levelLoaded("data/level-castle");
    log.clear();
    client.startGame(1);
    EXPECT_EQ(GameStateMachine::instance()->getState(), 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.lines.contains("gameStarted"); }, 120000));
    EXPECT_EQ(GameStateMachine::instance()->getState(), 3);
    EXPECT_TRUE(debug.hasLine("FuselingClient::data: game 1 started"));
    EXPECT_EQ(log.starting("showGame").size(), 1);
    EXPECT_EQ(log.starting("addPlayer(").size(), 3);
    EXPECT_EQ(log.starting("countdown("), GetParam().countdown);
    EXPECT_LT(log.lines.indexOf("showGame"), log.lines.indexOf(log.starting("addPlayer(").value(0)));
    EXPECT_LT(log.lines.lastIndexOf(QRegularExpression("^(addPlayer|countdown)\\(")), log.lines.indexOf("gameStarted"));

    PlayerInfo *own = client.ownPlayerInfo();
    ASSERT_NE(own, nullptr);
    const float startX = own->getX();
    client.processKeyPressed(Qt::Key_Right);
    EXPECT_TRUE(QTest::qWaitFor([&] { return own->getX() > startX + 0.5f; }, WaitCeiling));
    client.processKeyReleased(Qt::Key_Right);

    log.clear();
    client.processKeyPressed(Qt::Key_Escape);
    EXPECT_EQ(log.starting("removePlayer(").size(), 3);
    EXPECT_EQ(log.lines.mid(log.lines.size() - 2), QStringList({"showMenu", "showMainMenu"}));
    EXPECT_EQ(GameStateMachine::instance()->getState(), 1);
    EXPECT_TRUE(log.items.isEmpty());
    // What the bots still send on their way out reaches nobody.
    QTest::qWait(200);
}

INSTANTIATE_TEST_SUITE_P(Client, EndToEnd, ::testing::ValuesIn(roundStarts),
                         [](const ::testing::TestParamInfo<RoundStart> &info) { return info.param.label; });

// The items of a field as "type@x,y", sorted.
QStringList fieldOf(const QList<MapItem *> &items)
{
    QStringList field;
    for (const MapItem *item : items)
        field.append(QString("%1@%2,%3").arg(item->getType()).arg(item->getX()).arg(item->getY()));
    field.sort();
    return field;
}

QStringList fieldOf(const std::vector<MapItemCreatedPacket *> &packets)
{
    QStringList field;
    for (const MapItemCreatedPacket *packet : packets)
        field.append(QString("%1@%2,%3").arg(packet->getItemType()).arg(packet->getX()).arg(packet->getY()));
    field.sort();
    return field;
}

// One hosted server, one connection, games one after another.
class SuccessiveGames : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(directory.isValid());
        QDir::setCurrent(directory.path());
        writeFile("data/server.ini", "");
        GameStateMachine::instance()->setState(1);
        ASSERT_NO_FATAL_FAILURE(hostAndLogIn(client, log));
    }

    void TearDown() override { GameStateMachine::instance()->setState(1); }

    // Creates a small game on the level and joins it; returns its id.
    int createAndJoin(const QString &name, const QString &level)
    {
        log.clear();
        client.createGame(name, level, 1, 300, 10, 31, Constants::DimensionSmall);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !log.starting("createGameResponse(1,").isEmpty(); }, WaitCeiling));
        const int id = client.gamesList().isEmpty() ? -1 : client.gamesList().constLast().getId();
        client.joinGame(id);
        EXPECT_TRUE(QTest::qWaitFor([&] { return log.lines.contains("joinGameResponse(1)"); }, WaitCeiling));
        client.levelLoaded("data/" + level);
        return id;
    }

    // Starts the joined game and waits for its field and countdown.
    void startRound(int game)
    {
        log.clear();
        client.startGame(game);
        ASSERT_TRUE(QTest::qWaitFor([&] { return log.lines.contains("countdown(3)"); }, WaitCeiling));
    }

    QTemporaryDir directory;
    MessageCapture messages;
    FuselingClient client;
    EventLog log{&client};
};

// The server takes back a game's field only from those still in it, so a
// client that left keeps nothing of it for the next game to land on.
TEST_F(SuccessiveGames, AfterALeaveTheNextGameHoldsExactlyItsOwnField)
{
    startRound(createAndJoin("first", "level-mansion"));
    ASSERT_FALSE(log.items.isEmpty());
    client.leaveGameRequest();
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.lines.contains("playerInfoMapUpdated(0)"); }, WaitCeiling));
    EXPECT_TRUE(log.items.isEmpty());
    EXPECT_TRUE(client.playerInfos().isEmpty());
    EXPECT_EQ(GameStateMachine::instance()->getState(), 1);

    const int second = createAndJoin("second", "level-castle");
    // A newcomer to the second game shows what its field is.
    ScriptedClient newcomer(client.port());
    ASSERT_GE(newcomer.login("newcomer"), 0);
    ASSERT_GE(newcomer.joinGame(second), 0);
    newcomer.send(PlayerSynchronizePacket(0));
    startRound(second);
    ASSERT_NE(newcomer.waitFor(Packet::COUNTDOWN), nullptr);

    const QStringList expected = fieldOf(newcomer.receivedOf<MapItemCreatedPacket>(Packet::MAPITEMCREATED));
    EXPECT_EQ(expected.filter(QRegularExpression("^0@")).size(), 30);
    EXPECT_EQ(fieldOf(log.items), expected);
    EXPECT_TRUE(messages.starting("FuselingClient: the server claims").isEmpty()) << messages.lines().join('\n').toStdString();
}

}
