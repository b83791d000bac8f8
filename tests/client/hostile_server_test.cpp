// The client against a server on loopback that lies, floods and falls silent.
#include "tests/common/MessageCapture.h"
#include "EventLog.h"
#include "ScriptedServer.h"

#include "client/FuselingClient.h"
#include "client/GameStateMachine.h"
#include "client/HeadlessClient.h"
#include "client/ServerClaims.h"
#include "server/protocol/CountdownPacket.h"
#include "server/protocol/CreateGameResponsePacket.h"
#include "server/protocol/JoinGameResponsePacket.h"
#include "server/protocol/LeaveGameResponsePacket.h"
#include "server/protocol/ListGamesResponsePacket.h"
#include "server/protocol/LoginResponsePacket.h"
#include "server/protocol/MapItemCreatedPacket.h"
#include "server/protocol/MessagePacket.h"
#include "server/world/MapItem.h"
#include "server/world/PlayerInfo.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Clients in the test process face a ScriptedServer that sends exactly the packets or raw bytes a
// test hands it. The tests then check how much the client keeps, how often it warns and how it
// gives up on silence. HostileServer supplies the scripted login and join for FuselingClient,
// tables supply the floods and broken frames, and a separate fixture puts similar join floods to
// HeadlessClient. A flood ends with a harmless packet: TCP keeps the order, so once that packet
// takes effect, all before it has been handled.
constexpr int Cells = 13 * 11;
// A ceiling in milliseconds, not a delay: a wait ends as soon as its condition holds.
constexpr int Generous = 120000;
const char *const Claim = "FuselingClient: the server claims";

// Takes ownership of a packet made with new and deletes it. The bytes exist only after serialize
// and are copied before the packet goes.
QByteArray frameOf(Packet *packet)
{
    packet->serialize();
    const QByteArray frame = *packet;
    delete packet;
    return frame;
}

// Cells are numbered row by row and wrap around the field of 13 by 11: cell 30 is x 4, y 2, and
// cell 143 is x 0, y 0 again.
Packet *item(int id, int type, int cell)
{
    MapItem made(type, 1, true, type != MapItem::Block, cell % 13, cell / 13 % 11);
    made.setUniqueId(id);
    return new MapItemCreatedPacket(&made, -1);
}

