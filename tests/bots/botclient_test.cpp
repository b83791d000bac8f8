/*
 * Tests the bot client against a fake server over a local socket, with the test writing each
 * server packet. Packets change the client's map and player records and come out as signals; walk
 * and bomb calls travel the other way as key packets, which the scripted peer records. Most tests
 * call join first, which logs in, joins a small field of 13 by 11 cells and adds a rival with id
 * 7. After sending, settle has to run before a check, because the client handles what arrives in
 * the event loop.
 */
#include "FakeServer.h"
#include "FieldFixture.h"

#include "bots/Bot.h"
#include "bots/BotBombMapItem.h"
#include "bots/BotClient.h"
#include "bots/BotMap.h"
#include "bots/BotPlayerInfo.h"
#include "server/common/Constants.h"
#include "server/protocol/CountdownPacket.h"
#include "server/protocol/ExtraShakePacket.h"
#include "server/protocol/GameEventPacket.h"
#include "server/protocol/JoinGameRequestPacket.h"
#include "server/protocol/JoinGameResponsePacket.h"
#include "server/protocol/KeyPacket.h"
#include "server/protocol/LeaveGameResponsePacket.h"
#include "server/protocol/ListGamesResponsePacket.h"
#include "server/protocol/LoginRequestPacket.h"
#include "server/protocol/LoginResponsePacket.h"
#include "server/protocol/MapItemCreatedPacket.h"
#include "server/protocol/MapItemDestroyedPacket.h"
#include "server/protocol/MapItemMovePacket.h"
#include "server/protocol/MapItemRemovedPacket.h"
#include "server/protocol/PlayerInfectedPacket.h"
#include "server/protocol/PlayerKilledPacket.h"
#include "server/protocol/PositionPacket.h"
#include "server/protocol/StopGameResponsePacket.h"
#include "server/rules/PlayerDisease.h"
#include "server/world/BombMapItem.h"
#include "server/world/StoneMapItem.h"

#include <gtest/gtest.h>

#include <QMutexLocker>
#include <QPointer>

#include <cmath>
#include <limits>

