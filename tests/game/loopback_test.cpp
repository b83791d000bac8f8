#include "ArenaFixture.h"
#include "HostedGame.h"

#include "client/FuselingClient.h"
#include "client/GameStateMachine.h"
#include "engine/scene/Mesh.h"
#include "game/GameDrawable.h"
#include "game/PlayerItem.h"
#include "game/levels/Level.h"
#include "server/world/MapItem.h"
#include "server/world/PlayerInfo.h"
#include "tests/common/WaitCeiling.h"

#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {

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
    GameDrawable &scene = fixture.scene();
    HostedGame game(scene);
    ASSERT_TRUE(game.login());
    ASSERT_TRUE(game.create("level-castle", Constants::DimensionLarge));
    ASSERT_TRUE(game.join());
    EXPECT_EQ(scene.levelPath(), "data/level-castle");
    EXPECT_EQ(scene.grid().width(), 25);
    EXPECT_NEAR(scene.inverseScaleX(), 13.0f / 25.0f, 1e-5f);
    ASSERT_TRUE(game.addBots(3));
    ASSERT_TRUE(game.start());
    FuselingClient *client = &game.client();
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
    QObject::connect(client, &FuselingClient::destroyMapItem, [&](MapItem *item, float) {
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
    game.end();
    EXPECT_EQ(scene.knownItemCount(), 0);
    fixture.frame(t + 10);
}

// The connection drops mid-game, with bombs burning and stones falling apart: the
// scene lets go of every item the client releases and keeps animating.
TEST(Loopback, DisconnectionMidGameLeavesTheSceneWithoutItems)
{
    ArenaFixture fixture("");
    ASSERT_TRUE(fixture.loaded());
    GameDrawable &scene = fixture.scene();
    HostedGame game(scene);
    ASSERT_TRUE(game.login());
    ASSERT_TRUE(game.create("level-castle", Constants::DimensionSmall));
    ASSERT_TRUE(game.join());
    ASSERT_TRUE(game.addBots(3));
    ASSERT_TRUE(game.start());
    float t = 1000;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        fixture.frame(t += 0.5f);
        return !scene.debris().isEmpty() && countOf(scene, MapItem::Bomb, true) > 0;
    }, 30000));
    ASSERT_GT(scene.knownItemCount(), 0);

    auto *socket = game.client().findChild<QTcpSocket *>();
    ASSERT_NE(socket, nullptr);
    socket->abort();
    ASSERT_TRUE(QTest::qWaitFor([&] { return scene.knownItemCount() == 0; }, WaitCeiling));
    EXPECT_EQ(scene.fuseEmitterCount(), 0);
    EXPECT_EQ(GameStateMachine::instance()->getState(), Constants::GameStopped);
    // The figures die with the game; the debris plays out.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        fixture.frame(t += 10);
        for (PlayerItem *p : scene.players()) {
            if (!p->isDead())
                return false;
        }
        return scene.debris().isEmpty();
    }, 10000));
}
