/*
 * Runs bots against a real Server in the same process and checks them through the server's game,
 * the bots' own copies of the field and the packets a scripted owner receives. The fixture starts
 * a server for each test, connects the owner and gives the factory the port; most tests then
 * create a game, add bots and start a round. Answers arrive through the event loop, so the tests
 * poll for a state, up to WaitCeiling, instead of expecting it at once. The last test needs no
 * server and checks how the nicknames file is read.
 */
#include "tests/common/MessageCapture.h"
#include "tests/common/ScriptedClient.h"

#include "bots/Bot.h"
#include "bots/BotClient.h"
#include "bots/BotFactory.h"
#include "bots/BotMap.h"
#include "server/Game.h"
#include "server/Server.h"
#include "server/common/Constants.h"
#include "server/protocol/JoinGameResponsePacket.h"
#include "server/protocol/LeaveGameRequestPacket.h"
#include "server/protocol/PositionPacket.h"
#include "server/protocol/StartGameRequestPacket.h"
#include "server/protocol/StartGameResponsePacket.h"
#include "server/world/Map.h"
#include "server/world/MapItem.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>


namespace {

// A failed ASSERT leaves only this helper: the calling test is marked as failed but goes on. The
// file is closed on return, so it can be read right afterwards.
void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// Gives -1 for a cell without an item, so two empty cells compare as equal.
int typeAt(const Map *map, int x, int y)
{
    const MapItem *item = map->getItem(x, y);
    return item ? item->getType() : -1;
}

bool sameField(const Map *server, const Map *bot)
{
    // A missing map counts as different, so a polling caller keeps waiting until the bot has its
    // field. The sizes come first because the loops index both maps by the server's width and
    // height.
    if (!server || !bot || server->getWidth() != bot->getWidth() || server->getHeight() != bot->getHeight())
        return false;
    for (int x = 0; x < server->getWidth(); ++x)
        for (int y = 0; y < server->getHeight(); ++y)
            if (typeAt(server, x, y) != typeAt(bot, x, y))
                return false;
    return true;
}

// Runs the event loop for a while; returns what ended it: 7 when the time
// ran out, anything else when somebody ended the application's loops.
int runEventLoop(int ms, const std::function<void()> &first = nullptr)
{
    QEventLoop loop;
    // Quitting the application makes exec return 0, which is why running out of time needs a code
    // of its own.
    QTimer::singleShot(ms, &loop, [&] { loop.exit(7); });
    if (first)
        QTimer::singleShot(0, &loop, first);
    return loop.exec();
}

// The directory is shared by the whole suite, while server, owner and factory are new for each
// test.
class BotsOnServer : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        directory = new QTemporaryDir;
        // The files are named by relative paths, so the working directory has to change before the
        // first one is written.
        QDir::setCurrent(directory->path());
        writeFile(QStringLiteral("data/server.ini"), "skip_countdown=false\nshake_packets=false\n");
    }

    static void TearDownTestSuite()
    {
        delete directory;
        directory = nullptr;
    }

    void SetUp() override
    {
        GameTimings timings;
        timings.countdownInterval = 250;
        timings.finishDelay = 100;
        timings.nextRoundDelay = 300;
        // Port 0 lets the system pick a free port; the real one is asked for afterwards and passed
        // to owner and factory.
        server = new Server(0, QStringLiteral("data/server.ini"), timings);
        ASSERT_TRUE(server->isListening());
        ASSERT_TRUE(owner.connectTo(server->port()));
        factory.setPort(server->port());
    }

    void TearDown() override
    {
        // The bots go first, and the short wait lets the event loop handle their departure while
        // the server still exists. A test that deletes the server itself must set the pointer to
        // null, which delete accepts.
        factory.removeAllBots();
        QTest::qWait(50);
        delete server;
    }

    QList<JoinGameResponsePacket *> botJoins()
    {
        QList<JoinGameResponsePacket *> joins;
        for (auto *join : owner.receivedOf<JoinGameResponsePacket>(Packet::JOINGAMERESPONSE))
            if (join->isAccepted() && join->getPlayerId() != owner.id())
                joins.append(join);
        return joins;
    }

    static QTemporaryDir *directory;
    Server *server = nullptr;
    ScriptedClient owner;
    BotFactory factory;
};

