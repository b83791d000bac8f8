/*
 * These tests take a client through its life: hosting, logging in, changing or losing the server,
 * and being destroyed. Lifecycle starts with an unconnected client, while the tests on
 * ClientFixture start with a connected one. What the client announces is gathered in a log of
 * strings, and most expectations compare that log in exact order. The game state is one instance
 * shared by all tests, so those that change it put it back to 1 or leave that to their fixture.
 */
#include "ClientFixture.h"

#include "bots/Bot.h"
#include "bots/BotFactory.h"

#include "client/GameStateMachine.h"
#include "server/common/Constants.h"
#include "server/protocol/LoginRequestPacket.h"
#include "server/protocol/StartGameResponsePacket.h"
#include "server/world/MapItem.h"

#include <QHash>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>

#include <mutex>

namespace {

// A client on its own, not connected yet.
class Lifecycle : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The state outlives each test, so it is set before the client does anything. The current
        // directory moves to a temporary one, so that relative paths used by the client or its
        // server end up there.
        GameStateMachine::instance()->setState(1);
        ASSERT_TRUE(directory.isValid());
        QDir::setCurrent(directory.path());
        client.initializeSocket();
    }

    void TearDown() override { GameStateMachine::instance()->setState(1); }

    // A port on which nothing listens.
    static quint16 freePort()
    {
        // Port 0 lets the system pick an unused port. The probe closes when it goes out of scope,
        // so a connection to the returned port is refused.
        QTcpServer probe;
        probe.listen(QHostAddress::AnyIPv4, 0);
        return probe.serverPort();
    }

    // The order of these members matters. The log is given the client's address, so it is made
    // after the client and destroyed before it, and the directory outlives both.
    QTemporaryDir directory;
    FuselingClient client;
    EventLog log{&client};
};

// The menus wait for the answer before a single player's login.
TEST_F(Lifecycle, HostingOnATakenPortPostsANoticeAndAnswersNotHosting)
{
    // The blocker must stay open until host() has run, since it is what makes the bind fail.
    QTcpServer blocker;
    ASSERT_TRUE(blocker.listen(QHostAddress::AnyIPv4, 0));
    client.setPort(blocker.serverPort());
    client.host();
    EXPECT_FALSE(client.isHosting());
    EXPECT_EQ(log.lines, QStringList({"help:Unable to bind;server on;localhost!", "hosting(0)"}));
}

TEST_F(Lifecycle, HostingTwiceStartsOneServer)
{
    client.setPort(0);
    client.host();
    // After hosting, port() gives the port the system chose in place of 0. A second host() must
    // neither change it nor announce hosting again.
    const quint16 port = client.port();
    client.host();
    EXPECT_TRUE(client.isHosting());
    EXPECT_NE(port, 0);
    EXPECT_EQ(client.port(), port);
    EXPECT_EQ(log.lines, QStringList({"hosting(1)"}));
}

TEST_F(Lifecycle, RefusedConnectionPostsANotice)
{
    client.setPort(freePort());
    client.loginRequest("127.0.0.1", "coder");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !log.lines.isEmpty(); }, WaitCeiling));
    EXPECT_EQ(log.lines, QStringList({"help:Connection;refused!"}));
    EXPECT_FALSE(client.isConnected());
}

TEST_F(Lifecycle, ChangeOfHostLogsInThere)
{
    client.setPort(0);
    client.host();
    client.loginRequest("127.0.0.1", "coder");
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.lines.contains("loginResponse(1)"); }, WaitCeiling));
    // Without this the answer to the first login would satisfy the second wait at once.
    log.clear();
    // Both names lead to the same server here, but the client takes a different name as a change
    // of host. It drops the old login first, seen as loginResponse(0), and does so without the
    // "disconnected" that a lost server brings.
    client.loginRequest("localhost", "coder");
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.lines.contains("loginResponse(1)"); }, WaitCeiling));
    EXPECT_EQ(log.lines.first(), "loginResponse(0)");
    EXPECT_FALSE(log.lines.contains("disconnected"));
    EXPECT_TRUE(client.isConnected());
    EXPECT_EQ(client.hostName(), "localhost");
}

