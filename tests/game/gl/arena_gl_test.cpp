#include "ArenaFixture.h"
#include "ArenaWindow.h"

#include "engine/render/Drawable.h"
#include "engine/render/FrameBuffer.h"
#include "engine/render/GLDevice.h"
#include "engine/render/RenderDevice.h"
#include "engine/scene/SceneGraph.h"
#include "game/GameDrawable.h"
#include "game/effects/ShroomFade.h"
#include "game/levels/Level.h"
#include "game/overlays/GamePlayerNameDisplay.h"

#include <QKeyEvent>
#include <QOpenGLContext>

#include <QDir>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>
#include <memory>

namespace {

// The scene painted in a real window, its level built by the loader on the
// window's shared context.
struct ArenaOnScreen
{
    ArenaOnScreen()
        : window(1024, 576)
        , logDirectory(QDir::currentPath())
    {
        fixture = openScene(window);
        opened = fixture != nullptr;
    }

    // Pictures go beside the log, not into the fixture's working directory.
    void save(const QImage &picture, const QString &suffix = QString())
    {
        savePictureIn(logDirectory, picture, suffix);
    }

    ArenaWindow window;
    QString logDirectory;
    bool opened = false;
    std::unique_ptr<ArenaFixture> fixture;
};

// GL names alive in the current context (shared with the loader's), found by
// asking GL about every name up to a bound far above what a test makes.
struct LiveNames
{
    int buffers = 0;
    int textures = 0;
    int programs = 0;

    static LiveNames count()
    {
        using IsName = GLboolean (*)(GLuint);
        QOpenGLContext *context = QOpenGLContext::currentContext();
        const auto isBuffer = reinterpret_cast<IsName>(context->getProcAddress("glIsBuffer"));
        const auto isProgram = reinterpret_cast<IsName>(context->getProcAddress("glIsProgram"));
        LiveNames live;
        for (GLuint name = 1; name < (1u << 17); ++name) {
            live.buffers += isBuffer(name) ? 1 : 0;
            live.textures += glIsTexture(name) ? 1 : 0;
            live.programs += isProgram(name) ? 1 : 0;
        }
        return live;
    }
};

} // namespace

TEST(ArenaOnScreen, ChangingLevelsLeavesNoBufferTextureOrProgramBehind)
{
    ArenaOnScreen arena;
    ASSERT_TRUE(arena.opened);
    GameDrawable &scene = arena.fixture->scene();
    scene.setCameraShakes(false);
    const char *const levels[] = {"level-castle", "level-mansion", "level-space"};
    float clock = 1.0f;
    // Each load shows two figures for a few frames, so that every material
    // builds its program and uploads its buffers and textures.
    const auto play = [&](int i) {
        if (!arena.fixture->loadLevel(levels[i % 3]))
            return false;
        scene.setVisible(true);
        scene.addPlayer(1, "one", Constants::ColorRed);
        scene.addPlayer(2, "two", Constants::ColorBlue);
        scene.setPlayerPosition(1, 5.5f, 5.5f, 0);
        scene.setPlayerPosition(2, 7.5f, 5.5f, 0);
        for (int frame = 0; frame < 3; ++frame, clock += 0.05f) {
            arena.fixture->setClock(clock);
            arena.window.setClock(clock);
            arena.window.frame();
        }
        return true;
    };
    // Every level once first: from then on each texture the levels share exists.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(play(i)) << levels[i];
    arena.window.makeCurrent();
    const LiveNames first = LiveNames::count();
    arena.window.doneCurrent();
    ASSERT_GT(first.buffers, 0);
    ASSERT_GT(first.textures, 0);
    ASSERT_GT(first.programs, 0);
    // Twenty-one more changes, ending on the level measured first.
    for (int i = 3; i < 24; ++i)
        ASSERT_TRUE(play(i)) << i;
    arena.window.makeCurrent();
    const LiveNames last = LiveNames::count();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    arena.window.doneCurrent();
    EXPECT_EQ(last.buffers, first.buffers);
    EXPECT_EQ(last.textures, first.textures);
    EXPECT_EQ(last.programs, first.programs);
}