// A port on loopback whose listening socket is never accepted from and whose
// queue of connections is full: the kernel drops every further handshake, so
// a connect to it waits.
class FullBacklog
{
public:
    FullBacklog()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The port was left zero, so bind picks a free one and getsockname writes it back into the
        // same address.
        socklen_t length = sizeof address;
        auto *any = reinterpret_cast<sockaddr *>(&address);
        // After a failure m_full stays false, which the test asserts on before it uses the port.
        if (::bind(m_listener, any, length) != 0 || ::listen(m_listener, 0) != 0
            || ::getsockname(m_listener, any, &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
        // A queue of no places holds one connection and is then full.
        m_filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        ::connect(m_filler, any, length);
        // The filler's connect does not block, so the handshake may still be under way; the queue
        // is full once the kernel counts the connection.
        m_full = QTest::qWaitFor([this] { return queued() > 0; }, Generous);
    }

    ~FullBacklog()
    {
        ::close(m_filler);
        ::close(m_listener);
    }

    bool isFull() const { return m_full; }
    quint16 port() const { return m_port; }

private:
    // On a listening socket the kernel reports its queue's length as the unacknowledged count.
    int queued() const
    {
        tcp_info info{};
        socklen_t length = sizeof info;
        // A failed query reads as an empty queue, so the wait in the constructor runs out instead
        // of reporting a full one.
        if (::getsockopt(m_listener, IPPROTO_TCP, TCP_INFO, &info, &length) != 0)
            return 0;
        return int(info.tcpi_unacked);
    }

    // Both descriptors stay -1 until opened; the destructor's close on -1 just returns an error.
    int m_listener = -1;
    int m_filler = -1;
    quint16 m_port = 0;
    bool m_full = false;
};

// A client on a server of the test's own, with a frame loop like the window's.
class HostileServer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The state machine is one instance for the whole process, so a state left behind by
        // another test would carry over.
        GameStateMachine::instance()->setState(Constants::GameStopped);
        server = std::make_unique<ScriptedServer>();
        client = std::make_unique<FuselingClient>();
        // The log listens before the client connects, so it holds the signals from the first one
        // on.
        log = std::make_unique<EventLog>(client.get());
        client->initializeSocket();
        client->setPort(server->port());
        // The timer shares the event loop with the client. A client that blocks while it works
        // through a packet stops this counter too.
        QObject::connect(&frameLoop, &QTimer::timeout, [this] { ++frames; });
        frameLoop.start(1);
    }

    void TearDown() override
    {
        // The log goes before the client it listens to, and the client before the server it is
        // connected to.
        log.reset();
        client.reset();
        server.reset();
        GameStateMachine::instance()->setState(Constants::GameStopped);
    }

    // Returns when the login request has reached the server and is still unanswered; logIn goes on
    // from there and the timeout test stops there.
    void connectToServer()
    {
        client->loginRequest("127.0.0.1", "coder");
        ASSERT_TRUE(server->accept());
        ASSERT_TRUE(server->waitForFrames(1));
    }

    // The log is not cleared here, so a line from an earlier step satisfies the wait at once; use
    // it for lines that have not come before.
    bool arrives(const QString &line) { return QTest::qWaitFor([&] { return log->lines.contains(line); }, Generous); }

    void logIn()
    {
        connectToServer();
        // The client's own player gets id 1, which is why the floods of joining players start at
        // 2.
        LoginResponsePacket answer(true, 1, "coder", 3000);
        server->send(answer);
        ASSERT_TRUE(arrives("loginResponse(1)"));
    }

    void joinGame()
    {
        // The list goes first, so the client knows game 1 by the time the join names it. The
        // client asked for neither; the server just sends both.
        ListGamesResponsePacket list({GameInformation(1, 1, 10, "coding", "level-castle", 1, 143, 31, 300, 0, 0, 1)},
                                     false);
        JoinGameResponsePacket join(true, 1, 1, "coder", Constants::ColorGreen);
        server->send(list);
        server->send(join);
        ASSERT_TRUE(arrives("joinGameResponse(1)"));
    }

    // The frame loop goes on: twenty more frames come, however long a loaded machine takes.
    bool framesRun()
    {
        const int start = frames;
        return QTest::qWaitFor([&] { return frames >= start + 20; }, Generous);
    }

    std::unique_ptr<ScriptedServer> server;
    std::unique_ptr<FuselingClient> client;
    std::unique_ptr<EventLog> log;
    QTimer frameLoop;
    int frames = 0;
};

// One row of the table: packet(i) is called count times and makes a new packet, which frameOf
// deletes.
struct Flood
{
    const char *label;
    int count;
    std::function<Packet *(int)> packet;
    // What the client keeps of it, and what the rules let it keep.
    std::function<int(FuselingClient &, const EventLog &)> kept;
    // Compared for equality: keeping fewer fails as well, so the client may not simply drop the
    // whole flood.
    int bound;
    int warnings;
};

// GoogleTest finds this by argument lookup and prints the label instead of the bytes of the
// struct.
void PrintTo(const Flood &row, std::ostream *out)
{
    *out << row.label;
}

int itemsKept(FuselingClient &, const EventLog &log)
{
    return int(log.items.size());
}

int playersKept(FuselingClient &client, const EventLog &)
{
    return int(client.playerInfoMap()->size());
}

int gamesKept(FuselingClient &client, const EventLog &)
{
    return int(client.gamesList().size());
}