namespace {

constexpr int OwnId = 4;
constexpr int GameId = 2;

// Only the id and the dimension vary between tests; the other values stay the same.
GameInformation game(int id, int dimension)
{
    return GameInformation(id, 1, 10, QStringLiteral("g"), QStringLiteral("level-dummy"), 0, dimension, 31, 180, 0, 0,
                           1);
}

// A bot client talking to a server whose every packet the test writes.
class BotClientOnFakeServer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        client = new BotClient;
        bot = new Bot;
        client->setBot(bot);
        client->setHost(QStringLiteral("127.0.0.1"));
        client->setPort(fake.port());
        client->setNick(QStringLiteral("robo"));
        client->setGameId(GameId);
        // Connected before connectToServer, so the id from the login and the first positions
        // cannot be missed.
        QObject::connect(client, &BotClient::updatePlayerId, bot, &Bot::updatePlayerId);
        QObject::connect(client, &BotClient::updatePlayerPosition, bot, &Bot::updatePlayerPosition);
        client->connectSocketSignals();
        client->connectToServer();
        peer = fake.accept();
        ASSERT_TRUE(peer);
    }

    void TearDown() override
    {
        // The client goes while fake and peer still exist, as TearDown runs before the fixture's
        // members are destroyed.
        delete client;
    }

    void send(Packet &&packet) { peer->send(packet); }

    // Until the client has handled what was sent before: it handles packets in order, and a
    // shake sent after them comes back out as its signal. The moment after is for what the
    // client sent meanwhile, which only the checks that nothing came need.
    void settle()
    {
        // A new number each time, so a shake from an earlier call cannot end this wait.
        const int marker = ++shakes;
        bool handled = false;
        // The connection ends with scope, so the lambda cannot run after the locals it refers to
        // are gone.
        QObject scope;
        QObject::connect(client, &BotClient::extraShake, &scope, [&](int id) { handled = handled || id == marker; });
        send(ExtraShakePacket(marker));
        EXPECT_TRUE(QTest::qWaitFor([&] { return handled; }, WaitCeiling));
        QTest::qWait(50);
    }

    void login(int id = OwnId)
    {
        // The answer goes out only after the request has come in. An id of -1 stands for a refused
        // login.
        ASSERT_TRUE(peer->waitFor<LoginRequestPacket>(Packet::LOGINREQUEST));
        send(LoginResponsePacket(false, id, QStringLiteral("robo"), 3000));
    }

    void join(const QList<GameInformation> &games = {game(GameId, Constants::DimensionSmall)})
    {
        login();
        ASSERT_TRUE(peer->waitFor<Packet>(Packet::LISTGAMESREQUEST));
        send(ListGamesResponsePacket(games, false));
        ASSERT_TRUE(peer->waitFor<Packet>(Packet::PLAYERSYNCHRONIZE));
        send(JoinGameResponsePacket(true, GameId, OwnId, QStringLiteral("robo"), Constants::ColorWhite));
        send(JoinGameResponsePacket(true, GameId, 7, QStringLiteral("rival"), Constants::ColorBlack));
        // Both joins must have been handled, the bot's own and that of rival 7, before a test
        // relies on their records.
        ASSERT_TRUE(QTest::qWaitFor([&] { return client->isGameJoined() && client->getPlayerInfos()->size() == 2; }, WaitCeiling));
        // Drops the login and join packets, so later checks see only what the test itself causes.
        peer->forget();
    }

    void position(int id, float x, float y, float dx = 0.0f, float dy = 0.0f)
    {
        send(PositionPacket(static_cast<qint8>(id), 0, x, y, 0.0f, dx, dy, 0.0f, 0.0f));
        settle();
    }

    // The keys of the key packets, once at least the expected number arrived.
    QList<int> keysSent(int expected)
    {
        (void)QTest::qWaitFor([&] { return peer->receivedOf<KeyPacket>(Packet::KEY).size() >= size_t(expected); }, WaitCeiling);
        // The wait ends at the expected number; settling lets surplus packets arrive too, so that
        // sending too often makes the list longer than the test expects.
        settle();
        QList<int> keys;
        for (KeyPacket *packet : peer->receivedOf<KeyPacket>(Packet::KEY))
            keys.append(packet->getKeys());
        peer->forget();
        return keys;
    }

    // A game event of the given kind that names a player and an extra.
    void sendEvent(int event, int player, int extra)
    {
        GameEventPacket packet(event, 1.0f, 0, 0);
        packet.setPlayerId(player);
        packet.setExtraType(extra);
        send(std::move(packet));
    }

    BotPlayerInfo *record(int id)
    {
        // The lock covers only the lookup. An id that has not joined gives null.
        QMutexLocker lock(client->getMutex());
        return client->getPlayerInfos()->value(id);
    }

    // Declared before peer, so the connection is destroyed before the server that accepted it.
    FakeServer fake;
    std::unique_ptr<ScriptedClient> peer;
    BotClient *client = nullptr;
    Bot *bot = nullptr;
    int shakes = 0;
};

TEST_F(BotClientOnFakeServer, LogsInAsABotAndJoinsWithTheSizeOfItsGame)
{
    auto *request = peer->waitFor<LoginRequestPacket>(Packet::LOGINREQUEST);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->getNick(), QStringLiteral("robo"));
    EXPECT_TRUE(request->isBot());
    send(LoginResponsePacket(false, OwnId, QStringLiteral("robo1"), 2500));
    ASSERT_TRUE(peer->waitFor<Packet>(Packet::LISTGAMESREQUEST));
    // The first game is small and the wanted second one large, so 25 by 21 below proves that the
    // size comes from the matching id and not from the first entry.
    send(ListGamesResponsePacket({game(1, Constants::DimensionSmall), game(GameId, Constants::DimensionLarge)}, false));
    ASSERT_TRUE(peer->waitFor<Packet>(Packet::PLAYERSYNCHRONIZE));
    QList<int> order;
    for (const auto &packet : peer->received())
        order.append(packet->getType());
    EXPECT_EQ(order, (QList<int>{Packet::LOGINREQUEST, Packet::LISTGAMESREQUEST, Packet::JOINGAMEREQUEST,
                                 Packet::PLAYERSYNCHRONIZE}));
    EXPECT_EQ(peer->receivedOf<JoinGameRequestPacket>(Packet::JOINGAMEREQUEST).front()->getGameId(), GameId);

    send(JoinGameResponsePacket(true, GameId, OwnId, QStringLiteral("robo1"), Constants::ColorWhite));
    ASSERT_TRUE(QTest::qWaitFor([&] { return client->getMap() != nullptr; }, WaitCeiling));
    EXPECT_TRUE(client->isGameJoined());
    EXPECT_EQ(client->getMap()->getWidth(), 25);
    EXPECT_EQ(client->getMap()->getHeight(), 21);
    EXPECT_EQ(bot->getPlayerId(), OwnId);
}

