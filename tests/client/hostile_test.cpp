/*
 * Feeds a game client packets whose values or framing are unusable and checks what it lets
 * through. The fixture's log records what the client signals, while a RangeCheck set up before any
 * packet arrives gathers values outside their bounds. Single bad values come from a table of
 * packet factories, run one row per test after a normal join. Later tests cover joins whose game
 * or level is unknown, then raw byte streams sent through the server side. A valid countdown sent
 * last shows that the client still reads and reacts.
 */
#include "ClientFixture.h"
#include "tests/common/MessageCapture.h"
#include "RangeCheck.h"

#include "server/protocol/CountdownPacket.h"
#include "server/protocol/DetonationPacket.h"
#include "server/protocol/FrameReader.h"
#include "server/protocol/GameEventPacket.h"
#include "server/protocol/JoinGameResponsePacket.h"
#include "server/protocol/ListGamesResponsePacket.h"
#include "server/protocol/MapItemDestroyedPacket.h"
#include "server/protocol/MapItemMovePacket.h"
#include "server/protocol/MessagePacket.h"
#include "server/protocol/PlayerInfectedPacket.h"
#include "server/protocol/PositionPacket.h"
#include "server/world/MapItem.h"
#include "server/world/PlayerInfo.h"

#include <QtEndian>

#include <limits>
#include <vector>