// In the first row i / 2 visits each cell with a block and then a stone, going round the field
// many times, so 2 * 143 = 286 items stay. The joins admit ids 2 to 10 beside the client's own
// player, ten in all; ids 11 to 127 are too many and those from 128 out of range, hence two kinds
// of warning.
const Flood floods[] = {
    {"blocks and stones with distinct ids", 20000,
        [](int i) { return item(100 + i, i % 2 ? MapItem::Stone : MapItem::Block, i / 2); }, itemsKept, 2 * Cells, 1},
    {"stones with distinct ids on one cell", 20000, [](int i) { return item(100 + i, MapItem::Stone, 5); }, itemsKept,
        1, 1},
    {"bombs with distinct ids", 20000, [](int i) { return item(100 + i, MapItem::Bomb, i); }, itemsKept, Cells, 1},
    {"join responses with distinct player ids", 50000,
        [](int i) { return new JoinGameResponsePacket(true, 1, 2 + i, "guest", Constants::ColorRed); }, playersKept, 10,
        2},
    {"created games with distinct ids, each with long names", 2000,
        [](int i) {
            // Ids start at 2 because the game joined before the flood already has id 1 and counts
            // towards the bound.
            return new CreateGameResponsePacket(
                GameInformation(2 + i, 1, 10, QString(4000, 'n'), QString(4000, 'l'), 1, 143, 31, 300, 0, 0, 1));
        },
        gamesKept, ServerClaims::MaxGames, 1},
    {"a full games list of 500 games", 1,
        [](int) {
            QList<GameInformation> games;
            // As many as one frame holds.
            for (int i = 0; i < 500; ++i)
                games.append(GameInformation(1 + i, 1, 10, "coding", "level-castle", 1, 143, 31, 300, 0, 0, 1));
            return new ListGamesResponsePacket(games, false);
        },
        gamesKept, ServerClaims::MaxGames, 1},
};

// HostileServer is a plain fixture, so the parameter comes in through the second base.
class Floods : public HostileServer, public ::testing::WithParamInterface<Flood> { };

TEST_P(Floods, AreBoundedByTheRulesWithOneWarningPerKindAndTheFrameLoopRuns)
{
    const Flood &row = GetParam();
    logIn();
    joinGame();
    // Capturing starts after login and join, so the warnings counted belong to the flood.
    MessageCapture debug;
    QByteArray flood;
    for (int i = 0; i < row.count; ++i)
        flood += frameOf(row.packet(i));
    // The countdown is the marker at the end; when it is logged, the client has gone through the
    // whole flood.
    server->sendBytes(flood + frameOf(new CountdownPacket(3)));
    ASSERT_TRUE(arrives("countdown(3)"));
    EXPECT_EQ(row.kept(*client, *log), row.bound);
    EXPECT_EQ(debug.starting(Claim).size(), row.warnings) << debug.starting(Claim).join('\n').toStdString();
    EXPECT_TRUE(framesRun());
    EXPECT_TRUE(client->isConnected());
    EXPECT_EQ(client->gameId(), 1);
}

// The tests are numbered by default: the labels contain spaces and commas, which test names do not
// allow.
INSTANTIATE_TEST_SUITE_P(Client, Floods, ::testing::ValuesIn(floods));

TEST_F(HostileServer, CountsBeyondAGameAreListedWithinIt)
{
    logIn();
    constexpr int huge = std::numeric_limits<int>::max();
    ListGamesResponsePacket list({GameInformation(1, huge, huge, "a", "level-castle", 1, 143, 31, -5, huge, huge, 3),
                                     GameInformation(2, huge, -7, "b", "level-castle", 1, 143, 31, 300, -1, -9, -2)},
        false);
    server->send(list);
    ASSERT_TRUE(QTest::qWaitFor([&] { return client->gamesList().size() == 2; }, Generous));
    const GameInformation &first = client->gamesList().at(0);
    EXPECT_EQ(first.getPlayerCount(), 10);
    EXPECT_EQ(first.getMaxPlayers(), 10);
    // The number of rounds started has no upper limit, while the rounds played are held to the
    // game's three and the negative duration becomes 0.
    EXPECT_EQ(first.getRoundsStarted(), huge);
    EXPECT_EQ(first.getRoundsPlayed(), 3);
    EXPECT_EQ(first.getDuration(), 0);
    const GameInformation &second = client->gamesList().at(1);
    // The second game's negative numbers rise to 0, and with no rounds in the game its rounds
    // played are 0 as well.
    EXPECT_EQ(second.getMaxPlayers(), 0);
    EXPECT_EQ(second.getRounds(), 0);
    EXPECT_EQ(second.getRoundsPlayed(), 0);
    EXPECT_EQ(second.getRoundsStarted(), 0);
    EXPECT_TRUE(framesRun());
}

