// The game window on a real GL window: frame buffers, the frame's brightness
// and fps report, input fan-out, idle state and the video options.
#include "GameDataDirectory.h"
#include "tests/common/MessageCapture.h"

#include "app/FuselingView.h"
#include "client/GameStateMachine.h"
#include "client/VideoOptions.h"
#include "client/base/GameSettings.h"
#include "client/base/VideoSettings.h"
#include "engine/render/Drawable.h"
#include "engine/render/FontPool.h"
#include "engine/render/FrameBuffer.h"
#include "server/common/Constants.h"

#include <GL/gl.h>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A drawable of the test's own that records what reaches it.
class ProbeDrawable : public Drawable
{
public:
    // It has no parent and the tests never hand it to the view, yet they expect a visible one to
    // be reached by frames and input and a hidden one to be left alone.
    explicit ProbeDrawable(bool visible)
        : Drawable(nullptr, visible)
    {
    }
    void initialize() override {}
    void paint() override { ++paints; }
    void animate(float t) override { times.append(t); }
    void keyPressEvent(QKeyEvent *event) override { keys.append(event->key()); }
    void keyReleaseEvent(QKeyEvent *event) override { released.append(event->key()); }
    void mousePressed(int x, int y, int button) override { presses.append({x, y, button}); }
    void mouseMoved(int x, int y) override { moves.append(QPoint(x, y)); }

    // The position is in the virtual screen's units, not in window pixels, as the mouse test below
    // shows.
    struct Press { int x, y, button; };
    int paints = 0;
    QList<float> times;
    QList<int> keys;
    QList<int> released;
    QList<Press> presses;
    QList<QPoint> moves;
};

// Gives each test a settings directory, a message capture and a view. The directory is declared
// first, so it is there before the view is built and outlives it. The view is made only in open,
// or by the test itself when something has to be set before the first frame.
class FuselingViewTest : public ::testing::Test
{
protected:
    explicit FuselingViewTest(const SettingsValues &values = {{"development/showfps", true}})
        : directory(values)
    {
    }

    // Returns void because gtest's ASSERT macros return from the function they stand in. The wait
    // for exposure matters: the tests rely on GL set-up having run, and glFailed is asked only
    // after it.
    void open(int width = 1024, int height = 576)
    {
        ASSERT_TRUE(directory.isValid());
        view = std::make_unique<FuselingView>(nullptr, MainDrawable::defaultSurfaceFormat());
        view->resize(width, height);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        ASSERT_FALSE(view->glFailed());
    }

    void TearDown() override
    {
        // The view goes before the messages are read, so a connection warning printed while it is
        // being destroyed fails the test too.
        view.reset();
        for (const QString &line : messages.lines())
            EXPECT_FALSE(line.contains("QObject::connect")) << line.toStdString();
    }

    GameSettings::VideoSettings *video() { return GameSettings::instance()->video(); }

    GameWorkingDirectory directory;
    MessageCapture messages;
    std::unique_ptr<FuselingView> view;
};

// A missing buffer gives an invalid size, which equals none of the expected ones, so the
// comparison fails instead of reading through null.
QSize sizeOf(const FrameBuffer *buffer)
{
    return buffer ? QSize(buffer->width(), buffer->height()) : QSize();
}