TEST(BotClientSizes, TheJoinedGameGivesTheFieldSize)
{
    struct Case
    {
        int dimension;
        bool listed;
        int width;
        int height;
    };
    // The size is looked up by game id and dimension. The unknown dimension 999 and a game missing
    // from the list both fall back to 13 by 11.
    for (const Case &c : {Case{Constants::DimensionSmall, true, 13, 11}, Case{Constants::DimensionMedium, true, 19, 17},
                          Case{Constants::DimensionLarge, true, 25, 21}, Case{999, true, 13, 11},
                          Case{Constants::DimensionLarge, false, 13, 11}}) {
        FakeServer fake;
        BotClient client;
        client.setPort(fake.port());
        client.setHost(QStringLiteral("127.0.0.1"));
        client.setGameId(GameId);
        client.connectSocketSignals();
        client.connectToServer();
        auto peer = fake.accept();
        ASSERT_TRUE(peer);
        ASSERT_TRUE(peer->waitFor<Packet>(Packet::LOGINREQUEST));
        LoginResponsePacket login(false, OwnId, QStringLiteral("n"), 3000);
        peer->send(login);
        ASSERT_TRUE(peer->waitFor<Packet>(Packet::LISTGAMESREQUEST));
        // An unlisted case offers only game 9, while the client still asks for GameId 2.
        ListGamesResponsePacket list({game(c.listed ? GameId : 9, c.dimension)}, false);
        peer->send(list);
        ASSERT_TRUE(peer->waitFor<Packet>(Packet::JOINGAMEREQUEST));
        JoinGameResponsePacket joined(true, GameId, OwnId, QStringLiteral("n"), Constants::ColorWhite);
        peer->send(joined);
        ASSERT_TRUE(QTest::qWaitFor([&] { return client.getMap() != nullptr; }, WaitCeiling));
        EXPECT_EQ(client.getMap()->getWidth(), c.width) << c.dimension << " listed " << c.listed;
        EXPECT_EQ(client.getMap()->getHeight(), c.height) << c.dimension << " listed " << c.listed;
    }
}

TEST_F(BotClientOnFakeServer, ARefusedLoginAsksForTheListButNeverJoins)
{
    login(-1);
    ASSERT_TRUE(peer->waitFor<Packet>(Packet::LISTGAMESREQUEST));
    send(ListGamesResponsePacket({game(GameId, Constants::DimensionSmall)}, false));
    // Settling gives an unwanted join request time to arrive before its absence is checked.
    settle();
    EXPECT_TRUE(peer->receivedOf<Packet>(Packet::JOINGAMEREQUEST).empty());
    EXPECT_EQ(client->getPlayerId(), -1);
}

TEST_F(BotClientOnFakeServer, ARefusedJoinIsNotTreatedAsJoined)
{
    login();
    ASSERT_TRUE(peer->waitFor<Packet>(Packet::LISTGAMESREQUEST));
    send(ListGamesResponsePacket({game(GameId, Constants::DimensionSmall)}, false));
    ASSERT_TRUE(peer->waitFor<Packet>(Packet::JOINGAMEREQUEST));
    send(JoinGameResponsePacket(false, GameId, OwnId, QStringLiteral("robo"), Constants::ColorWhite));
    settle();
    EXPECT_FALSE(client->isGameJoined());
    // Map and records come only with an accepted join, so there must be neither yet.
    EXPECT_EQ(client->getMap(), nullptr);
    EXPECT_TRUE(client->getPlayerInfos()->isEmpty());
}

TEST_F(BotClientOnFakeServer, KeysAreSentOnceWhileFollowedAndAgainWhileStalled)
{
    join();
    // Moving right: a repeated right is followed and not sent again.
    position(OwnId, 1.5f, 0.5f, 0.05f, 0.0f);
    client->walk(Constants::KeyRight);
    client->walk(Constants::KeyRight);
    EXPECT_EQ(keysSent(1), QList<int>{Constants::KeyRight});
    // Standing still with right pressed: every request goes out again.
    position(OwnId, 1.5f, 0.5f, 0.0f, 0.0f);
    client->walk(Constants::KeyRight);
    client->walk(Constants::KeyRight);
    EXPECT_EQ(keysSent(2), (QList<int>{Constants::KeyRight, Constants::KeyRight}));
    // After a bomb the keys count as released.
    client->bomb();
    // Zero equals the released state the bomb left, so it sends nothing, though the player stands
    // still; only the bomb and KeyLeft arrive.
    client->walk(0);
    client->walk(Constants::KeyLeft);
    EXPECT_EQ(keysSent(2), (QList<int>{Constants::KeyBomb, Constants::KeyLeft}));
}