TEST_F(HostileServer, ALoginLeftUnansweredEndsWithTheTimeoutErrorAndTheMainMenu)
{
    client->setResponseTimeout(50);
    MessageCapture debug;
    connectToServer();
    // The lines below are checked without waiting, so the error and the refused login have to be
    // logged by the time the disconnect is.
    ASSERT_TRUE(arrives("disconnected"));
    EXPECT_TRUE(log->lines.contains("help:Socket timed out!"));
    EXPECT_TRUE(log->lines.contains("loginResponse(0)"));
    EXPECT_FALSE(client->isConnected());
    EXPECT_EQ(debug.starting("FuselingClient: no login from the server within 50 ms").size(), 1);
    EXPECT_TRUE(framesRun());
}

TEST_F(HostileServer, AConnectThatNeverCompletesEndsWithTheTimeoutErrorAndTheMainMenu)
{
    FullBacklog unanswered;
    ASSERT_TRUE(unanswered.isFull());
    // Replaces the scripted server's port from SetUp. The full queue has to stay open until the
    // end of the test, or the connect would be refused instead of left waiting.
    client->setPort(unanswered.port());
    client->setResponseTimeout(50);
    MessageCapture debug;
    client->loginRequest("127.0.0.1", "coder");
    ASSERT_TRUE(arrives("disconnected"));
    // This timeout strikes one step earlier than an unanswered login: the connection never stood,
    // and the warning speaks of a connection instead of a login.
    EXPECT_FALSE(log->lines.contains("connected"));
    EXPECT_TRUE(log->lines.contains("help:Socket timed out!"));
    EXPECT_TRUE(log->lines.contains("loginResponse(0)"));
    EXPECT_FALSE(client->isConnected());
    EXPECT_EQ(debug.starting("FuselingClient: no connection from the server within 50 ms").size(), 1);
    EXPECT_TRUE(framesRun());
    // Checked after twenty more frames, so a second error arriving late would be counted.
    EXPECT_EQ(log->lines.count("help:Socket timed out!"), 1);
}

// What a server sends of a frame before it falls silent.
struct FrameStart {
    const char *label;
    QByteArray bytes;
};

void PrintTo(const FrameStart &row, std::ostream *out)
{
    *out << row.label;
}

class FramesThatNeverComplete : public HostileServer, public ::testing::WithParamInterface<FrameStart> { };

TEST_P(FramesThatNeverComplete, EndTheGameWithTheTimeoutErrorAndTheWayBackToTheMenus)
{
    logIn();
    joinGame();
    // The short timeout is set after login and join, so that a slow machine cannot trip it before
    // the broken frame is sent.
    client->setResponseTimeout(50);
    server->sendBytes(GetParam().bytes);
    ASSERT_TRUE(arrives("disconnected"));
    EXPECT_TRUE(log->lines.contains("help:Socket timed out!"));
    EXPECT_TRUE(log->lines.contains("removePlayer(1)"));
    // The log still holds loginResponse(1) from logIn; the single 0 is the timeout's way back to
    // the menus.
    EXPECT_EQ(log->lines.count("loginResponse(0)"), 1);
    EXPECT_EQ(client->gameId(), -1);
    EXPECT_TRUE(client->playerInfoMap()->isEmpty());
    EXPECT_TRUE(framesRun());
}

// Each announces 65,535 bytes, or has not yet said how many.
const FrameStart frameStarts[] = {
    {"one byte of the length", QByteArray::fromHex("ff")},
    {"the length alone", QByteArray::fromHex("ffff")},
    {"the length and ten bytes", QByteArray::fromHex("ffff") + QByteArray(10, '\x01')},
};

INSTANTIATE_TEST_SUITE_P(Client, FramesThatNeverComplete, ::testing::ValuesIn(frameStarts));

