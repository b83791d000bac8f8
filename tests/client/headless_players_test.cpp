// Extra local players on SDL virtual controllers, playing on a real server on loopback.
#include "HapticRecorder.h"
#include "PacketRelay.h"
#include "QtPrinters.h"
#include "ScriptedServer.h"
#include "tests/common/TemporaryWorkingDirectory.h"
#include "VirtualJoysticks.h"

#include "client/FuselingClient.h"
#include "client/GameStateMachine.h"
#include "client/HeadlessClient.h"
#include "client/HeadlessIntegration.h"
#include "client/base/GameSettings.h"
#include "client/base/LoginSettings.h"
#include "server/Server.h"
#include "server/protocol/JoinGameRequestPacket.h"
#include "server/protocol/KeyPacket.h"
#include "server/protocol/LeaveGameRequestPacket.h"
#include "server/protocol/LoginRequestPacket.h"
#include "server/protocol/MapItemCreatedPacket.h"
#include "server/protocol/PlayerKilledPacket.h"
#include "server/world/MapItem.h"
#include "server/world/PlayerInfo.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSettings>

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <vector>

namespace {

// A main FuselingClient and a number of extra players, each a HeadlessIntegration paired with a
// HeadlessClient, meet in one game on a Server within the test. The traffic of an extra player
// passes through its PacketRelay, so the tests can count what was said in either direction, while
// positions the main client reports are collected in the fixture. SetUp needs its order: settings
// on disk, then the server, then the controllers, then the main client in its game; extra players
// come after that. Results arrive through the event loop, so the tests wait for conditions and
// then check exact counts.
struct Position
{
    int id;
    float x;
    float y;
};

// One extra local player as the application object adds it, with a relay
// that shows what its client says.
struct ExtraPlayer
{
    // Both pointers turn null when their object is deleted. The tests read a removal from that,
    // and TearDown can delete what is left without knowing which players are already gone.
    QPointer<HeadlessIntegration> integration;
    QPointer<HeadlessClient> client;
    // The relay belongs to this record and not to the client, so its recordings can still be read
    // after the client was deleted.
    std::unique_ptr<PacketRelay> relay;

    // A running total since the player was added; nothing resets it, so the tests compare it with
    // the number of joins so far.
    int readyPackets() const { return relay->fromClient(Packet::PLAYERSYNCHRONIZE).size(); }
};

class HeadlessPlayers : public ::testing::Test
{
protected:
    // The id of the second game the main client creates. An extra player that ended up in the
    // first game would never satisfy the waits for this id.
    static constexpr int Game = 2;

    void SetUp() override
    {
        // The server is handed the path of this file and the nicks are looked up for the extra
        // players, so both files have to exist first.
        writeSettings();
        GameTimings timings;
        timings.synchronizeRetry = 20;
        // Port 0 lets the system pick a free port; the clients and relays ask the server for the
        // number it got.
        server = std::make_unique<Server>(0, QStringLiteral("data/server.ini"), timings);
        ASSERT_TRUE(server->isListening());
        // The order of attaching matters: pads[0] steers the extra player added with n = 0.
        pads = { devices.attachController(), devices.attachController() };
        joinMainClient();
    }

    void TearDown() override
    {
        // Deleting an integration runs the destroyed handler, which appends to countsWhenRemoved,
        // so this happens here while the fixture's members still exist.
        for (ExtraPlayer &extra : extras) {
            delete extra.client;
            delete extra.integration;
        }
        others.clear();
        main.reset();
        // Lets the event loop handle the closed connections while the server is still there.
        QTest::qWait(50);
        server.reset();
    }

    // The keys player2 and player3 name the extra players 0 and 1, as the main client is the first
    // player: playerNick(0) gives "anna" and playerNick(1) gives "ben".
    void writeSettings()
    {
        QDir().mkpath("data");
        QFile serverIni("data/server.ini");
        ASSERT_TRUE(serverIni.open(QIODevice::WriteOnly));
        serverIni.write("skip_countdown=true\nshake_packets=false\ntick_count=400\n");
        // Closing flushes the buffered text to disk before the server looks for it.
        serverIni.close();
        QSettings gameIni("data/game.ini", QSettings::IniFormat);
        gameIni.setValue("logindata/player2", "anna");
        gameIni.setValue("logindata/player3", "ben");
        gameIni.sync();
    }

