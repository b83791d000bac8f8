/*
 * Pins the frame layout byte by byte and checks how the reader copes with bad input. A frame is a
 * 16-bit big-endian length that does not count itself, a type byte, a four-byte stamp in
 * milliseconds of the day, and the body. Write tests compare serialised packets with fixed bytes;
 * read tests push hand-built or serialised bytes through a FrameReader, asking hasFrame() and then
 * calling takePacket(). A packet is itself the byte array of its frame, so serialize() must run
 * before the packet is compared or appended.
 */
#include "server/protocol/CreateGameRequestPacket.h"
#include "server/protocol/ErrorPacket.h"
#include "server/protocol/FrameReader.h"
#include "server/protocol/GameStatsPacket.h"
#include "server/protocol/JoinGameRequestPacket.h"
#include "server/protocol/KeyPacket.h"
#include "server/protocol/ListGamesRequestPacket.h"
#include "server/protocol/ListGamesResponsePacket.h"
#include "server/protocol/LoginResponsePacket.h"
#include "server/protocol/MapCreateRequestPacket.h"
#include "server/protocol/MessagePacket.h"
#include "server/protocol/PlayerKilledPacket.h"
#include "server/protocol/PlayerSynchronizePacket.h"
#include "tests/common/MessageCapture.h"
#include "tests/server/protocol/support/WireBytes.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include <functional>
#include <memory>

namespace {

// 01:02:03.004 is 3723004 ms, 00 38 CE FC on the wire.
const QTime stamp(1, 2, 3, 4);
const char *const stampHex = "0038cefc";

// The stamp is part of the frame, so it is set before serialize(). Returning the packet as a
// QByteArray keeps its bytes alone.
QByteArray frameOf(Packet &&packet, const QTime &time = stamp)
{
    packet.setTime(time);
    EXPECT_TRUE(packet.serialize());
    return packet;
}

// The frame is held as a function, so packets are built when a case runs and not while the suite
// is being registered.
struct FrameCase
{
    const char *label;
    std::function<QByteArray()> frame;
    QByteArray expectedHex;
};

class FrameBytes : public ::testing::TestWithParam<FrameCase>
{
};

TEST_P(FrameBytes, AreExactlyTheWireFormat)
{
    EXPECT_EQ(GetParam().frame().toHex(), GetParam().expectedHex);
}

// The leading length can be checked by adding up the fields: FloatAsDouble has 1 type + 4 stamp +
// 3 * 4 ids + 8 for the double = 25, or 0x19. Text is UTF-16 behind a byte count, so "a" takes
// 00000002 0061; a null string has the count ffffffff and no text, which keeps it distinct from an
// empty one with count 0. A null time is sent as ffffffff.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, FrameBytes,
    ::testing::Values(
        FrameCase{"EmptyBody", [] { return frameOf(ListGamesRequestPacket()); }, QByteArray("00050f") + stampHex},
        FrameCase{"KeyUpAndLeft", [] { return frameOf(KeyPacket(0, 5)); }, QByteArray("00070c") + stampHex + "0005"},
        FrameCase{"EmptyStats", [] { return frameOf(GameStatsPacket()); }, QByteArray("000909") + stampHex + "00000000"},
        FrameCase{"FloatAsDouble", [] { return frameOf(PlayerKilledPacket(1, 2, 3, 0.5f)); },
                  QByteArray("001919") + stampHex + "000000010000000200000003" + "3fe0000000000000"},
        FrameCase{"NullString", [] { return frameOf(ErrorPacket(1, QString())); },
                  QByteArray("000d06") + stampHex + "00000001ffffffff"},
        FrameCase{"EmptyString", [] { return frameOf(ErrorPacket(1, QStringLiteral(""))); },
                  QByteArray("000d06") + stampHex + "0000000100000000"},
        FrameCase{"ClientChatSender", [] { return frameOf(MessagePacket(-1, QStringLiteral("a"), true, -1)); },
                  QByteArray("000e17") + stampHex + "ff000000020061ff01"},
        FrameCase{"GameIdAsOneByte", [] { int game = 130; return frameOf(JoinGameRequestPacket(game)); },
                  QByteArray("00060a") + stampHex + "82"},
        FrameCase{"NullStamp", [] { return frameOf(ListGamesRequestPacket(), QTime()); }, QByteArray("00050fffffffff")}),
    [](const ::testing::TestParamInfo<FrameCase> &info) { return std::string(info.param.label); });

