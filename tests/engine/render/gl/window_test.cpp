/*
 * Checks whole frames and input through a real window: letterboxing, multisampled edges, timers on
 * the test clock, event delivery, drawable registration and a texture made on another thread. Most
 * frame tests use a 2560 x 1080 window around a 1920 x 1080 target, which leaves a bar of 320
 * pixels on either side. Start-up creates the target and drawables from a hook, frame() then
 * paints on demand, and the grabbed picture or the drawables' records are compared. GL objects
 * have to be released with the window's context current, before the window goes.
 */
#include "GLTestWindow.h"

#include "engine/render/BlendQuad.h"
#include "engine/render/Drawable.h"
#include "engine/render/FrameBuffer.h"
#include "engine/render/FrameTimer.h"
#include "engine/render/GLDevice.h"
#include "engine/render/SharedGLWidget.h"
#include "tests/common/WaitCeiling.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A triangle over the lower right half of the frame, drawn into a frame buffer
// of its own and added to the frame with a blend quad.
class EdgeDrawable : public Drawable
{
public:
    EdgeDrawable(RenderDevice *device, int samples)
        : Drawable(device, true)
        , m_samples(samples)
    {
    }

    void initialize() override
    {
        m_scene = std::make_unique<FrameBuffer>(1920, 1080, m_samples, 0);
        m_quad = std::make_unique<BlendQuad>();
        // Loading leaves the quad's program current; drawables meet on program 0.
        m_device->useShader(0);
    }

    // Draws the triangle into the private buffer first, then adds the resolved result to whatever
    // frame buffer was bound before. Each state changed on the way is set back, because the
    // drawables share one context.
    void paint() override
    {
        FrameBuffer::push(m_scene.get());
        m_device->clear();
        glDisable(GL_DEPTH_TEST);
        // With texturing on, a bound texture could tint the plain fill colour.
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_CULL_FACE);
        glColor4f(fill[0], fill[1], fill[2], 1.0f);
        glBegin(GL_TRIANGLES);
        glVertex2f(-1.0f, -1.0f);
        glVertex2f(1.0f, -1.0f);
        glVertex2f(1.0f, 1.0f);
        glEnd();
        glColor4f(1, 1, 1, 1);
        glEnable(GL_CULL_FACE);
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_DEPTH_TEST);
        FrameBuffer::pop();

        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE);
        // The texture is resolved only after pop(), when the triangle is complete. Adding with
        // GL_ONE, GL_ONE leaves the frame unchanged wherever the scene is black.
        m_quad->draw(m_scene->resolveTexture(), Quat(1, 1, 1, 1), 1.0f, Vector(0, 0, 0));
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDisable(GL_BLEND);
    }

    // One entry per press, as {x, y, button} in the coordinates the window hands on.
    void mousePressed(int x, int y, int button) override { presses.push_back({x, y, button}); }

    float fill[3] = {1.0f, 0.0f, 0.0f};
    std::vector<std::vector<int>> presses;

private:
    int m_samples;
    std::unique_ptr<FrameBuffer> m_scene;
    std::unique_ptr<BlendQuad> m_quad;
};

// Counts what reaches it.
class CountingDrawable : public Drawable
{
public:
    CountingDrawable(RenderDevice *device, bool visible)
        : Drawable(device, visible)
    {
    }

    void initialize() override { ++initialized; }
    void paint() override { ++painted; }
    void resize() override { ++resized; }
    void animate(float t) override
    {
        ++animated;
        lastAnimate = t;
    }
    void mousePressed(int, int, int) override { ++input; }
    void mouseMoved(int, int) override { ++input; }
    void keyPressEvent(QKeyEvent *) override { ++input; }

    int initialized = 0, painted = 0, resized = 0, animated = 0, input = 0;
    // Negative until the first animate() call.
    float lastAnimate = -1.0f;
};

