/*
 * Checks the lobby rules through real connections: unique nicks, game names and ids, ownership,
 * chat, text limits and what happens when clients leave. Each test gets its own server, so player
 * ids start at 0 and game ids at 1, and the exact numbers can be compared. Requests go out through
 * scripted clients, and small helpers wait for the game list or for a certain chat line. The
 * server handles a disconnect in its own time, so tests wait for a notice or retry before they
 * look at the result. The last test builds servers directly to examine a port that is already
 * taken.
 */
#include "tests/common/ScriptedClient.h"
#include "ServerThread.h"
#include "SettingsFile.h"

#include "server/Server.h"
#include "server/protocol/CreateGameRequestPacket.h"
#include "server/protocol/LeaveGameRequestPacket.h"
#include "server/protocol/LeaveGameResponsePacket.h"
#include "server/protocol/ListGamesRequestPacket.h"
#include "server/protocol/ListGamesResponsePacket.h"
#include "server/protocol/LoginRequestPacket.h"
#include "server/protocol/LoginResponsePacket.h"
#include "server/protocol/MessagePacket.h"

#include <gtest/gtest.h>

#include <QDataStream>

namespace {

class LobbyTest : public ::testing::Test
{
protected:
    // An unusual value, so that the login answer can be shown to take its fuse time from the
    // settings and not from a default.
    SettingsFile settings{{{"tick_count", 1234}}};
    ServerThread server{settings.path(), SettingsFile::quickTimings()};

    std::unique_ptr<ScriptedClient> connect()
    {
        return std::make_unique<ScriptedClient>(server.port());
    }

    // Returns an empty list when no answer comes in time, so to the caller a missing answer looks
    // the same as a lobby without games.
    QList<GameInformation> listGames(ScriptedClient &client)
    {
        client.send(ListGamesRequestPacket());
        auto *list = client.waitFor<ListGamesResponsePacket>(Packet::LISTGAMESRESPONSE);
        return list ? list->getGames() : QList<GameInformation>();
    }

