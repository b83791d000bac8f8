/*
 * Feeds malformed, truncated and unexpected bytes to a server while a round is running, and checks
 * that the damage stays with the connection that sent them. The fixture keeps two players in a
 * started game. For each row of a table a fresh third client joins that game, sends the row's
 * bytes and goes away. The row's outcome says whether a request sent afterwards must be answered,
 * and after each row the two players must still reach each other and get the clock.
 */
#include "tests/common/ScriptedClient.h"
#include "ServerThread.h"
#include "SettingsFile.h"

#include "server/common/ExtraKinds.h"
#include "server/protocol/CreateGameRequestPacket.h"
#include "server/protocol/KeyPacket.h"
#include "server/protocol/LeaveGameResponsePacket.h"
#include "server/protocol/ListGamesRequestPacket.h"
#include "server/protocol/LoginRequestPacket.h"
#include "server/protocol/MessagePacket.h"
#include "server/protocol/PlayerSynchronizePacket.h"
#include "server/protocol/PositionPacket.h"
#include "server/protocol/StartGameRequestPacket.h"
#include "server/protocol/StartGameResponsePacket.h"
#include "server/protocol/TimePacket.h"

#include <gtest/gtest.h>

#include <QDataStream>

namespace {

// The default of -1 makes the header announce the real size; zero or more is written as given,
// even when it is wrong. 0xffff is 65535 as an int, so it passes the >= 0 test and goes out as the
// bytes ff ff.
QByteArray frame(int type, const QByteArray &body, int announcedLength = -1)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(Packet::StreamVersion);
    out << qint16(announcedLength >= 0 ? announcedLength : body.size() + Packet::HeaderSize) << qint8(type)
        << quint32(1000);
    bytes.append(body);
    return bytes;
}

// Takes an rvalue so that a temporary packet can be passed directly. The return converts the
// packet to its bytes, so serialize() has to run first.
QByteArray serialized(Packet &&packet)
{
    packet.serialize();
    return packet;
}

// QDataStream writes a QString as a 32-bit byte count followed by UTF-16 data. This body promises
// 0x7ffffff0 bytes and brings two, while the frame length around it is right, so the mismatch
// shows only when the string is read.
QByteArray lyingNick()
{
    QByteArray body;
    QDataStream out(&body, QIODevice::WriteOnly);
    out << quint32(0x7ffffff0) << quint16('A');
    return frame(Packet::LOGINREQUEST, body);
}

enum class Outcome {
    InStep,    // a request written after the bad bytes is answered
    Swallowed, // the bad bytes announce a frame that eats the request
    Vanishes   // the client disappears right after the bad bytes
};

struct BadInput
{
    const char *name;
    QByteArray bytes;
    Outcome outcome;
};

class BadInputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_GE(owner.login("Owner"), 0);
        ASSERT_GE(other.login("Other"), 0);
        game = owner.createGame("Arena");
        ASSERT_GT(owner.joinGame(game), 0);
        ASSERT_GT(other.joinGame(game), 0);
        owner.send(PlayerSynchronizePacket(0));
        other.send(PlayerSynchronizePacket(0));
        // The two clients use separate connections, so nothing orders their packets against each
        // other. The pause gives the second player's synchronize packet time to arrive before the
        // owner asks for the start.
        other.settle(50);
        owner.send(StartGameRequestPacket(game));
        ASSERT_NE(owner.waitFor(Packet::STARTGAMERESPONSE), nullptr);
    }

    // The two players of the running round still talk to each other.
    void expectGameAlive(const QString &text)
    {
        // Callers pass a new text each time, so a line from an earlier round cannot satisfy the
        // wait.
        owner.send(MessagePacket(-1, text, true, -1));
        const QString expected = "Owner: " + text;
        EXPECT_NE(other.waitForMatch([&](Packet *packet) {
            return packet->getType() == Packet::MESSAGE && static_cast<MessagePacket *>(packet)->getText() == expected;
        }),
                  nullptr);
        owner.forget();
        EXPECT_NE(owner.waitFor(Packet::TIME), nullptr) << "the round's clock stopped";
    }

    // Declaration order matters: the server needs the settings path and the clients need the
    // server's port. Destruction runs backwards, so the clients go before the server.
    SettingsFile settings{{{"skip_countdown", true}}};
    ServerThread server{settings.path(), SettingsFile::quickTimings()};
    ScriptedClient owner{server.port()};
    ScriptedClient other{server.port()};
    int game = -1;
};