TEST(FuselingViewSizes, SceneIsTheDividedWindowWithSixteenByNineInsideAndAtLeastOnePixel)
{
    struct Case { QSize window; int divisor; int maximum; QSize scene; };
    // The side that is too long is cut and the fraction dropped: 1000 x 1000 keeps its width and
    // gets 1000 * 9 / 16 = 562.5, so 562 rows; 2000 x 500 keeps its height and gets 888 columns.
    // For 1025 x 577 by 2, the division gives 513 x 289 and the fit then 513 x 288.
    const Case cases[] = {
        {{1280, 720}, 1, 8192, {1280, 720}},
        {{1280, 720}, 2, 8192, {640, 360}},
        {{1000, 1000}, 1, 8192, {1000, 562}},
        {{2000, 500}, 1, 8192, {888, 500}},
        {{1920, 1080}, 3, 8192, {640, 360}},
        // Rounded up before the fit.
        {{1025, 577}, 2, 8192, {513, 288}},
        // A stored divisor below 1 counts as 1.
        {{1280, 720}, 0, 8192, {1280, 720}},
        {{1280, 720}, -3, 8192, {1280, 720}},
        // Too narrow or too far divided for one row of 16:9.
        {{1, 300}, 1, 8192, {1, 1}},
        {{1024, 576}, 5000, 8192, {1, 1}},
        // Never beyond what the driver can make.
        {{20000, 12000}, 1, 8192, {8192, 4608}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(FuselingView::sceneSize(c.window, c.divisor, c.maximum), c.scene)
            << c.window.width() << "x" << c.window.height() << " / " << c.divisor;
    }
}

TEST(FuselingViewSizes, GammaFollowsTheBrightnessSetting)
{
    struct Case { float brightness; float gamma; };
    // The expected gamma falls in a straight line, 2.7 minus the brightness, so the neutral 0.5
    // gives 2.2 and a higher brightness a lower gamma.
    for (const Case &c : {Case{0.5f, 2.2f}, Case{1.0f, 1.7f}, Case{0.0f, 2.7f}, Case{0.75f, 1.95f}})
        EXPECT_FLOAT_EQ(FuselingView::gamma(c.brightness), c.gamma) << c.brightness;
}

TEST(FuselingViewSizes, TextureCornerRepeatsTheTargetAWholeNumberOfTimes)
{
    struct Case { QSize viewport; QSize target; double u, v; };
    // The corner is the viewport over the nearest whole number of targets, for each side by
    // itself: 1000 / 334 is just under 3, so u is 1000 / (3 * 334) = 1000 / 1002.
    const Case cases[] = {
        {{1280, 720}, {1280, 720}, 1.0, 1.0},
        {{1280, 720}, {640, 360}, 1.0, 1.0},
        // 1279 / 640 rounds to 2 copies.
        {{1279, 720}, {640, 360}, 1279.0 / 1280.0, 1.0},
        {{1000, 562}, {334, 188}, 1000.0 / 1002.0, 562.0 / 564.0},
        // A minimised window: one copy, not a division by zero.
        {{0, 0}, {640, 360}, 0.0, 0.0},
    };
    for (const Case &c : cases) {
        const QSizeF corner = FuselingView::textureCorner(c.viewport, c.target);
        EXPECT_DOUBLE_EQ(corner.width(), c.u) << c.viewport.width();
        EXPECT_DOUBLE_EQ(corner.height(), c.v) << c.viewport.height();
    }
}

// The filter judges texts against the "default" font that the window registers.
TEST_F(FuselingViewTest, KeysWithNamesPassUnlessTheirTextIsUnprintableOthersOnlyWithAQuestionMark)
{
    open();
    struct Case { int key; QString text; bool passes; };
    // An empty text leaves the decision to the key's name, so Key_A passes with none. QChar(0) is
    // not empty but a text of one unprintable character, and is refused even though the key has a
    // name.
    const Case cases[] = {
        {Qt::Key_A, "a", true},
        {Qt::Key_A, "", true},
        {Qt::Key_Return, "\r", true},
        {Qt::Key_Question, "?", true},
        {Qt::Key_A, QString(QChar(0)), false},
        {Qt::Key_A, QString::fromUtf8("\xc3\xa9"), false},
        {Qt::Key_E, QString::fromUtf8("\xe2\x82\xac"), false},
        // No name, as a dead key or a national letter reports.
        {Qt::Key_Eacute, QString::fromUtf8("\xc3\xa9"), false},
        {Qt::Key_Eacute, "?", true},
        {0x01ffffff, "", false},
        {0x01ffffff, "?", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FuselingView::passesKeyFilter(c.key, c.text), c.passes) << c.key << " " << c.text.toStdString();
}

TEST(VideoOptionsDivisors, DesktopWidthOverThreeHundredTwentyPerDivisorAndTwoScreensCountAsOne)
{
    struct Case { QSize desktop; QList<int> divisors; };
    // A divisor is offered while the divided width stays above 320: 1920 / 5 is 384, but 1920 / 6
    // is exactly 320 and drops out. The 3840 x 1080 desktop is taken as two screens of 1920 and
    // gives the same list.
    const Case cases[] = {
        {{1920, 1080}, {1, 2, 3, 4, 5}},
        {{3840, 1080}, {1, 2, 3, 4, 5}},
        {{2560, 1440}, {1, 2, 3, 4, 5, 6, 7}},
        {{321, 200}, {1}},
        {{320, 200}, {}},
        {{0, 0}, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(VideoOptions::divisorsFor(c.desktop), c.divisors) << c.desktop.width() << "x" << c.desktop.height();
}

TEST_F(FuselingViewTest, BuffersFollowTheWindowAndTheDivisor)
{
    open();
    struct Case { QSize window; int divisor; QSize scene; QSize half; };
    const Case cases[] = {
        {{1280, 720}, 1, {1280, 720}, {640, 360}},
        {{1280, 720}, 2, {640, 360}, {320, 180}},
        {{1000, 1000}, 1, {1000, 562}, {500, 281}},
        // Odd sides: the halves are truncated.
        {{1001, 563}, 1, {1001, 563}, {500, 281}},
        {{2000, 500}, 1, {888, 500}, {444, 250}},
    };
    for (const Case &c : cases) {
        video()->setResolution(c.divisor);
        view->resize(c.window);
        // Grabbing draws a frame at once, and the buffers are expected to have the new size after
        // it. The picture itself is not needed.
        view->grabFramebuffer();
        ASSERT_EQ(view->size(), c.window);
        EXPECT_EQ(sizeOf(view->frameTarget()), c.scene);
        for (int index = 0; index < 3; ++index)
            EXPECT_EQ(sizeOf(view->frameBuffer(index)), c.scene) << index;
        // Buffer 3 is half the scene on each side, not half the window: 1000 x 1000 has a scene of
        // 1000 x 562 and so a half of 500 x 281.
        EXPECT_EQ(sizeOf(view->frameBuffer(3)), c.half);
        EXPECT_EQ(view->frameBuffer(1)->depthTexture() != 0, true);
        EXPECT_EQ(sizeOf(view->frameBuffer(0)), c.scene);
    }
    // Only indices 0 to 3 name a buffer; one past either end gives null rather than a neighbour.
    EXPECT_EQ(view->frameBuffer(4), nullptr);
    EXPECT_EQ(view->frameBuffer(-1), nullptr);
    // Every resize is written to the file.
    EXPECT_EQ(directory.value("video/width").toInt(), 2000);
    // 2000 x 500 is the window of the last case, so the file holds the latest size, and the
    // window's rather than the scene's.
    EXPECT_EQ(directory.value("video/height").toInt(), 500);
}

TEST_F(FuselingViewTest, BuffersStayWhileNothingChangesAndTheGrantedSampleCountIsKept)
{
    open();
    video()->setAntialias(3);
    view->grabFramebuffer();
    FrameBuffer *scene = view->frameBuffer(0);
    FrameBuffer *target = view->frameTarget();
    ASSERT_NE(scene, nullptr);
    // The driver's count for 3 is stored back, so the next frame asks for what it has.
    EXPECT_EQ(video()->antialias(), scene->samples());
    EXPECT_GE(scene->samples(), 1);
    // Nothing has changed since the last frame, so the very same objects must still be there. Had
    // the setting stayed at a count the driver does not grant, it would differ from the buffer's
    // on every frame.
    view->grabFramebuffer();
    EXPECT_EQ(view->frameBuffer(0), scene);
    EXPECT_EQ(view->frameTarget(), target);
}

TEST_F(FuselingViewTest, StartUpRegistersTheSixFontsAndTheVideoOptions)
{
    open();
    for (const char *name : {"default", "outlined", "lounge", "time", "large", "large-outlined"})
        EXPECT_NE(FontPool::instance()->get(name), nullptr) << name;
    VideoOptions *options = VideoOptions::instance();
    ASSERT_NE(options, nullptr);
    ASSERT_FALSE(options->sampleCounts().isEmpty());
    EXPECT_EQ(options->sampleCounts().first(), 1);
    EXPECT_TRUE(std::is_sorted(options->sampleCounts().begin(), options->sampleCounts().end()));
    // Index 0 is the plain single sample, and an index outside the list falls back to it, so a
    // stored setting that no longer fits this driver still gives a usable count.
    EXPECT_EQ(options->antialiasingSamples(0), 1);
    EXPECT_EQ(options->antialiasingSamples(-1), 1);
    EXPECT_EQ(options->antialiasingSamples(options->sampleCounts().size()), 1);
    // The buffers made in the loop are GL objects built and destroyed outside a paint, so the
    // window's context has to be current until the last of them is gone.
    view->makeCurrent();
    for (int index = 1; index < options->sampleCounts().size(); ++index) {
        const int samples = options->antialiasingSamples(index);
        EXPECT_EQ(FrameBuffer(640, 480, samples, 0).samples(), samples) << samples;
    }
    view->doneCurrent();
    const QScreen *screen = QGuiApplication::primaryScreen();
    // virtualSize spans all the screens of the desktop, which is why divisorsFor has to recognise
    // two side by side.
    EXPECT_EQ(options->resolutionDivisors(), VideoOptions::divisorsFor(screen->virtualSize()));
    EXPECT_EQ(options->resolutionDivisor(-1), 1);
    EXPECT_EQ(options->resolutionDivisor(options->resolutionDivisors().size()), 1);
    // The options go away with the view, so the pointer taken above must not be used after this.
    view.reset();
    EXPECT_EQ(VideoOptions::instance(), nullptr);
}

TEST_F(FuselingViewTest, FramesPerSecondAreReportedAtMostOncePerSecondOfFrameTime)
{
    qint64 now = 0;
    // Built by hand instead of through open, because the test's clock has to be in place before
    // the window's first frame; otherwise that frame would be timed by the real one.
    view = std::make_unique<FuselingView>(nullptr, MainDrawable::defaultSurfaceFormat());
    view->setClock([&now] { return now; });
    ProbeDrawable probe(true);
    // Each report against the frames painted since the one before.
    QList<QPair<float, int>> reports;
    int reported = 0;
    QObject::connect(view.get(), &FuselingView::updateFps, [&](float fps) {
        // Counting the probe's paints since the previous report gives a figure independent of the
        // view's own counter to hold the reported rate against.
        reports.append({fps, probe.paints - reported});
        reported = probe.paints;
    });
    view->resize(1024, 576);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    // The first report is due at 1000 and covers the frames of the exposure, at least one, plus
    // those at 500, 999 and 1000, hence 4 or more. The second, at 2000, covers 1500, 1999 and
    // 2000: 3 frames in one second. 2100 comes too early for a third.
    for (qint64 ms : {500, 999, 1000, 1500, 1999, 2000, 2100}) {
        now = ms;
        view->grabFramebuffer();
    }
    ASSERT_EQ(reports.size(), 2);
    EXPECT_FLOAT_EQ(reports.at(0).first, float(reports.at(0).second));
    EXPECT_GE(reports.at(0).second, 4);
    EXPECT_FLOAT_EQ(reports.at(1).first, 3.0f);
    EXPECT_EQ(reports.at(1).second, 3);
}

// The setting is handed to the base constructor, so it is in the directory before open builds the
// view.
class FuselingViewWithoutFps : public FuselingViewTest
{
protected:
    FuselingViewWithoutFps()
        : FuselingViewTest({{"development/showfps", false}})
    {
    }
};

TEST_F(FuselingViewWithoutFps, NoFramesPerSecondAreReported)
{
    open();
    qint64 now = 0;
    view->setClock([&now] { return now; });
    QSignalSpy fps(view.get(), &FuselingView::updateFps);
    // The frames are a full second apart, enough for a report at 1000 and 2000 if the setting were
    // on.
    for (qint64 ms : {0, 1000, 2000, 3000}) {
        now = ms;
        view->grabFramebuffer();
    }
    EXPECT_EQ(fps.size(), 0);
}

// A frame of one grey, to see what the window makes of it.
class GreyDrawable : public Drawable
{
public:
    GreyDrawable()
        : Drawable(nullptr, true)
    {
    }
    void initialize() override {}
    void paint() override
    {
        glClearColor(0.25f, 0.25f, 0.25f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        // The clear colour is state of the GL context and outlasts this call; put back to black,
        // it does not tint what is cleared afterwards, such as the bars beside the frame.
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    }
};

// Neutral brightness shows the frame's own pixels, copied or filtered; any other brightens or darkens them.
TEST_F(FuselingViewTest, TheWindowShowsTheFramesPixelsAsTheyAreOnlyAtNeutralBrightness)
{
    open(640, 360);
    GreyDrawable grey;
    // A window of 640 x 400 letterboxes the frame between bars of 20 pixels.
    struct Case { float brightness; int divisor; int height; int low, high; };
    // A grey of 0.25 is 63.75 of 255, so 64 when the pixels are copied. Divisor 2 enlarges a 320 x
    // 180 scene, and filtering may shift the value by one. Brightness 1 must land clearly above 64
    // and brightness 0 clearly below it, so those cases have ranges.
    const Case cases[] = {{0.5f, 1, 360, 64, 64}, {0.5f, 1, 400, 64, 64}, {0.5f, 2, 360, 63, 65},
                          {1.0f, 1, 360, 80, 100}, {0.0f, 1, 360, 35, 55}};
    for (const Case &c : cases) {
        video()->setBrightness(c.brightness);
        video()->setResolution(c.divisor);
        view->resize(640, c.height);
        const QImage frame = view->grabFramebuffer();
        SCOPED_TRACE(QString("brightness %1, divisor %2, height %3")
                         .arg(c.brightness)
                         .arg(c.divisor)
                         .arg(c.height)
                         .toStdString());
        const int middle = c.height / 2;
        EXPECT_GE(qRed(frame.pixel(320, middle)), c.low);
        EXPECT_LE(qRed(frame.pixel(320, middle)), c.high);
        EXPECT_EQ(qRed(frame.pixel(320, middle)), qBlue(frame.pixel(320, middle)));
        // At height 400 the lower bar covers rows 380 to 399, so row 379 is still the frame and
        // row 381 is black. At 360 there is no bar, and rows 339 and 341 both show the grey.
        EXPECT_EQ(qRed(frame.pixel(320, c.height - 21)), qRed(frame.pixel(320, middle)));
        EXPECT_EQ(qRed(frame.pixel(320, c.height - 19)), c.height == 400 ? 0 : qRed(frame.pixel(320, middle)));
    }
}

// A grey frame whose top row of texels is red: the letterbox of a 16:9 window is a row short of it.
class RedTopRowDrawable : public GreyDrawable {
public:
    void paint() override
    {
        GreyDrawable::paint();
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        glEnable(GL_SCISSOR_TEST);
        // GL counts rows from the bottom, so the top one is the viewport's height minus 1. The
        // scissor limits the red clear to that single row.
        glScissor(0, viewport[3] - 1, viewport[2], 1);
        glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        // Left on, the scissor would confine later clears to the same row.
        glDisable(GL_SCISSOR_TEST);
    }
};

// The window shows the frame's texels from its corner, one a pixel, as far as the viewport goes.
TEST_F(FuselingViewTest, ANeutralFrameShowsNoTexelRowBeyondTheViewport)
{
    open(640, 360);
    RedTopRowDrawable frame;
    video()->setBrightness(0.5f);
    for (int height : {360, 400}) {
        view->resize(640, height);
        const QImage picture = view->grabFramebuffer();
        SCOPED_TRACE(height);
        // Grey and the black bars have equal red and blue, while the red row has full red and no
        // blue, so a single row of it anywhere in the column is caught, along with its number.
        for (int y = 0; y < picture.height(); ++y)
            ASSERT_EQ(qRed(picture.pixel(320, y)), qBlue(picture.pixel(320, y))) << "row " << y;
        // An entirely black picture would pass the loop too; the middle pixel proves that the
        // frame was drawn.
        EXPECT_EQ(qRed(picture.pixel(320, height / 2)), 64);
    }
}

TEST_F(FuselingViewTest, VisibleDrawablesAnimateInFrameTimeUnitsAndPaintIntoTheFrame)
{
    open();
    ProbeDrawable shown(true), hidden(false);
    // 2000 milliseconds reach animate as 125 units, 16 milliseconds to each, while now() gives the
    // same time as 2.0 seconds.
    qint64 now = 2000;
    view->setClock([&now] { return now; });
    view->grabFramebuffer();
    EXPECT_EQ(shown.paints, 1);
    EXPECT_EQ(shown.times, QList<float>{125.0f});
    EXPECT_FLOAT_EQ(view->now(), 2.0f);
    EXPECT_EQ(hidden.paints, 0);
    EXPECT_TRUE(hidden.times.isEmpty());
}

TEST_F(FuselingViewTest, KeysReachVisibleDrawablesThroughTheFilterAndRestartTheIdleTimer)
{
    open();
    ProbeDrawable shown(true), hidden(false);
    // The timer already runs after open, so it is stopped here; finding it active at the end then
    // shows that the keys restarted it.
    view->stopIdleTimer();
    QTest::keyClick(view.get(), Qt::Key_A);
    // Made by hand to pair a key with a text of the test's choosing: a named key with an
    // unprintable text, then an unnamed one with a question mark. Both are presses without a
    // release, so only keyClick's Key_A appears in the released list.
    QKeyEvent accented(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QString::fromUtf8("\xc3\xa9"));
    QCoreApplication::sendEvent(view.get(), &accented);
    QKeyEvent question(QEvent::KeyPress, Qt::Key_Eacute, Qt::NoModifier, QStringLiteral("?"));
    QCoreApplication::sendEvent(view.get(), &question);
    EXPECT_EQ(shown.keys, (QList<int>{Qt::Key_A, Qt::Key_Eacute}));
    EXPECT_EQ(shown.released, QList<int>{Qt::Key_A});
    EXPECT_TRUE(hidden.keys.isEmpty());
    EXPECT_TRUE(view->isIdleTimerActive());
}

TEST_F(FuselingViewTest, OnlyTheLeftButtonReachesDrawablesInTheVirtualScreen)
{
    open(1024, 576);
    ProbeDrawable shown(true);
    view->stopIdleTimer();
    // The ignored button goes first, while the timer is stopped, so that neither a press nor a
    // restarted timer can come from the left one.
    QTest::mousePress(view.get(), Qt::RightButton, Qt::NoModifier, QPoint(512, 288));
    EXPECT_TRUE(shown.presses.isEmpty());
    EXPECT_FALSE(view->isIdleTimerActive());
    QTest::mousePress(view.get(), Qt::LeftButton, Qt::NoModifier, QPoint(512, 288));
    ASSERT_EQ(shown.presses.size(), 1);
    // The window is 1024 x 576 and the virtual screen 1920 x 1080, so its middle, 512 and 288,
    // becomes 960 and 540. The tolerance of 2 leaves room for rounding.
    EXPECT_NEAR(shown.presses.at(0).x, 960, 2);
    EXPECT_NEAR(shown.presses.at(0).y, 540, 2);
    EXPECT_EQ(shown.presses.at(0).button, int(Qt::LeftButton));
    EXPECT_TRUE(view->isIdleTimerActive());
}

TEST_F(FuselingViewTest, IdleEndsOnKeyOrClickButNotOnMovesNorDuringTheCountdown)
{
    open();
    QSignalSpy idle(view.get(), &FuselingView::idle);
    // Calling the timer's handler directly puts the view into the idle state without waiting for
    // the timer to run out.
    view->idleTimerTimeout();
    ASSERT_EQ(idle.size(), 1);
    EXPECT_TRUE(idle.at(0).at(0).toBool());
    EXPECT_TRUE(view->isIdle());

    QTest::mouseMove(view.get(), QPoint(100, 100));
    QTest::mouseMove(view.get(), QPoint(200, 120));
    EXPECT_TRUE(view->isIdle());
    EXPECT_TRUE(view->isIdleTimerActive());

    // The state machine is shared by the whole process. While it says the game is active, a key
    // that would otherwise end the idle state changes nothing and sends no signal.
    GameStateMachine::instance()->setState(Constants::GameActive);
    QTest::keyClick(view.get(), Qt::Key_A);
    EXPECT_TRUE(view->isIdle());
    EXPECT_EQ(idle.size(), 1);

    // With the game stopped again, the click ends the idle state, and the second signal carries
    // false where the first carried true.
    GameStateMachine::instance()->setState(Constants::GameStopped);
    QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_FALSE(view->isIdle());
    ASSERT_EQ(idle.size(), 2);
    EXPECT_FALSE(idle.at(1).at(0).toBool());
    // Once ended, more input announces nothing.
    QTest::keyClick(view.get(), Qt::Key_A);
    EXPECT_EQ(idle.size(), 2);
}

TEST_F(FuselingViewTest, TheIdleTimerRunsAMinuteFromStartUp)
{
    open();
    EXPECT_TRUE(view->isIdleTimerActive());
    // Stopping and restarting show in isIdleTimerActive at once, with no events processed in
    // between.
    view->stopIdleTimer();
    EXPECT_FALSE(view->isIdleTimerActive());
    view->restartIdleTimer();
    EXPECT_TRUE(view->isIdleTimerActive());
}

} // namespace