// Reads exactly one packet out of the bytes given.
std::unique_ptr<Packet> readOne(const QByteArray &frame)
{
    FrameReader reader;
    reader.append(frame);
    std::unique_ptr<Packet> packet(reader.takePacket());
    // Nothing may be left over: a packet that used less than its frame still has to take the whole
    // frame with it.
    EXPECT_EQ(reader.bytesAvailable(), 0);
    return packet;
}

// The frame is put together by WireBytes and not by the packet's own serialize(), so the same
// mistake in writing and reading cannot cancel out. The cast checks that the reader chose the
// class belonging to the type byte.
template <class T>
std::unique_ptr<T> readAs(int type, const WireBytes &body)
{
    std::unique_ptr<Packet> packet = readOne(WireBytes::frame(type, stamp, body.bytes()));
    EXPECT_NE(dynamic_cast<T *>(packet.get()), nullptr);
    return std::unique_ptr<T>(dynamic_cast<T *>(packet.release()));
}

TEST(FrameRead, ReceivedPacketKeepsTheSendersStamp)
{
    KeyPacket key(1, 2);
    key.setTime(QTime(23, 59, 58, 999));
    ASSERT_TRUE(key.serialize());
    EXPECT_EQ(readOne(key)->getTime(), QTime(23, 59, 58, 999));
}

// One byte is widened differently from field to field. The process value is unsigned, so 0xff
// gives 255; the game id is signed, so 130 gives 130 - 256 = -126; the sender is signed too, so
// 0xff gives -1.
TEST(FrameRead, SingleBytesThatStandForMoreThanASignedByte)
{
    EXPECT_EQ(readAs<PlayerSynchronizePacket>(Packet::PLAYERSYNCHRONIZE, WireBytes().i8(0xff))->getProcess(), 255);
    EXPECT_EQ(readAs<JoinGameRequestPacket>(Packet::JOINGAMEREQUEST, WireBytes().i8(130))->getGameId(), -126);
    EXPECT_EQ(readAs<MessagePacket>(Packet::MESSAGE, WireBytes().i8(0xff).string("x").i8(-1).boolean(true))->getSender(), -1);
}

TEST(FrameRead, LoginResponseCarriesThePlayerIdWhateverTheFlag)
{
    auto login = readAs<LoginResponsePacket>(Packet::LOGINRESPONSE, WireBytes().boolean(false).i32(7).string("n").i32(3000));
    EXPECT_FALSE(login->getFlag());
    EXPECT_EQ(login->getPlayerId(), 7);
    EXPECT_EQ(login->getFuseTime(), 3000);
}

TEST(FrameRead, AnyNonzeroByteReadsAsTrue)
{
    // 0x80 has its lowest bit clear and is negative as a signed byte, so a test for 1 or for a
    // positive value would miss it.
    EXPECT_TRUE(readAs<LoginResponsePacket>(Packet::LOGINRESPONSE, WireBytes().i8(0x80))->getFlag());
}

// Fields stand in the order of GameInformation's constructor, each number taking four bytes. If
// the record's layout changes, this must change with it, or the second record in a list would be
// read from the wrong byte.
WireBytes gameRecord(int id)
{
    return WireBytes().i32(id).i32(1).i32(4).string("g").string("level-dummy").i32(2).i32(143).i32(1).i32(60).i32(0).i32(0).i32(1);
}

TEST(FrameRead, CountedListsStopAtTheEndOfTheirFrame)
{
    // The count promises 1000 records and the frame holds two. Checking the second one's id and
    // level shows that the first was read to its exact end.
    auto games = readAs<ListGamesResponsePacket>(
        Packet::LISTGAMESRESPONSE, WireBytes().boolean(false).i32(1000).raw(gameRecord(1).bytes()).raw(gameRecord(2).bytes()));
    ASSERT_EQ(games->getGames().size(), 2);
    EXPECT_EQ(games->getGames().at(1).getId(), 2);
    EXPECT_EQ(games->getGames().at(1).getLevel(), "level-dummy");

    // The count 0xffffffff is followed by one whole point, 3 and 4, and two stray bytes. These
    // cannot fill another point, so they must not produce a start position.
    auto cells = readAs<MapCreateRequestPacket>(
        Packet::MAPCREATEREQUEST, WireBytes().i32(13).i32(11).i32(1).i32(0).i32(0).i32(0xffffffff).i32(3).i32(4).i16(0));
    EXPECT_EQ(cells->getStartPositions(), QList<QPoint>{QPoint(3, 4)});
}