TEST_F(BotClientOnFakeServer, InvertedKeysAreInvertedBackUntilTheCure)
{
    join();
    send(PlayerInfectedPacket(OwnId, Constants::SkullInvertKeys));
    settle();
    // The client sends the opposite direction, which the disease turns back into the wanted one:
    // left and down go out as right and up. The bomb key is unchanged.
    client->walk(Constants::KeyUp);
    client->bomb();
    client->walk(Constants::KeyLeft | Constants::KeyDown);
    EXPECT_EQ(keysSent(3), (QList<int>{Constants::KeyDown, Constants::KeyBomb, Constants::KeyRight | Constants::KeyUp}));

    // QPointer turns null when the disease object is destroyed, which shows its release without
    // reading freed memory.
    QPointer<PlayerDisease> disease = record(OwnId)->getDisease();
    ASSERT_TRUE(disease);
    send(PlayerInfectedPacket(OwnId, Constants::SkullCured));
    settle();
    // Released at once, not by a deferred delete the thinking thread might still read.
    EXPECT_TRUE(disease.isNull());
    client->walk(Constants::KeyUp);
    EXPECT_EQ(keysSent(1), QList<int>{Constants::KeyUp});
}

TEST_F(BotClientOnFakeServer, ABombMarksTheOwnCrossHazardous)
{
    join();
    position(OwnId, 3.5f, 2.5f);
    QList<QList<int>> marks;
    QObject::connect(client, &BotClient::markHazardousTemporary,
                     [&](int x, int y, int ms, int count) { marks.append({x, y, ms, count}); });
    // Flames start at 2, so one pick-up gives the count of 3 below; position (3.5, 2.5) lies in
    // cell (3, 2).
    sendEvent(GameEventPacket::ExtraCollected, OwnId, Constants::ExtraFlame);
    settle();
    // The signal is emitted within this call, so no settle is needed before the check.
    client->bomb();
    EXPECT_EQ(marks, (QList<QList<int>>{{3, 2, 500, 3}}));
}

TEST_F(BotClientOnFakeServer, OutsideOrBrokenPositionsAreIgnored)
{
    join();
    QList<int> reported;
    QObject::connect(client, &BotClient::updatePlayerPosition, [&](int id, float, float, float) { reported.append(id); });
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // On the field of 13 by 11, valid x runs from 0 to below 13 and y to below 11; NaN and
    // infinity must fail as well.
    for (const QPointF &p : {QPointF(nan, 1.0), QPointF(1.0, inf), QPointF(-0.5, 1.0), QPointF(13.0, 1.0),
                             QPointF(1.0, 11.2)})
        position(7, p.x(), p.y());
    // No player 99 has joined, so even a position inside the field is not reported.
    position(99, 2.5f, 2.5f);
    EXPECT_TRUE(reported.isEmpty());
    EXPECT_EQ(record(7)->getX(), 0.0f);
    // Just inside the last cell, (12, 10), which shows that the limits are not too tight.
    position(7, 12.9f, 10.9f);
    EXPECT_EQ(reported, QList<int>{7});
    EXPECT_FLOAT_EQ(record(7)->getX(), 12.9f);
}

TEST_F(BotClientOnFakeServer, BombsTakeTheirOwnersFlameRange)
{
    join();
    // Raises player 7 from 2 flames to 3, which is then the range of the bomb that player owns.
    // Player 42 has not joined, so that bomb gets -1.
    sendEvent(GameEventPacket::ExtraCollected, 7, Constants::ExtraFlame);
    BombMapItem known(7, 0, -1, 2, 2);
    BombMapItem unknown(42, 0, -1, 4, 2);
    // Column 13 is one past the last column, so the client must not create this item.
    BombMapItem outside(7, 0, -1, 13, 2);
    // These objects only fill packets; their timers are stopped so that none fires while the test
    // runs the event loop.
    known.stopTimer();
    unknown.stopTimer();
    outside.stopTimer();
    send(MapItemCreatedPacket(&known, 7));
    send(MapItemCreatedPacket(&unknown, 42));
    send(MapItemCreatedPacket(&outside, 7));
    settle();
    auto *ownerKnown = dynamic_cast<BotBombMapItem *>(client->getMap()->getItem(2, 2));
    auto *ownerUnknown = dynamic_cast<BotBombMapItem *>(client->getMap()->getItem(4, 2));
    ASSERT_TRUE(ownerKnown && ownerUnknown);
    EXPECT_EQ(ownerKnown->getOwner(), 7);
    EXPECT_EQ(ownerKnown->getFlameRange(), 3);
    EXPECT_EQ(ownerUnknown->getFlameRange(), -1);
    EXPECT_EQ(client->mapItem(outside.getUniqueId()), nullptr);
}

