/*
 * Plays peers that hold resources without behaving like clients: they connect and never log in,
 * never read their answers, or create too many games. Raw sockets bound to different loopback
 * addresses use up player ids and per-address places, while scripted clients show that ordinary
 * players are still served. The fixture makes the login timeout very long, so that a closed
 * connection there means a limit was hit; the timeout itself is tested with a server of its own.
 */
#include "RawPeer.h"
#include "tests/common/ScriptedClient.h"
#include "ServerThread.h"
#include "SettingsFile.h"

#include "server/protocol/CreateGameRequestPacket.h"
#include "server/protocol/JoinGameRequestPacket.h"
#include "server/protocol/JoinGameResponsePacket.h"
#include "server/protocol/LeaveGameRequestPacket.h"
#include "server/protocol/LeaveGameResponsePacket.h"
#include "server/protocol/ListGamesRequestPacket.h"
#include "server/protocol/LoginRequestPacket.h"
#include "server/protocol/PlayerSynchronizePacket.h"
#include "server/protocol/StartGameRequestPacket.h"
#include "server/protocol/TimePacket.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <memory>
#include <vector>

namespace {

constexpr int LoginTimeout = 1000;

QByteArray serialized(Packet &&packet)
{
    packet.serialize();
    return packet;
}

// Starts from the quick timings and changes the login limit alone, so the rest of the server runs
// as in the other tests.
GameTimings loginWithin(int milliseconds)
{
    GameTimings timings = SettingsFile::quickTimings();
    timings.loginTimeout = milliseconds;
    return timings;
}

// Eight addresses of sixteen each take every one of the 128 ids; half of them
// trickle bytes that never make a login.
std::vector<std::unique_ptr<RawPeer>> takeEveryId(quint16 port, std::vector<QElapsedTimer> &since)
{
    std::vector<std::unique_ptr<RawPeer>> idle;
    for (int address = 1; address <= 8; ++address) {
        const QByteArray source = QByteArray("127.0.0.") + QByteArray::number(address);
        for (int i = 0; i < 16; ++i) {
            // The timer starts before the connection is made, so it can never show less time than
            // the server has waited. Timers and peers are added in step and share an index.
            since.emplace_back();
            since.back().start();
            idle.push_back(std::make_unique<RawPeer>(port, source.constData()));
            // A function that returns a value cannot use the ASSERT macros, so failures are only
            // recorded here and the callers check HasFailure() before they go on.
            EXPECT_TRUE(idle.back()->isConnected());
            if (i % 2)
                EXPECT_TRUE(idle.back()->send(QByteArray(1, '\0')));
        }
    }
    return idle;
}

class HostilePeerTest : public ::testing::Test
{
protected:
    SettingsFile settings{{{"skip_countdown", true}}};
    // No peer here may be closed for want of a login, however slow the machine.
    ServerThread server{settings.path(), loginWithin(10 * WaitCeiling)};
};

TEST_F(HostilePeerTest, IdlePeersHoldThePlayerIdsWhileTheyMayStillLogIn)
{
    std::vector<QElapsedTimer> since;
    const auto idle = takeEveryId(server.port(), since);
    ASSERT_FALSE(HasFailure());
    // The seventeenth of each address is closed at once, which also shows that
    // the sixteen before it were accepted.
    for (int address = 1; address <= 8; ++address) {
        const QByteArray source = QByteArray("127.0.0.") + QByteArray::number(address);
        RawPeer seventeenth(server.port(), source.constData());
        EXPECT_TRUE(seventeenth.isClosed(WaitCeiling)) << "address " << address;
    }
    // This address has no connection yet, so its own limit of sixteen cannot be the reason for the
    // refusal; only the used-up ids can.
    RawPeer lockedOut(server.port(), "127.0.0.9");
    EXPECT_TRUE(lockedOut.isClosed(WaitCeiling)) << "some id was still free";
    // With a timeout of zero isClosed() looks once and does not wait. The first and the last peer
    // stand for the whole range.
    EXPECT_FALSE(idle.front()->isClosed(0)) << "closed before its time";
    EXPECT_FALSE(idle.back()->isClosed(0)) << "closed before its time";
}

// Does not use the fixture, whose login limit is far too long to wait for.
TEST(HostilePeerLoginTime, IdlePeersAreClosedOnceTheLoginTimePassesAndGiveTheirIdsBack)
{
    SettingsFile settings{{{"skip_countdown", true}}};
    ServerThread server{settings.path(), loginWithin(LoginTimeout)};
    std::vector<QElapsedTimer> since;
    const auto idle = takeEveryId(server.port(), since);
    ASSERT_FALSE(HasFailure());
    for (size_t i = 0; i < idle.size(); ++i) {
        ASSERT_TRUE(idle[i]->isClosed(WaitCeiling)) << "idle peer " << i;
        EXPECT_GE(since[i].elapsed(), LoginTimeout) << "idle peer " << i << " closed before its time";
    }
    // Every id was taken once: had a closed peer kept its id, none would be left.
    ScriptedClient normal(server.port());
    EXPECT_GE(normal.login("Normal"), 0);
}

// The scripted client has not logged in yet, so it counts as well: one and fifteen make the
// sixteen that may wait, and the next connection is one too many.
TEST_F(HostilePeerTest, SixteenConnectionsOfOneAddressMayWaitForTheirLogin)
{
    ScriptedClient first(server.port());
    std::vector<std::unique_ptr<RawPeer>> pending;
    for (int i = 0; i < 15; ++i) {
        pending.push_back(std::make_unique<RawPeer>(server.port()));
        ASSERT_TRUE(pending.back()->isConnected());
    }
    RawPeer seventeenth(server.port());
    EXPECT_TRUE(seventeenth.isClosed(2000));
    for (size_t i = 0; i < pending.size(); ++i)
        EXPECT_FALSE(pending[i]->isClosed(0)) << "pending peer " << i;

    // A connection that logged in no longer counts against its address.
    ASSERT_GE(first.login("First"), 0);
    // The login above leaves fifteen waiting connections, so this one is the sixteenth again and
    // fits.
    ScriptedClient next(server.port());
    EXPECT_GE(next.login("Next"), 0);
}

TEST_F(HostilePeerTest, NineComputerPlayersConnectingTogetherAllLogIn)
{
    std::vector<std::unique_ptr<ScriptedClient>> bots;
    for (int i = 0; i < 9; ++i)
        bots.push_back(std::make_unique<ScriptedClient>(server.port()));
    // All nine are created before the first login goes out, and all logins go out before any
    // answer is awaited. Logging in one by one would not test the crowd.
    for (auto &bot : bots)
        bot->send(LoginRequestPacket("Bot", true));
    for (auto &bot : bots)
        EXPECT_NE(bot->waitFor(Packet::LOGINRESPONSE), nullptr);
}

TEST_F(HostilePeerTest, APeerThatNeverReadsIsClosedWhileTheRoundGoesOn)
{
    ScriptedClient owner(server.port());
    ScriptedClient other(server.port());
    ASSERT_GE(owner.login("Owner"), 0);
    ASSERT_GE(other.login("Other"), 0);
    const int game = owner.createGame("Arena");
    ASSERT_GT(owner.joinGame(game), 0);
    ASSERT_GT(other.joinGame(game), 0);

    // The small receive buffer lets unread answers back up to the server quickly. Nothing in this
    // test ever reads from this socket.
    RawPeer deaf(server.port(), "127.0.0.1", 1024);
    ASSERT_TRUE(deaf.send(serialized(LoginRequestPacket("Deaf", false))));
    ASSERT_TRUE(deaf.send(serialized(JoinGameRequestPacket(qint8(game)))));
    // The deaf peer cannot be asked for its id, since that would mean reading its login answer.
    // The join notice sent to another player reveals it.
    auto *joined = other.waitFor<JoinGameResponsePacket>(
        Packet::JOINGAMERESPONSE, [](JoinGameResponsePacket *join) { return join->getNick() == "Deaf"; });
    ASSERT_NE(joined, nullptr);
    const int deafId = joined->getPlayerId();
    for (ScriptedClient *player : {&owner, &other})
        player->send(PlayerSynchronizePacket(0));
    ASSERT_TRUE(deaf.send(serialized(PlayerSynchronizePacket(0))));
    other.settle(50);
    owner.send(StartGameRequestPacket(game));
    ASSERT_NE(other.waitFor(Packet::STARTGAMERESPONSE), nullptr);

    // Long names make every answer to the games-list requests big.
    const QString name(64, 'n');
    // The owner already holds "Arena", so one more game brings it to the limit of two, and the
    // other client can create two.
    for (ScriptedClient *creator : {&owner, &other, &other})
        ASSERT_GT(creator->createGame(name), 0);
    // One buffer carries 500 requests, so a single send asks for 500 large answers.
    QByteArray requests;
    for (int i = 0; i < 500; ++i)
        requests += serialized(ListGamesRequestPacket());
    QElapsedTimer clock;
    clock.start();
    bool open = true;
    // Keeps asking until a send fails or twenty seconds pass. The other two clients are served on
    // each pass, so that only the deaf one falls behind.
    while (open && clock.elapsed() < 20000) {
        open = deaf.send(requests);
        other.received();
        owner.received();
    }
    EXPECT_FALSE(open) << "the server kept a peer that never reads";

    auto *left = other.waitFor<LeaveGameResponsePacket>(
        Packet::LEAVEGAMERESPONSE, [&](LeaveGameResponsePacket *leave) { return leave->getPlayerId() == deafId; });
    ASSERT_NE(left, nullptr);
    other.forget();
    // Two clock packets after the leave notice show that the round is still ticking and did not
    // merely send one last value.
    auto *first = other.waitFor<TimePacket>(Packet::TIME);
    auto *later = other.waitFor<TimePacket>(Packet::TIME);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(later, nullptr);
    EXPECT_GT(first->getSeconds(), 0);
    EXPECT_EQ(other.count(Packet::STOPGAMERESPONSE), 0) << "the round ended with the deaf peer";
    // The owner's packets are not forgotten in this test, so the count covers its whole length:
    // the deaf peer left once and nobody else did.
    EXPECT_EQ(owner.count(Packet::LEAVEGAMERESPONSE), 1);
}

TEST_F(HostilePeerTest, AConnectionHoldsAtMostTwoGamesItCreated)
{
    ScriptedClient greedy(server.port());
    ScriptedClient other(server.port());
    ASSERT_GE(greedy.login("Greedy"), 0);
    ASSERT_GE(other.login("Other"), 0);
    const int first = greedy.createGame("One");
    ASSERT_GT(first, 0);
    ASSERT_GT(greedy.createGame("Two"), 0);
    EXPECT_EQ(greedy.createGame("Three"), -1);
    // Another connection can still create a game, so the refusal above comes from the limit per
    // connection and not from a full server.
    EXPECT_GT(other.createGame("Elsewhere"), 0);

    // A game that is gone no longer counts.
    ASSERT_GT(greedy.joinGame(first), 0);
    // The creator is the only player in this game, so leaving empties it and the server removes
    // it. That frees one of its two places.
    greedy.send(LeaveGameRequestPacket(qint8(first), qint8(greedy.id())));
    ASSERT_NE(greedy.waitFor(Packet::LEAVEGAMERESPONSE), nullptr);
    EXPECT_GT(greedy.createGame("Three"), 0);
}

}