TEST(FrameRead, StatisticsCountIsBoundedByWhatTheFrameHolds)
{
    // One player entry is an id and ten numbers. The first number lands in the round wins and the
    // tenth in the total extras, so both ends of the entry are pinned while the count claims
    // 0x7fffffff players.
    WireBytes one;
    one.i32(0x7fffffff).i32(4);
    for (int i = 0; i < 10; ++i)
        one.i32(i + 1);
    auto stats = readAs<GameStatsPacket>(Packet::GAMESTATS, one);
    EXPECT_EQ(stats->getPlayerIds(), QList<int>{4});
    ASSERT_EQ(stats->getRoundStats().size(), 1);
    ASSERT_EQ(stats->getTotalStats().size(), 1);
    EXPECT_EQ(stats->getRoundStats().at(0).getWins(), 1);
    EXPECT_EQ(stats->getTotalStats().at(0).getExtras(), 10);

    // A negative count means no entries, even though the bytes of a whole entry follow it.
    auto negative = readAs<GameStatsPacket>(Packet::GAMESTATS, WireBytes().i32(-3).raw(one.bytes()));
    EXPECT_TRUE(negative->getPlayerIds().isEmpty());
    EXPECT_TRUE(negative->getRoundStats().isEmpty());
}

// Fields the body does not reach are zero and not the defaults of a newly built request: duration
// comes out as 0, where the default constructor gives 180.
TEST(FrameRead, ShortBodyLeavesTheMissingFieldsZero)
{
    auto request = readAs<CreateGameRequestPacket>(Packet::CREATEGAMEREQUEST,
                                                   WireBytes().string("Arena").string("level-space").i32(3));
    const CreateGameData data = request->getData();
    EXPECT_EQ(data.getName(), "Arena");
    EXPECT_EQ(data.getLevel(), "level-space");
    EXPECT_EQ(data.getRounds(), 3);
    EXPECT_EQ(data.getDuration(), 0);
    EXPECT_EQ(data.getMaxPlayers(), 0);
    EXPECT_FALSE(data.isExtraSkullsEnabled());
    EXPECT_EQ(data.getDimension(), 0);

    auto key = readAs<KeyPacket>(Packet::KEY, WireBytes());
    EXPECT_EQ(key->getPlayerId(), 0);
    EXPECT_EQ(key->getKeys(), 0);
}

// The start of the next frame follows from the length field alone, whether a body asks for more
// than its frame holds or leaves part of it unread.
TEST(FrameRead, LyingBodyNeverReachesIntoTheNextFrame)
{
    FrameReader reader;
    // A message that claims 1000 bytes of text but holds 4, then trailing
    // bytes after a complete key body, then a well-formed key packet.
    reader.append(WireBytes::frame(Packet::ERROR, stamp, WireBytes().i32(1).i32(1000).raw("abcd").bytes()));
    reader.append(WireBytes::frame(Packet::KEY, stamp, WireBytes().i8(1).i8(2).raw("junk").bytes()));
    reader.append(WireBytes::frame(Packet::KEY, stamp, WireBytes().i8(3).i8(16).bytes()));

    std::unique_ptr<Packet> error(reader.takePacket());
    ASSERT_NE(error, nullptr);
    // The text is given up as a whole; the four bytes that did arrive do not become a shortened
    // message.
    EXPECT_TRUE(static_cast<ErrorPacket *>(error.get())->getMessage().isEmpty());
    std::unique_ptr<Packet> first(reader.takePacket());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(static_cast<KeyPacket *>(first.get())->getKeys(), 2);
    std::unique_ptr<Packet> second(reader.takePacket());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(static_cast<KeyPacket *>(second.get())->getPlayerId(), 3);
    EXPECT_EQ(static_cast<KeyPacket *>(second.get())->getKeys(), 16);
    EXPECT_FALSE(reader.hasFrame());
}

struct JunkCase
{
    const char *label;
    QByteArray frame;
};

class JunkFrame : public ::testing::TestWithParam<JunkCase>
{
};