// The counterpart of the broken frames: two whole frames in one write must leave the client
// waiting for nothing, so silence afterwards does no harm.
TEST_F(HostileServer, FramesThatCompleteLeaveNoClockRunning)
{
    logIn();
    joinGame();
    client->setResponseTimeout(50);
    server->sendBytes(frameOf(new CountdownPacket(3)) + frameOf(new CountdownPacket(2)));
    ASSERT_TRUE(arrives("countdown(2)"));
    // Two hundred frames of at least a millisecond each outlast the timeout.
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(framesRun());
    EXPECT_TRUE(client->isConnected());
    EXPECT_FALSE(log->lines.contains("disconnected"));
}

Packet *joinOf(int player)
{
    return new JoinGameResponsePacket(true, 1, player, "guest", Constants::ColorRed);
}

// What a server sends after the extra player joined its game, and how often
// the extra player's client answers with its ready report.
struct ExtraPlayerJoins
{
    const char *label;
    int count;
    std::function<Packet *(int)> packet;
    // Includes the report for the player's own join, so it is 1 even when all the joins that
    // follow are turned down.
    int readyReports;
    int warnings;
};

void PrintTo(const ExtraPlayerJoins &row, std::ostream *out)
{
    *out << row.label;
}

// The first row admits ids 2 to 10, nine reports on top of the player's own. In the second, odd i
// gives -2, -4 and so on, even i gives 128, 130 and so on, so none is admitted. In the third, nine
// joins fill the game, the leave makes room and id 11 comes in: 1 + 9 + 1 = 11 reports and no
// warning.
const ExtraPlayerJoins extraPlayerJoins[] = {
    {"join responses with distinct player ids", 50000, [](int i) { return joinOf(2 + i); }, 10, 2},
    {"join responses with ids outside 0..127", 20000, [](int i) { return joinOf(i % 2 ? -1 - i : 128 + i); }, 1,
     1},
    {"a leave before the eleventh join", 11,
     [](int i) { return i == 9 ? new LeaveGameResponsePacket(1, 2) : joinOf(i < 9 ? 2 + i : 11); }, 11, 0},
};

class ExtraPlayerClient : public ::testing::TestWithParam<ExtraPlayerJoins>
{
protected:
    void SetUp() override { GameStateMachine::instance()->setState(Constants::GameStopped); }
    void TearDown() override { GameStateMachine::instance()->setState(Constants::GameStopped); }
};

TEST_P(ExtraPlayerClient, AdmitsJoinsWithinTheRulesWithOneWarningPerKind)
{
    const ExtraPlayerJoins &row = GetParam();
    ScriptedServer server;
    HeadlessClient client;
    client.initializeSocket();
    client.setPort(server.port());
    client.loginRequest("127.0.0.1", "extra");
    ASSERT_TRUE(server.accept());
    ASSERT_TRUE(server.waitForFrames(1));
    LoginResponsePacket login(true, 1, "extra", 3000);
    JoinGameResponsePacket own(true, 1, 1, "extra", Constants::ColorGreen);
    server.send(login);
    server.send(own);
    MessageCapture debug;
    QByteArray joins;
    for (int i = 0; i < row.count; ++i)
        joins += frameOf(row.packet(i));
    bool read = false;
    // The flag is set by the chat message that closes the flood, so the joins have been handled
    // when it turns true.
    QObject::connect(&client, &NetworkClient::messageReceived, [&] { read = true; });
    server.sendBytes(joins + frameOf(new MessagePacket(3, "last", true, -1)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return read; }, Generous));
    // Every ready report the client wrote comes before its answer.
    client.sendMessage("seen", true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.frameTypes().contains(Packet::MESSAGE); }, Generous));
    EXPECT_EQ(server.frameTypes().count(Packet::PLAYERSYNCHRONIZE), row.readyReports);
    EXPECT_EQ(debug.starting("HeadlessClient: the server claims").size(), row.warnings)
        << debug.starting("HeadlessClient").join('\n').toStdString();
    EXPECT_TRUE(client.isConnected());
    // The joins of the others carry the same game id and must leave the client in its own game.
    EXPECT_EQ(client.getGameId(), 1);
}

INSTANTIATE_TEST_SUITE_P(Client, ExtraPlayerClient, ::testing::ValuesIn(extraPlayerJoins));

}
