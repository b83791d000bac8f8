// Multiplayer on loopback: this client hosts, a second player's client
// creates a game, the games list shows it, this player joins and sees the
// other's chat in the other's colour.
#include "GameMenuFixture.h"

#include "client/FuselingClient.h"
#include "client/HeadlessClient.h"
#include "client/base/GameSettings.h"
#include "client/base/StyleSettings.h"
#include "menu/MenuPageListItem.h"
#include "menu/MenuPageListItemElement.h"
#include "server/common/ExtraKinds.h"
#include "server/world/PlayerInfo.h"

#include "tests/common/WaitCeiling.h"

#include <QElapsedTimer>
#include <QTest>

namespace {

using namespace GameMenuPages;

// The client's answers and the flow's requests, as the application object connects them.
void wire(GameMenuWorkflow *flow, FuselingClient *client)
{
    const auto Q = Qt::QueuedConnection;
    QObject::connect(flow, &GameMenuWorkflow::gameListRequest, client, &FuselingClient::gameListRequest, Q);
    QObject::connect(flow, &GameMenuWorkflow::joinGame, client, qOverload<int>(&FuselingClient::joinGame), Q);
    QObject::connect(client, &FuselingClient::gamesListUpdated, flow, &GameMenuWorkflow::gamesListUpdated, Q);
    QObject::connect(client, &FuselingClient::joinGameResponse, flow, &GameMenuWorkflow::joinGameResponse, Q);
    QObject::connect(client, &FuselingClient::playerInfoMapUpdated, flow, &GameMenuWorkflow::playerInfoMapUpdated, Q);
    QObject::connect(client, &FuselingClient::messageReceived, flow, &GameMenuWorkflow::messageReceived, Q);
}

using Multiplayer = GameMenuFixture;

TEST_F(Multiplayer, AnotherPlayersGameIsListedByTheRefreshJoinedAndItsChatShowsInItsColour)
{
    wire(workflow.get(), client.get());
    client->initializeSocket();
    client->setPort(0);
    client->host();
    bool granted = false;
    // The client outlives this body: the connection must not.
    QObject scope;
    QObject::connect(client.get(), &FuselingClient::loginResponse, &scope, [&](bool ok) { granted = ok; });
    client->loginRequest("127.0.0.1", "alice");
    ASSERT_TRUE(QTest::qWaitFor([&] { return granted; }, WaitCeiling));
    client->setGameMode(FuselingClient::MultiPlayer);
    show(Select);
    MenuPageListItem *table = item<MenuPageListItem>(Select, "table_games_main");

    HeadlessClient other;
    other.initializeSocket();
    other.setPort(client->port());
    other.setLoginOnConnect(true);
    int created = -1;
    QObject::connect(&other, &NetworkClient::createGameResponse, [&](bool ok, int id, bool) {
        created = ok ? id : -2;
        other.joinGame(id);
    });
    QObject::connect(&other, &NetworkClient::loginResponse, [&](bool) {
        other.createGame("bob's arena", "level-space", 2, 180, 4, ExtraKinds::allTypes(), Constants::DimensionSmall);
    });
    other.loginRequest("127.0.0.1", "bob");
    ASSERT_TRUE(QTest::qWaitFor([&] { return created != -1; }, WaitCeiling));
    ASSERT_GT(created, 0);

    // The list the flow asks for every second shows it: without the refresh it never would. How
    // long a loaded machine takes is reported, not bounded.
    QElapsedTimer listed;
    listed.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return table->getElementCount() == 1; }, WaitCeiling));
    RecordProperty("listed_after_ms", int(listed.elapsed()));
    EXPECT_EQ(table->getElementText(0), "bob's arena");

    table->setSelectedIndex(0);
    workflow->actionRequest(Select, "table_games_main");
    workflow->actionRequest(Select, "button_join_active");
    ASSERT_TRUE(QTest::qWaitFor([&] { return followRequest() && menu->getCurrentPage()->getName() == Lounge; },
                                WaitCeiling));
    ASSERT_TRUE(QTest::qWaitFor([&] { return client->playerInfos().size() == 2; }, WaitCeiling));
    processEvents();
    EXPECT_TRUE(isVisible(Lounge, "button_ready"));
    EXPECT_FALSE(isVisible(Lounge, "button_start"));

    other.sendMessage("welcome", true, -1);
    MenuPageListItem *chat = item<MenuPageListItem>(Lounge, "table_lounge_main");
    const MenuPageListItemElement *row = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (const MenuPageListItemElement *element : chat->getElements())
            row = element->getText() == "bob: welcome" ? element : row;
        return row != nullptr;
    }, WaitCeiling));
    const PlayerInfo *bob = nullptr;
    for (PlayerInfo *player : client->playerInfos()) {
        if (player->getName() == "bob")
            bob = player;
    }
    ASSERT_NE(bob, nullptr);
    EXPECT_EQ(row->color(), GameSettings::instance()->style()->color(bob->getColor()));
    EXPECT_NE(bob->getColor(), client->ownPlayerInfo()->getColor());
}

} // namespace