TEST_F(BotClientOnFakeServer, RemovedItemsLeaveWithTheNextThinkCycle)
{
    join();
    StoneMapItem stone(-1, 5, 4);
    StoneMapItem never(-1, 6, 4);
    send(MapItemCreatedPacket(&stone, -1));
    // The client was never told of this item, so its destruction has to be ignored.
    send(MapItemDestroyedPacket(&never, 3, 0, 2.0f));
    settle();
    QPointer<MapItem> copy = client->getMap()->getItem(5, 4);
    ASSERT_TRUE(copy);
    // Destroyed and then removed: the same stone is reported twice and must still leave only once.
    send(MapItemDestroyedPacket(&stone, 3, 0, 2.0f));
    send(MapItemRemovedPacket(&stone));
    settle();
    EXPECT_EQ(client->getMap()->getItem(5, 4), copy.data()) << "removal waits for the bot's cycle";
    client->deleteObsoleteMapItems();
    EXPECT_EQ(client->getMap()->getItem(5, 4), nullptr);
    // The copy itself goes in the GUI thread, with the next data that arrives.
    position(OwnId, 1.5f, 1.5f);
    EXPECT_TRUE(copy.isNull());
    // A second cycle with nothing left to remove must not touch the deleted copy.
    client->deleteObsoleteMapItems();
}

TEST_F(BotClientOnFakeServer, AKickedBombIsAnnouncedAndItsStopMovesIt)
{
    join();
    BombMapItem server(OwnId, 2, -1, 3, 0);
    server.stopTimer();
    send(MapItemCreatedPacket(&server, OwnId));
    settle();
    QList<QList<int>> kicks;
    QObject::connect(client, &BotClient::bombKicked, [&](int x, int y, Constants::Direction d, int flames) {
        kicks.append({x, y, d, flames});
    });
    send(MapItemMovePacket(server.getUniqueId(), 0.1f, Constants::DirectionRight, 3, 0));
    // No item has id 4242, so this move must add no second kick.
    send(MapItemMovePacket(4242, 0.1f, Constants::DirectionRight, 3, 0));
    settle();
    EXPECT_EQ(kicks, (QList<QList<int>>{{3, 0, Constants::DirectionRight, 2}}));
    MapItem *bombCopy = client->getMap()->getItem(3, 0);
    ASSERT_TRUE(bombCopy);
    // A move with direction -1 reports the stop, with the cell where the bomb came to rest.
    send(MapItemMovePacket(server.getUniqueId(), 0.0f, -1, 7, 0));
    // Column 70 is outside the field, so the bomb has to stay at 7.
    send(MapItemMovePacket(server.getUniqueId(), 0.0f, -1, 70, 0));
    settle();
    EXPECT_EQ(client->getMap()->getItem(3, 0), nullptr);
    EXPECT_EQ(client->getMap()->getItem(7, 0), bombCopy);
    EXPECT_EQ(bombCopy->getX(), 7);
}