    // The main client, logged in, in the second of two games and ready.
    void joinMainClient()
    {
        main = std::make_unique<FuselingClient>();
        main->initializeSocket();
        main->setPort(server->port());
        main->loginRequest("127.0.0.1", "main");
        // The player id is -1 until the login is answered, and the games can be created only after
        // that.
        ASSERT_TRUE(QTest::qWaitFor([&] { return main->getPlayerId() != -1; }, WaitCeiling));
        int created = 0;
        // Adding the bool counts successes alone: a refused game leaves the sum at 1 and the wait
        // below fails.
        QObject::connect(main.get(), &FuselingClient::createGameResponse, [&](bool success) { created += success; });
        for (const char *name : { "first", "second" })
            main->createGame(name, "level-castle", 1, 300, 5, 0, Constants::DimensionSmall);
        ASSERT_TRUE(QTest::qWaitFor([&] { return created == 2; }, WaitCeiling));
        main->joinGame(Game);
        ASSERT_TRUE(QTest::qWaitFor([&] { return main->getGameId() == Game; }, WaitCeiling));
        main->levelLoaded(QString());
        // Reports for all players land in one list in the order they arrive, so the last entry for
        // an id is its newest position.
        QObject::connect(main.get(), &FuselingClient::setPlayerPosition,
            [this](int id, float x, float y) { positions.append({ id, x, y }); });
    }

    // The steps the application object takes for the extra player n.
    ExtraPlayer &addExtraPlayer(int n)
    {
        ExtraPlayer extra;
        extra.relay = std::make_unique<PacketRelay>(server->port());
        // Neither object gets a parent. They end through the connections to deleteLater below or,
        // failing that, in TearDown.
        auto *integration = new HeadlessIntegration(nullptr);
        auto *client = new HeadlessClient;
        integration->setJoystick(n);
        integration->setClient(client);
        integration->initialize();
        // The game has to be known before the login goes out: nothing here calls joinGame for an
        // extra player, the join follows the login by itself.
        integration->setGameId(main->getGameId());
        client->initializeSocket();
        // This is the relay's port, not the server's; connected directly, the player would leave
        // no recordings.
        client->setPort(extra.relay->port());
        client->setLoginOnConnect(true);
        client->loginRequest(main->hostName(), GameSettings::instance()->login()->playerNick(n));

        // Client and integration hang on the same two signals, so they go as a pair: when the main
        // client shows its main menu, or when this client reports a socket error. The empty
        // qOverload picks the socketError without parameters.
        for (QObject *going : { static_cast<QObject *>(client), static_cast<QObject *>(integration) }) {
            QObject::connect(main.get(), &FuselingClient::showMainMenu, going, &QObject::deleteLater, Qt::QueuedConnection);
            QObject::connect(client, qOverload<>(&HeadlessClient::socketError), going, &QObject::deleteLater);
        }
        // The signal destroyed comes from the QObject destructor, after the integration's own
        // destructor has run, so the count no longer includes the one going: with two players it
        // reads 1, then 0.
        QObject::connect(integration, &QObject::destroyed, [this] { countsWhenRemoved.append(HeadlessIntegration::count()); });
        extra.integration = integration;
        extra.client = client;
        extras.push_back(std::move(extra));
        return extras.back();
    }

    // A further player of the game on a client of its own.
    void addOtherPlayer()
    {
        // This player has no integration and no relay, so it does not show in
        // HeadlessIntegration::count().
        auto client = std::make_unique<HeadlessClient>();
        client->initializeSocket();
        client->setPort(server->port());
        HeadlessClient *raw = client.get();
        QObject::connect(raw, &HeadlessClient::loginResponse, raw, [raw](bool ok) {
            if (ok)
                raw->joinGame(Game);
        });
        raw->loginRequest("127.0.0.1", "other");
        // The fixture takes ownership before the wait, so the client outlives a failed assertion.
        // The raw pointer stays valid when the vector grows, since only the owning pointers move.
        others.push_back(std::move(client));
        ASSERT_TRUE(QTest::qWaitFor([raw] { return raw->getGameId() == Game; }, WaitCeiling));
    }

    QList<Position> positionsOf(int id) const
    {
        QList<Position> found;
        for (const Position &position : positions) {
            if (position.id == id)
                found.append(position);
        }
        return found;
    }