QTemporaryDir *BotsOnServer::directory = nullptr;

TEST_F(BotsOnServer, ThreeBotsJoinCopyTheFieldAndLeaveWithTheOwner)
{
    // The blank line is no name, so three bots share two names and at least one has to be given
    // twice.
    writeFile(QStringLiteral("data/server/botnicks.txt"), "alpha\n   \nbeta\n");
    const int gameId = owner.loginAndCreate(QStringLiteral("owner"), Constants::DimensionSmall);
    ASSERT_GT(gameId, 0);
    factory.setGameId(gameId);
    factory.createBots(3);

    ASSERT_TRUE(QTest::qWaitFor([&] { return botJoins().size() == 3; }, WaitCeiling));
    QSet<QString> nicks;
    for (JoinGameResponsePacket *join : botJoins()) {
        nicks.insert(join->getNick());
        EXPECT_TRUE(join->getNick().startsWith(QStringLiteral("alpha")) || join->getNick().startsWith(QStringLiteral("beta")))
            << qPrintable(join->getNick());
    }
    EXPECT_EQ(nicks.size(), 3) << "the server makes repeated names unique";

    // A bot is destroyed only after its thread has been stopped and joined.
    int joined = 0;
    int removed = 0;
    // A QPointer turns null when its object is deleted, so the clients can still be watched after
    // the factory has dropped them.
    QList<QPointer<BotClient>> clients;
    for (BotClient *client : factory.getClients()) {
        clients.append(client);
        QObject::connect(client, &BotClient::remove, [&] { ++removed; });
        QObject::connect(client->getBot(), &QObject::destroyed, [&] { ++joined; });
    }

    StartGameRequestPacket start(gameId);
    owner.send(start);
    Game *game = server->findGame(gameId);
    ASSERT_TRUE(game);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        // A stopped game has no running round to compare with. After that, all bots must match
        // within the same poll.
        if (game->getState() == Constants::GameStopped)
            return false;
        for (BotClient *client : factory.getClients())
            if (!sameField(game->getMap(), client->getMap()))
                return false;
        return true;
    }, WaitCeiling)) << "every bot's copy equals the server's field, cell for cell";
    EXPECT_EQ(game->getState(), Constants::GameActive) << "compared before the round ran";
    ASSERT_TRUE(owner.waitFor<StartGameResponsePacket>(Packet::STARTGAMERESPONSE));

    LeaveGameRequestPacket leave(gameId, owner.id());
    owner.send(leave);
    ASSERT_TRUE(QTest::qWaitFor([&] { return factory.getClients().isEmpty() && joined == 3; }, WaitCeiling));
    EXPECT_EQ(removed, 3);
    EXPECT_TRUE(factory.getBots().isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (const QPointer<BotClient> &client : clients)
            if (client)
                return false;
        return true;
    }, WaitCeiling));
    // The loop runs for another 300 ms, so that a quit set off by the last deletion would still be
    // noticed.
    EXPECT_EQ(runEventLoop(300), 7) << "deleting bots must not end the program";
}

