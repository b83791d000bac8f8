// Multiplayer on loopback: this client hosts, a second player's client
// creates a game, the games list shows it, this player joins and sees the
// other's chat in the other's colour. The lounge's chat over games left and
// joined, and lines typed faster than the flow is called.
#include "GameMenuFixture.h"

#include "client/FuselingClient.h"
#include "client/HeadlessClient.h"
#include "client/base/GameSettings.h"
#include "client/base/StyleSettings.h"
#include "menu/MenuPageListItem.h"
#include "menu/MenuPageListItemElement.h"
#include "menu/MenuPageTextEditItem.h"
#include "server/common/ExtraKinds.h"
#include "server/world/PlayerInfo.h"

#include "tests/common/WaitCeiling.h"

#include <QElapsedTimer>
#include <QSignalSpy>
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

// This player hosts and owns its games; the menu and the flow are wired as the application object wires them.
class LoungeChat : public GameMenuFixture {
protected:
    LoungeChat()
    {
        const auto Q = Qt::QueuedConnection;
        wire(workflow.get(), client.get());
        QObject::connect(client.get(), &FuselingClient::createGameResponse, workflow.get(),
            &GameMenuWorkflow::createGameResponse, Q);
        QObject::connect(client.get(), &FuselingClient::showMainMenu, workflow.get(), &GameMenuWorkflow::showMainMenu);
        QObject::connect(workflow.get(), &GameMenuWorkflow::sendMessage, client.get(),
            qOverload<QString, bool, int>(&FuselingClient::sendMessage), Q);
        QObject::connect(menu.get(), &Menu::actionRequest, workflow.get(), &GameMenuWorkflow::actionRequest, Q);
        QObject::connect(menu.get(), &Menu::actionKeyPressed, workflow.get(), &GameMenuWorkflow::actionKeyPressed, Q);
        workflow->initialize();
        client->initializeSocket();
        client->setPort(0);
        client->host();
        QSignalSpy granted(client.get(), &FuselingClient::loginResponse);
        client->loginRequest("127.0.0.1", "alice");
        EXPECT_TRUE(QTest::qWaitFor([&] { return !granted.isEmpty(); }, WaitCeiling));
        processEvents();
        pageRequests->clear();
    }

    // Creates a game and joins it as its owner; the lounge shows only once the own join line has reached the flow.
    void enterOwnGame(const QString &name)
    {
        QStringList lines;
        QObject scope;
        QObject::connect(client.get(), &FuselingClient::messageReceived, &scope, [&](int, QString text, bool finished) {
            if (finished)
                lines << text;
        });
        client->createGame(name, "level-castle", 1, 300, 4, ExtraKinds::allTypes(), Constants::DimensionSmall);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !lines.isEmpty(); }, WaitCeiling));
        ASSERT_EQ(lines, QStringList({"alice joined the game"}));
        processEvents();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return followRequest() && menu->getCurrentPage()->getName() == Lounge; }, WaitCeiling));
    }
    // Types the text into the focused chat line, each key as the window hands it on.
    void type(const QString &text)
    {
        for (const QChar c : text)
            menu->keyPressed(c.toUpper().unicode(), QString(c));
    }
    void returnKey() { menu->keyPressed(Qt::Key_Return, "\r"); }
    QStringList rows()
    {
        QStringList texts;
        for (const MenuPageListItemElement *row : item<MenuPageListItem>(Lounge, "table_lounge_main")->getElements())
            texts << row->getText();
        return texts;
    }
    bool waitForRow(const QString &text)
    {
        return QTest::qWaitFor([&] { return rows().contains(text); }, WaitCeiling);
    }
    MenuPageTextEditItem *sayLine() { return item<MenuPageTextEditItem>(Lounge, "lineedit_say"); }
};

TEST_F(LoungeChat, AGameLeftByEscapeLeavesNeitherItsChatNorItsTypedLineToTheNextLounge)
{
    ASSERT_NO_FATAL_FAILURE(enterOwnGame("first"));
    EXPECT_EQ(rows(), QStringList({"alice joined the game"}));
    type("from the first game");
    returnKey();
    ASSERT_TRUE(waitForRow("alice: from the first game"));
    // A line begun and not sent: its typing notice leaves it with the client too.
    type("half typed");
    processEvents();
    ASSERT_EQ(client->chatText(), "half typed");

    client->processKeyPressed(Qt::Key_Escape);
    ASSERT_TRUE(followRequest());
    ASSERT_EQ(menu->getCurrentPage()->getName(), Main);
    ASSERT_NO_FATAL_FAILURE(enterOwnGame("second"));
    EXPECT_EQ(rows(), QStringList({"alice joined the game"}));
    EXPECT_EQ(sayLine()->getText(), "");
    EXPECT_EQ(client->chatText(), "");
}

TEST_F(LoungeChat, LinesTypedInOneBatchOfKeysAreSentEachWholeAndInOrder)
{
    ASSERT_NO_FATAL_FAILURE(enterOwnGame("fast"));
    QStringList expected = {"alice joined the game"};
    // No event is handled between the keys: the flow hears of each Return after the letters typed behind it.
    for (int i = 1; i <= 50; ++i) {
        type(QStringLiteral("m%1").arg(i));
        returnKey();
        expected << QStringLiteral("alice: m%1").arg(i);
    }
    // The longest line a player can type, in the same batch.
    const QString longest = QString(79, 'w');
    type(longest);
    returnKey();
    expected << "alice: " + longest;
    processEvents();
    // The server relays in order: once a last line is back, every earlier one is.
    type("end");
    returnKey();
    expected << "alice: end";
    ASSERT_TRUE(waitForRow("alice: end"));
    EXPECT_EQ(rows(), expected);
    EXPECT_EQ(sayLine()->getText(), "");
}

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
