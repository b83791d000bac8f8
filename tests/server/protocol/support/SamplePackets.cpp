/*
 * Builds the table of packet samples that the parameterized tests run on. Each entry joins a type
 * code and two strings with a factory for the packet, the body bytes expected on the wire and a
 * check of the fields. Factories and checks are stored as functions and run later, often more than
 * once, so they must own or recreate whatever they use. The body is written by hand next to the
 * constructor call, which pins the order and width of the fields independently of the packet
 * classes. The helpers at the top cover data that several packets share.
 */
#include "tests/server/protocol/support/SamplePackets.h"

#include "server/common/PlayerStats.h"
#include "server/protocol/BombPacket.h"
#include "server/protocol/CountdownPacket.h"
#include "server/protocol/CreateGameRequestPacket.h"
#include "server/protocol/CreateGameResponsePacket.h"
#include "server/protocol/DetonationPacket.h"
#include "server/protocol/ErrorPacket.h"
#include "server/protocol/ExtraMapItemCreatedPacket.h"
#include "server/protocol/ExtraShakePacket.h"
#include "server/protocol/GameEventPacket.h"
#include "server/protocol/GameStatsPacket.h"
#include "server/protocol/JoinGameRequestPacket.h"
#include "server/protocol/JoinGameResponsePacket.h"
#include "server/protocol/KeyPacket.h"
#include "server/protocol/LeaveGameRequestPacket.h"
#include "server/protocol/LeaveGameResponsePacket.h"
#include "server/protocol/ListGamesRequestPacket.h"
#include "server/protocol/ListGamesResponsePacket.h"
#include "server/protocol/LoginRequestPacket.h"
#include "server/protocol/LoginResponsePacket.h"
#include "server/protocol/MapCreateRequestPacket.h"
#include "server/protocol/MapItemCreatedPacket.h"
#include "server/protocol/MapItemDestroyedPacket.h"
#include "server/protocol/MapItemMovePacket.h"
#include "server/protocol/MapItemRemovedPacket.h"
#include "server/protocol/MessagePacket.h"
#include "server/protocol/PlayerInfectedPacket.h"
#include "server/protocol/PlayerKilledPacket.h"
#include "server/protocol/PlayerModifiedPacket.h"
#include "server/protocol/PlayerSynchronizePacket.h"
#include "server/protocol/PositionPacket.h"
#include "server/protocol/StartGameRequestPacket.h"
#include "server/protocol/StartGameResponsePacket.h"
#include "server/protocol/StoneDropPacket.h"
#include "server/protocol/StopGameRequestPacket.h"
#include "server/protocol/StopGameResponsePacket.h"
#include "server/protocol/TimePacket.h"
#include "server/world/ExtraMapItem.h"
#include "server/world/MapItem.h"
#include "tests/server/protocol/support/WireBytes.h"

#include <gtest/gtest.h>

