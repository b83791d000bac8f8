// The menu layer and the pointer inside the game window: pages composited
// through the window's frame buffer 1, the pointer over them, and the switches
// between the menu and the game view, on a real GL window with a set clock.
#include "GameDataDirectory.h"
#include "MenuPages.h"
#include "tests/common/MessageCapture.h"

#include "app/FuselingView.h"
#include "client/base/HelpElement.h"
#include "client/base/HelpManager.h"
#include "engine/render/FrameBuffer.h"
#include "game/GameDrawable.h"
#include "game/effects/GameLogoDrawable.h"
#include "game/overlays/GameHelpDrawable.h"
#include "game/overlays/GameMessagingDrawable.h"
#include "game/overlays/GameStatsDrawable.h"
#include "menu/Menu.h"
#include "menu/MenuDrawable.h"
#include "menu/MenuMouseCursor.h"
#include "menu/MenuPage.h"
#include "server/common/Constants.h"

#include <QImage>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <GL/gl.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

// 1920 x 1080 virtual pixels onto the 1024 x 576 window.
QPoint onWindow(int x, int y)
{
    // Multiplies before dividing, as 1024 / 1920 alone is 0 in integers. The result is cut, not
    // rounded: (1400, 800) gives 746.67 and 426.67, so the window point (746, 426).
    return QPoint(x * 1024 / 1920, y * 576 / 1080);
}

// Holds a real view whose time moves when a test says so: open() builds and shows it, frameAt()
// sets the clock and draws one frame, and the tests compare states and pixels between such frames.
class MenuLayerTest : public ::testing::Test
{
protected:
    MenuLayerTest()
        : directory({{"development/showfps", false}})
    {
    }

    void open()
    {
        // The order matters: the pages are on disk before the view is built, and the clock is set
        // before the window is shown, so frames drawn on exposure already run on the test's time.
        ASSERT_TRUE(directory.isValid());
        ASSERT_TRUE(writeMenuPages(directory.path() + "/data"));
        view = std::make_unique<FuselingView>(nullptr, MainDrawable::defaultSurfaceFormat());
        // Reads the member at each call, so a new value of now counts from the next frame on
        // without setting the clock again.
        view->setClock([this] { return now; });
        view->resize(1024, 576);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        // Asked after the exposure, because Qt sets up the widget's GL side when it is first
        // shown.
        ASSERT_FALSE(view->glFailed());
        ASSERT_NE(view->menu(), nullptr);
        ASSERT_NE(view->mouseCursor(), nullptr);
    }

    void TearDown() override
    {
        // Destroyed before the lines are read, so that messages from the view's destruction are
        // judged too. Qt begins its warning about a failed connection with the text searched for
        // here.
        view.reset();
        for (const QString &line : messages.lines())
            EXPECT_FALSE(line.contains("QObject::connect")) << line.toStdString();
    }

    // Takes an absolute time, not a step, and draws at once inside the call; the tests pass rising
    // times. State that changes while drawing is up to date when it returns.
    QImage frameAt(qint64 ms)
    {
        now = ms;
        return view->grabFramebuffer();
    }

    // What the menu layer last composited, top row first.
    QImage menuBuffer()
    {
        // Without the buffer a null image comes back, which the caller's size check then reports.
        FrameBuffer *buffer = view->frameBuffer(1);
        if (!buffer)
            return QImage();
        // Outside of painting the view's context need not be current, and the GL calls below act
        // on the current one.
        view->makeCurrent();
        // Four bytes a pixel in the order that GL_RGBA with GL_UNSIGNED_BYTE writes, so the
        // texture can be copied straight into the image's memory without padding between rows.
        QImage picture(buffer->width(), buffer->height(), QImage::Format_RGBA8888);
        glBindTexture(GL_TEXTURE_2D, buffer->colourTexture());
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, picture.bits());
        glBindTexture(GL_TEXTURE_2D, 0);
        view->doneCurrent();
        // GL hands out the bottom row first, QImage counts from the top.
        return picture.mirrored();
    }

    MenuPage *page(const QString &name) { return view->menu()->getMenu()->getPageByName("data/menus/" + name + ".psd"); }

    // The view is declared after the directory and the message capture, so both outlive it even
    // where TearDown has not reset it.
    GameWorkingDirectory directory;
    MessageCapture messages;
    std::unique_ptr<FuselingView> view;
    qint64 now = 0;
};