// Owns a window with its frame target and edge drawable. Nothing but the window exists until
// open() runs the hook, so target and edge are null before that.
class WideWindow
{
public:
    explicit WideWindow(int samples)
        : window(2560, 1080)
    {
        addShaderSearchPath();
        window.setOnInitialize([this, samples] {
            target = std::make_unique<FrameBuffer>(1920, 1080, 0, 0);
            // The window keeps a plain pointer, so the target must live as long as frames are
            // painted.
            window.setFrameTarget(target.get());
            edge = std::make_unique<EdgeDrawable>(window.device(), samples);
        });
    }

    ~WideWindow()
    {
        // The drawable and the target hold GL objects, so they are dropped by hand while the
        // context is current; the window member goes last.
        window.makeCurrent();
        edge.reset();
        target.reset();
        window.doneCurrent();
    }

    GLTestWindow window;
    std::unique_ptr<FrameBuffer> target;
    std::unique_ptr<EdgeDrawable> edge;
};

// Both column bounds are inclusive. Every seventh row is sampled, which is enough for bars of one
// colour, and the mask ignores alpha.
bool columnsBlack(const QImage &frame, int from, int to)
{
    for (int x = from; x <= to; ++x)
        for (int y = 0; y < frame.height(); y += 7)
            if ((frame.pixel(x, y) & 0xffffff) != 0)
                return false;
    return true;
}

// Counts pixels that are neither nearly black nor fully red, which on this triangle can only come
// from a smoothed edge. The rows are read as QRgb words, so the picture must be in a 32-bit
// format.
int intermediateReds(const QImage &picture)
{
    int count = 0;
    for (int y = 0; y < picture.height(); ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            const int red = qRed(row[x]);
            count += red > 10 && red < 245 ? 1 : 0;
        }
    }
    return count;
}

TEST(GameWindowFrame, LetterboxesTheFrameAndSmoothsEdgesOnlyWhenMultisampled)
{
    WideWindow wide(4);
    ASSERT_TRUE(wide.window.open());
    struct Case {
        int samples;
        bool smooth;
    };
    for (const Case c : {Case{4, true}, Case{0, false}}) {
        wide.window.makeCurrent();
        if (c.samples != 4) {
            // Start-up has already passed, so the replacement must be initialised by hand. The old
            // drawable is destroyed in this assignment and needs the current context as well.
            wide.edge = std::make_unique<EdgeDrawable>(wide.window.device(), c.samples);
            wide.edge->initialize();
        }
        wide.window.doneCurrent();
        const QImage frame = wide.window.frame();
        savePicture(frame, QString("samples%1").arg(c.samples));
        ASSERT_EQ(frame.width(), 2560);
        ASSERT_EQ(frame.height(), 1080);

        wide.window.makeCurrent();
        int viewport[4];
        wide.window.device()->viewport(&viewport[0], &viewport[1], &viewport[2], &viewport[3]);
        // (2560 - 1920) / 2 = 320, and the height fits exactly, so the frame is shown unscaled.
        EXPECT_EQ(std::vector<int>(viewport, viewport + 4), (std::vector<int>{320, 0, 1920, 1080}));
        // The edge is judged in the target rather than the window, so drawing the frame into the
        // window cannot add in-between shades.
        const QImage target = readTexture(wide.target->colourTexture());
        wide.window.doneCurrent();

        EXPECT_TRUE(columnsBlack(frame, 0, 319)) << c.samples;
        EXPECT_TRUE(columnsBlack(frame, 2240, 2559)) << c.samples;
        // Right of the bar, frame pixel (1800, 1000) lies inside the lower right triangle; (100,
        // 100) lies outside it.
        EXPECT_EQ(qRed(frame.pixel(320 + 1800, 1000)), 255) << c.samples;
        EXPECT_EQ(frame.pixel(320 + 100, 100) & 0xffffff, 0u) << c.samples;
        EXPECT_EQ(intermediateReds(target) > 0, c.smooth) << c.samples;
    }
}