// takePacket() returns null for a junk frame but still removes it. Null therefore does not mean
// the reader is empty, and a loop has to be governed by hasFrame().
TEST_P(JunkFrame, IsSkippedWholeAndTheNextFrameIsRead)
{
    MessageCapture messages;
    FrameReader reader;
    reader.append(GetParam().frame + WireBytes::frame(Packet::KEY, stamp, WireBytes().i8(4).i8(8).bytes()));
    ASSERT_TRUE(reader.hasFrame());
    EXPECT_EQ(reader.takePacket(), nullptr);
    std::unique_ptr<Packet> key(reader.takePacket());
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(static_cast<KeyPacket *>(key.get())->getKeys(), 8);
    EXPECT_EQ(reader.bytesAvailable(), 0);
}

// Type and stamp need five bytes, so lengths 0, 1 and 4 are too short even where the type byte,
// 0c, is a known one. The reader must step over 2, 3 and 6 bytes respectively to find the key
// frame behind them.
INSTANTIATE_TEST_SUITE_P(
    Frames, JunkFrame,
    ::testing::Values(JunkCase{"TypeZero", WireBytes::frame(0, stamp, "abc")},
                      JunkCase{"Type37", WireBytes::frame(37, stamp, "abcdef")},
                      JunkCase{"NegativeType", WireBytes::frame(-1, stamp, QByteArray())},
                      JunkCase{"LengthZero", QByteArray::fromHex("0000")},
                      JunkCase{"LengthOne", QByteArray::fromHex("00010c")},
                      JunkCase{"LengthFour", QByteArray::fromHex("00040c000000")}),
    [](const ::testing::TestParamInfo<JunkCase> &info) { return std::string(info.param.label); });

TEST(FrameRead, UnknownTypeIsReported)
{
    MessageCapture messages;
    FrameReader reader;
    reader.append(WireBytes::frame(37, stamp, QByteArray()));
    EXPECT_EQ(reader.takePacket(), nullptr);
    // The whole list is compared, so one skipped frame must give exactly one warning.
    EXPECT_EQ(messages.warnings(), QStringList{"unknown packet received"});
}

// The key frame is 2 + 7 = 9 bytes and the message frame 2 + 22 = 24, so packets must come out
// after byte 9 and byte 33, no earlier and no later.
TEST(FrameRead, FrameArrivingByteByByteIsParsedOnceWhenComplete)
{
    KeyPacket first(1, 4);
    MessagePacket second(-1, QStringLiteral("split"), true, -1);
    ASSERT_TRUE(first.serialize());
    ASSERT_TRUE(second.serialize());
    const QByteArray stream = first + second;

    FrameReader reader;
    QList<int> completedAt;
    for (int i = 0; i < stream.size(); ++i) {
        reader.append(stream.mid(i, 1));
        while (reader.hasFrame()) {
            std::unique_ptr<Packet> packet(reader.takePacket());
            ASSERT_NE(packet, nullptr);
            completedAt.append(i + 1);
        }
        // Three bytes are in: the length is known and the content is incomplete, which is what
        // waiting means.
        if (i == 2)
            EXPECT_TRUE(reader.isWaiting());
    }
    EXPECT_EQ(completedAt, (QList<int>{int(first.size()), int(stream.size())}));
    EXPECT_FALSE(reader.isWaiting());

    // The same reader now gets both frames in one append, which also shows that the bytewise pass
    // left no state behind.
    reader.append(stream);
    int inOnePass = 0;
    while (reader.hasFrame()) {
        delete reader.takePacket();
        ++inOnePass;
    }
    EXPECT_EQ(inOnePass, 2);
}

// The length's two bytes no longer count as available, so four of the six remain. The pending
// length is the full content of 21 bytes, not the part still to come.
TEST(FrameRead, PendingLengthIsReportedWhileWaiting)
{
    FrameReader reader;
    reader.append(QByteArray::fromHex("001517000000"));
    EXPECT_FALSE(reader.hasFrame());
    EXPECT_TRUE(reader.isWaiting());
    EXPECT_EQ(reader.pendingLength(), 0x15);
    EXPECT_EQ(reader.bytesAvailable(), 4);
}

