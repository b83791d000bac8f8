// Another program on the same machine already serves the game's port, in
// process: a real server of the test's on loopback, the real menus, the real
// client with its computer players and a real window on a held clock.
#include "HeldClockGame.h"
#include "tests/common/WaitCeiling.h"

#include "app/FuselingClientGui.h"
#include "app/FuselingView.h"
#include "client/FuselingClient.h"
#include "client/base/CreateGameSettings.h"
#include "client/base/GameSettings.h"
#include "client/base/HelpElement.h"
#include "game/overlays/GameHelpDrawable.h"
#include "menu/pages/GameMenuPages.h"
#include "menu/pages/GameMenuWorkflow.h"
#include "server/Server.h"
#include "server/common/Constants.h"
#include "server/common/ExtraKinds.h"

#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// A level load and a page change take long on a loaded machine.
const int SlowMs = 180000;

class ForeignServer : public HeldClockGame {
protected:
    void SetUp() override
    {
        HeldClockGame::SetUp();
        other = std::make_unique<Server>(0);
        ASSERT_TRUE(other->isListening());
        gui->client()->setPort(other->port());
        ASSERT_TRUE(framesUntil([&] { return page() == GameMenuPages::Main; }));
    }

    void TearDown() override
    {
        other.reset();
        HeldClockGame::TearDown();
    }

    bool framesUntil(const std::function<bool()> &done)
    {
        return QTest::qWaitFor(
            [&] {
                frame();
                return done();
            },
            SlowMs);
    }

    QString page() const { return gui->workflow()->currentPageName(); }

    QString bubble() const
    {
        const QList<HelpElement *> &queue = gui->view()->helpBubbles()->queue();
        return queue.isEmpty() ? QString() : queue.first()->message();
    }

    std::unique_ptr<Server> other;
};

TEST_F(ForeignServer, SingleTellsThePlayerAndStaysInTheMainMenu)
{
    gui->workflow()->actionRequest(GameMenuPages::Main, QStringLiteral("button_single_active"));
    ASSERT_TRUE(framesUntil([&] { return !bubble().isEmpty(); }));
    EXPECT_EQ(bubble(), QStringLiteral("Unable to bind;server on;localhost!"));
    // What the menus asked for before the bubble has been done by the next frame.
    frame();
    EXPECT_FALSE(gui->client()->isHosting());
    EXPECT_TRUE(gui->client()->hostName().isEmpty()) << "logged in at " << qPrintable(gui->client()->hostName());
    EXPECT_FALSE(messages.contains(QStringLiteral("Server::processLoginRequest")));
    EXPECT_EQ(page(), GameMenuPages::Main);
}

// The player owns a game with a computer player on the other server, which
// then quits: the player is back in the main menu, the program runs on.
TEST_F(ForeignServer, ALostServerBringsTheOwnerOfAGameWithComputerPlayersBackToTheMainMenu)
{
    FuselingClient *client = gui->client();
    client->setGameMode(FuselingClient::MultiPlayer);
    GameSettings::instance()->createGameMulti()->setBotCount(1);
    QObject::connect(client, &FuselingClient::loginResponse, client, [client](bool granted) {
        if (granted)
            client->createGame("coding", "level-castle", 1, 600, 5, ExtraKinds::allTypes(), Constants::DimensionSmall);
    });
    client->setLoginOnConnect(true);
    client->loginRequest("127.0.0.1", "coder");
    ASSERT_TRUE(framesUntil([&] {
        return page() == GameMenuPages::Lounge
            && messages.starting(QStringLiteral("Server::processLoginRequest")).size() >= 2;
    })) << "the owner and its computer player:\n"
        << qPrintable(messages.lines().join('\n'));

    QEventLoop loop;
    QTimer frames;
    QObject::connect(&frames, &QTimer::timeout, &loop, [&] {
        frame();
        if (page() == GameMenuPages::Main && !client->isConnected())
            loop.exit(1);
    });
    frames.start(10);
    QTimer::singleShot(SlowMs, &loop, [&] { loop.exit(7); });
    QTimer::singleShot(0, &loop, [&] { other.reset(); });
    EXPECT_EQ(loop.exec(), 1) << "0: the program's loops were ended; 7: no main menu";
}

} // namespace
