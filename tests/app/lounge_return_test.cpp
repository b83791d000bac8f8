// From a round's results back to the lounge, in process: a real local server
// with its computer players, the real menus and a real window stepped on a
// frame clock the test holds.
#include "HeldClockGame.h"

#include "app/FuselingClientGui.h"
#include "app/FuselingView.h"
#include "client/FuselingClient.h"
#include "client/GameStateMachine.h"
#include "client/base/HelpElement.h"
#include "game/GameDrawable.h"
#include "game/overlays/GameHelpDrawable.h"
#include "game/overlays/GameWinDrawable.h"
#include "menu/MenuDrawable.h"
#include "menu/pages/GameMenuPages.h"
#include "menu/pages/GameMenuWorkflow.h"
#include "server/common/Constants.h"
#include "server/common/ExtraKinds.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>

namespace {

// A level load and a round's start take long on a loaded machine.
const int SlowMs = 180000;
// The results over the arena are the slowest frames there are.
const int ResultsMs = 600000;
// Where nothing is judged between two frames, the held clock steps a quarter
// second a frame: each frame costs much under the sanitizers.
const int StepMs = 250;

class LoungeReturn : public HeldClockGame
{
protected:
    bool framesUntil(const std::function<bool()> &done)
    {
        return QTest::qWaitFor([&] {
            frame();
            return done();
        }, SlowMs);
    }

    // Hosts a game of one round, as its owner, and goes to its lounge.
    void enterOwnLounge()
    {
        FuselingClient *client = gui->client();
        QObject::connect(client, &FuselingClient::loginResponse, client, [client](bool) {
            client->createGame("coding", "level-castle", 1, 600, 5, ExtraKinds::allTypes(), Constants::DimensionSmall);
        });
        client->host();
        client->setLoginOnConnect(true);
        client->loginRequest("127.0.0.1", "coder");
    }

    const HelpElement *bubble() const
    {
        const QList<HelpElement *> &queue = gui->view()->helpBubbles()->queue();
        return queue.isEmpty() || !queue.first()->isShown() ? nullptr : queue.first();
    }

};

// Pixels of one colour, give or take 16 a channel, where a top-right bubble
// stands on the 1024 x 576 window.
int bubblePixels(const QImage &picture, QRgb colour)
{
    int n = 0;
    for (int y = 53; y < 150; ++y) {
        for (int x = 768; x < 1024; ++x) {
            const QRgb p = picture.pixel(x, y);
            n += std::abs(qRed(p) - qRed(colour)) <= 16 && std::abs(qGreen(p) - qGreen(colour)) <= 16
                 && std::abs(qBlue(p) - qBlue(colour)) <= 16;
        }
    }
    return n;
}

// Grey pixels where the bubble's lines stand on the window.
int textInk(const QImage &picture)
{
    int n = 0;
    for (int y = 95; y < 140; ++y) {
        for (int x = 825; x < 1010; ++x) {
            const QRgb p = picture.pixel(x, y);
            const int high = std::max({qRed(p), qGreen(p), qBlue(p)});
            const int low = std::min({qRed(p), qGreen(p), qBlue(p)});
            n += high < 140 && high - low <= 20;
        }
    }
    return n;
}

const QRgb BodyBlue = qRgb(33, 102, 148);
const QRgb InnerWhite = qRgb(250, 250, 245);

// The lounge's hints wait out their delay during the round; the first of them
// is due when the menu comes back over the results. Its body slides in alone,
// as on any page, so it must not start before the results are gone.
TEST_F(LoungeReturn, NoBubbleBodyStandsOverTheResultsAndTheLoungesHintComesWithItsText)
{
    enterOwnLounge();
    ASSERT_TRUE(framesUntil([&] { return gui->workflow()->currentPageName() == GameMenuPages::Lounge; }));
    for (int i = 0; i < 4; ++i)
        frame(StepMs);
    ASSERT_EQ(bubble(), nullptr);
    QSignalSpy stopped(gui->client(), &FuselingClient::gameStopped);
    gui->client()->startGame();
    ASSERT_TRUE(framesUntil([&] {
        return GameStateMachine::instance()->getState() == Constants::GameRunning && gui->view()->game()->isVisible();
    }));
    // One long frame of the round, past the hint's delay; the computer players
    // may have ended the round meanwhile.
    nowMs += 20000;
    frame();
    if (stopped.isEmpty())
        gui->client()->stopGame();
    ASSERT_TRUE(framesUntil([&] { return stopped.size() > 0; }));

    GameWinDrawable *results = gui->view()->winScreen();
    int resultFrames = 0;
    int mostBody = 0;
    qint64 bubbleStartedMs = -1;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const qint64 at = nowMs;
        const QImage picture = frame(StepMs);
        if (!results->isVisible())
            return true;
        ++resultFrames;
        const int body = bubblePixels(picture, BodyBlue);
        if (body > mostBody) {
            mostBody = body;
            savePictureBesideLog(picture, "over_the_results");
        }
        if (bubble() && bubbleStartedMs < 0)
            bubbleStartedMs = at;
        return false;
    }, ResultsMs));
    EXPECT_LE(mostBody, 200);
    EXPECT_EQ(bubbleStartedMs, -1) << "the stop was at " << nowMs - StepMs * resultFrames << " ms";
    // The results stay seven seconds and the menu fades in over them.
    EXPECT_GE(resultFrames * StepMs, 7000);
    ASSERT_TRUE(gui->view()->menu()->isVisible());

    // Once its wobble has died away, the hint stands on the lounge: its body,
    // the white bubble on it and the lines of its text.
    for (int i = 0; i < 14; ++i)
        frame(StepMs);
    const QImage lounge = frame();
    savePictureBesideLog(lounge, "lounge");
    ASSERT_NE(bubble(), nullptr);
    EXPECT_EQ(bubble()->page(), GameMenuPages::Lounge);
    EXPECT_GT(bubblePixels(lounge, BodyBlue), 2000);
    EXPECT_GT(bubblePixels(lounge, InnerWhite), 10000);
    EXPECT_GT(textInk(lounge), 300);
}

} // namespace