TEST_F(BotsOnServer, AWalkMovesTheBotsFigureOnTheServer)
{
    const int gameId = owner.loginAndCreate(QStringLiteral("owner"), Constants::DimensionSmall);
    ASSERT_GT(gameId, 0);
    // A bot that never thinks, so only the test's keys move it.
    auto *client = new BotClient;
    auto *bot = new Bot;
    client->setBot(bot);
    client->setHost(QStringLiteral("127.0.0.1"));
    client->setPort(server->port());
    client->setNick(QStringLiteral("walker"));
    client->setGameId(gameId);
    // No factory is involved, so the test makes these connections itself. They have to be in place
    // before connectToServer, or early signals would be lost.
    QObject::connect(client, &BotClient::updatePlayerId, bot, &Bot::updatePlayerId);
    QObject::connect(client, &BotClient::updatePlayerPosition, bot, &Bot::updatePlayerPosition);
    client->connectSocketSignals();
    client->connectToServer();
    ASSERT_TRUE(QTest::qWaitFor([&] { return botJoins().size() == 1; }, WaitCeiling));
    const int botId = botJoins().first()->getPlayerId();

    StartGameRequestPacket start(gameId);
    owner.send(start);
    ASSERT_TRUE(owner.waitFor<StartGameResponsePacket>(Packet::STARTGAMERESPONSE));
    ASSERT_TRUE(QTest::qWaitFor([&] { return bot->getCell() != QPoint(0, 0) || client->getMap(); }, WaitCeiling));
    Map *field = server->findGame(gameId)->getMap();
    auto *begin = owner.waitFor<PositionPacket>(Packet::POSITION, [&](PositionPacket *p) { return p->getPlayerId() == botId; });
    ASSERT_TRUE(begin);
    // Cutting off the fraction turns a position into its cell: (3.5, 2.5) lies in cell (3, 2).
    const QPoint cell(int(begin->getX()), int(begin->getY()));
    struct Way
    {
        int keys;
        QPoint step;
    };
    // Keys of 0 stand for no way found. The loop takes the first free neighbour in the order
    // right, left, down, up, and asks isInside before getItem so that no cell beyond the edge is
    // read.
    Way way{0, {}};
    for (const Way &w : {Way{Constants::KeyRight, {1, 0}}, Way{Constants::KeyLeft, {-1, 0}},
                         Way{Constants::KeyDown, {0, 1}}, Way{Constants::KeyUp, {0, -1}}}) {
        const QPoint next = cell + w.step;
        if (field->isInside(next.x(), next.y()) && !field->getItem(next.x(), next.y())) {
            way = w;
            break;
        }
    }
    ASSERT_NE(way.keys, 0);
    owner.forget();
    client->walk(static_cast<qint8>(way.keys));
    // For cell (3, 2) and step (1, 0) this is (3.5, 2.5) + (0.5, 0) = (4, 2.5), the border to the
    // next cell. A bot that stays in the middle is 0.5 away and cannot pass the limit of 0.2.
    const QPointF target = QPointF(cell) + QPointF(0.5, 0.5) + QPointF(way.step) * 0.5;
    EXPECT_TRUE(owner.waitFor<PositionPacket>(Packet::POSITION, [&](PositionPacket *p) {
        return p->getPlayerId() == botId && (QPointF(p->getX(), p->getY()) - target).manhattanLength() < 0.2;
    })) << "the owner sees the bot walk half a cell toward (" << cell.x() + way.step.x() << ", "
        << cell.y() + way.step.y() << ")";
    delete client;
}

// The bots live in the player's program, which must outlive a lost server.
TEST_F(BotsOnServer, ALostConnectionReleasesTheBotAndLeavesTheProgramRunning)
{
    const int gameId = owner.loginAndCreate(QStringLiteral("owner"), Constants::DimensionSmall);
    factory.setGameId(gameId);
    factory.createBots(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return botJoins().size() == 1; }, WaitCeiling));
    const QPointer<BotClient> bot = factory.getClients().first();
    QEventLoop loop;
    QTimer released;
    // Checks every 10 ms whether the client is gone. Code 1 is the good end, distinct from the two
    // failures named below.
    QObject::connect(&released, &QTimer::timeout, &loop, [&] {
        if (!bot)
            loop.exit(1);
    });
    released.start(10);
    QTimer::singleShot(WaitCeiling, &loop, [&] { loop.exit(7); });
    // The server is deleted from inside the loop, so a quit caused by the lost connection would
    // end this very loop and show up in its exit code. Clearing the pointer keeps TearDown from
    // deleting the server twice.
    QTimer::singleShot(0, &loop, [&] {
        delete server;
        server = nullptr;
    });
    EXPECT_EQ(loop.exec(), 1) << "0: the program's loops were ended; 7: the bot stayed";
    EXPECT_TRUE(factory.getClients().isEmpty());
}