TEST(GameWindowFrame, AFrameTimerFlipsTheFillEveryFiveFramesOfTheTestClock)
{
    WideWindow wide(4);
    ASSERT_TRUE(wide.window.open());
    FrameTimer flip;
    QObject::connect(&flip, &FrameTimer::timeout, [&] { std::swap(wide.edge->fill[0], wide.edge->fill[2]); });
    flip.start(500);

    // Frames are 120 ms apart. Frame 4 is at 480 ms and frame 5 at 600 ms, so the 500 ms timer
    // first fires at frame 5. The next interval counts from there to 1100 ms: frame 9 at 1080 ms
    // falls short and frame 10 at 1200 ms flips back.
    const bool redFrames[] = {true, true, true, true, true, false, false, false, false, false, true};
    for (int frame = 0; frame < 11; ++frame) {
        wide.window.setClock(0.12f * float(frame));
        const QImage picture = wide.window.frame();
        if (frame == 4 || frame == 5)
            savePicture(picture, QString("frame%1").arg(frame));
        const QRgb inside = picture.pixel(320 + 1800, 1000);
        EXPECT_EQ(qRed(inside), redFrames[frame] ? 255 : 0) << "frame " << frame;
        EXPECT_EQ(qBlue(inside), redFrames[frame] ? 0 : 255) << "frame " << frame;
    }
}