TEST_F(Lifecycle, NewHostWhileLookingUpTheOldOneIsReached)
{
    ScriptedServer server;
    client.setPort(server.port());
    // Names under .invalid are reserved and never resolve, so the second request comes while the
    // first is still being looked up or has failed. Only the second login may reach the server.
    client.loginRequest("no-such-host.invalid", "first");
    client.loginRequest("127.0.0.1", "second");
    ASSERT_TRUE(server.accept());
    ASSERT_TRUE(server.waitForFrames(1));
    LoginRequestPacket login("second", false);
    EXPECT_EQ(server.frames.first(), stampless(login));
    // This leaves time for a late failure of the abandoned lookup, which must not post a notice.
    QTest::qWait(200);
    EXPECT_FALSE(log.lines.contains("help:Host not found!"));
}

TEST_F(Lifecycle, SocketErrorsAreNamed)
{
    const QList<QPair<QAbstractSocket::SocketError, QString>> texts = {
        {QAbstractSocket::ConnectionRefusedError, "Connection;refused!"},
        {QAbstractSocket::RemoteHostClosedError, "Server closed the; connection!"},
        {QAbstractSocket::HostNotFoundError, "Host not found!"},
        {QAbstractSocket::SocketAccessError, "Socket access error!"},
        {QAbstractSocket::SocketResourceError, "Socket resource;error!"},
        {QAbstractSocket::SocketTimeoutError, "Socket timed out!"},
        {QAbstractSocket::AddressInUseError, "Address in use!"},
        {QAbstractSocket::NetworkError, "Network error!"},
        {QAbstractSocket::SslHandshakeFailedError, "Network error!"},
    };
    // The handler is called directly, so no real failure is needed. The handshake error shares the
    // text of NetworkError, and the number printed on failure tells which entry went wrong.
    for (const auto &[error, text] : texts) {
        log.clear();
        client.socketError(error);
        EXPECT_EQ(log.lines, QStringList({"help:" + text})) << int(error);
    }
}

TEST_F(Lifecycle, LocalAddressesComeTwoToANotice)
{
    // A fixed source makes the result independent of the machine. Three addresses fill one notice
    // with two and a second with the one left over; outside state 1, as with 2 here, nothing is
    // posted.
    client.setAddressSource([] { return QStringList({"10.0.0.2", "192.168.1.7", "172.16.0.9"}); });
    client.showIps();
    EXPECT_EQ(log.lines,
              QStringList({"help:your ips are;10.0.0.2;192.168.1.7", "help:your ips are;172.16.0.9"}));
    log.clear();
    GameStateMachine::instance()->setState(2);
    client.showIps();
    EXPECT_TRUE(log.lines.isEmpty());
}

TEST_F(Lifecycle, InterfaceAddressesAreIpv4AndNotLoopback)
{
    // This reads the real interfaces, and a machine that has only loopback gives an empty list,
    // which passes.
    for (const QString &address : FuselingClient::interfaceAddresses()) {
        EXPECT_EQ(QHostAddress(address).protocol(), QAbstractSocket::IPv4Protocol) << qPrintable(address);
        EXPECT_FALSE(QHostAddress(address).isLoopback()) << qPrintable(address);
    }
}

// Before its socket exists a client has nowhere to send: keys, chat and
// requests go nowhere, and the chat line still opens and closes.
// Each thread's end is noted on that thread, by a slot that captures nothing:
// it finds the thread's name under a lock of the standard library, which
// ThreadSanitizer sees order the watching before the end.
class ThreadEnds
{
public:
    void watch(QThread *thread, const QString &name)
    {
        {
            // The name is stored before the signal is connected, so the slot finds it however soon
            // the thread ends. The inner block releases the lock before connecting.
            std::lock_guard<std::mutex> lock(s_mutex);
            s_watched.insert(thread, name);
        }
        // The direct connection runs the slot on the ending thread, which is why currentThread()
        // is the right key. A queued one would run on the thread that owns the QThread object, and
        // the order of the ends would be lost.
        QObject::connect(thread, &QThread::finished, thread, [] {
            std::lock_guard<std::mutex> lock(s_mutex);
            s_ends.append(s_watched.value(QThread::currentThread()));
        }, Qt::DirectConnection);
    }

    QStringList names()
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        return s_ends;
    }

    // The lists are static because the slot captures nothing, so they must be emptied for the next
    // user. Watched threads have to end before this, or their names are no longer found, and two
    // objects alive at once would share their entries.
    ~ThreadEnds()
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        s_watched.clear();
        s_ends.clear();
    }

private:
    static std::mutex s_mutex;
    static QHash<QThread *, QString> s_watched;
    static QStringList s_ends;
};

