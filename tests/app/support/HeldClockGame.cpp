#include "HeldClockGame.h"

#include "app/FuselingView.h"
#include "client/FuselingClient.h"

#include <QCoreApplication>
#include <QTest>

HeldClockGame::HeldClockGame()
    : directory({{"development/showsplash", false}, {"development/music", false}})
{
    qputenv("SDL_AUDIODRIVER", "dummy");
}

void HeldClockGame::SetUp()
{
    ASSERT_TRUE(directory.isValid());
    gui = std::make_unique<FuselingClientGui>(nullptr);
    gui->client()->setPort(0);
    gui->view()->setClock([this] { return nowMs; });
    gui->initialize();
    ASSERT_FALSE(gui->view()->glFailed());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(gui->view()));
    // The test paints each frame itself: the timer's repaints at the held clock would
    // only draw the same frame again.
    gui->frameTimer()->stop();
}

void HeldClockGame::TearDown()
{
    gui.reset();
}

QImage HeldClockGame::frame(qint64 stepMs)
{
    QCoreApplication::processEvents();
    const QImage picture = gui->view()->grabFramebuffer();
    nowMs += stepMs;
    return picture;
}