TEST(ArenaOnScreen, LoaderBuildsOnTheSharedContextAndThePaintProjectsLikeTheLevel)
{
    ArenaOnScreen arena;
    ASSERT_TRUE(arena.opened);
    GameDrawable &scene = arena.fixture->scene();
    ASSERT_TRUE(arena.fixture->loadLevel("level-castle"));
    ASSERT_NE(scene.level(), nullptr);
    scene.setCameraShakes(false);
    scene.setVisible(true);
    arena.window.setClock(1.0f);
    arena.window.frame();
    arena.window.setClock(1.5f);
    const QImage picture = arena.window.frame();
    arena.save(picture);
    EXPECT_GT(scene.sceneClock(), 0.0f);

    arena.window.makeCurrent();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    // After the paint the projection is the level scene's: frustum x view.
    float projection[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    const Matrix view = scene.level()->viewMatrix(scene.sceneClock());
    Matrix frustum;
    const float aspect = 1024.0f / 576.0f;
    frustum.makeFrustum(-aspect, aspect, -1, 1, 1, 500);
    const Matrix expected = view * frustum;
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(projection[i], expected.m[i], 1e-3f * std::max(1.0f, std::fabs(expected.m[i]))) << i;
    arena.window.doneCurrent();
}

TEST(ArenaOnScreen, CameraShakesWithTheBlastOnlyWhenTheSettingAllowsIt)
{
    ArenaOnScreen arena;
    ASSERT_TRUE(arena.opened);
    GameDrawable &scene = arena.fixture->scene();
    ASSERT_TRUE(arena.fixture->loadLevel("level-castle"));
    scene.setVisible(true);
    struct Case
    {
        bool shakes;
        float intensity;
        float amplitude;
        float seconds;
    };
    // Four seconds apart: each shake has died down before the next blast.
    const Case cases[] = {{true, 16, 0.5f, 2.3f}, {true, 4, 0.3f, 6.3f}, {false, 16, 0.5f, 10.3f}};
    for (const Case &c : cases) {
        scene.setCameraShakes(c.shakes);
        // The scene's clock and the window's frame time agree: the frame has dt 0.
        arena.window.setClock(c.seconds);
        arena.fixture->frame(c.seconds * 62.5f);
        ASSERT_FLOAT_EQ(scene.shakeAmplitude(), 0.0f);
        scene.addDetonation(2, 2, 1, 1, 1, 1, c.intensity);
        arena.window.frame();
        EXPECT_FLOAT_EQ(scene.shakeAmplitude(), c.amplitude);
        // No current game: not the medium field, so no 0.66.
        const float k = c.shakes ? 0.5f * c.amplitude : 0.0f;
        EXPECT_NEAR(scene.shakeX(), std::sin(c.seconds * 71.0f) * k, 1e-5f) << c.shakes << " " << c.intensity;
        EXPECT_NEAR(scene.shakeY(), std::sin(c.seconds * 113.0f) * k, 1e-5f) << c.shakes << " " << c.intensity;
    }
}

namespace {

// The box round the flame-bright pixels, relative to the picture's centre.
QRectF brightBox(const QImage &picture)
{
    int left = picture.width(), right = -1, top = picture.height(), bottom = -1;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (qRed(picture.pixel(x, y)) < 128)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    const QPointF centre(picture.width() / 2.0, picture.height() / 2.0);
    return QRectF(QPointF(left, top) - centre, QPointF(right + 1, bottom + 1) - centre);
}

} // namespace

TEST(ArenaOnScreen, MushroomDiseaseEnlargesTheGameViewAsItsFadeRises)
{
    ArenaOnScreen arena;
    ASSERT_TRUE(arena.opened);
    GameDrawable &scene = arena.fixture->scene();
    ASSERT_TRUE(arena.fixture->loadLevel("level-castle"));
    scene.setCameraShakes(false);
    scene.setVisible(true);
    // At 4 pi / 1.7 s the filter's waves are at rest: only the enlargement shows.
    const float now = 4.0f * float(M_PI) / 1.7f;
    arena.window.setClock(now - 0.5f);
    arena.fixture->frame((now - 0.5f) * 62.5f);
    arena.window.frame();
    scene.addDetonation(6, 5, 2, 2, 2, 2, 1);
    arena.window.setClock(now);
    arena.fixture->frame(now * 62.5f);
    const QImage plain = arena.window.frame();
    arena.save(plain, "plain");

    arena.fixture->setClock(now - 0.5f);
    scene.shroomFade()->start();
    arena.fixture->setClock(now);
    const QImage sick = arena.window.frame();
    arena.save(sick, "sick");
    EXPECT_NEAR(scene.shroomFade()->value(), 0.5f, 1e-4f);

    // Half way in, the picture is drawn 1.05 times its size about the centre.
    const QRectF before = brightBox(plain);
    const QRectF after = brightBox(sick);
    ASSERT_GT(before.width(), 100.0);
    ASSERT_GT(before.height(), 60.0);
    EXPECT_NEAR(after.left(), before.left() * 1.05, 2.0);
    EXPECT_NEAR(after.right(), before.right() * 1.05, 2.0);
    EXPECT_NEAR(after.top(), before.top() * 1.05, 2.0);
    EXPECT_NEAR(after.bottom(), before.bottom() * 1.05, 2.0);
    arena.window.makeCurrent();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    arena.window.doneCurrent();
}

TEST(ArenaOnScreen, TabShowsThePlayersNamesAgain)
{
    ArenaOnScreen arena;
    ASSERT_TRUE(arena.opened);
    GameDrawable &scene = arena.fixture->scene();
    ASSERT_NE(scene.nameDisplay(), nullptr);
    arena.fixture->frame(62.5f);
    scene.setVisible(true);
    EXPECT_TRUE(scene.nameDisplay()->isActive());
    arena.fixture->frame(62.5f * 13);
    ASSERT_FALSE(scene.nameDisplay()->isActive());
    QSignalSpy pressed(&scene, &GameDrawable::keyPressed);
    QSignalSpy released(&scene, &GameDrawable::keyReleased);
    QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    scene.keyPressEvent(&other);
    EXPECT_FALSE(scene.nameDisplay()->isActive());
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    scene.keyPressEvent(&tab);
    EXPECT_TRUE(scene.nameDisplay()->isActive());
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_Tab, Qt::NoModifier);
    scene.keyReleaseEvent(&up);
    EXPECT_EQ(pressed.count(), 2);
    EXPECT_EQ(released.count(), 1);
}