std::mutex ThreadEnds::s_mutex;
QHash<QThread *, QString> ThreadEnds::s_watched;
QStringList ThreadEnds::s_ends;

TEST(ClientStop, TheServerThreadEndsBeforeTheComputerPlayersThreads)
{
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    QDir::setCurrent(directory.path());
    auto client = std::make_unique<FuselingClient>();
    client->initializeSocket();
    client->setPort(0);
    client->host();
    ASSERT_TRUE(client->isHosting());
    // The list is taken before any computer players exist, so the only direct child thread is the
    // server's.
    const QList<QThread *> threads = client->findChildren<QThread *>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(threads.size(), 1);
    auto *factory = client->findChild<BotFactory *>();
    ASSERT_NE(factory, nullptr);
    factory->setPort(client->port());
    factory->createBots(2);

    ThreadEnds ends;
    ends.watch(threads.first(), "server");
    for (Bot *bot : factory->getBots())
        ends.watch(bot, "bot");
    // Destroying the client must wait for all three threads, because the names are read straight
    // afterwards. The server has to come first; the two bots carry the same name, so their order
    // between themselves does not matter.
    client.reset();
    EXPECT_EQ(ends.names(), QStringList({"server", "bot", "bot"}));
}

TEST(ClientWithoutSocket, SendsNothingAndKeepsTyping)
{
    // Return opens the chat line only in a running round, so the state is set by hand. There is no
    // fixture here to restore it, hence the last line of the test.
    GameStateMachine::instance()->setState(Constants::GameRunning);
    FuselingClient client;
    client.login("coder");
    client.listGames();
    client.processKeyPressed(Qt::Key_Return, "\r");
    client.processKeyPressed(Qt::Key_A, "a");
    // The Return that opened the line is no character of it.
    EXPECT_EQ(client.chatText(), QStringLiteral("a"));
    client.processKeyPressed(Qt::Key_Return, "\r");
    EXPECT_TRUE(client.chatText().isEmpty());
    EXPECT_FALSE(client.isConnected());
    GameStateMachine::instance()->setState(1);
}

TEST_F(ClientFixture, LoginToTheSameHostOnlyLogsIn)
{
    client->loginRequest("127.0.0.1", "again");
    ASSERT_TRUE(server->waitForFrames(1));
    LoginRequestPacket login("again", false);
    EXPECT_EQ(server->frames, QList<QByteArray>({stampless(login)}));
    EXPECT_TRUE(client->isConnected());
    // An empty log shows that the connection was kept: a change of host would have logged
    // loginResponse(0).
    EXPECT_TRUE(log->lines.isEmpty());
}

TEST_F(ClientFixture, ServerGoneMidRoundClearsTheGame)
{
    joinGame();
    receive(itemCreated(80, MapItem::Stone, 1, 1));
    receive(itemCreated(81, MapItem::Bomb, 2, 1));
    receive(new StartGameResponsePacket(1, true));
    log->clear();
    server->closeConnection();
    // loginResponse(0) is the last thing announced, so once it is there the whole sequence can be
    // compared. Players go before map items, and each item is logged as id:type@x,y.
    ASSERT_TRUE(QTest::qWaitFor([&] { return log->lines.contains("loginResponse(0)"); }, WaitCeiling));
    EXPECT_EQ(log->lines, QStringList({"help:Server closed the; connection!", "disconnected", "removePlayer(1)",
                                       "removePlayer(2)", "removeMapItem(80:3@1,1)", "removeMapItem(81:1@2,1)",
                                       "loginResponse(0)"}));
    EXPECT_TRUE(log->items.isEmpty());
    EXPECT_EQ(GameStateMachine::instance()->getState(), 1);
    EXPECT_FALSE(client->isInGame());
    EXPECT_FALSE(client->isConnected());
    EXPECT_TRUE(client->playerInfos().isEmpty());
}

TEST_F(ClientFixture, DestroyedClientAnnouncesItsItems)
{
    joinGame();
    receive(itemCreated(90, MapItem::Stone, 1, 1));
    log->clear();
    // The log stays readable after the client is gone. Only the item is announced on destruction,
    // not the two players.
    client.reset();
    EXPECT_EQ(log->lines, QStringList({"removeMapItem(90:3@1,1)"}));
    EXPECT_EQ(FuselingClient::instance(), nullptr);
}

}