namespace {

using Make = std::function<Packet *()>;
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float Inf = std::numeric_limits<float>::infinity();

// A packet with a value no receiver can use, sent to a client in a 13 x 11 game.
struct Hostile
{
    const char *label;
    // Received before the log is cleared, so what these packets cause is not compared with
    // expected.
    std::vector<Make> given;
    // A factory rather than a packet: the table is built before main runs, and the packet is not
    // created until its test asks for it.
    Make packet;
    // Left empty when the client has to drop the packet without a signal; filled in where it joins
    // the player or cuts the values to fit.
    QStringList expected = {};
};

void PrintTo(const Hostile &row, std::ostream *out)
{
    *out << row.label;
}

Packet *event(int player, int extra, int x, int y)
{
    auto *packet = new GameEventPacket(GameEventPacket::ExtraCollected, 1.0f, x, y);
    packet->setPlayerId(player);
    packet->setExtraType(extra);
    return packet;
}

// The position passes through qint8, so the row that asks for x = 200 puts -56 in the packet, a
// cell left of the field.
Packet *infected(int player, int skull, int x, int y)
{
    auto *packet = new PlayerInfectedPacket(player, skull);
    packet->setExtraPosition(qint8(x), qint8(y));
    return packet;
}

// The defaults are usable values, so a row can spoil one argument and leave the rest valid.
Packet *position(float x, float y, float angle = 0.0f, float dx = 0.0f)
{
    return new PositionPacket(2, 0, x, y, angle, dx, 0.0f, 0.0f, 1.0f);
}

Packet *destroyed(int direction, float intensity)
{
    MapItem item(MapItem::Stone, 1, true, true, 0, 0);
    // The same id as the item from stone(), so the packet names an item the client has and the
    // direction or intensity is what is left to object to.
    item.setUniqueId(30);
    return new MapItemDestroyedPacket(&item, 1, direction, intensity);
}

// An extra's packet whose item part names another type of item.
Packet *retypedExtra(int itemType)
{
    Packet *extra = extraCreated(30, Constants::ExtraBomb, 2, 2);
    extra->serialize();
    QByteArray frame = *extra;
    delete extra;
    // Seven bytes come before the body: two of length, one of type and four more, as rawFrame()
    // below lays them out. The four body bytes at offset 7 hold the item type, big-endian. Parsing
    // the patched bytes again gives a packet that the constructors would not build.
    qToBigEndian<qint32>(itemType, frame.data() + 7);
    FrameReader reader;
    reader.append(frame);
    return reader.takePacket();
}

Make stone()
{
    return [] { return itemCreated(30, MapItem::Stone, 2, 2); };
}

// On a 13 x 11 field the cells run from 0,0 to 12,10, so x = 13 and y = 11 are the first ones
// outside. The detonation at 5,5 is kept but cut to fit: -5 and -128 become 0, 100 becomes 5, the
// cells between row 5 and the edge, and 127 becomes 7, columns 6 to 12.
const Hostile rows[] = {
    {"item right of the field", {}, [] { return itemCreated(30, MapItem::Stone, 13, 5); }},
    {"item above the field", {}, [] { return itemCreated(30, MapItem::Block, 0, -1); }},
    {"item far below the field", {}, [] { return itemCreated(30, MapItem::Bomb, 4, 2000000000); }},
    {"plain item claiming to be an extra", {}, [] { return itemCreated(30, MapItem::Extra, 2, 2); }},
    {"item of no type", {}, [] { return itemCreated(30, 7, 2, 2); }},
    {"extra off the field", {}, [] { return extraCreated(30, Constants::ExtraBomb, 20, 2); }},
    {"extra of two kinds", {}, [] { return extraCreated(30, 3, 2, 2); }},
    {"extra of no kind", {}, [] { return extraCreated(30, 0, 2, 2); }},
    {"extra that says it is a bomb", {}, [] { return retypedExtra(MapItem::Bomb); }},
    {"extra of a type beyond all", {}, [] { return retypedExtra(1325400066); }},
    {"move off the field", {stone()}, [] { return new MapItemMovePacket(30, 0.2f, 3, 13, 2); }},
    {"move in no direction", {stone()}, [] { return new MapItemMovePacket(30, 0.2f, 7, 3, 2); }},
    {"move below stopping", {stone()}, [] { return new MapItemMovePacket(30, 0.2f, -2, 3, 2); }},
    {"move at no speed", {stone()}, [] { return new MapItemMovePacket(30, NaN, 3, 3, 2); }},
    {"detonation off the field", {}, [] { return new DetonationPacket(-1, 3, 1, 1, 1, 1, 1.0f); }},
    {"detonation with flames going back", {}, [] { return new DetonationPacket(5, 5, -5, 100, -128, 127, NaN); },
     {"sound:playSoundBomb", "detonation(5,5,0,5,0,7,7)"}},
    {"pick-up off the field", {}, [] { return event(1, Constants::ExtraBomb, 3, 11); }},
    {"pick-up of no extra", {}, [] { return event(1, 12, 3, 3); }},
    {"infection with skull 99", {}, [] { return infected(2, 99, 0, 0); }},
    {"infection with skull -1", {}, [] { return infected(2, -1, 0, 0); }},
    {"infection from off the field", {}, [] { return infected(2, 1, 200, 3); }},
    {"position NaN", {}, [] { return position(NaN, 2.0f); }},
    {"position infinite", {}, [] { return position(2.0f, Inf); }},
    {"position off the field", {}, [] { return position(13.5f, 2.0f); }},
    {"position before the field", {}, [] { return position(-0.5f, 2.0f); }},
    {"position huge", {}, [] { return position(3e38f, 2.0f); }},
    {"angle NaN", {}, [] { return position(2.0f, 2.0f, NaN); }},
    {"speed infinite", {}, [] { return position(2.0f, 2.0f, 0.0f, -Inf); }},
    {"destruction in no direction", {stone()}, [] { return destroyed(9, 1.0f); }},
    {"destruction with NaN flames", {stone()}, [] { return destroyed(1, NaN); }},
    {"join with colour 200", {}, [] { return new JoinGameResponsePacket(true, 1, 3, "eve", Constants::Color(200)); },
     {"playerInfoMapUpdated(3)", "sound:playSoundPlayerJoined"}},
};

// ClientFixture is already a gtest Test, so the parameter comes from WithParamInterface;
// TestWithParam would add a second Test base.
class HostileValues : public ClientFixture, public ::testing::WithParamInterface<Hostile>
{
};

TEST_P(HostileValues, AreIgnored)
{
    const Hostile &row = GetParam();
    RangeCheck range(client.get());
    joinGame();
    for (const Make &make : row.given)
        receive(make());
    // Joining and the given packets fill the log too; without this the comparison below would see
    // their lines.
    log->clear();
    receive(row.packet());
    EXPECT_EQ(log->lines, row.expected);
    EXPECT_EQ(range.violations, QStringList());
    // Matters for the join with colour 200: that player is accepted, so the stored colour has to
    // be brought into 1 to 10.
    for (PlayerInfo *info : client->playerInfos())
        EXPECT_TRUE(info->getColor() >= 1 && info->getColor() <= 10);
    // The client still follows the game.
    receive(new CountdownPacket(3));
    EXPECT_EQ(log->lines.last(), "sound:playSoundTime(3)");
}

INSTANTIATE_TEST_SUITE_P(Client, HostileValues, ::testing::ValuesIn(rows));

TEST_F(ClientFixture, LevelThatNamesNoLevelLoadsTheCastle)
{
    RangeCheck range(client.get());
    MessageCapture debug;
    // The list has to come before the join, because the client looks the joined game up in it. The
    // 323 equals 19 times 17, the field size expected below.
    receive(new ListGamesResponsePacket({listedGame(1, 1, 323, "../x")}, false));
    log->clear();
    receive(new JoinGameResponsePacket(true, 1, 1, "coder", Constants::ColorGreen));
    EXPECT_TRUE(log->lines.contains("loadLevel(level-castle)"));
    EXPECT_TRUE(log->lines.contains("playfieldSize(19,17)"));
    EXPECT_EQ(debug.starting("FuselingClient::processOwnJoin: unknown level").size(), 1);
    EXPECT_EQ(range.violations, QStringList());
}

// Without a list the join still sets the game id, but there is no current game, and the player
// does not count as its owner.
TEST_F(ClientFixture, OwnJoinOfAnUnlistedGameIsTakenWithoutField)
{
    RangeCheck range(client.get());
    MessageCapture debug;
    receive(new JoinGameResponsePacket(true, 5, 1, "coder", Constants::ColorGreen));
    EXPECT_EQ(log->lines, QStringList({"playerInfoMapUpdated(1)", "sound:playSoundPlayerJoined", "joinGameResponse(1)"}));
    EXPECT_EQ(client->gameId(), 5);
    EXPECT_EQ(client->currentGame(), nullptr);
    EXPECT_FALSE(client->isGameOwner());
    EXPECT_EQ(debug.starting("FuselingClient::processOwnJoin: game 5 is not listed").size(), 1);
    // Until the field is known, cells are checked against the largest one.
    log->clear();
    receive(itemCreated(30, MapItem::Stone, 24, 20));
    // Column 24 is accepted and column 25 is not, so the log holds the first stone alone.
    receive(itemCreated(31, MapItem::Stone, 25, 20));
    EXPECT_EQ(log->lines, QStringList({"createMapItem(30:3@24,20)"}));
    EXPECT_EQ(range.violations, QStringList());
}

TEST_F(ClientFixture, GameOfNoKnownSizeTakesNoCell)
{
    RangeCheck range(client.get());
    receive(new ListGamesResponsePacket({listedGame(1, 1, 77)}, false));
    receive(new JoinGameResponsePacket(true, 1, 1, "coder", Constants::ColorGreen));
    EXPECT_TRUE(log->lines.contains("playfieldSize(0,0)"));
    log->clear();
    // With a size of 0 x 0 even cell 0,0 lies outside, so the stone has to leave no line.
    receive(itemCreated(30, MapItem::Stone, 0, 0));
    EXPECT_TRUE(log->lines.isEmpty());
    EXPECT_EQ(range.violations, QStringList());
}

// Takes over the packet and deletes it, so pass a fresh one and do not use it afterwards. It has
// to be serialized before its bytes are copied.
QByteArray frameOf(Packet *packet)
{
    packet->serialize();
    const QByteArray frame = *packet;
    delete packet;
    return frame;
}

// Builds a frame by hand: length, type, four zero bytes, body. The length does not count its own
// two bytes: a body of "x" makes an 8-byte frame announcing 6. A body of 0xffff - 5 bytes
// therefore gives 0xffff, the most the length can hold.
QByteArray rawFrame(int type, const QByteArray &body)
{
    QByteArray frame(2, '\0');
    frame.append(char(type));
    frame.append(QByteArray(4, '\0'));
    frame.append(body);
    qToBigEndian<quint16>(quint16(frame.size() - 2), frame.data());
    return frame;
}

TEST_F(ClientFixture, BadFramesLeaveTheStreamInStep)
{
    RangeCheck range(client.get());
    joinGame();
    QByteArray stream = frameOf(new CountdownPacket(3));
    // Announces three bytes and carries three, too few for the type and the four bytes after it.
    // The reader has to skip exactly these five bytes to find the next frame.
    stream += QByteArray::fromHex("0003414243");
    stream += rawFrame(0, "x");
    stream += rawFrame(37, QByteArray(40, '\x07'));
    // The longest frame there is: a message whose text length runs past it.
    stream += rawFrame(Packet::MESSAGE, QByteArray(0xffff - 5, '\xff'));
    stream += rawFrame(Packet::POSITION, QByteArray(3, '\x01'));
    server->sendBytes(stream);
    const QByteArray last = frameOf(new CountdownPacket(2));
    // Sending single bytes with pauses makes the client meet the frame in pieces, even with its
    // length field split.
    for (char byte : last) {
        server->sendBytes(QByteArray(1, byte));
        QTest::qWait(2);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return log->lines.contains("countdown(2)"); }, WaitCeiling));
    // Both countdowns, once and in order, show that the boundaries of the bad frames between them
    // were kept.
    EXPECT_EQ(log->starting("countdown("), QStringList({"countdown(3)", "countdown(2)"}));
    EXPECT_EQ(range.violations, QStringList());
    // A frame that announces more than arrives waits for the rest.
    server->sendBytes(frameOf(new MessagePacket(2, "half", true, -1)).left(9));
    QTest::qWait(100);
    // The log has not been cleared since the stream above, so this count also covers the MESSAGE
    // frame sent there.
    EXPECT_TRUE(log->starting("messageReceived").size() <= 1);
}

TEST_F(ClientFixture, GarbageNeverEmitsValuesOutOfRange)
{
    RangeCheck range(client.get());
    joinGame();
    QByteArray garbage;
    // A fixed seed gives the same bytes on every run, so a failure can be repeated. The unsigned
    // product wraps at 32 bits, and the bytes are taken from bit 16 up because the low bits of
    // such a generator repeat after short cycles.
    quint32 seed = 12345;
    for (int type = 0; type < 40; ++type) {
        QByteArray body;
        for (int i = 0; i < 60; ++i) {
            seed = seed * 1103515245u + 12345u;
            body.append(char(seed >> 16));
        }
        garbage += rawFrame(type, body);
    }
    // The countdown follows the garbage, so waiting for it lets the client work through the 40
    // frames before the violations are read.
    server->sendBytes(garbage + frameOf(new CountdownPacket(1)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return log->lines.contains("countdown(1)"); }, WaitCeiling));
    EXPECT_EQ(range.violations, QStringList());
}

}