    // Declared first, so it is constructed before the other members and destroyed after them.
    TemporaryWorkingDirectory directory;
    VirtualJoysticks devices;
    HapticRecorder haptic;
    QList<int> pads;
    std::unique_ptr<Server> server;
    std::unique_ptr<FuselingClient> main;
    // References to its players stay valid as more come.
    std::deque<ExtraPlayer> extras;
    std::vector<std::unique_ptr<HeadlessClient>> others;
    QList<Position> positions;
    QList<int> countsWhenRemoved;
};

// A client reports ready once for its own join and once for each player that joins later. The
// first goes 1, 2, 3 as it, the second and the other player join; the second goes 1, 2.
TEST_F(HeadlessPlayers, JoinTheMainClientsGameAndReportReadyPerJoin)
{
    ExtraPlayer &first = addExtraPlayer(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.client->getGameId() == Game; }, WaitCeiling));
    // Waiting for the first report keeps it apart from the one that the second player's join
    // causes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.readyPackets() >= 1; }, WaitCeiling));
    ExtraPlayer &second = addExtraPlayer(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return second.client->getGameId() == Game; }, WaitCeiling));
    EXPECT_TRUE(QTest::qWaitFor([&] { return first.readyPackets() == 2 && second.readyPackets() == 1; }, WaitCeiling));

    EXPECT_EQ(HeadlessIntegration::count(), 2);
    const int firstId = first.client->getPlayerId();
    const int secondId = second.client->getPlayerId();
    EXPECT_NE(firstId, secondId);
    EXPECT_TRUE(HeadlessIntegration::isHeadlessPlayer(firstId));
    EXPECT_TRUE(HeadlessIntegration::isHeadlessPlayer(secondId));
    EXPECT_FALSE(HeadlessIntegration::isHeadlessPlayer(main->getPlayerId()));

    const QStringList nicks = { "anna", "ben" };
    for (int i = 0; i < 2; ++i) {
        const QList<Packet *> logins = extras[i].relay->fromClient(Packet::LOGINREQUEST);
        ASSERT_EQ(logins.size(), 1);
        EXPECT_EQ(static_cast<LoginRequestPacket *>(logins.first())->getNick(), nicks[i]);
        const QList<Packet *> joins = extras[i].relay->fromClient(Packet::JOINGAMEREQUEST);
        ASSERT_EQ(joins.size(), 1);
        EXPECT_EQ(static_cast<JoinGameRequestPacket *>(joins.first())->getGameId(), Game);
    }
    ASSERT_NE(main->playerInfo(firstId), nullptr);
    EXPECT_EQ(main->playerInfo(firstId)->getName(), QString("anna"));
    ASSERT_NE(main->playerInfo(secondId), nullptr);
    EXPECT_EQ(main->playerInfo(secondId)->getName(), QString("ben"));

    addOtherPlayer();
    EXPECT_TRUE(QTest::qWaitFor([&] { return first.readyPackets() == 3 && second.readyPackets() == 2; }, WaitCeiling));
    // The wait above ends the moment the counts are reached; the pause gives a surplus report time
    // to show up.
    QTest::qWait(100);
    EXPECT_EQ(first.readyPackets(), 3);
    EXPECT_EQ(second.readyPackets(), 2);
}