namespace {

// A drawable that paints before the scene: nothing, or a grey over the target.
class Underlay : public Drawable
{
public:
    explicit Underlay(int grey)
        : Drawable(RenderDevice::instance(), true)
        , m_grey(grey)
    {
    }
    void initialize() override {}
    void paint() override
    {
        if (m_grey == 0)
            return;
        const float level = float(m_grey) / 255.0f;
        glClearColor(level, level, level, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glClearColor(0, 0, 0, 0);
    }

private:
    int m_grey;
};

// The castle's second frame, with an underlay of that grey painted first
// when one is asked for (-1: none).
QImage castleFrame(int underlayGrey)
{
    ArenaOnScreen arena;
    if (!arena.opened || !arena.fixture->loadLevel("level-castle"))
        return QImage();
    GameDrawable &scene = arena.fixture->scene();
    scene.setCameraShakes(false);
    scene.setVisible(true);
    std::unique_ptr<Underlay> underlay;
    if (underlayGrey >= 0) {
        underlay = std::make_unique<Underlay>(underlayGrey);
        // Registered after the scene; moved ahead of it.
        arena.window.removeDrawable(&scene);
        arena.window.addDrawable(&scene);
    }
    QImage picture;
    for (const float seconds : {1.0f, 1.5f}) {
        arena.fixture->setClock(seconds);
        arena.window.setClock(seconds);
        picture = arena.window.frame();
    }
    arena.save(picture, underlayGrey < 0 ? "first" : QString("behind_%1").arg(underlayGrey));
    return picture.convertToFormat(QImage::Format_ARGB32);
}

} // namespace

// Painted first, the scene reaches the cleared target by a copy; behind another
// drawable it is added to what that one left. Over a bare clear the two agree
// to the pixel, and over a grey every pixel that does not saturate is the grey
// brighter.
TEST(ArenaOnScreen, TheSceneCopiedOntoTheClearIsTheSceneAddedOntoIt)
{
    const QImage first = castleFrame(-1);
    const QImage behindNothing = castleFrame(0);
    const QImage behindGrey = castleFrame(64);
    ASSERT_FALSE(first.isNull());
    ASSERT_EQ(first.size(), behindNothing.size());
    ASSERT_EQ(first.size(), behindGrey.size());
    int differing = 0, checked = 0, brighter = 0;
    for (int y = 0; y < first.height(); ++y) {
        for (int x = 0; x < first.width(); ++x) {
            const QRgb p = first.pixel(x, y);
            differing += p != behindNothing.pixel(x, y) ? 1 : 0;
            if (qRed(p) > 190 || qGreen(p) > 190 || qBlue(p) > 190)
                continue;
            const QRgb q = behindGrey.pixel(x, y);
            ++checked;
            brighter += qRed(q) == qRed(p) + 64 && qGreen(q) == qGreen(p) + 64 && qBlue(q) == qBlue(p) + 64 ? 1 : 0;
        }
    }
    EXPECT_EQ(differing, 0);
    ASSERT_GT(checked, first.width() * first.height() / 2);
    EXPECT_EQ(brighter, checked);
}