// The server sends a round's field before its countdown; a bot that joins
// during the countdown is dead on the server until the next round.
TEST_F(BotsOnServer, ABotJoiningDuringTheCountdownSitsTheRoundOutAndPlaysTheNextOnItsField)
{
    // Set up before the game is created, so the checks on messages cover both bots and both
    // rounds.
    MessageCapture messages;
    const int gameId = owner.loginAndCreate(QStringLiteral("owner"), Constants::DimensionSmall, 2, 1);
    factory.setGameId(gameId);
    factory.createBots(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return botJoins().size() == 1; }, WaitCeiling));
    StartGameRequestPacket start(gameId);
    owner.send(start);
    Game *game = server->findGame(gameId);
    ASSERT_TRUE(game);
    ASSERT_TRUE(QTest::qWaitFor([&] { return game->getState() == Constants::GameActive; }, WaitCeiling));
    BotClient *late = factory.createBot();
    ASSERT_TRUE(QTest::qWaitFor([&] { return botJoins().size() == 2; }, WaitCeiling));
    ASSERT_EQ(game->getState(), Constants::GameActive) << "joined during the countdown";

    // The first round, to its end.
    bool latePlayed = false;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Sampled at each poll and never reset, so a playing state seen once is remembered
            // until the wait ends.
            latePlayed = latePlayed || late->getBot()->getState() == Bot::StatePlaying;
            return owner.receivedOf<StartGameResponsePacket>(Packet::STARTGAMERESPONSE).size() == 1
                && game->getState() != Constants::GameRunning;
        },
        WaitCeiling));
    EXPECT_FALSE(latePlayed);
    EXPECT_FALSE(messages.contains(QStringLiteral("every cell is reachable")));

    // The next round's field reaches it: it plays there.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return late->getBot()->getState() == Bot::StatePlaying && sameField(game->getMap(), late->getMap()); },
        WaitCeiling));
    EXPECT_FALSE(messages.contains(QStringLiteral("every cell is reachable")));
}

TEST_F(BotsOnServer, NineNamesGiveNineBotsNineNicksAndMoreBotsRepeatThem)
{
    writeFile(QStringLiteral("data/server/botnicks.txt"), "n1\nn2\nn3\nn4\nn5\nn6\nn7\nn8\nn9\n");
    factory.createBots(9);
    // The nicks are read from the clients right after creation, so this measures the factory's
    // choice and not the server's renaming.
    QSet<QString> nicks;
    for (BotClient *client : factory.getClients())
        nicks.insert(client->getNick());
    EXPECT_EQ(nicks.size(), 9);
    factory.removeAllBots();

    factory.createBots(12);
    nicks.clear();
    for (BotClient *client : factory.getClients())
        nicks.insert(client->getNick());
    EXPECT_EQ(factory.getClients().size(), 12);
    // Nine different nicks among twelve bots mean that each name is in use before the other three
    // bots repeat any.
    EXPECT_EQ(nicks.size(), 9);
}

TEST(BotNames, TheNamesFileIsReadLineByLineWithTheBuiltInListAsFallback)
{
    QTemporaryDir directory;
    // The working directory belongs to the whole process, so the old one is kept and put back at
    // the end.
    const QString previous = QDir::currentPath();
    QDir::setCurrent(directory.path());
    struct Case
    {
        const char *name;
        const char *content;
        QStringList names;
    };
    // Only lines of nothing but white space are skipped. Spaces around a name stay, a carriage
    // return at the end does not, and the last line counts without a line break.
    const QList<Case> cases = {
        {"PlainLines", "one\ntwo\n", {"one", "two"}},
        {"BlankLinesSkippedSpacesKept", "  \n  spaced  \n\nlast", {"  spaced  ", "last"}},
        {"WindowsLineEnds", "a\r\nb\r\n", {"a", "b"}},
    };
    for (const Case &c : cases) {
        writeFile(QStringLiteral("data/server/botnicks.txt"), c.content);
        EXPECT_EQ(BotFactory::readNicknames(), c.names) << c.name;
    }
    writeFile(QStringLiteral("data/server/botnicks.txt"), " \n\t\n");
    const QStringList fallback = BotFactory::readNicknames();
    EXPECT_EQ(fallback.size(), 30) << "a file without a usable line";
    QFile::remove(QStringLiteral("data/server/botnicks.txt"));
    // Both failures must give the same names in the same order.
    EXPECT_EQ(BotFactory::readNicknames(), fallback) << "a missing file";
    // Built-in names have 2 to 9 characters, all of them lower case letters, digits or hyphens.
    for (const QString &name : fallback)
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[a-z0-9-]{2,9}$")).match(name).hasMatch()) << qPrintable(name);
    QDir::setCurrent(previous);
}

}