TEST_F(BotClientOnFakeServer, ExtrasAreCountedAndResetByTheCountdownAtFive)
{
    join();
    auto collected = [&](int player, int extra) { sendEvent(GameEventPacket::ExtraCollected, player, extra); };
    collected(7, Constants::ExtraBomb);
    collected(7, Constants::ExtraBomb);
    collected(7, Constants::ExtraFlame);
    collected(7, Constants::ExtraSpeedup);
    collected(7, Constants::ExtraKick);
    collected(7, Constants::ExtraSkull);
    // Player -1 has no record, so this must not change any count; the own bombs stay at 1.
    collected(-1, Constants::ExtraBomb);
    send(GameEventPacket(GameEventPacket::Detonation, 0.5f, 3, 3));
    send(PlayerKilledPacket(7, OwnId, 0, 2.0f));
    settle();
    BotPlayerInfo *rival = record(7);
    // Counts start at 1 bomb, 2 flames and 0 speedups, so two bomb pick-ups give 3, and one flame
    // gives 3.
    EXPECT_EQ(rival->getBombs(), 3);
    EXPECT_EQ(rival->getFlames(), 3);
    EXPECT_EQ(rival->getSpeedups(), 1);
    EXPECT_TRUE(rival->hasKick());
    EXPECT_TRUE(rival->isKilled());
    EXPECT_EQ(record(OwnId)->getBombs(), 1);

    // A countdown value other than ShowRound must leave the counts as they are.
    send(CountdownPacket(4));
    settle();
    EXPECT_EQ(rival->getBombs(), 3);
    send(CountdownPacket(CountdownPacket::ShowRound));
    settle();
    EXPECT_EQ(rival->getBombs(), 1);
    EXPECT_EQ(rival->getFlames(), 2);
    EXPECT_EQ(rival->getSpeedups(), 0);
    EXPECT_FALSE(rival->hasKick());
    EXPECT_FALSE(rival->isKilled());
}

// Only a pick-up raises a count, whatever else an event names.
TEST_F(BotClientOnFakeServer, EventsOtherThanAPickUpLeaveTheCountsAlone)
{
    join();
    // Four kinds times four extras: if one of these 16 events counted, a value below would be off
    // its start of 1, 2, 0 and no kick.
    for (int other : {int(GameEventPacket::Detonation), int(GameEventPacket::ExtraDestroyed), 0, 4}) {
        for (int extra : {Constants::ExtraBomb, Constants::ExtraFlame, Constants::ExtraSpeedup, Constants::ExtraKick})
            sendEvent(other, 7, extra);
    }
    settle();
    BotPlayerInfo *rival = record(7);
    EXPECT_EQ(rival->getBombs(), 1);
    EXPECT_EQ(rival->getFlames(), 2);
    EXPECT_EQ(rival->getSpeedups(), 0);
    EXPECT_FALSE(rival->hasKick());

    // A real pick-up must still count, from 1 to 2; otherwise the checks above could pass only
    // because events had no effect at all.
    sendEvent(GameEventPacket::ExtraCollected, 7, Constants::ExtraBomb);
    settle();
    EXPECT_EQ(rival->getBombs(), 2);
}

TEST_F(BotClientOnFakeServer, DiseasesChangeTheCountsTheBotReads)
{
    join();
    struct Case
    {
        int skull;
        int bombs;
        int flames;
    };
    // The infections follow each other without a cure, so each must replace the last: after 10 and
    // 10, SkullNoBombs gives 0 bombs and the usual 2 flames, and SkullSlow the usual 1 and 2.
    for (const Case &c : {Case{Constants::SkullMinimum, 1, 1}, Case{Constants::SkullMaximum, 10, 10},
                          Case{Constants::SkullNoBombs, 0, 2}, Case{Constants::SkullSlow, 1, 2}}) {
        send(PlayerInfectedPacket(7, c.skull));
        settle();
        EXPECT_EQ(record(7)->getBombs(), c.bombs) << c.skull;
        EXPECT_EQ(record(7)->getFlames(), c.flames) << c.skull;
    }
}

TEST_F(BotClientOnFakeServer, RoundEndsAndLeavingReachTheBot)
{
    join();
    int removes = 0;
    QObject::connect(client, &BotClient::remove, [&] { ++removes; });
    bot->wakeUp();
    // Game 3 is not the joined one, so its end must not stop the bot.
    send(StopGameResponsePacket(GameId + 1, false));
    settle();
    EXPECT_EQ(bot->getState(), Bot::StatePlaying);
    send(StopGameResponsePacket(GameId, false));
    settle();
    EXPECT_EQ(bot->getState(), Bot::StateIdle);
    // Woken again, so that the death below is seen to change the state.
    bot->wakeUp();
    send(PlayerKilledPacket(OwnId, 7, 1, 2.0f));
    settle();
    EXPECT_EQ(bot->getState(), Bot::StateStopped);

    // Player 7 leaves the same game; remove is only for the bot's own departure.
    send(LeaveGameResponsePacket(GameId, 7));
    settle();
    EXPECT_EQ(removes, 0);
    send(LeaveGameResponsePacket(GameId, OwnId));
    settle();
    EXPECT_EQ(removes, 1);
}

}
