#include "ArenaFixture.h"

#include "client/FuselingClient.h"
#include "client/GameStateMachine.h"
#include "client/base/CreateGameSettings.h"
#include "client/base/GameSettings.h"
#include "engine/scene/Mesh.h"
#include "game/GameDrawable.h"
#include "game/PlayerItem.h"
#include "game/levels/Level.h"
#include "server/GameTimings.h"
#include "server/world/MapItem.h"
#include "server/world/PlayerInfo.h"

#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The client's signals into the scene as the application object connects them.
void wire(FuselingClient &client, GameDrawable &scene)
{
    const auto queued = Qt::QueuedConnection;
    QObject::connect(&client, &FuselingClient::playerId, &scene, &GameDrawable::setPlayerId, queued);
    QObject::connect(&client, &FuselingClient::loadLevel, &scene, &GameDrawable::loadLevel, queued);
    QObject::connect(&client, &FuselingClient::playfieldScale, &scene,
                     qOverload<float, float>(&GameDrawable::setPlayfieldScale), queued);
    QObject::connect(&client, &FuselingClient::playfieldSize, &scene, &GameDrawable::setPlayfieldSize, queued);
    QObject::connect(&client, &FuselingClient::createMapItem, &scene, &GameDrawable::createMapItem);
    QObject::connect(&client, &FuselingClient::removeMapItem, &scene, &GameDrawable::removeMapItem);
    QObject::connect(&client, &FuselingClient::destroyMapItem, &scene, &GameDrawable::destroyMapItem);
    QObject::connect(&client, &FuselingClient::addPlayer, &scene, &GameDrawable::addPlayer, queued);
    QObject::connect(&client, &FuselingClient::removePlayer, &scene, &GameDrawable::removePlayer, queued);
    QObject::connect(&client, qOverload<int, int, bool, Constants::ExtraType, int>(&FuselingClient::extraRemoved),
                     &scene, &GameDrawable::extraRemoved, queued);
    QObject::connect(&client, &FuselingClient::detonation, &scene, &GameDrawable::addDetonation, queued);
    QObject::connect(&client, &FuselingClient::shakeBlock, &scene, &GameDrawable::shakeBlock);
    QObject::connect(&client, &FuselingClient::setPlayerPosition, &scene, &GameDrawable::setPlayerPosition);
    QObject::connect(&client, &FuselingClient::setPlayerSpeed, &scene, &GameDrawable::setPlayerSpeed);
    QObject::connect(&client, &FuselingClient::showGame, &scene, [&scene] { scene.setVisible(true); });
    QObject::connect(&scene, &GameDrawable::levelLoaded, &client, &FuselingClient::levelLoaded, queued);
}

int countOf(GameDrawable &scene, int type, bool withNode)
{
    int n = 0;
    for (MapItem *item : scene.knownItems())
        n += item->getType() == type && (!withNode || scene.itemNode(item)) ? 1 : 0;
    return n;
}

} // namespace