TEST_F(BadInputTest, EveryOtherConnectionAndTheGameKeepRunning)
{
    // Skips the seven header bytes and keeps ten bytes of the body. frame() then announces exactly
    // those ten, so the framing is right and only the content ends too soon.
    const QByteArray truncatedCreate =
        serialized(CreateGameRequestPacket("Fun", "level-dummy", 1, 180, 5, ExtraKinds::allTypes(), 143));
    const QByteArray key = serialized(KeyPacket(0, 8));
    // Explicit sizes keep null bytes that would otherwise end a literal early. The garbage row
    // starts with 0xde 0xad, a length of 57005 when read as unsigned, so the request behind it
    // falls inside that frame. key.left(5) stops within the header.
    const BadInput rows[] = {
        {"type 0", frame(0, QByteArray()), Outcome::InStep},
        {"type 37", frame(37, "body"), Outcome::InStep},
        {"type -1", frame(-1, "x"), Outcome::InStep},
        {"length below the header", QByteArray("\x00\x03\x0c\x00\x00", 5), Outcome::InStep},
        {"zero length", QByteArray("\x00\x00", 2), Outcome::InStep},
        {"truncated create body", frame(Packet::CREATEGAMEREQUEST, truncatedCreate.mid(7, 10)), Outcome::InStep},
        {"lying string length", lyingNick(), Outcome::InStep},
        {"position from a client", serialized(PositionPacket(0, 1, 1, 1, 1, 1, 1, 1, 1)), Outcome::InStep},
        {"never-sent packet type", frame(Packet::STONEDROP, "\x01\x02"), Outcome::InStep},
        {"garbage", QByteArray("\xde\xad\xbe\xef garbage", 13), Outcome::Swallowed},
        {"length beyond the data", frame(Packet::LOGINREQUEST, "abc", 0xffff), Outcome::Swallowed},
        {"vanishing mid-frame", key.left(5), Outcome::Vanishes},
        {"vanishing between frames", key, Outcome::Vanishes},
    };
    int round = 0;
    for (const BadInput &row : rows) {
        SCOPED_TRACE(row.name);
        ScriptedClient peer(server.port());
        ASSERT_GE(peer.login("Peer"), 0);
        // Joined during the round: a player that leaves mid-round.
        ASSERT_GT(peer.joinGame(game), 0);
        peer.forget();
        peer.sendRaw(row.bytes);
        if (row.outcome != Outcome::Vanishes) {
            peer.send(ListGamesRequestPacket());
            // An expected answer returns as soon as it comes, so its limit can be generous. An
            // expected silence costs the whole wait on every such row, hence the short one.
            Packet *answer = peer.waitFor(Packet::LISTGAMESRESPONSE, row.outcome == Outcome::InStep ? 5000 : 300);
            EXPECT_EQ(answer != nullptr, row.outcome == Outcome::InStep);
        }
        peer.close();
        // The leave notice ties the row to its peer: the server has dealt with the disconnect
        // before the game is checked.
        auto *left = owner.waitFor<LeaveGameResponsePacket>(Packet::LEAVEGAMERESPONSE);
        ASSERT_NE(left, nullptr);
        EXPECT_EQ(left->getPlayerId(), peer.id());
        expectGameAlive(QString("ping %1").arg(++round));
    }
}

}