// A point in 1920 x 1080 virtual pixels and the colour expected there; the text names the point in
// a failure.
struct Probe {
    const char *where;
    QPoint virtualPoint;
    QRgb colour;
};

// Expects a picture of 1024 x 576, the size onWindow() maps to. Each channel may be off by 8,
// which leaves room for blending and rounding; alpha is not compared.
void expectColours(const QImage &picture, const QList<Probe> &probes)
{
    for (const Probe &probe : probes) {
        const QPoint p = onWindow(probe.virtualPoint.x(), probe.virtualPoint.y());
        const QRgb seen = picture.pixel(p);
        EXPECT_NEAR(qRed(seen), qRed(probe.colour), 8) << probe.where;
        EXPECT_NEAR(qGreen(seen), qGreen(probe.colour), 8) << probe.where;
        EXPECT_NEAR(qBlue(seen), qBlue(probe.colour), 8) << probe.where;
    }
}

TEST_F(MenuLayerTest, TheShownMenuIsCompositedThroughFrameBufferOneWithThePointerOverIt)
{
    open();
    EXPECT_FALSE(view->menu()->isVisible());
    EXPECT_FALSE(view->mouseCursor()->isVisible());
    view->showMenu();
    // The logo draws over the menu and uses buffer 1 too; this is about the menu layer.
    view->logo()->setVisible(false);
    EXPECT_TRUE(view->mouseCursor()->isVisible());
    frameAt(1000);
    // Two seconds of clock after the first frame the fade-in must be complete; with a menu still
    // half transparent the colours below would be mixed.
    frameAt(3000);
    ASSERT_FLOAT_EQ(view->menu()->menuAlpha(), 1.0f);
    const QPoint at = onWindow(1400, 800);
    QMouseEvent move(QEvent::MouseMove, at, view->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // Sent straight to the view and handled before the call returns, so the real pointer of the
    // display plays no part and the next frame draws the arrow at the new place.
    QCoreApplication::sendEvent(view.get(), &move);
    const QImage picture = frameAt(3100);
    savePictureBesideLog(picture);

    // The tip is at window pixel (746, 426). The point on the arrow maps to (749, 437), 3 right
    // and 11 down; the one beside it to (778, 440), far enough right to show the background.
    expectColours(picture, {{"page", {400, 350}, qRgb(255, 0, 0)},
                            {"background", {1000, 100}, qRgb(0, 0, 255)},
                            // The arrow's white body, below and right of its tip.
                            {"pointer", {1405, 820}, qRgb(255, 255, 255)},
                            {"beside the pointer", {1460, 826}, qRgb(0, 0, 255)}});
    // Read back after the frame at 3100, so it belongs to the same state as the picture above.
    const QImage composite = menuBuffer();
    savePictureBesideLog(composite, "buffer1");
    ASSERT_EQ(composite.size(), QSize(1024, 576));
    // The buffer holds the page over its background, without the pointer.
    expectColours(composite, {{"page", {400, 350}, qRgb(255, 0, 0)},
                              {"background", {1000, 100}, qRgb(0, 0, 255)},
                              {"no pointer", {1405, 820}, qRgb(0, 0, 255)}});
}

TEST_F(MenuLayerTest, TheGameViewHidesMenuAndPointerAndTheMenuViewBringsThemBack)
{
    open();
    view->showMenu();
    frameAt(1000);
    frameAt(3000);
    view->showGame();
    EXPECT_FALSE(view->mouseCursor()->isVisible());
    EXPECT_TRUE(view->game()->isVisible());
    // The menu fades out before it goes.
    EXPECT_TRUE(view->menu()->isVisible());
    // The switch came at 3000: after 800 ms the menu must still be there, after 1700 ms it must be
    // gone.
    frameAt(3800);
    EXPECT_TRUE(view->menu()->isVisible());
    frameAt(4700);
    EXPECT_FALSE(view->menu()->isVisible());

    // No frame is drawn before the checks that follow: the way back switches all four at once, and
    // just the menu's opacity takes time.
    view->showMenu();
    EXPECT_TRUE(view->menu()->isVisible());
    EXPECT_TRUE(view->mouseCursor()->isVisible());
    EXPECT_TRUE(view->helpBubbles()->isVisible());
    EXPECT_FALSE(view->game()->isVisible());
}

TEST_F(MenuLayerTest, ThePointerIsBusyWhileAPageChangeRuns)
{
    open();
    view->showMenu();
    view->logo()->setVisible(false);
    frameAt(1000);
    frameAt(3000);
    ASSERT_NE(page("options"), nullptr);
    // Requested at 3000. The pointer is busy before any frame is drawn, still so 400 ms later, and
    // free again by 800 ms.
    view->menu()->pageChangeRequest("data/menus/options.psd");
    EXPECT_TRUE(view->mouseCursor()->isBusy());
    frameAt(3400);
    EXPECT_TRUE(view->mouseCursor()->isBusy());
    const QImage picture = frameAt(3800);
    EXPECT_FALSE(view->mouseCursor()->isBusy());
    savePictureBesideLog(picture);
    // The two pages fill different places, so green at the new one and the blue background at the
    // old one prove that the change is complete, not half blended.
    expectColours(picture, {{"new page", {1400, 350}, qRgb(0, 255, 0)}, {"old page gone", {400, 350}, qRgb(0, 0, 255)}});
}

// After a game the results stay up until the menu is in; only that first fade-in hides the game.
TEST_F(MenuLayerTest, TheDelayedSwitchHidesTheGameOnceTheMenuHasFadedIn)
{
    open();
    view->showGame();
    frameAt(1000);
    // Called at 1000. The frame at 2000 falls within the fade-in and must leave game and HUD
    // standing; by 2800 the menu is in and they go together with the messages.
    view->hideGameAfterMenuShownStep1();
    EXPECT_TRUE(view->menu()->isVisible());
    frameAt(1100);
    frameAt(2000);
    EXPECT_TRUE(view->game()->isVisible());
    EXPECT_TRUE(view->hud()->isVisible());
    frameAt(2800);
    EXPECT_FALSE(view->game()->isVisible());
    EXPECT_FALSE(view->hud()->isVisible());
    EXPECT_FALSE(view->messaging()->isVisible());

    view->showGame();
    frameAt(3000);
    frameAt(5000);
    ASSERT_FALSE(view->menu()->isVisible());
    // Shows the menu directly, without the delayed switch. If the earlier request were still in
    // force, this fade-in would hide the game as well.
    view->menu()->setVisible(true);
    frameAt(5100);
    frameAt(7000);
    ASSERT_TRUE(view->menu()->isVisible());
    EXPECT_TRUE(view->game()->isVisible());
}

// A notice due while the menu fades in over the results waits for the menu;
// with the menu in already there is nothing to wait for.
TEST_F(MenuLayerTest, TheDelayedSwitchHoldsTheHelpBubblesUntilTheMenuIsIn)
{
    open();
    const auto shown = [this] {
        // An empty queue counts as not shown, as first() must not be called on an empty list.
        const QList<HelpElement *> &queue = view->helpBubbles()->queue();
        return !queue.isEmpty() && queue.first()->isShown();
    };
    const auto post = [] {
        HelpManager::instance()->addMessage(QString(), "due;now", Constants::SeverityInformation,
                                            Constants::LocationTopRight, 0);
    };
    view->showGame();
    frameAt(1000);
    view->hideGameAfterMenuShownStep1();
    post();
    frameAt(1100);
    frameAt(2000);
    EXPECT_FALSE(shown());
    frameAt(2800);
    ASSERT_FALSE(view->game()->isVisible());
    // One more frame after the one that hid the game, which gives the released bubble a frame to
    // start in.
    frameAt(2900);
    EXPECT_TRUE(shown());
    // Far enough on for the first notice to run out and leave the queue; otherwise shown() would
    // judge it instead of the second one.
    frameAt(12000);
    frameAt(12100);
    ASSERT_TRUE(view->helpBubbles()->queue().isEmpty());

    view->hideGameAfterMenuShownStep1();
    post();
    // Just 100 ms after the switch the bubble is up, while in the first half it was still held
    // back 1000 ms after it.
    frameAt(12200);
    EXPECT_TRUE(shown());
}

} // namespace