TEST_F(HeadlessPlayers, ControllerSteersLaysABombAndRumblesOnDeath)
{
    ExtraPlayer &first = addExtraPlayer(0);
    ExtraPlayer &second = addExtraPlayer(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.client->getGameId() == Game && second.client->getGameId() == Game; }, WaitCeiling));
    const int firstId = first.client->getPlayerId();
    const int secondId = second.client->getPlayerId();
    int started = 0;
    QObject::connect(first.client, &HeadlessClient::gameStarted, [&] { ++started; });
    main->startGame(Game);
    ASSERT_TRUE(QTest::qWaitFor([&] { return started == 1; }, WaitCeiling));

    // The first extra player starts in the lower right corner, at 12.5.
    devices.setAxis(pads[0], 0, -20000);
    // Axis 0 at -20000, more than halfway to SDL's minimum of -32768, means left. Falling below
    // 12.0 proves a move of more than half a unit.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const QList<Position> moves = positionsOf(firstId);
        return !moves.isEmpty() && moves.last().x < 12.0f;
    }, WaitCeiling));
    devices.setAxis(pads[0], 0, 0);
    // The stick's return to the centre counts once a key packet without any key went out, so no
    // direction is held while the bomb is laid.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const QList<Packet *> keys = first.relay->fromClient(Packet::KEY);
        return !keys.isEmpty() && static_cast<KeyPacket *>(keys.last())->getKeys() == 0;
    }, WaitCeiling));
    for (const Position &position : positionsOf(firstId))
        EXPECT_FLOAT_EQ(position.y, 10.5f);
    // The second player's column must not change: the first controller steers its own player
    // alone.
    for (const Position &position : positionsOf(secondId))
        EXPECT_FLOAT_EQ(position.x, 12.5f);

    // Counts over the whole recording, so a bomb still counts after it has exploded. The product
    // of the two conditions adds 1 for a bomb owned by the first player and 0 otherwise.
    auto bombsOfFirst = [&] {
        int bombs = 0;
        for (Packet *packet : first.relay->fromServer(Packet::MAPITEMCREATED)) {
            const auto *created = static_cast<MapItemCreatedPacket *>(packet);
            bombs += created->getItemType() == MapItem::Bomb && created->getOwner() == firstId;
        }
        return bombs;
    };
    devices.setButton(pads[0], 0, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bombsOfFirst() == 1; }, WaitCeiling));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !haptic.plays().isEmpty(); }, WaitCeiling));
    // The button has been held down since the bomb was laid. One bomb here and one request below
    // show that holding it does not repeat the key.
    EXPECT_EQ(bombsOfFirst(), 1);
    int bombRequests = 0;
    for (Packet *packet : first.relay->fromClient(Packet::KEY))
        bombRequests += (static_cast<KeyPacket *>(packet)->getKeys() & Constants::KeyBomb) != 0;
    EXPECT_EQ(bombRequests, 1);
    // One rumble at half strength for two seconds. The outer parentheses keep the commas from
    // splitting the macro's arguments.
    EXPECT_EQ(haptic.plays(), (QList<QPair<float, int>>({ { 0.5f, 2000 } })));
    const QList<Packet *> kills = first.relay->fromServer(Packet::PLAYERKILLED);
    ASSERT_EQ(kills.size(), 1);
    EXPECT_EQ(static_cast<PlayerKilledPacket *>(kills.first())->getPlayerId(), firstId);

    // Leaving to the main menu takes both extra players away.
    main->processKeyPressed(Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !first.integration && !first.client && !second.integration && !second.client; }, WaitCeiling));
    EXPECT_EQ(countsWhenRemoved, QList<int>({ 1, 0 }));
    EXPECT_EQ(HeadlessIntegration::count(), 0);
}

TEST_F(HeadlessPlayers, RefusedJoinTakesTheExtraPlayerAway)
{
    // A small field has room for five.
    for (int i = 0; i < 4; ++i)
        addOtherPlayer();
    int errors = 0;
    // The main client and the four others fill the five places, so this sixth player logs in but
    // its join is refused, which reaches it as a socket error.
    ExtraPlayer &extra = addExtraPlayer(0);
    // No event loop runs between adding the player and this connection, so the error cannot slip
    // by uncounted.
    QObject::connect(extra.client, qOverload<>(&HeadlessClient::socketError), [&] { ++errors; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return !extra.integration && !extra.client; }, WaitCeiling));
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(countsWhenRemoved, QList<int>({ 0 }));
    EXPECT_EQ(HeadlessIntegration::count(), 0);
    EXPECT_EQ(extra.readyPackets(), 0);
}

TEST_F(HeadlessPlayers, EscapeLeavesTheGameWithoutAWord)
{
    ExtraPlayer &extra = addExtraPlayer(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return extra.client->getGameId() == Game; }, WaitCeiling));
    const int id = extra.client->getPlayerId();
    int signalsAfterJoin = 0;
    // Connected after the join, so signals from the way into the game do not count. Both have the
    // same signature, which lets one loop take them.
    for (auto signal : { &HeadlessClient::showMainMenu, &HeadlessClient::gameStopped })
        QObject::connect(extra.client, signal, [&] { ++signalsAfterJoin; });
    extra.client->processKeyPressed(Qt::Key_Escape);
    // The client forgets its game at once, without waiting for the server's answer.
    EXPECT_EQ(extra.client->getGameId(), -1);
    EXPECT_EQ(GameStateMachine::instance()->getState(), Constants::GameStopped);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !extra.relay->fromClient(Packet::LEAVEGAMEREQUEST).isEmpty(); }, WaitCeiling));
    const auto *leave = static_cast<LeaveGameRequestPacket *>(extra.relay->fromClient(Packet::LEAVEGAMEREQUEST).first());
    EXPECT_EQ(leave->getGameId(), Game);
    EXPECT_EQ(leave->getPlayerId(), id);
    EXPECT_TRUE(QTest::qWaitFor([&] { return main->playerInfo(id) == nullptr; }, WaitCeiling));
    EXPECT_EQ(signalsAfterJoin, 0);
    // The integration stays: leaving by its own Escape triggers neither of the two signals that
    // delete it.
    EXPECT_EQ(HeadlessIntegration::count(), 1);
}

}
