/*
 * Puts each sample from samplePackets() through a round trip: build the packet, check its fields,
 * serialize it, compare the bytes with a frame built by hand, then read it back through a
 * FrameReader and check the same fields again. A second parameterized test captures what debug()
 * writes and compares it with a table keyed by type code. A last, plain test looks at the sample
 * list as a whole and proves that it has no gaps or duplicates. A new packet type therefore needs
 * a sample, a debug line and new totals.
 */
#include "server/protocol/FrameReader.h"
#include "server/protocol/Packet.h"
#include "tests/common/MessageCapture.h"
#include "tests/server/protocol/support/SamplePackets.h"
#include "tests/server/protocol/support/WireBytes.h"

#include <QMap>

#include <gtest/gtest.h>

#include <set>

namespace {

// The fixture holds no state; it only hands one SamplePacket to each test instance through
// GetParam().
class PacketTable : public ::testing::TestWithParam<SamplePacket>
{
};

// The four parts all differ, so a swap of hours, minutes, seconds or milliseconds shows up in the
// byte comparison.
const QTime stamp(13, 14, 15, 16);

TEST_P(PacketTable, FramesTheWireOrderAndReadsEveryFieldBack)
{
    const SamplePacket &sample = GetParam();
    std::unique_ptr<Packet> sent = sample.make();
    ASSERT_EQ(sent->getType(), sample.type);
    EXPECT_EQ(sent->getName(), sample.name);
    // Checking before serializing separates a constructor that stores a wrong value from a fault
    // in writing or reading.
    sample.check(*sent);

    // The time has to be set before serialize(), because the expected frame is built from the same
    // stamp; otherwise the packet would carry the time it got when it was made.
    sent->setTime(stamp);
    ASSERT_TRUE(sent->serialize());
    EXPECT_EQ(sent->toHex(' '), WireBytes::frame(sample.type, stamp, sample.body).toHex(' '));

    FrameReader reader;
    reader.append(*sent);
    // The test takes ownership of the packet that the reader returns.
    std::unique_ptr<Packet> received(reader.takePacket());
    // This has to be an ASSERT, as the lines below dereference the pointer.
    ASSERT_NE(received, nullptr);
    EXPECT_EQ(received->getType(), sample.type);
    EXPECT_EQ(received->getName(), sample.name);
    EXPECT_EQ(received->getTime(), stamp);
    sample.check(*received);
    // The reader must consume exactly one frame; a leftover byte would be taken as the start of
    // the next one.
    EXPECT_EQ(reader.bytesAvailable(), 0);
}

// The diagnostic line of each sample, as a log reader sees it.
const QMap<int, QString> &debugLines()
{
    // The numbers come from the samples, as debug() prints them. The bomb is made with y = -6 but
    // logged as 250, which is the same byte read as unsigned: 256 - 6 = 250.
    static const QMap<int, QString> lines{
        {Packet::BOMB, "BombPacket:bomb: player: 3 (12, 250)"},
        {Packet::COUNTDOWN, "CountdownPacket:debug: time left: 4"},
        {Packet::CREATEGAMEREQUEST,
         "CreateGameRequestPacket:debug:\n- name: Arena\n- level: level-mansion\n- rounds: 7\n- duration: 240\n"
         "- max players: 8\n- extra bomb enabled: 1\n- extra flame enabled: 0\n- extra speedup enabled: 0\n"
         "- extra kick enabled: 1- extra skulls enabled: 1- dimension: 323"},
        {Packet::CREATEGAMERESPONSE, "CreateGameResponsePacket:debug: id: 5, player id: 9"},
        {Packet::DETONATION, "DetonationPacket: x: 6, y: 8, up: 1, down: 2, left: 3, right: 4, intensity: 0.750000"},
        {Packet::ERROR, "ErrorPacket:debug: type: 1, message: sync aborted.;your pc is too slow."},
        {Packet::EXTRAMAPITEMCREATED, "MapItemCreatedPacket: x: 9, y: 3, type: 2, appearance: 2"},
        {Packet::GAMEEVENT, "GameEventPacket: type: 2, intensity: 1.500000"},
        {Packet::GAMESTATS, "GameStatsPacket:debug: "},
        {Packet::JOINGAMEREQUEST, "JoinGameRequestPacket:debug: id: 9"},
        {Packet::JOINGAMERESPONSE, "JoinGameResponsePacket:loginresponse: game: 4, player: 6 (accepted)"},
        {Packet::KEY, "KeyPacket: player id: 2, keys: 17"},
        {Packet::LEAVEGAMEREQUEST, "LeaveGameRequestPacket:debug: no members"},
        {Packet::LEAVEGAMERESPONSE, "LeaveGameResponsePacket:debug: no members"},
        {Packet::LISTGAMESREQUEST, "ListGamesRequestPacket:debug: no members"},
        {Packet::LISTGAMESRESPONSE, "ListGamesResponsePacket:debug: number of games sent: 2, update: 1"},
        {Packet::LOGINREQUEST, "LoginRequestPacket:loginrequest: player: Bot-1, bot: 1"},
        {Packet::LOGINRESPONSE, "LoginResponsePacket:loginresponse: player: 7 (accepted)"},
        {Packet::MAPCREATEREQUEST,
         "MapCreateRequestPacket:debug: width: 13, height: 11, stones: 80, bombextras: 4, flamextras: 5"},
        {Packet::MAPITEMCREATED, "MapItemCreatedPacket: x: 4, y: 5, type: 3, appearance: 7"},
        {Packet::MAPITEMDESTROYED, "MapItemDestroyedPacket: x: 4, y: 5, player: 2, intensity: 2.500000"},
        {Packet::MAPITEMREMOVED, "MapItemRemovedPacket: x: 4, y: 5"},
        {Packet::MESSAGE, "MessagePacket:debug: sender: -1, message: 'hello', receiver: 4, finished: 0"},
        {Packet::MAPITEMMOVE, "MapItemMovePacket: unique id: 17, speed: 0.250000, nominal: 3, 9"},
        {Packet::PLAYERKILLED, "PlayerKilledPacket: player: 1, killed by: 2, intensity: 2.500000"},
        {Packet::PLAYERMODIFIED, "PlayerModifiedPacket: player color: 8"},
        {Packet::POSITION,
         "PositionPacket: player id: 3, position: (1.500000, 2.250000, 90.000000)  dir: (0.125000,-0.062500,4.500000)"},
        {Packet::STARTGAMEREQUEST, "StartGameRequestPacket:debug: id: 11"},
        {Packet::STARTGAMERESPONSE, "StartGameResponsePacket:debug: id: 11, started: 1"},
        {Packet::STOPGAMEREQUEST, "StopGameRequestPacket:debug: id: 12"},
        {Packet::STOPGAMERESPONSE, "StopGameResponsePacket:debug: id: 12, all rounds finished: 1"},
        {Packet::TIME, "TimePacket: game time left: 95"},
        {Packet::STONEDROP, "StoneDropPacket: x: 6, y: 4"},
        {Packet::EXTRASHAKE, "ExtraShakePacket: unique id: 42"},
        {Packet::PLAYERSYNCHRONIZE, "PlayerSynchronizePacket::debug(): process: 0"},
        {Packet::PLAYERINFECTED, "PlayerInfectedPacket: player: 2, skull type: 3"},
    };
    return lines;
}

TEST_P(PacketTable, WritesItsDebugLine)
{
    const SamplePacket &sample = GetParam();
    std::unique_ptr<Packet> packet = sample.make();
    // The capture starts after the packet is made, so only output from debug() counts.
    MessageCapture messages;
    packet->debug();
    // Comparing whole lists demands exactly one line. A type without an entry in the table yields
    // an empty string here.
    EXPECT_EQ(messages.debugLines(), QStringList{debugLines().value(sample.type)});
}

// Both iterators must come from one list, which holds because samplePackets() returns a reference
// to the same object on each call. The labels become test names, so they must be unique and made
// of letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(AllTypes, PacketTable, ::testing::ValuesIn(samplePackets().begin(), samplePackets().end()),
                         [](const ::testing::TestParamInfo<SamplePacket> &info) { return std::string(info.param.label); });

TEST(PacketCatalogue, TheTableHoldsEachTypeCodeOnce)
{
    std::set<int> types;
    for (const SamplePacket &sample : samplePackets())
        types.insert(sample.type);
    // The set drops duplicates, so equal sizes mean that no code occurs twice.
    EXPECT_EQ(types.size(), size_t(samplePackets().size()));
    EXPECT_EQ(*types.begin(), 1);
    EXPECT_EQ(*types.rbegin(), 36);
    // 36 different integers between 1 and 36 leave no code out. Adding type 37 means changing both
    // this number and the maximum above.
    EXPECT_EQ(types.size(), 36u);
}

}