TEST(GameWindowInput, ClicksArriveVirtualAndInvisibleDrawablesOnlyResize)
{
    WideWindow wide(0);
    std::unique_ptr<CountingDrawable> hidden, shown;
    // Replaces the hook set by WideWindow, so the target and the edge have to be made here too.
    wide.window.setOnInitialize([&] {
        wide.target = std::make_unique<FrameBuffer>(1920, 1080, 0, 0);
        wide.window.setFrameTarget(wide.target.get());
        wide.edge = std::make_unique<EdgeDrawable>(wide.window.device(), 0);
        hidden = std::make_unique<CountingDrawable>(wide.window.device(), false);
        shown = std::make_unique<CountingDrawable>(wide.window.device(), true);
    });
    wide.window.setMouseTracking(true);
    ASSERT_TRUE(wide.window.open());
    wide.window.setClock(0.5f);
    wide.window.frame();
    wide.window.frame();
    // Sent straight to the window: moving the pointer of the display would race with it.
    const QPointF centre(1280, 540), corner(100, 100);
    QMouseEvent press(QEvent::MouseButtonPress, centre, wide.window.mapToGlobal(centre), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&wide.window, &press);
    // This point lies in the left bar, yet the move is still expected to reach the visible
    // drawable.
    QMouseEvent move(QEvent::MouseMove, corner, wide.window.mapToGlobal(corner), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(&wide.window, &move);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QCoreApplication::sendEvent(&wide.window, &key);
    const int resizedBefore = hidden->resized;
    wide.window.resize(2000, 1000);
    // The window system answers the resize in its own time.
    EXPECT_TRUE(QTest::qWaitFor([&] { return hidden->resized > resizedBefore; }, WaitCeiling));

    ASSERT_EQ(wide.edge->presses.size(), 1u);
    // The window's x of 1280 less the 320 of the left bar gives 960; y is unchanged at a scale of
    // 1.
    EXPECT_EQ(wide.edge->presses[0], (std::vector<int>{960, 540, int(Qt::LeftButton)}));
    EXPECT_EQ(hidden->initialized, 1);
    EXPECT_GE(resizedBefore, 1);
    EXPECT_EQ(hidden->animated + hidden->painted + hidden->input, 0);
    EXPECT_EQ(shown->initialized, 1);
    EXPECT_EQ(shown->resized, hidden->resized);
    // Comparing with the window's own count allows for frames the window system asked for besides
    // the two above.
    EXPECT_EQ(shown->painted, wide.window.framesPainted());
    EXPECT_EQ(shown->animated, shown->painted);
    // One press, one move and one key.
    EXPECT_EQ(shown->input, 3);
    // Drawables get time in units of 1/62.5 s, or 16 ms: half a second arrives as 31.25.
    EXPECT_FLOAT_EQ(shown->lastAnimate, 0.5f * 62.5f);

    hidden->setVisible(true);
    wide.window.frame();
    EXPECT_EQ(hidden->painted, 1);
    wide.window.makeCurrent();
    hidden.reset();
    shown.reset();
    wide.window.doneCurrent();
}

TEST(GameWindowInput, ADrawableMadeWithoutAWindowIsNotRegistered)
{
    // Made while no window exists, so there is nothing to register with, and a window opened later
    // does not pick it up.
    CountingDrawable early(nullptr, true);
    {
        GLTestWindow window(64, 64);
        ASSERT_TRUE(window.open());
        EXPECT_FALSE(window.drawables().contains(&early));
        window.frame();
        EXPECT_EQ(early.painted, 0);
        CountingDrawable registered(window.device(), true);
        EXPECT_TRUE(window.drawables().contains(&registered));
    }
    // The window is gone before the drawables made for it: nothing dangles.
    auto late = std::make_unique<CountingDrawable>(nullptr, true);
    {
        GLTestWindow window(64, 64);
        // The device is null here as well, but a window exists now, and that alone decides the
        // registration.
        late = std::make_unique<CountingDrawable>(nullptr, true);
        EXPECT_TRUE(window.drawables().contains(late.get()));
    }
    // Its destructor runs after the window it was registered with has gone, and must not reach
    // back to it.
    late.reset();
}

TEST(SharedContext, ATextureMadeOnASecondThreadShowsInTheWindow)
{
    GLTestWindow window(64, 64);
    addShaderSearchPath();
    ASSERT_TRUE(window.open());
    SharedGLWidget *shared = window.sharedWidget();
    ASSERT_NE(shared, nullptr);

    int texture = 0;
    bool current = false;
    std::unique_ptr<QThread> loader(QThread::create([&] {
        current = shared->makeCurrent();
        if (!current)
            return;
        // Opaque green is the same word whether red or blue comes first, so the test does not
        // depend on channel order.
        const unsigned int green[4] = {0xff00ff00u, 0xff00ff00u, 0xff00ff00u, 0xff00ff00u};
        texture = window.device()->createTexture(green, 2, 2, 0);
        // The commands must be complete before another context uses the texture.
        glFinish();
        shared->doneCurrent();
    }));
    // A context can be made current only on the thread it belongs to, so it is handed over before
    // the loader starts.
    ASSERT_TRUE(shared->moveToThread(loader.get()));
    loader->start();
    ASSERT_TRUE(loader->wait(WaitCeiling));
    ASSERT_TRUE(current);
    ASSERT_NE(texture, 0);
    // Only the thread a QObject lives on can push it elsewhere, so the loader must have handed the
    // context back before it ended.
    EXPECT_EQ(shared->context()->thread(), QThread::currentThread());

    window.makeCurrent();
    {
        // The inner block destroys the quad and the frame buffer while the window's context is
        // still current.
        BlendQuad quad;
        FrameBuffer target(16, 16, 0, 0);
        target.bind();
        window.device()->clear();
        quad.draw(texture, Quat(1, 1, 1, 1), 1.0f, Vector(0, 0, 0));
        const QImage picture = readPixels(0, 0, 16, 16);
        savePicture(picture);
        target.release();
        EXPECT_EQ(picture.pixel(8, 8), qRgba(0, 255, 0, 255));
    }
    window.device()->deleteTexture(texture);
    window.doneCurrent();
    // The context can be lent again.
    ASSERT_TRUE(shared->moveToThread(QThread::currentThread()));
    EXPECT_TRUE(shared->makeCurrent());
    shared->doneCurrent();
}

} // namespace