// 40012 is 0x9c4c, which a signed 16-bit read would turn into -25524. The first append stops at
// 30000 bytes, so the reader must also go on waiting for a frame this long.
TEST(FrameWrite, LengthAbove32767TravelsAsNegativeAndReadsBackUnsigned)
{
    const QString text(20000, QChar('w'));
    MessagePacket message(3, text, true, -1);
    ASSERT_TRUE(message.serialize());
    // 1 type + 4 stamp + 1 sender + 4 + 40000 text + 1 receiver + 1 finished
    ASSERT_EQ(message.size(), 2 + 40012);
    EXPECT_EQ(message.left(2).toHex(), "9c4c");

    FrameReader reader;
    reader.append(message.left(30000));
    EXPECT_FALSE(reader.hasFrame());
    reader.append(message.mid(30000));
    std::unique_ptr<Packet> packet(reader.takePacket());
    ASSERT_NE(packet, nullptr);
    EXPECT_EQ(static_cast<MessagePacket *>(packet.get())->getText(), text);
}

TEST(FrameWrite, ContentBeyondTheLengthFieldIsRefused)
{
    MessageCapture messages;
    // 1 type + 4 stamp + 4 code + 4 + 65524 text = 65537 bytes of content
    ErrorPacket tooLong(1, QString(32762, QChar('x')));
    EXPECT_FALSE(tooLong.serialize());
    // A refused packet is left empty. Part of a frame, if sent, would make the receiver take later
    // bytes for the wrong fields.
    EXPECT_TRUE(tooLong.isEmpty());
    ASSERT_EQ(messages.warnings().size(), 1);
    EXPECT_TRUE(messages.warnings().first().startsWith("Packet::serialize: "));

    // Exactly 65535 bytes still fit.
    ErrorPacket longest(1, QString(32761, QChar('x')));
    // Text grows by two bytes a character, so one character more goes from 65535 straight to
    // 65537; an error packet never comes to 65536.
    EXPECT_TRUE(longest.serialize());
    EXPECT_EQ(longest.left(2).toHex(), "ffff");
    EXPECT_EQ(readOne(longest)->getType(), Packet::ERROR);
}

TEST(FrameWrite, SerialisingTwiceYieldsTheSameBytes)
{
    MessagePacket message(3, QStringLiteral("again"), true, 2);
    ASSERT_TRUE(message.serialize());
    // serialize() writes into the packet itself, so the first result must be copied before the
    // second call, which has to replace the frame and not extend it.
    const QByteArray first = message;
    ASSERT_TRUE(message.serialize());
    EXPECT_EQ(QByteArray(message), first);
}


// A tick frames its packets one after another into one buffer it reuses.
TEST(FrameWrite, FramesAppendedToOneBufferAreTheirOwnBytesAndARefusedOneLeavesNothing)
{
    MessageCapture messages;
    KeyPacket key(1, 4);
    ErrorPacket tooLong(1, QString(32762, QChar('x')));
    MessagePacket message(3, QStringLiteral("after"), true, 2);
    QByteArray frames;
    QBuffer buffer(&frames);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    // Moves the buffer's position away from zero. Frames written at that old position after the
    // array is emptied would start behind a gap.
    ASSERT_TRUE(MessagePacket(1, QStringLiteral("the tick before"), true, -1).appendTo(buffer));
    // The bytes are dropped, the position is left where it was: frames go at the end.
    frames.resize(0);

    EXPECT_TRUE(key.appendTo(buffer));
    // Refused between two good frames, so a length or partial body left behind would show up in
    // the comparison below.
    EXPECT_FALSE(tooLong.appendTo(buffer));
    EXPECT_TRUE(message.appendTo(buffer));

    // serialize() and appendTo() must frame alike, including the stamp, which the packet keeps
    // between the two calls.
    ASSERT_TRUE(key.serialize());
    ASSERT_TRUE(message.serialize());
    EXPECT_EQ(frames.toHex(), (QByteArray(key) + QByteArray(message)).toHex());
    EXPECT_EQ(messages.warnings().size(), 1);
    FrameReader reader;
    reader.append(frames);
    std::unique_ptr<Packet> first(reader.takePacket());
    std::unique_ptr<Packet> second(reader.takePacket());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->getType(), Packet::KEY);
    EXPECT_EQ(static_cast<MessagePacket *>(second.get())->getText(), QStringLiteral("after"));
    EXPECT_FALSE(reader.hasFrame());
}

}
