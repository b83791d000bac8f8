/*
 * Feeds server packets to a client and checks what it announces, which state it reaches and which
 * frames it sends back. The bulk is a table: the parameterised test joins a game, replays a row's
 * earlier packets, empties the recordings, processes one packet and compares the outcome. Separate
 * tests cover the own join, the records the client keeps about players and items, and the state
 * machine, a singleton whose state outlasts a single test.
 */
#include "ClientFixture.h"

#include "client/GameStateMachine.h"
#include "server/protocol/CountdownPacket.h"
#include "server/protocol/CreateGameResponsePacket.h"
#include "server/protocol/DetonationPacket.h"
#include "server/protocol/ErrorPacket.h"
#include "server/protocol/ExtraShakePacket.h"
#include "server/protocol/GameEventPacket.h"
#include "server/protocol/GameStatsPacket.h"
#include "server/protocol/JoinGameResponsePacket.h"
#include "server/protocol/KeyPacket.h"
#include "server/protocol/LeaveGameResponsePacket.h"
#include "server/protocol/ListGamesResponsePacket.h"
#include "server/protocol/LoginResponsePacket.h"
#include "server/protocol/MapItemDestroyedPacket.h"
#include "server/protocol/MapItemMovePacket.h"
#include "server/protocol/MapItemRemovedPacket.h"
#include "server/protocol/MessagePacket.h"
#include "server/protocol/PlayerInfectedPacket.h"
#include "server/protocol/PlayerKilledPacket.h"
#include "server/protocol/PositionPacket.h"
#include "server/protocol/StartGameResponsePacket.h"
#include "server/protocol/StopGameResponsePacket.h"
#include "server/protocol/TimePacket.h"
#include "server/world/MapItem.h"
#include "server/world/PlayerInfo.h"

#include <vector>