    // The chat or notice line with that text, null when none comes.
    static MessagePacket *line(ScriptedClient &client, const QString &text)
    {
        // The type is compared first because the cast is valid only for message packets. Other
        // packets and other lines are passed over.
        return static_cast<MessagePacket *>(client.waitForMatch([&](Packet *packet) {
            return packet->getType() == Packet::MESSAGE && static_cast<MessagePacket *>(packet)->getText() == text;
        }));
    }
};

QStringList names(const QList<GameInformation> &games)
{
    QStringList result;
    for (const GameInformation &game : games)
        result << game.getName();
    return result;
}

TEST_F(LobbyTest, NicksGamesColoursChatOwnershipAndTheLastHumanLeaving)
{
    auto ace = connect();
    auto human = connect();
    auto bot = connect();
    // All three ask for the same nick. The first keeps it and the later ones get the lowest free
    // number, computer player included: Ace, Ace1, Ace2.
    ASSERT_EQ(ace->login("Ace"), 0);
    ASSERT_EQ(human->login("Ace"), 1);
    ASSERT_EQ(bot->login("Ace", true), 2);
    EXPECT_EQ(ace->nick(), "Ace");
    EXPECT_EQ(human->nick(), "Ace1");
    EXPECT_EQ(bot->nick(), "Ace2");

    const int fun = ace->createGame("Fun");
    const int second = ace->createGame("Fun");
    ASSERT_EQ(fun, 1);
    ASSERT_EQ(second, 2);
    // Game names are made unique in the same way but with " #" before the number. The comparison
    // also fixes the order of the list.
    EXPECT_EQ(names(listGames(*human)), QStringList({"Fun", "Fun #1"}));

    EXPECT_EQ(ace->joinGame(fun), 1);
    EXPECT_EQ(human->joinGame(fun), 2);
    EXPECT_EQ(bot->joinGame(fun), 3);

    ace->send(MessagePacket(-1, "  hi ", true, -1));
    for (ScriptedClient *client : {ace.get(), human.get(), bot.get()}) {
        MessagePacket *hi = line(*client, "Ace: hi");
        ASSERT_NE(hi, nullptr);
        EXPECT_EQ(hi->getSender(), ace->id());
    }

    ace->send(LeaveGameRequestPacket(fun, ace->id()));
    for (ScriptedClient *client : {human.get(), bot.get()}) {
        auto *left = client->waitFor<LeaveGameResponsePacket>(Packet::LEAVEGAMERESPONSE);
        ASSERT_NE(left, nullptr);
        EXPECT_EQ(left->getPlayerId(), ace->id());
        EXPECT_NE(line(*client, "Ace left the game"), nullptr);
        // The human joined second, right after the owner, and takes over the game.
        MessagePacket *owner = line(*client, "Ace1 is the new game owner");
        ASSERT_NE(owner, nullptr);
        // Server notices carry -1 as their sender. Cut to eight bits that is 255, whether the
        // getter returns a signed or an unsigned value.
        EXPECT_EQ(quint8(owner->getSender()), 255);
        auto *list = client->waitFor<ListGamesResponsePacket>(Packet::LISTGAMESRESPONSE);
        ASSERT_NE(list, nullptr);
        EXPECT_FALSE(list->isUpdate());
        EXPECT_EQ(list->getGames().first().getOwner(), human->id());
    }

    human->close();
    // The human's own leave notice may come first, so the match asks for the bot's id. With only a
    // computer player left the game is closed and the bot is put out of it.
    auto *removed = bot->waitForMatch([&](Packet *packet) {
        return packet->getType() == Packet::LEAVEGAMERESPONSE
               && static_cast<LeaveGameResponsePacket *>(packet)->getPlayerId() == bot->id();
    });
    ASSERT_NE(removed, nullptr);
    EXPECT_EQ(static_cast<LeaveGameResponsePacket *>(removed)->getGameId(), fun);
    // The second game stays although it is empty, because its creator is still connected.
    EXPECT_EQ(names(listGames(*ace)), QStringList({"Fun #1"}));
}

TEST_F(LobbyTest, LoginAnswersWithTheFuseTimeAndNicksStayUniqueOnEveryLogin)
{
    auto first = connect();
    auto second = connect();
    ASSERT_GE(first->login("Ace"), 0);
    ASSERT_GE(second->login("Bee"), 0);

    second->send(LoginRequestPacket("Ace", false));
    auto *relogin = second->waitFor<LoginResponsePacket>(Packet::LOGINRESPONSE);
    ASSERT_NE(relogin, nullptr);
    EXPECT_EQ(relogin->getNick(), "Ace1");
    EXPECT_EQ(relogin->getFuseTime(), 1234);
    EXPECT_FALSE(relogin->getFlag());

    // The client already owns this nick, and its own name does not count as taken. Otherwise
    // repeating a login would turn "Ace" into "Ace1".
    first->send(LoginRequestPacket("Ace", false));
    auto *same = first->waitFor<LoginResponsePacket>(Packet::LOGINRESPONSE);
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(same->getNick(), "Ace");
}

TEST_F(LobbyTest, PeerTextsAreTrimmedAndCapped)
{
    auto client = connect();
    // Shows that trimming comes before cutting: 44 characters become 40 and then 32. Cutting first
    // would keep two spaces and 30 letters, and trimming would leave only 30.
    client->login(QString("  %1  ").arg(QString(40, 'n')));
    EXPECT_EQ(client->nick(), QString(32, 'n'));

    const int game = client->createGame(QString(100, 'g'));
    ASSERT_GT(game, 0);
    EXPECT_EQ(listGames(*client).first().getName(), QString(64, 'g'));

    ASSERT_GT(client->joinGame(game), 0);
    client->send(MessagePacket(-1, QString(1000, 'c'), true, -1));
    // The limit of 255 applies to the typed text alone. With the nick of 32 and the separator the
    // whole line has 289 characters.
    EXPECT_NE(line(*client, QString(32, 'n') + ": " + QString(255, 'c')), nullptr);
}

// Chained QString::arg() calls would go wrong here. "%1: %2" filled with the nick "%2" becomes
// "%2: %2", and filling in the text "%1" next gives "%1: %1" where "%2: %1" is expected.
TEST_F(LobbyTest, PercentSignsTypedByPeersAreNotSubstitutedAgain)
{
    auto client = connect();
    client->login("%2");
    ASSERT_EQ(client->nick(), "%2");
    const int game = client->createGame("%1 #%2");
    ASSERT_GT(client->joinGame(game), 0);
    EXPECT_NE(line(*client, "%2 joined the game"), nullptr);
    client->send(MessagePacket(-1, "%1", true, -1));
    EXPECT_NE(line(*client, "%2: %1"), nullptr);
    EXPECT_EQ(listGames(*client).first().getName(), "%1 #%2");
}

TEST_F(LobbyTest, RefusedCreatesAnswerWithIdMinusOne)
{
    auto client = connect();
    client->login("Ace");
    struct Case
    {
        const char *level;
        int dimension;
    };
    // The castle and space levels are accepted further down with dimension 323, so in the last two
    // cases it is the dimension, 144 or 0, that is refused.
    for (const Case &request : {Case{"../../etc", 143}, Case{"", 143}, Case{"level-castle", 144}, Case{"level-space", 0}}) {
        SCOPED_TRACE(request.level);
        EXPECT_EQ(client->createGame("Fun", request.dimension, 1, 180, request.level), -1);
    }
    EXPECT_TRUE(listGames(*client).isEmpty());
    // One connection may hold only two games, so each of the four levels gets its own creator.
    std::vector<std::unique_ptr<ScriptedClient>> creators;
    for (const char *level : {"level-castle", "level-mansion", "level-space", "level-dummy"}) {
        creators.push_back(connect());
        creators.back()->login("Creator");
        EXPECT_GT(creators.back()->createGame("Fun", 323, 1, 180, level), 0) << level;
    }
}

TEST_F(LobbyTest, RequestsBeforeLoginAreDropped)
{
    auto client = connect();
    client->send(ListGamesRequestPacket());
    client->send(CreateGameRequestPacket("Fun", "level-dummy", 1, 180, 5, 0, 143));
    // Silence can only be shown by waiting. Both requests were sent before this wait, so it covers
    // the create request too, whose answers are counted next.
    EXPECT_EQ(client->waitFor(Packet::LISTGAMESRESPONSE, 200), nullptr);
    EXPECT_EQ(client->count(Packet::CREATEGAMERESPONSE), 0);
    client->login("Ace");
    // The early create request was not kept for later either: after the login there is still no
    // game.
    EXPECT_TRUE(listGames(*client).isEmpty());
}

TEST_F(LobbyTest, JoiningAnotherGameLeavesTheFirst)
{
    auto mover = connect();
    auto stayer = connect();
    mover->login("Mover");
    stayer->login("Stayer");
    const int first = stayer->createGame("First");
    const int second = stayer->createGame("Second");
    ASSERT_GT(stayer->joinGame(first), 0);
    ASSERT_GT(mover->joinGame(first), 0);
    ASSERT_GT(mover->joinGame(second), 0);

    auto *left = stayer->waitFor<LeaveGameResponsePacket>(Packet::LEAVEGAMERESPONSE);
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->getPlayerId(), mover->id());
    const QList<GameInformation> games = listGames(*stayer);
    ASSERT_EQ(games.size(), 2);
    // The mover is counted in the second game only. Had it stayed in the first as well, the counts
    // would be 2 and 1.
    EXPECT_EQ(games[0].getPlayerCount(), 1);
    EXPECT_EQ(games[1].getPlayerCount(), 1);
}