// A hosted 25 x 21 castle game with three computer players, shown by the scene.
TEST(Loopback, HostedGameIsShownByTheScene)
{
    ArenaFixture fixture("");
    ASSERT_TRUE(fixture.loaded());
    GameSettings::instance()->createGameSingle()->setBotCount(3);
    GameStateMachine::instance()->setState(Constants::GameStopped);
    GameDrawable &scene = fixture.scene();
    auto client = std::make_unique<FuselingClient>();
    wire(*client, scene);
    client->initializeSocket();
    client->setPort(0);
    GameTimings timings;
    timings.countdownInterval = 100;
    timings.synchronizeRetry = 20;
    client->setServerTimings(timings);
    client->host();
    ASSERT_TRUE(client->isHosting());
    bool loggedIn = false;
    QObject::connect(client.get(), &FuselingClient::loginResponse, [&](bool ok) { loggedIn = ok; });
    client->loginRequest("127.0.0.1", "coder");
    ASSERT_TRUE(QTest::qWaitFor([&] { return loggedIn; }, 10000));
    int gameId = -1;
    QObject::connect(client.get(), &FuselingClient::createGameResponse, [&](bool ok, int id, bool) { gameId = ok ? id : -2; });
    client->createGame("arena", "level-castle", 1, 1800, 10, true, true, false, false, false, Constants::DimensionLarge);
    ASSERT_TRUE(QTest::qWaitFor([&] { return gameId != -1; }, 10000));
    ASSERT_GT(gameId, 0);
    client->joinGame(gameId);
    ASSERT_TRUE(QTest::qWaitFor([&] { return scene.level() != nullptr; }, 20000));
    EXPECT_EQ(scene.levelPath(), "data/level-castle");
    EXPECT_EQ(scene.grid().width(), 25);
    EXPECT_NEAR(scene.inverseScaleX(), 13.0f / 25.0f, 1e-5f);
    client->initializeBots();
    ASSERT_TRUE(QTest::qWaitFor([&] { return client->playerInfos().size() == 4; }, 20000));
    client->startGame(gameId);
    ASSERT_TRUE(QTest::qWaitFor([&] { return GameStateMachine::instance()->state() == Constants::GameRunning; }, 20000));
    QTest::qWait(100);

    // Every player has a figure; every block and stone a node.
    ASSERT_EQ(scene.players().size(), 4);
    for (PlayerItem *p : scene.players())
        EXPECT_NE(p->mesh(), nullptr) << p->id();
    EXPECT_EQ(countOf(scene, MapItem::Block, true), 12 * 10);
    EXPECT_GT(countOf(scene, MapItem::Stone, true), 0);
    EXPECT_EQ(countOf(scene, MapItem::Stone, true), countOf(scene, MapItem::Stone, false));
    for (int y = 1; y < 21; y += 2) {
        for (int x = 1; x < 25; x += 2)
            ASSERT_TRUE(scene.grid().at(x, y) && scene.grid().at(x, y)->getType() == MapItem::Block) << x << " " << y;
    }
    PlayerInfo *own = client->ownPlayerInfo();
    ASSERT_NE(own, nullptr);
    PlayerItem *figure = scene.players().value(own->getId());
    ASSERT_NE(figure, nullptr);
    EXPECT_NEAR(figure->position().x, own->getX(), 1e-4f);
    EXPECT_NEAR(figure->position().y, -own->getY(), 1e-4f);

    // The bomb the test lays shows on the own player's cell.
    client->processKeyPressed(Qt::Key_Space);
    client->processKeyReleased(Qt::Key_Space);
    MapItem *bomb = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (MapItem *item : scene.knownItems()) {
            if (item->getType() == MapItem::Bomb && item->getX() == int(own->getX()) && item->getY() == int(own->getY()))
                bomb = item;
        }
        return bomb != nullptr;
    }, 10000));
    ASSERT_NE(scene.itemNode(bomb), nullptr);

    // A stone that breaks becomes debris, and the debris plays out into floor.
    int destroyedStones = 0;
    int x = -1, y = -1;
    QObject::connect(client.get(), &FuselingClient::destroyMapItem, [&](MapItem *item, float) {
        if (item->getType() == MapItem::Stone && destroyedStones++ == 0)
            x = item->getX(), y = item->getY();
    });
    float t = 1000;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        fixture.frame(t += 0.5f);
        return !scene.debris().isEmpty();
    }, 30000));
    ASSERT_GE(destroyedStones, 1);
    EXPECT_EQ(scene.grid().at(x, y), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        fixture.frame(t += 10);
        return scene.debris().isEmpty();
    }, 10000));

    // Leaving the game removes every item from the scene; the scene outlives the client.
    client->leaveGameRequest();
    client.reset();
    EXPECT_EQ(scene.knownItemCount(), 0);
    fixture.frame(t + 10);
}