namespace {

using Make = std::function<Packet *()>;

// One packet reaching a client that joined game 1 (13 x 11, 300 s) as player 1
// beside player 2, after the given packets.
struct Dispatch
{
    // Names the row in failure output through PrintTo.
    const char *label;
    // Received after the join but before the log is cleared, so their own announcements must not
    // be listed in expected.
    std::vector<Make> given;
    // A maker and not a packet: the table is built before main runs, while the packet is created
    // inside the test. It may return null, as the last row does.
    Make packet;
    // The whole log in order, so a missing, additional or swapped announcement fails the row. An
    // empty list demands silence, though the state may still change, as for countdown 4.
    QStringList expected;
    // State after the packet. A joined client is in 1, so rows give it only where a countdown (2)
    // or the start of a round (3) moves it.
    int state = 1;
    // Type codes of the frames the client sends back.
    QList<int> replies = {};
};

// Found by googletest through argument-dependent lookup; without it a failing row would be printed
// as raw bytes.
void PrintTo(const Dispatch &row, std::ostream *out)
{
    *out << row.label;
}

// The player and the extra type are set after construction because the constructor takes only the
// type, a number fixed here at 1 and the cell.
Packet *event(int type, int player, int extra, int x, int y)
{
    auto *packet = new GameEventPacket(type, 1.0f, x, y);
    packet->setPlayerId(player);
    packet->setExtraType(extra);
    return packet;
}

// The cell is narrowed to qint8, which holds -128 to 127 and so fits the 13 x 11 field with room
// to spare.
Packet *infected(int player, int skull, int by, int x, int y)
{
    auto *packet = new PlayerInfectedPacket(player, skull);
    packet->setInfectedBy(by);
    packet->setExtraPosition(qint8(x), qint8(y));
    return packet;
}

// The packet is built from an item, so a temporary one carries the id. Its stone type and cell 0,0
// are fillers: removing id 50 after a bomb arrived at 2,1 is announced as 50:1@2,1, which comes
// from the client's own item.
Packet *removed(int id)
{
    MapItem item(MapItem::Stone, 1, true, true, 0, 0);
    item.setUniqueId(id);
    return new MapItemRemovedPacket(&item);
}

// As in removed(), only the id of the temporary item matters. The direction and intensity do come
// from the packet: 3 and 2.5 are announced with the client's cell 2,1.
Packet *destroyed(int id, int direction, float intensity)
{
    MapItem item(MapItem::Stone, 1, true, true, 0, 0);
    item.setUniqueId(id);
    return new MapItemDestroyedPacket(&item, 1, direction, intensity);
}

// Fixes all but the player and the place. The rows expect the 90 in setPlayerPosition and 0.05, 0
// and 1.5 in setPlayerSpeed; the 8 and the final 1.0 are not announced.
Packet *position(int player, float x, float y)
{
    return new PositionPacket(qint8(player), 8, x, y, 90.0f, 0.05f, 0.0f, 1.5f, 1.0f);
}

// Items are logged as id:type@x,y. A detonation's own intensity is replaced by its longest flame:
// 2, 5, 0, 3 with 9.0 gives 5. Flames are cut at the border: at column 1, row 9 of 13 x 11,
// lengths 4, 4, 4, 120 become 4, 1, 1, 11, so the intensity is 11. Column 13 is already outside,
// as columns run from 0 to 12. A destroyed extra is announced with player -1 even if the packet
// names player 2. The hurry sound comes at 300 * 3 / 20 = 45 seconds and not again at 44.
const Dispatch rows[] = {
    {"countdown 5 shows the game and adds every player", {},
     [] { return new CountdownPacket(CountdownPacket::ShowRound); },
     {"sound:fadeOut(1000)", "showGame", "addPlayer(1,coder,4)", "addPlayer(2,bob,3)",
      "setPlayerPosition(1,0,0,0)", "setPlayerPosition(2,0,0,0)"},
     2},
    {"countdown 4 only sets the state", {}, [] { return new CountdownPacket(4); }, {}, 2},
    {"countdown 3 counts with a sound", {}, [] { return new CountdownPacket(CountdownPacket::HighestDigit); },
     {"countdown(3)", "sound:playSoundTime(3)"}, 2},
    {"countdown 0 ends the count", {}, [] { return new CountdownPacket(CountdownPacket::Go); },
     {"countdown(0)", "sound:playSoundTime(0)"}, 2},
    {"countdown below 0 names no digit", {}, [] { return new CountdownPacket(-3); }, {}, 2},
    {"created game of the local player", {}, [] { return new CreateGameResponsePacket(listedGame(2, 1)); },
     {"createGameResponse(1,2,1)"}},
    {"created game of another player", {}, [] { return new CreateGameResponsePacket(listedGame(3, 2)); },
     {"createGameResponse(1,3,0)"}},
    {"failed create", {}, [] { return new CreateGameResponsePacket(GameInformation()); },
     {"createGameResponse(0,-1,0)"}},
    {"detonation's intensity is its longest flame", {},
     [] { return new DetonationPacket(5, 5, 2, 5, 0, 3, 9.0f); },
     {"sound:playSoundBomb", "detonation(5,5,2,5,0,3,5)"}},
    {"detonation's flames end on the field", {},
     [] { return new DetonationPacket(1, 9, 4, 4, 4, 120, 1.0f); },
     {"sound:playSoundBomb", "detonation(1,9,4,1,1,11,11)"}},
    {"detonation off the field", {}, [] { return new DetonationPacket(13, 5, 1, 1, 1, 1, 1.0f); }, {}},
    {"error with code 2 is only shown", {}, [] { return new ErrorPacket(2, "no way"); }, {"help:no way"}},
    {"error with code 1 ends the game", {}, [] { return new ErrorPacket(ErrorPacket::SyncAborted, "out of sync"); },
     {"help:out of sync", "removePlayer(1)", "removePlayer(2)", "showMenu", "showMainMenu"}},
    {"extra revealed", {}, [] { return extraCreated(40, Constants::ExtraKick, 3, 4); },
     {"createMapItem(40:2@3,4)", "sound:playSoundExtraRevealed"}},
    {"an id that arrives again replaces its item", {[] { return itemCreated(40, MapItem::Stone, 3, 4); }},
     [] { return extraCreated(40, Constants::ExtraBomb, 3, 4); },
     {"removeMapItem(40:3@3,4)", "createMapItem(40:2@3,4)", "sound:playSoundExtraRevealed"}},
    {"own pick-up rumbles", {}, [] { return event(GameEventPacket::ExtraCollected, 1, Constants::ExtraFlame, 3, 3); },
     {"sound:playSoundExtra", "extraRemoved(3,3,0,2,1)", "rumble(0.2,500)"}},
    {"another player's pick-up", {},
     [] { return event(GameEventPacket::ExtraCollected, 2, Constants::ExtraSkull, 3, 3); },
     {"sound:playSoundExtra", "extraRemoved(3,3,0,16,2)"}},
    {"extra destroyed", {}, [] { return event(GameEventPacket::ExtraDestroyed, 2, Constants::ExtraSpeedup, 6, 1); },
     {"extraRemoved(6,1,1,4,-1)"}},
    {"extra destroyed names only its cell", {},
     [] { return event(GameEventPacket::ExtraDestroyed, -1, 0, 6, 1); }, {"extraRemoved(6,1,1,0,-1)"}},
    {"extra destroyed off the field", {},
     [] { return event(GameEventPacket::ExtraDestroyed, -1, Constants::ExtraBomb, 13, 5); }, {}},
    {"other game events", {}, [] { return event(GameEventPacket::Detonation, 1, Constants::ExtraBomb, 3, 3); }, {}},
    {"statistics", {}, [] {
         // Each list holds one entry per player id. Player 9 is not in the game, so the announced
         // number of records stays 2.
         PlayerStats stats;
         stats.incrementWins();
         return new GameStatsPacket({2, 9}, {stats, stats}, {stats, stats});
     },
     {"playerInfoMapUpdated(2)"}},
    {"another player joins", {}, [] { return new JoinGameResponsePacket(true, 1, 3, "eve", Constants::ColorBlue); },
     {"playerInfoMapUpdated(3)", "sound:playSoundPlayerJoined"}},
    {"a known player joins again", {},
     [] { return new JoinGameResponsePacket(true, 1, 2, "bob", Constants::ColorRed); }, {}},
    {"refused own join", {}, [] { return new JoinGameResponsePacket(false, 1, 1, "coder", Constants::ColorRed); },
     {"help:Unable to join;the game!"}},
    {"refused join of another", {}, [] { return new JoinGameResponsePacket(false, 1, 4, "x", Constants::ColorRed); },
     {}},
    {"key packets travel the other way", {}, [] { return new KeyPacket(1, 8); }, {}},
    {"another player leaves", {}, [] { return new LeaveGameResponsePacket(1, 2); },
     {"playerInfoMapUpdated(1)", "removePlayer(2)", "sound:playSoundPlayerLeft"}},
    {"the local player leaves", {[] { return itemCreated(5, MapItem::Block, 1, 1); }},
     [] { return new LeaveGameResponsePacket(1, 1); },
     {"removePlayer(1)", "removePlayer(2)", "removeMapItem(5:0@1,1)", "playerInfoMapUpdated(0)",
      "sound:playSoundPlayerLeft"}},
    {"list update of an unlisted game", {}, [] { return new ListGamesResponsePacket({listedGame(7, 2)}, true); },
     {"gamesListUpdated(1)"}},
    {"whole list", {}, [] { return new ListGamesResponsePacket({listedGame(7, 2), listedGame(8, 2)}, false); },
     {"gamesListUpdated(2)"}},
    {"login as no player", {}, [] { return new LoginResponsePacket(false, -1, "x", 0); },
     {"playerId(-1)", "loginResponse(1)"}},
    {"stone created", {}, [] { return itemCreated(50, MapItem::Stone, 12, 10); }, {"createMapItem(50:3@12,10)"}},
    {"item destroyed", {[] { return itemCreated(50, MapItem::Stone, 2, 1); }}, [] { return destroyed(50, 3, 2.5f); },
     {"destroyMapItem(50:3@2,1,2.5,dir 3)"}},
    {"item removed", {[] { return itemCreated(50, MapItem::Bomb, 2, 1); }}, [] { return removed(50); },
     {"removeMapItem(50:1@2,1)"}},
    {"unknown item removed", {}, [] { return removed(51); }, {}},
    {"unknown item destroyed", {}, [] { return destroyed(51, 1, 1.0f); }, {}},
    {"server message", {}, [] { return new MessagePacket(qint8(255), "hello", true, -1); },
     {"messageReceived(-1,hello,1)"}},
    {"finished message of another player", {}, [] { return new MessagePacket(2, "hi", true, -1); },
     {"messageReceived(2,hi,1)", "sound:playSoundMessageReceived"}},
    {"typing notice of another player", {}, [] { return new MessagePacket(2, "", false, -1); },
     {"messageReceived(2,,0)"}},
    {"own message comes back", {}, [] { return new MessagePacket(1, "mine", true, -1); },
     {"messageReceived(1,mine,1)"}},
    {"kick", {[] { return itemCreated(60, MapItem::Bomb, 2, 1); }},
     [] { return new MapItemMovePacket(60, 0.2f, 3, 2, 1); },
     {"moveMapItem(60,3,0.2,2,1)", "sound:playSoundKick"}},
    {"kicked bomb stops", {[] { return itemCreated(60, MapItem::Bomb, 2, 1); }},
     [] { return new MapItemMovePacket(60, 0.0f, -1, 5, 1); }, {"moveMapItem(60,-1,0,5,1)"}},
    {"unknown item moves", {}, [] { return new MapItemMovePacket(61, 0.2f, 3, 2, 1); }, {}},
    {"local player killed", {}, [] { return new PlayerKilledPacket(1, 2, 0, 1.0f); },
     {"removePlayer(1)", "rumble(0.5,2000)", "sound:playSoundKilled"}},
    {"unknown player killed still sounds", {}, [] { return new PlayerKilledPacket(9, 2, 0, 1.0f); },
     {"removePlayer(9)", "sound:playSoundKilled"}},
    {"position", {}, [] { return position(2, 4.5f, 3.25f); },
     {"setPlayerPosition(2,4.5,3.25,90)", "setPlayerSpeed(2,0.05,0,1.5)"}},
    {"position of an unknown player", {}, [] { return position(5, 4.5f, 3.25f); }, {}},
    {"round starts after its countdown", {[] { return new CountdownPacket(CountdownPacket::ShowRound); }},
     [] { return new StartGameResponsePacket(1, true); },
     {"gameStarted", "sound:playSoundStart", "sound:restartMusic(1000)"}, 3, {Packet::KEY}},
    {"round started without a countdown is shown first", {}, [] { return new StartGameResponsePacket(1, true); },
     {"sound:fadeOut(1000)", "showGame", "addPlayer(1,coder,4)", "addPlayer(2,bob,3)", "setPlayerPosition(1,0,0,0)",
      "setPlayerPosition(2,0,0,0)", "gameStarted", "sound:playSoundStart", "sound:restartMusic(1000)"},
     3, {Packet::KEY}},
    {"round stops", {}, [] { return new StopGameResponsePacket(1, false); }, {}},
    {"last round stops", {}, [] { return new StopGameResponsePacket(1, true); },
     {"gameStopped", "sound:playSoundStart", "sound:restartMusic(8000)"}},
    {"time at three twentieths hurries", {}, [] { return new TimePacket(45); },
     {"sound:playSoundHurryUp", "timeChanged(45,300)"}},
    {"time after it", {}, [] { return new TimePacket(44); }, {"timeChanged(44,300)"}},
    {"shake", {[] { return itemCreated(70, MapItem::Stone, 2, 1); }}, [] { return new ExtraShakePacket(70); },
     {"shakeBlock(70)", "sound:playSoundBoxShake"}},
    {"shake of an unknown item", {}, [] { return new ExtraShakePacket(71); }, {}},
    {"infection from an extra", {}, [] { return infected(2, Constants::SkullInvisible, -1, 12, 10); },
     {"playerInfected(2,4,-1,12,10)", "sound:playSkullSound(4)"}},
    {"cure", {}, [] { return infected(1, Constants::SkullCured, -1, 0, 0); },
     {"playerInfected(1,10,-1,0,0)", "sound:playSkullSound(10)"}},
    {"infection of an unknown player", {}, [] { return infected(6, 1, -1, 0, 0); }, {}},
    {"no packet", {}, [] { return nullptr; }, {}},
};

// Adds the row parameter to the client fixture. Googletest builds a new fixture object for each
// row, so rows can be reordered or filtered.
class PacketDispatch : public ClientFixture, public ::testing::WithParamInterface<Dispatch>
{
};

// Runs one row: brings the client to the starting point, processes the packet under test, then
// compares announcements, state and replies.
TEST_P(PacketDispatch, AnnouncesWhatThePacketSays)
{
    const Dispatch &row = GetParam();
    joinGame();
    for (const Make &make : row.given)
        receive(make());
    // Drops what the join and the given packets announced, leaving only the effects of the tested
    // packet.
    log->clear();
    // The same for frames the client has sent so far, or they would be counted as replies.
    server->frames.clear();
    Packet *packet = row.packet();
    // Calls the client directly instead of receive(), and passes null on without wire(), so that
    // the "no packet" row tests processPacket's own handling of null.
    client->processPacket(packet ? wire(packet) : nullptr);
    EXPECT_EQ(log->lines, row.expected);
    EXPECT_EQ(state(), row.state);
    // Frames arrive through the event loop. With replies expected, the test waits for that many
    // and stops here if they do not come. With none expected there is nothing to wait for, so the
    // loop runs for 50 ms to give an unwanted frame time to show up in the comparison below.
    if (!row.replies.isEmpty())
        ASSERT_TRUE(server->waitForFrames(row.replies.size()));
    else
        QTest::qWait(50);
    EXPECT_EQ(server->frameTypes(), row.replies);
}

// Turns every row into a test of its own, so a new row needs no further registration.
INSTANTIATE_TEST_SUITE_P(Client, PacketDispatch, ::testing::ValuesIn(rows));

TEST_F(ClientFixture, OwnJoinAnnouncesTheFieldAndTheLevel)
{
    // The list has to come first: the join response carries neither size nor level, so the client
    // can take them only from the listed game. 525 cells stand for a field of 25 x 21.
    receive(new ListGamesResponsePacket({listedGame(1, 1, 525, "level-space")}, false));
    log->clear();
    receive(new JoinGameResponsePacket(true, 1, 1, "coder", Constants::ColorGreen));
    // The scale is relative to the 13 x 11 field: 25 / 13 = 1.92308 and 21 / 11 = 1.90909.
    EXPECT_EQ(log->lines, QStringList({"playerInfoMapUpdated(1)", "sound:playSoundPlayerJoined",
                                       "playfieldSize(25,21)", "playfieldScale(1.92308,1.90909)",
                                       "loadLevel(level-space)", "joinGameResponse(1)"}));
    EXPECT_EQ(client->gameId(), 1);
    ASSERT_NE(client->ownPlayerInfo(), nullptr);
    EXPECT_EQ(client->ownPlayerInfo()->getColor(), Constants::ColorGreen);
    // A player who has just joined counts as killed, before any round has started.
    EXPECT_TRUE(client->ownPlayerInfo()->isKilled());
    // The second argument of listedGame() above is the owner's id, here the local player's.
    EXPECT_TRUE(client->isGameOwner());
}

// The next game's field lands on a clean client: no cell of this one stays claimed.
TEST_F(ClientFixture, LeavingKeepsTheGameIdAndForgetsTheRecordsAndTheField)
{
    joinGame();
    receive(itemCreated(5, MapItem::Stone, 2, 2));
    receive(new LeaveGameResponsePacket(1, 1));
    // The id outlives the leave, so it cannot be used to tell whether the client is still in a
    // game.
    EXPECT_EQ(client->gameId(), 1);
    EXPECT_TRUE(client->playerInfos().isEmpty());
    EXPECT_EQ(client->ownPlayerInfo(), nullptr);
    // The colour lookup must cope with a player who has no record any more; it then answers 1.
    EXPECT_EQ(client->playerColor(2), 1);
    EXPECT_TRUE(log->items.isEmpty());

    // Joins again with the same client and puts a stone with another id on the same cell 2,2.
    // Exactly one item may be listed afterwards, the new one.
    joinGame();
    receive(itemCreated(6, MapItem::Stone, 2, 2));
    EXPECT_EQ(log->items.size(), 1);
}

TEST_F(ClientFixture, StatisticsReachTheRecordsOfKnownPlayers)
{
    joinGame();
    // Three kills go into the round and two wins into the total, so exchanging the two lists would
    // yield 0 for both values checked below.
    PlayerStats round;
    round.incrementKills();
    round.incrementKills();
    round.incrementKills();
    PlayerStats total;
    total.incrementWins();
    total.incrementWins();
    receive(new GameStatsPacket({2, 9}, {round, round}, {total, total}));
    EXPECT_EQ(client->playerInfo(2)->getRoundStats().getKills(), 3);
    EXPECT_EQ(client->playerInfo(2)->getTotalStats().getWins(), 2);
    // Statistics for an unknown id are dropped and must not create a record.
    EXPECT_EQ(client->playerInfo(9), nullptr);
}

TEST_F(ClientFixture, PositionsAreStoredInTheRecord)
{
    joinGame();
    // Differs from position() in using directions 9 and a negative vertical direction, so a lost
    // sign or a fixed value would be noticed.
    receive(new PositionPacket(2, 9, 4.5f, 3.25f, 90.0f, 0.05f, -0.05f, 1.5f, 1.0f));
    const PlayerInfo *bob = client->playerInfo(2);
    EXPECT_FLOAT_EQ(bob->getX(), 4.5f);
    EXPECT_FLOAT_EQ(bob->getY(), 3.25f);
    EXPECT_FLOAT_EQ(bob->getDirectionY(), -0.05f);
    EXPECT_EQ(bob->getDirections(), 9);
}

TEST(GameState, ChangesAreAnnouncedOnce)
{
    GameStateMachine *machine = GameStateMachine::instance();
    // Sets a known state before connecting, so that a change from whatever an earlier test left
    // behind is not counted.
    machine->setState(1);
    int changes = 0;
    // Context object of the connection. Declared after changes, it is destroyed first and cuts the
    // connection, so the lambda can never touch a counter that is gone while the singleton lives
    // on.
    QObject guard;
    QObject::connect(machine, &GameStateMachine::stateChanged, &guard, [&] { ++changes; });
    machine->setState(2);
    // Repeating the current state must stay silent, which keeps the count at 1.
    machine->setState(2);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(machine->getState(), 2);
    // Puts the shared machine back to 1 for tests that run later in the same process.
    machine->setState(1);
}

}