namespace {

// Turns a check on a concrete packet class into one that takes any Packet. T has to be named by
// the caller, while F is deduced from the lambda.
template <class T, class F>
std::function<void(const Packet &)> expect(F fields)
{
    return [fields](const Packet &packet) {
        // The cast also tests the class: if the reader created another kind of packet for this
        // type code, the result is null and the check ends here instead of reading fields of the
        // wrong object.
        const T *typed = dynamic_cast<const T *>(&packet);
        ASSERT_NE(typed, nullptr);
        fields(*typed);
    };
}

// Returns a factory rather than a packet, since the tests need a fresh object for each run. Args
// are deduced from the call, so the qint8 and qint32 casts in the samples decide which types reach
// the constructor.
template <class T, class... Args>
std::function<std::unique_ptr<Packet>()> make(Args... args)
{
    // The arguments are captured by copy, so the factory stays valid after buildSamples() has
    // returned. The lambda is not mutable, so the constructor sees them as const and they are
    // unchanged for the next call.
    return [=] { return std::unique_ptr<Packet>(new T(args...)); };
}

// Reaches the wanted counts through the increment methods: stats(1, 2, 3, 40, 5) calls
// incrementWins() once, incrementKills() twice, incrementDeaths() three times and
// incrementExtras() five times, while the 40 seconds are added in one step.
PlayerStats stats(int wins, int kills, int deaths, int seconds, int extras)
{
    PlayerStats s;
    for (int i = 0; i < wins; ++i)
        s.incrementWins();
    for (int i = 0; i < kills; ++i)
        s.incrementKills();
    for (int i = 0; i < deaths; ++i)
        s.incrementDeaths();
    s.addSurvivalSeconds(seconds);
    for (int i = 0; i < extras; ++i)
        s.incrementExtras();
    return s;
}

// Appends one player's five counters in wire order and returns the same builder, so calls can be
// nested. The inner call runs first: statsBytes(statsBytes(body, r1), r2) writes r1 and then r2.
WireBytes &statsBytes(WireBytes &bytes, const PlayerStats &s)
{
    return bytes.i32(s.getWins()).i32(s.getKills()).i32(s.getDeaths()).i32(s.getSurvivalSeconds()).i32(s.getExtras());
}

// Compares counter by counter, so a failure names the one that differs.
void expectStats(const PlayerStats &actual, const PlayerStats &expected)
{
    EXPECT_EQ(actual.getWins(), expected.getWins());
    EXPECT_EQ(actual.getKills(), expected.getKills());
    EXPECT_EQ(actual.getDeaths(), expected.getDeaths());
    EXPECT_EQ(actual.getSurvivalSeconds(), expected.getSurvivalSeconds());
    EXPECT_EQ(actual.getExtras(), expected.getExtras());
}

// The accented letter in the name takes the string encoding beyond ASCII. Each call builds an
// equal new object, so factory, body and check can all call it without sharing anything.
GameInformation duel()
{
    return GameInformation(5, 2, 6, QStringLiteral("Duel \u00e9"), QStringLiteral("level-castle"), 9, 525, 31, 120, 3, 2, 4);
}

// Differs from duel() in every argument, so two games read back in the wrong order, or one game
// read twice, cannot pass.
GameInformation siege()
{
    return GameInformation(8, 1, 10, QStringLiteral("Siege"), QStringLiteral("level-space"), 3, 323, 4, 300, 6, 1, 7);
}

// Three integers come first, then the two strings, then seven more integers. This order is the
// wire format of one game, shared by the single game in CreateGameResponse and the list in
// ListGamesResponse.
WireBytes &infoBytes(WireBytes &bytes, const GameInformation &g)
{
    return bytes.i32(g.getId()).i32(g.getPlayerCount()).i32(g.getMaxPlayers()).string(g.getName()).string(g.getLevel())
        .i32(g.getOwner()).i32(g.getDimension()).i32(g.getExtras()).i32(g.getDuration()).i32(g.getRoundsStarted())
        .i32(g.getRoundsPlayed()).i32(g.getRounds());
}

// Covers the same twelve values that infoBytes() writes; a new field has to be added to both.
void expectInfo(const GameInformation &actual, const GameInformation &expected)
{
    EXPECT_EQ(actual.getId(), expected.getId());
    EXPECT_EQ(actual.getPlayerCount(), expected.getPlayerCount());
    EXPECT_EQ(actual.getMaxPlayers(), expected.getMaxPlayers());
    EXPECT_EQ(actual.getName(), expected.getName());
    EXPECT_EQ(actual.getLevel(), expected.getLevel());
    EXPECT_EQ(actual.getOwner(), expected.getOwner());
    EXPECT_EQ(actual.getDimension(), expected.getDimension());
    EXPECT_EQ(actual.getExtras(), expected.getExtras());
    EXPECT_EQ(actual.getDuration(), expected.getDuration());
    EXPECT_EQ(actual.getRoundsStarted(), expected.getRoundsStarted());
    EXPECT_EQ(actual.getRoundsPlayed(), expected.getRoundsPlayed());
    EXPECT_EQ(actual.getRounds(), expected.getRounds());
}

// A stone at (4, 5) with its own look and a fixed id.
std::unique_ptr<MapItem> stone()
{
    auto item = std::make_unique<MapItem>(3, 7, true, true, 4, 5);
    // The id is part of the bytes, so it must agree with the 77 in stoneBytes() and expectStone().
    item->setUniqueId(77);
    return item;
}

// The common start of the created, destroyed and removed packets: item type, x, y and unique id.
// The callers append the fields that are special to their packet, and MapItemRemoved adds none.
WireBytes stoneBytes()
{
    return WireBytes().i32(3).i32(4).i32(5).i32(77);
}

// Takes the base class, so one check serves all three packets made from stone().
void expectStone(const MapItemPacket &p)
{
    EXPECT_EQ(p.getItemType(), 3);
    EXPECT_EQ(p.getX(), 4);
    EXPECT_EQ(p.getY(), 5);
    EXPECT_EQ(p.getUniqueId(), 77);
}

// Samples can be appended in any order, as the tests find their data by type code. The fields that
// follow one another in a body mostly have different values, so that swapped fields are noticed.
QList<SamplePacket> buildSamples()
{
    // The four sets differ from one another, so mixing up the players, or round and total figures,
    // fails the GameStats sample.
    const PlayerStats r1 = stats(1, 2, 3, 40, 5), r2 = stats(0, 6, 1, 17, 2);
    const PlayerStats t1 = stats(4, 8, 9, 300, 11), t2 = stats(2, 12, 5, 250, 14);
    QList<SamplePacket> s;

    // The negative y checks that the sign survives the single byte on the wire.
    s.append({Packet::BOMB, "Bomb", "Bomb", make<BombPacket>(qint8(3), qint8(12), qint8(-6)),
              WireBytes().i8(3).i8(12).i8(-6).bytes(), expect<BombPacket>([](const BombPacket &p) {
                  EXPECT_EQ(p.getPlayerId(), 3);
                  EXPECT_EQ(p.getX(), 12);
                  EXPECT_EQ(p.getY(), -6);
              })});
    s.append({Packet::COUNTDOWN, "Countdown", "Countdown", make<CountdownPacket>(qint8(4)), WireBytes().i8(4).bytes(),
              expect<CountdownPacket>([](const CountdownPacket &p) { EXPECT_EQ(p.getSeconds(), 4); })});
    // The extras go in as one bit mask but travel as five booleans in the order bomb, flame,
    // speedup, kick, skulls. With bomb, kick and skull set, that gives true, false, false, true,
    // true, followed by the dimension.
    s.append({Packet::CREATEGAMEREQUEST, "CreateGameRequest", "CreateGameReqest",
        make<CreateGameRequestPacket>(QStringLiteral("Arena"), QStringLiteral("level-mansion"), 7, 240, 8,
            Constants::ExtraBomb | Constants::ExtraKick | Constants::ExtraSkull, 323),
        WireBytes()
            .string("Arena")
            .string("level-mansion")
            .i32(7)
            .i32(240)
            .i32(8)
            .boolean(true)
            .boolean(false)
            .boolean(false)
            .boolean(true)
            .boolean(true)
            .i32(323)
            .bytes(),
        expect<CreateGameRequestPacket>([](const CreateGameRequestPacket &p) {
            const CreateGameData d = p.getData();
            EXPECT_EQ(d.getName(), "Arena");
            EXPECT_EQ(d.getLevel(), "level-mansion");
            EXPECT_EQ(d.getRounds(), 7);
            EXPECT_EQ(d.getDuration(), 240);
            EXPECT_EQ(d.getMaxPlayers(), 8);
            EXPECT_TRUE(d.isExtraBombEnabled());
            EXPECT_FALSE(d.isExtraFlameEnabled());
            EXPECT_FALSE(d.isExtraSpeedupEnabled());
            EXPECT_TRUE(d.isExtraKickEnabled());
            EXPECT_TRUE(d.isExtraSkullsEnabled());
            EXPECT_EQ(d.getDimension(), 323);
        })});
    {
        // The block lets each sample with a prepared body use the name body again.
        WireBytes body;
        infoBytes(body, duel());
        s.append({Packet::CREATEGAMERESPONSE, "CreateGameResponse", "CreateGameResponse",
                  make<CreateGameResponsePacket>(duel()), body.bytes(),
                  expect<CreateGameResponsePacket>([](const CreateGameResponsePacket &p) {
                      expectInfo(p.getGameInformation(), duel());
                  })});
    }
    // Coordinates take an i32 each, while the four directions take an i8 each. The intensity, like
    // the other real values in this table, is a sum of powers of two (0.75 = 1/2 + 1/4), so float
    // and double hold it exactly and EXPECT_EQ needs no tolerance.
    s.append({Packet::DETONATION, "Detonation", "Detonation",
              make<DetonationPacket>(qint32(6), qint32(8), qint8(1), qint8(2), qint8(3), qint8(4), 0.75f),
              WireBytes().i32(6).i32(8).i8(1).i8(2).i8(3).i8(4).real(0.75).bytes(),
              expect<DetonationPacket>([](const DetonationPacket &p) {
                  EXPECT_EQ(p.getX(), 6);
                  EXPECT_EQ(p.getY(), 8);
                  EXPECT_EQ(p.getUp(), 1);
                  EXPECT_EQ(p.getDown(), 2);
                  EXPECT_EQ(p.getLeft(), 3);
                  EXPECT_EQ(p.getRight(), 4);
                  EXPECT_EQ(p.getIntensity(), 0.75f);
              })});
    // The semicolon is part of the text and has to arrive unchanged in a single string.
    s.append({Packet::ERROR, "Error", "Error",
              make<ErrorPacket>(qint32(1), QStringLiteral("sync aborted.;your pc is too slow.")),
              WireBytes().i32(1).string("sync aborted.;your pc is too slow.").bytes(),
              expect<ErrorPacket>([](const ErrorPacket &p) {
                  EXPECT_EQ(p.getErrorCode(), 1);
                  EXPECT_EQ(p.getMessage(), "sync aborted.;your pc is too slow.");
              })});
    s.append({Packet::EXTRAMAPITEMCREATED, "ExtraMapItemCreated", "ExtraMapItemCreated",
              [] {
                  // The item is a local object that is gone when the lambda returns, so the
                  // packet's constructor has to take every value it needs from it.
                  ExtraMapItem extra(2, 8, 9, 3);
                  extra.setUniqueId(55);
                  extra.setSkullTypes({1, 2, 3, 4, 5, 0});
                  return std::unique_ptr<Packet>(new ExtraMapItemCreatedPacket(&extra));
              },
              WireBytes().i32(2).i32(9).i32(3).i32(55).i32(2).i8(-1).i32(8).i32(0x00aaaaaa).bytes(),
              expect<ExtraMapItemCreatedPacket>([](const ExtraMapItemCreatedPacket &p) {
                  EXPECT_EQ(p.getItemType(), 2);
                  EXPECT_EQ(p.getX(), 9);
                  EXPECT_EQ(p.getY(), 3);
                  EXPECT_EQ(p.getUniqueId(), 55);
                  EXPECT_EQ(p.getAppearance(), 2);
                  // The factory names no owner, and the packet then reports -1.
                  EXPECT_EQ(p.getOwner(), -1);
                  EXPECT_EQ(p.getExtraType(), 8);
                  // The types set on the item are not what comes back. The word 0x00aaaaaa in the
                  // body holds six groups of four bits, each 1010 in binary, so the list reads as
                  // six tens instead of 1, 2, 3, 4, 5, 0.
                  EXPECT_EQ(p.getSkullTypes(), QList<int>(6, 10));
              })});
    s.append({Packet::GAMEEVENT, "GameEvent", "GameEvent",
              [] {
                  auto p = std::make_unique<GameEventPacket>(2, 1.5f, 4, 6);
                  // Player id and extra type are not constructor arguments, so they are set before
                  // the packet is handed out. On the wire they stand between the intensity and the
                  // coordinates.
                  p->setPlayerId(3);
                  p->setExtraType(16);
                  return std::unique_ptr<Packet>(std::move(p));
              },
              WireBytes().i32(2).real(1.5).i32(3).i32(16).i32(4).i32(6).bytes(),
              expect<GameEventPacket>([](const GameEventPacket &p) {
                  EXPECT_EQ(p.getEvent(), 2);
                  EXPECT_EQ(p.getIntensity(), 1.5f);
                  EXPECT_EQ(p.getPlayerId(), 3);
                  EXPECT_EQ(p.getExtraType(), 16);
                  EXPECT_EQ(p.getX(), 4);
                  EXPECT_EQ(p.getY(), 6);
              })});
    {
        WireBytes body;
        // The first 2 is the number of players, the second is the id of the first player, and 5 is
        // the id of the other.
        body.i32(2).i32(2).i32(5);
        // The round figures of all players come before any total figures, not player by player.
        // With two players that makes 4 blocks of 5 integers after the 3 leading ones, 23 in all.
        statsBytes(statsBytes(body, r1), r2);
        statsBytes(statsBytes(body, t1), t2);
        s.append({Packet::GAMESTATS, "GameStats", "GameStats",
                  make<GameStatsPacket>(QList<int>{2, 5}, QList<PlayerStats>{r1, r2}, QList<PlayerStats>{t1, t2}),
                  body.bytes(), expect<GameStatsPacket>([=](const GameStatsPacket &p) {
                      EXPECT_EQ(p.getPlayerIds(), (QList<int>{2, 5}));
                      // The sizes are asserted first, since at() must not be called with an index
                      // outside the list.
                      ASSERT_EQ(p.getRoundStats().size(), 2);
                      ASSERT_EQ(p.getTotalStats().size(), 2);
                      expectStats(p.getRoundStats().at(0), r1);
                      expectStats(p.getRoundStats().at(1), r2);
                      expectStats(p.getTotalStats().at(0), t1);
                      expectStats(p.getTotalStats().at(1), t2);
                  })});
    }
    // The game id is a single byte in this request, but an i32 in the response below.
    s.append({Packet::JOINGAMEREQUEST, "JoinGameRequest", "JoinGameRequest", make<JoinGameRequestPacket>(qint8(9)),
              WireBytes().i8(9).bytes(),
              expect<JoinGameRequestPacket>([](const JoinGameRequestPacket &p) { EXPECT_EQ(p.getGameId(), 9); })});
    // The body spells the colour as 7, so changing the number behind Constants::ColorGold fails
    // this sample and shows that the wire format has changed.
    s.append({Packet::JOINGAMERESPONSE, "JoinGameResponse", "JoinGameResponse",
              make<JoinGameResponsePacket>(true, qint32(4), qint32(6), QStringLiteral("Nick"), Constants::ColorGold),
              WireBytes().boolean(true).i32(4).i32(6).string("Nick").i32(7).bytes(),
              expect<JoinGameResponsePacket>([](const JoinGameResponsePacket &p) {
                  EXPECT_TRUE(p.isAccepted());
                  EXPECT_EQ(p.getGameId(), 4);
                  EXPECT_EQ(p.getPlayerId(), 6);
                  EXPECT_EQ(p.getNick(), "Nick");
                  EXPECT_EQ(p.getColor(), Constants::ColorGold);
              })});
    s.append({Packet::KEY, "Key", "Key", make<KeyPacket>(qint8(2), qint8(17)), WireBytes().i8(2).i8(17).bytes(),
              expect<KeyPacket>([](const KeyPacket &p) {
                  EXPECT_EQ(p.getPlayerId(), 2);
                  EXPECT_EQ(p.getKeys(), 17);
              })});
    s.append({Packet::LEAVEGAMEREQUEST, "LeaveGameRequest", "LeaveGameRequest",
              make<LeaveGameRequestPacket>(qint32(4), qint32(6)), WireBytes().i32(4).i32(6).bytes(),
              expect<LeaveGameRequestPacket>([](const LeaveGameRequestPacket &p) {
                  EXPECT_EQ(p.getGameId(), 4);
                  EXPECT_EQ(p.getPlayerId(), 6);
              })});
    // The same layout as the request, with other values.
    s.append({Packet::LEAVEGAMERESPONSE, "LeaveGameResponse", "LeaveGameResponse",
              make<LeaveGameResponsePacket>(qint32(5), qint32(7)), WireBytes().i32(5).i32(7).bytes(),
              expect<LeaveGameResponsePacket>([](const LeaveGameResponsePacket &p) {
                  EXPECT_EQ(p.getGameId(), 5);
                  EXPECT_EQ(p.getPlayerId(), 7);
              })});
    // There are no fields to compare, but the empty check still does its work: expect() tests that
    // the packet has the right class.
    s.append({Packet::LISTGAMESREQUEST, "ListGamesRequest", "ListGameRequest", make<ListGamesRequestPacket>(),
              QByteArray(), expect<ListGamesRequestPacket>([](const ListGamesRequestPacket &) {})});
    {
        WireBytes body;
        // The update flag and the number of games precede the games, although the constructor
        // takes the list first and the flag second.
        body.boolean(true).i32(2);
        infoBytes(infoBytes(body, duel()), siege());
        s.append({Packet::LISTGAMESRESPONSE, "ListGamesResponse", "ListGameResponse",
                  make<ListGamesResponsePacket>(QList<GameInformation>{duel(), siege()}, true), body.bytes(),
                  expect<ListGamesResponsePacket>([](const ListGamesResponsePacket &p) {
                      EXPECT_TRUE(p.isUpdate());
                      ASSERT_EQ(p.getGames().size(), 2);
                      expectInfo(p.getGames().at(0), duel());
                      expectInfo(p.getGames().at(1), siege());
                  })});
    }
    s.append({Packet::LOGINREQUEST, "LoginRequest", "LoginRequest",
              make<LoginRequestPacket>(QStringLiteral("Bot-1"), true), WireBytes().string("Bot-1").boolean(true).bytes(),
              expect<LoginRequestPacket>([](const LoginRequestPacket &p) {
                  EXPECT_EQ(p.getNick(), "Bot-1");
                  EXPECT_TRUE(p.isBot());
              })});
    s.append({Packet::LOGINRESPONSE, "LoginResponse", "LoginResponse",
              make<LoginResponsePacket>(true, qint32(7), QStringLiteral("Nick2"), qint32(3000)),
              WireBytes().boolean(true).i32(7).string("Nick2").i32(3000).bytes(),
              expect<LoginResponsePacket>([](const LoginResponsePacket &p) {
                  EXPECT_TRUE(p.getFlag());
                  EXPECT_EQ(p.getPlayerId(), 7);
                  EXPECT_EQ(p.getNick(), "Nick2");
                  EXPECT_EQ(p.getFuseTime(), 3000);
              })});
    // The start positions are preceded by their count, 2, and then written as x and y pairs. (12,
    // 10) is the last cell of a 13 by 11 map when counting from zero.
    s.append({Packet::MAPCREATEREQUEST, "MapCreateRequest", "MapCreateRequest",
              make<MapCreateRequestPacket>(qint32(13), qint32(11), qint32(80), qint32(4), qint32(5),
                                           QList<QPoint>{QPoint(0, 0), QPoint(12, 10)}),
              WireBytes().i32(13).i32(11).i32(80).i32(4).i32(5).i32(2).i32(0).i32(0).i32(12).i32(10).bytes(),
              expect<MapCreateRequestPacket>([](const MapCreateRequestPacket &p) {
                  EXPECT_EQ(p.getWidth(), 13);
                  EXPECT_EQ(p.getHeight(), 11);
                  EXPECT_EQ(p.getStones(), 80);
                  EXPECT_EQ(p.getBombExtras(), 4);
                  EXPECT_EQ(p.getFlameExtras(), 5);
                  EXPECT_EQ(p.getStartPositions(), (QList<QPoint>{QPoint(0, 0), QPoint(12, 10)}));
              })});
    s.append({Packet::MAPITEMCREATED, "MapItemCreated", "MapItemCreated",
              [] { return std::unique_ptr<Packet>(new MapItemCreatedPacket(stone().get(), 3)); },
              stoneBytes().i32(7).i8(3).bytes(), expect<MapItemCreatedPacket>([](const MapItemCreatedPacket &p) {
                  expectStone(p);
                  EXPECT_EQ(p.getAppearance(), 7);
                  EXPECT_EQ(p.getOwner(), 3);
              })});
    s.append({Packet::MAPITEMDESTROYED, "MapItemDestroyed", "MapItemDestroyed",
              [] { return std::unique_ptr<Packet>(new MapItemDestroyedPacket(stone().get(), 2, 3, 2.5f)); },
              stoneBytes().i32(2).i32(3).real(2.5).bytes(),
              expect<MapItemDestroyedPacket>([](const MapItemDestroyedPacket &p) {
                  expectStone(p);
                  EXPECT_EQ(p.getPlayerId(), 2);
                  EXPECT_EQ(p.getDirection(), 3);
                  EXPECT_EQ(p.getIntensity(), 2.5f);
              })});
    s.append({Packet::MAPITEMREMOVED, "MapItemRemoved", "MapItemRemoved",
              [] { return std::unique_ptr<Packet>(new MapItemRemovedPacket(stone().get())); }, stoneBytes().bytes(),
              expect<MapItemRemovedPacket>([](const MapItemRemovedPacket &p) { expectStone(p); })});
    // The constructor takes the finished flag before the receiver, while the wire has the receiver
    // first. The sender -1 is the byte 0xff and must come back as -1, not 255.
    s.append({Packet::MESSAGE, "Message", "Message", make<MessagePacket>(qint8(-1), QStringLiteral("hello"), false, qint8(4)),
              WireBytes().i8(0xff).string("hello").i8(4).boolean(false).bytes(),
              expect<MessagePacket>([](const MessagePacket &p) {
                  EXPECT_EQ(p.getSender(), -1);
                  EXPECT_EQ(p.getText(), "hello");
                  EXPECT_EQ(p.getReceiver(), 4);
                  EXPECT_FALSE(p.isFinished());
              })});
    // The direction is a single byte between the speed and the two i32 coordinates.
    s.append({Packet::MAPITEMMOVE, "MapItemMove", "MapItemMove",
              make<MapItemMovePacket>(qint32(17), 0.25f, qint8(1), qint32(3), qint32(9)),
              WireBytes().i32(17).real(0.25).i8(1).i32(3).i32(9).bytes(),
              expect<MapItemMovePacket>([](const MapItemMovePacket &p) {
                  EXPECT_EQ(p.getUniqueId(), 17);
                  EXPECT_EQ(p.getSpeed(), 0.25f);
                  EXPECT_EQ(p.getDirection(), 1);
                  EXPECT_EQ(p.getX(), 3);
                  EXPECT_EQ(p.getY(), 9);
              })});
    // Victim, killer and direction are 1, 2 and 3, so exchanging two of them is caught.
    s.append({Packet::PLAYERKILLED, "PlayerKilled", "PlayerKilled",
              make<PlayerKilledPacket>(qint32(1), qint32(2), qint32(3), 2.5f),
              WireBytes().i32(1).i32(2).i32(3).real(2.5).bytes(),
              expect<PlayerKilledPacket>([](const PlayerKilledPacket &p) {
                  EXPECT_EQ(p.getPlayerId(), 1);
                  EXPECT_EQ(p.getKillerId(), 2);
                  EXPECT_EQ(p.getDirection(), 3);
                  EXPECT_EQ(p.getIntensity(), 2.5f);
              })});
    s.append({Packet::PLAYERMODIFIED, "PlayerModified", "PlayerModified", make<PlayerModifiedPacket>(qint32(8)),
              WireBytes().i32(8).bytes(),
              expect<PlayerModifiedPacket>([](const PlayerModifiedPacket &p) { EXPECT_EQ(p.getColor(), 8); })});
    // Two single bytes are followed by seven real values, all different, one of them negative. The
    // order on the wire is that of the constructor arguments.
    s.append({Packet::POSITION, "Position", "Position",
              make<PositionPacket>(qint8(3), qint8(9), 1.5f, 2.25f, 90.0f, 0.125f, -0.0625f, 4.5f, 0.375f),
              WireBytes().i8(3).i8(9).real(1.5).real(2.25).real(90).real(0.125).real(-0.0625).real(4.5).real(0.375).bytes(),
              expect<PositionPacket>([](const PositionPacket &p) {
                  EXPECT_EQ(p.getPlayerId(), 3);
                  EXPECT_EQ(p.getDirections(), 9);
                  EXPECT_EQ(p.getX(), 1.5f);
                  EXPECT_EQ(p.getY(), 2.25f);
                  EXPECT_EQ(p.getAngle(), 90.0f);
                  EXPECT_EQ(p.getDirectionX(), 0.125f);
                  EXPECT_EQ(p.getDirectionY(), -0.0625f);
                  EXPECT_EQ(p.getAngleDelta(), 4.5f);
                  EXPECT_EQ(p.getSpeed(), 0.375f);
              })});
    s.append({Packet::STARTGAMEREQUEST, "StartGameRequest", "StartGameRequest", make<StartGameRequestPacket>(qint32(11)),
              WireBytes().i32(11).bytes(),
              expect<StartGameRequestPacket>([](const StartGameRequestPacket &p) { EXPECT_EQ(p.getGameId(), 11); })});
    s.append({Packet::STARTGAMERESPONSE, "StartGameResponse", "StartGameResponse",
              make<StartGameResponsePacket>(qint32(11), true), WireBytes().i32(11).boolean(true).bytes(),
              expect<StartGameResponsePacket>([](const StartGameResponsePacket &p) {
                  EXPECT_EQ(p.getGameId(), 11);
                  EXPECT_TRUE(p.isStarted());
              })});
    s.append({Packet::STOPGAMEREQUEST, "StopGameRequest", "StopGameRequest", make<StopGameRequestPacket>(qint32(12)),
              WireBytes().i32(12).bytes(),
              expect<StopGameRequestPacket>([](const StopGameRequestPacket &p) { EXPECT_EQ(p.getGameId(), 12); })});
    s.append({Packet::STOPGAMERESPONSE, "StopGameResponse", "StopGameResponse",
              make<StopGameResponsePacket>(qint32(12), true), WireBytes().i32(12).boolean(true).bytes(),
              expect<StopGameResponsePacket>([](const StopGameResponsePacket &p) {
                  EXPECT_EQ(p.getGameId(), 12);
                  EXPECT_TRUE(p.isAllRoundsFinished());
              })});
    s.append({Packet::TIME, "Time", "Time", make<TimePacket>(qint32(95)), WireBytes().i32(95).bytes(),
              expect<TimePacket>([](const TimePacket &p) { EXPECT_EQ(p.getSeconds(), 95); })});
    // Coordinates are one byte each here, unlike the i32 pair in the detonation and map item
    // packets.
    s.append({Packet::STONEDROP, "StoneDrop", "StoneDrop", make<StoneDropPacket>(qint8(6), qint8(4)),
              WireBytes().i8(6).i8(4).bytes(), expect<StoneDropPacket>([](const StoneDropPacket &p) {
                  EXPECT_EQ(p.getX(), 6);
                  EXPECT_EQ(p.getY(), 4);
              })});
    s.append({Packet::EXTRASHAKE, "ExtraShake", "ExtraShake", make<ExtraShakePacket>(qint32(42)), WireBytes().i32(42).bytes(),
              expect<ExtraShakePacket>([](const ExtraShakePacket &p) { EXPECT_EQ(p.getUniqueId(), 42); })});
    s.append({Packet::PLAYERSYNCHRONIZE, "PlayerSynchronize", "PlayerSynchronize",
              make<PlayerSynchronizePacket>(quint8(0)), WireBytes().i8(0).bytes(),
              expect<PlayerSynchronizePacket>([](const PlayerSynchronizePacket &p) { EXPECT_EQ(p.getProcess(), 0); })});
    s.append({Packet::PLAYERINFECTED, "PlayerInfected", "PlayerInfected",
              [] {
                  auto p = std::make_unique<PlayerInfectedPacket>(2, 3);
                  // The infecting player and the position are set after construction; without
                  // these calls the packet would not carry the 5, 7 and 9 that the body expects.
                  // The three ids and types are i32, the position two single bytes.
                  p->setInfectedBy(5);
                  p->setExtraPosition(7, 9);
                  return std::unique_ptr<Packet>(std::move(p));
              },
              WireBytes().i32(2).i32(3).i32(5).i8(7).i8(9).bytes(),
              expect<PlayerInfectedPacket>([](const PlayerInfectedPacket &p) {
                  EXPECT_EQ(p.getPlayerId(), 2);
                  EXPECT_EQ(p.getSkullType(), 3);
                  EXPECT_EQ(p.getInfectedBy(), 5);
                  EXPECT_EQ(p.getX(), 7);
                  EXPECT_EQ(p.getY(), 9);
              })});
    return s;
}

}

const QList<SamplePacket> &samplePackets()
{
    // Built on the first call and kept until the program ends, so references and iterators from
    // separate calls refer to the same list.
    static const QList<SamplePacket> samples = buildSamples();
    return samples;
}