TEST_F(LobbyTest, ACreatorsGamesOutliveItOnlyWithPlayersInThem)
{
    auto creator = connect();
    auto player = connect();
    creator->login("Creator");
    player->login("Player");
    const int empty = creator->createGame("Empty");
    const int joined = creator->createGame("Joined");
    ASSERT_GT(player->joinGame(joined), 0);

    creator->close();
    // Waiting for this notice makes sure the server has seen the disconnect before the list is
    // requested.
    EXPECT_NE(line(*player, "Player is the new game owner"), nullptr);
    const QList<GameInformation> games = listGames(*player);
    ASSERT_EQ(games.size(), 1);
    EXPECT_EQ(games[0].getId(), joined);
    EXPECT_EQ(games[0].getOwner(), player->id());
    EXPECT_NE(empty, joined);
}

TEST_F(LobbyTest, GameIdsStayWithinOneSignedByteAndAreReused)
{
    // Each connection may hold two games.
    std::vector<std::unique_ptr<ScriptedClient>> creators;
    // Every odd id opens a new connection, which then creates two games: the first holds 1 and 2,
    // and the 64th holds only 127. These connections have logged in, so the limit on waiting ones
    // does not stop them.
    for (int id = 1; id <= 127; ++id) {
        if (id % 2) {
            creators.push_back(connect());
            creators.back()->login("Ace");
        }
        ASSERT_EQ(creators.back()->createGame("Fun"), id);
    }
    auto next = connect();
    next->login("Bee");
    // This client holds no game yet, so the refusal comes from the used-up ids and not from its
    // own limit.
    EXPECT_EQ(next->createGame("Fun"), -1);

    // The creator's disconnect removes its empty games, freeing their ids.
    creators.front()->close();
    // Until the server has handled the disconnect the create request gets -1, so it is repeated.
    // Ids 1 and 2 become free together, and the lowest must be given out first.
    ASSERT_TRUE(QTest::qWaitFor([&] { return next->createGame("Fun") == 1; }, WaitCeiling));
}

TEST_F(LobbyTest, PlayerIdsStayWithinOneSignedByteAndAreReused)
{
    std::vector<std::unique_ptr<ScriptedClient>> clients;
    for (int id = 0; id <= 127; ++id) {
        clients.push_back(connect());
        ASSERT_EQ(clients.back()->login("P"), id);
    }
    auto extra = connect();
    // With ids 0 to 127 taken there is none for this connection, and the server closes it instead
    // of letting it log in.
    EXPECT_TRUE(extra->waitForDisconnect());

    clients[5]->close();
    clients[5]->waitForDisconnect();
    // The server may see the new connection before the closed one is gone.
    int reusedId = -1;
    (void)QTest::qWaitFor([&] {
        auto again = connect();
        if (again->waitForDisconnect(100))
            return false;
        // A connection that is still open after 100 ms was given an id. It is kept in the list
        // because destroying it would end the connection. If no try succeeds, reusedId stays -1
        // and the check below fails.
        reusedId = again->login("Again");
        clients.push_back(std::move(again));
        return true;
    }, WaitCeiling);
    EXPECT_EQ(reusedId, 5);
}

}

namespace {

TEST(ServerTest, ABoundPortLeavesTheSecondServerUpButNotListening)
{
    SettingsFile settings{{}};
    // Port 0 lets the system choose a free port, so the test cannot clash with other programs. The
    // second server then asks for that same port.
    Server first(0, settings.path());
    ASSERT_TRUE(first.isListening());
    Server second(first.port(), settings.path());
    EXPECT_FALSE(second.isListening());
    EXPECT_TRUE(first.isListening());
}

}
