// Snow, sky, planet, lens flares and the main-menu logo drawn in a real GL
// window, read back and saved beside the log.
#include "EffectScreen.h"

#include "engine/core/FileStream.h"
#include "engine/render/FrameBuffer.h"
#include "engine/render/GLDevice.h"
#include "game/effects/EarthPlanet.h"
#include "game/effects/GameLogoDrawable.h"
#include "game/effects/LensFlare.h"
#include "game/effects/LensFlareFactory.h"
#include "game/effects/SnowParticles.h"
#include "game/effects/SphereFragmentContainer.h"
#include "game/effects/SphereFragmentGroup.h"
#include "game/effects/Starfield.h"
#include "server/common/Random.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QImage>

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>
#include <memory>

namespace {

// The window is 16:9, so on a scale where x runs from -1 to 1, y runs from -0.5625 to 0.5625. The
// flare tests rely on this ratio.
constexpr int Width = 512;
constexpr int Height = 288;

bool enabled(GLenum cap)
{
    return glIsEnabled(cap) == GL_TRUE;
}

GLint integer(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

// Counts pixels whose mean channel value exceeds the threshold: with 40 the sum of red, green and
// blue must be above 120. The area must lie inside the picture, as pixels are read without
// clipping.
int brightPixels(const QImage &picture, const QRect &area, int threshold = 40)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = picture.pixel(x, y);
            n += qRed(p) + qGreen(p) + qBlue(p) > threshold * 3;
        }
    return n;
}

// A window with the game window's three shared frame buffers.
class LogoWindow : public GLTestWindow
{
public:
    LogoWindow()
        : GLTestWindow(Width, Height)
    {
    }
    // Gives null for an index outside 0 to 2, and for a valid one until SetUp has filled the
    // array.
    FrameBuffer *frameBuffer(int index) override
    {
        return index >= 0 && index < 3 ? buffers[index].get() : nullptr;
    }
    std::unique_ptr<FrameBuffer> buffers[3];
};

// Provides the window with its buffers, the data search paths and a fixed random seed. draw() is
// the common path: it runs one pass on a cleared window and returns the picture, with row 0 at the
// top.
class AmbienceOnScreen : public EffectScreen<LogoWindow>
{
protected:
    void SetUp() override
    {
        // The base class must succeed first, because the frame buffers below need its GL context.
        // A fatal failure there ends this SetUp as well.
        ASSERT_NO_FATAL_FAILURE(EffectScreen::SetUp());
        FileStream::addSearchPath("data");
        FileStream::addSearchPath("data/level-space");
        for (auto &buffer : window.buffers)
            buffer = std::make_unique<FrameBuffer>(Width, Height, 1, 0);
        Random::fixSeed(1207);
    }
    void TearDown() override
    {
        FileStream::removeSearchPath("data/level-space");
        EffectScreen::TearDown();
    }
    // Both matrices are identity when the pass starts, so a pass multiplies its own view onto
    // them. GL_MODELVIEW is the current mode at that point, and state the pass leaves behind stays
    // in place for the checks that follow.
    template <class F>
    QImage draw(F pass)
    {
        glViewport(0, 0, Width, Height);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        pass();
        glFinish();
        return readPixels(0, 0, Width, Height);
    }
};

TEST_F(AmbienceOnScreen, TheSkyDriftsHalfATextureIn250Seconds)
{
    Starfield sky;
    window.setTime(0.0f);
    const QImage start = draw([&] { sky.draw(); });
    window.setTime(250.0f);
    const QImage later = draw([&] { sky.draw(); });
    keep(start, "start");
    keep(later, "after250s");
    ASSERT_GT(brightPixels(start, start.rect()), 50) << "stars on the sky";
    // Half a texture width to the side: the left half now shows the right half.
    int same = 0, total = 0;
    // Compares every third pixel of the later left half with the earlier right half. A difference
    // in red below 24 counts as equal, which absorbs filtering, and nine tenths of the samples
    // must agree.
    for (int y = 0; y < Height; y += 3)
        for (int x = 0; x < Width / 2; x += 3) {
            same += qAbs(qRed(later.pixel(x, y)) - qRed(start.pixel(x + Width / 2, y))) < 24;
            ++total;
        }
    EXPECT_GT(same, total * 9 / 10);
    // Dark pixels match however the sky moves, so only samples with red above 60 are counted as
    // unchanged.
    int unchanged = 0;
    for (int y = 0; y < Height; y += 3)
        for (int x = 0; x < Width; x += 3)
            unchanged += start.pixel(x, y) == later.pixel(x, y) && qRed(start.pixel(x, y)) > 60;
    EXPECT_LT(unchanged, brightPixels(start, start.rect()) / 4);
}

TEST_F(AmbienceOnScreen, SnowShowsOnlyVisibleFlakesAndRestoresTheState)
{
    SnowParticles snow;
    // Shows the unit square with a margin of 0.2 on each side, and ends in modelview mode. It
    // multiplies onto the identity set by draw(), so it has to run inside the pass.
    const auto view = [] {
        glMatrixMode(GL_PROJECTION);
        glOrtho(-0.2, 1.2, -0.2, 1.2, -10, 10);
        glMatrixMode(GL_MODELVIEW);
    };
    const QImage hidden = draw([&] {
        view();
        snow.render();
    });
    EXPECT_EQ(brightPixels(hidden, hidden.rect(), 8), 0) << "after a reset nothing shows";
    // Makes every tenth flake visible, so the picture depends on the flag of each flake.
    for (int i = 0; i < SnowParticles::Count; ++i)
        snow.flake(i).visible = i % 10 == 0;
    // Turned on before drawing so that the check below can tell whether render() puts back what
    // the caller had.
    glEnable(GL_DEPTH_TEST);
    const QImage falling = draw([&] {
        view();
        snow.render();
    });
    keep(falling, "falling");
    EXPECT_GT(brightPixels(falling, falling.rect(), 8), 200);
    EXPECT_TRUE(enabled(GL_DEPTH_TEST)) << "depth testing stays as the caller set it";
    EXPECT_FALSE(enabled(GL_BLEND));
    EXPECT_FALSE(enabled(GL_POINT_SPRITE));
    EXPECT_FALSE(enabled(GL_VERTEX_PROGRAM_POINT_SIZE));
    // The blend function is checked as well as the enable flag, since a later pass that only
    // enables blending would inherit it.
    EXPECT_EQ(integer(GL_BLEND_SRC), GL_SRC_ALPHA);
    EXPECT_EQ(integer(GL_BLEND_DST), GL_ONE_MINUS_SRC_ALPHA);
    GLboolean mask = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    EXPECT_EQ(mask, GL_TRUE);
}

TEST_F(AmbienceOnScreen, FlakesScaleWithTheBoundFrameBuffersWidth)
{
    // Without the wide buffer pushed the factor is 1, although the window is just 512 pixels wide.
    EXPECT_EQ(SnowParticles::sizeFactor(), 1.0f);
    // Only the width matters here, so 8 rows are enough. The buffer is popped before it goes out
    // of scope, which keeps the stack from pointing at a dead object.
    FrameBuffer wide(3840, 8, 1, FrameBufferNoDepth);
    FrameBuffer::push(&wide);
    EXPECT_EQ(SnowParticles::sizeFactor(), 2.0f);
    FrameBuffer::pop();
    EXPECT_EQ(SnowParticles::sizeFactor(), 1.0f);
}

TEST_F(AmbienceOnScreen, ThePlanetIsALitSphereWithARim)
{
    EarthPlanet planet;
    const Vector camera(-0.15f, 0.45f, 2.0f);
    const QImage picture = draw([&] {
        glMatrixMode(GL_PROJECTION);
        // The half extents 0.05 and 0.028125 have the window's 16:9 ratio, so the sphere is not
        // stretched. The camera's translation goes into the projection, which leaves the planet's
        // own rotation alone in the modelview matrix.
        glFrustum(-0.05, 0.05, -0.028125, 0.028125, 0.1, 10);
        glTranslatef(-camera.x, -camera.y, -camera.z);
        glMatrixMode(GL_MODELVIEW);
        glRotatef(20, 1, 0, 0);
        planet.draw(camera);
    });
    keep(picture, "planet");
    // A twentieth of the window is about 7370 pixels, so a rim alone or a few stray points would
    // not pass.
    EXPECT_GT(brightPixels(picture, picture.rect(), 20), Width * Height / 20);
    EXPECT_EQ(brightPixels(picture, QRect(Width - 20, 0, 20, 20), 20), 0) << "space around it stays dark";
    EXPECT_EQ(RenderDevice::instance()->currentProgram(), 0);
    EXPECT_FALSE(enabled(GL_BLEND));
}

// With "2d" the sun is a point on the screen; the ghosts gather around it.
TEST_F(AmbienceOnScreen, AFlareShinesAroundItsSunAndLeavesTheStateForTheNextPass)
{
    LensFlareFactory factory(QStringLiteral(FUSELING_DATA_DIR "/effects/lensflare/flares/flares.ini"));
    factory.initialize();
    ASSERT_NE(LensFlareFactory::program(), 0);
    ASSERT_TRUE(factory.selectFlare("mansion"));
    LensFlare *flare = factory.currentFlare();
    ASSERT_TRUE(flare->isBuilt());
    ASSERT_GT(flare->indexCount(), 0);
    const QImage picture = draw([&] {
        glMatrixMode(GL_PROJECTION);
        // This rotation is a marker: the cosine check at the end shows whether render() restores
        // the caller's projection. The flare's screen position is expected to ignore it.
        glRotatef(40, 0, 0, 1);
        factory.render();
    });
    keep(picture, "mansion");
    EXPECT_FLOAT_EQ(flare->screenX(), -0.75f);
    EXPECT_FLOAT_EQ(flare->screenY(), 0.8f * 0.5625f);
    // The sun's pixel: x from -1..1, y from -0.5625..0.5625 up the screen.
    const int sx = int((flare->screenX() + 1) * 0.5f * Width);
    // For y = 0.45 this is (1 - 1.0125 / 1.125) * 288 = 28.8, cut to row 28. With x = -0.75 the
    // column is about 64, so the 24 pixel square around the sun lies fully inside the picture.
    const int sy = int((1 - (flare->screenY() + 0.5625f) / 1.125f) * Height);
    EXPECT_GT(brightPixels(picture, QRect(sx - 12, sy - 12, 24, 24), 60), 200);
    EXPECT_EQ(integer(GL_MATRIX_MODE), GL_MODELVIEW);
    EXPECT_TRUE(enabled(GL_DEPTH_TEST));
    EXPECT_TRUE(enabled(GL_CULL_FACE));
    EXPECT_FALSE(enabled(GL_BLEND));
    EXPECT_FALSE(enabled(GL_ALPHA_TEST));
    EXPECT_EQ(RenderDevice::instance()->currentProgram(), 0);
    float projection[16];
    // GL stores matrices by column, and element 0 of a rotation about z is the cosine of its
    // angle, here about 0.766.
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    EXPECT_NEAR(projection[0], std::cos(40 * 3.14159265f / 180), 1e-5f) << "the caller's projection comes back";
}

TEST_F(AmbienceOnScreen, ASunBehindTheEyeDrawsNothing)
{
    // The settings are written to a temporary file, closed before the factory reads it so that the
    // text is on disk. The group has no "2d" entry, so the sun is a point in space that goes
    // through the projection.
    QTemporaryDir dir;
    const QString ini = dir.filePath("flares.ini");
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[main]\ngroups=probe\n[probe]\ntexture=flares\nghosts=castle.txt\nsun_z=5\nmaxlength=1.4\n");
    file.close();
    LensFlareFactory factory(ini);
    factory.initialize();
    ASSERT_TRUE(factory.selectFlare("probe"));
    // A frustum looks down -z: the sun at z 5 is behind the eye unless z is flipped.
    const QImage facing = draw([&] {
        glMatrixMode(GL_PROJECTION);
        glFrustum(-0.1, 0.1, -0.05625, 0.05625, 0.1, 500);
        // Mirrors z, so the sun at z 5 lands at -5, in front of the eye. Its x and y stay 0, which
        // puts it in the centre of the screen.
        glScalef(1, 1, -1);
        factory.render();
    });
    EXPECT_NEAR(factory.currentFlare()->screenX(), 0.0f, 1e-6f);
    EXPECT_NEAR(factory.currentFlare()->screenY(), 0.0f, 1e-6f);
    const QImage away = draw([&] {
        glMatrixMode(GL_PROJECTION);
        glFrustum(-0.1, 0.1, -0.05625, 0.05625, 0.1, 500);
        factory.render();
    });
    keep(facing, "facing");
    keep(away, "away");
    EXPECT_GT(brightPixels(facing, QRect(Width / 2 - 16, Height / 2 - 16, 32, 32), 60), 300);
    EXPECT_EQ(brightPixels(away, away.rect(), 4), 0);
    // The mode is still the one the pass selected, unlike after a drawn flare, which ends in
    // modelview mode.
    EXPECT_EQ(integer(GL_MATRIX_MODE), GL_PROJECTION) << "nothing drawn, nothing changed";
}

TEST_F(AmbienceOnScreen, TheLogoShowsItsBombAndWordsAndFadesAway)
{
    GameLogoDrawable logo(window.device(), true);
    logo.initialize();
    ASSERT_NE(logo.titleLayer(), nullptr);
    ASSERT_NE(logo.subtitleLayer(), nullptr);
    ASSERT_NE(logo.fragments(), nullptr);
    EXPECT_FLOAT_EQ(logo.offset().y, 0.35f);
    EXPECT_FLOAT_EQ(logo.scale(), 0.65f);
    int fragments = 0;
    for (const SphereFragmentGroup *group : logo.fragments()->groups())
        fragments += group->fragmentCount();
    EXPECT_GT(fragments, 30);
    // The window's clock counts seconds and animate() takes frame units. At 62.5 units per second,
    // 4 seconds are 250 units, so both clocks agree.
    window.setTime(4.0f);
    logo.animate(250.0f);
    const QImage shown = draw([&] { logo.paint(); });
    keep(shown, "shown");
    // The bomb stands in the middle above the centre, the words left of it, one above the other.
    EXPECT_GT(brightPixels(shown, QRect(Width / 2 - 40, Height / 2 - 80, 80, 80), 30), 1500);
    EXPECT_GT(brightPixels(shown, QRect(20, 60, 150, 60), 60), 500) << "tessalander";
    EXPECT_GT(brightPixels(shown, QRect(50, 125, 140, 30), 60), 400) << "outcast";
    EXPECT_FALSE(enabled(GL_BLEND));
    EXPECT_TRUE(enabled(GL_DEPTH_TEST));
    // Changing to another page starts the fade. After FadeTime more units the picture must be
    // black, with a mean of at most 2 per channel.
    logo.pageChanged("data/menus/options.psd");
    logo.animate(250.0f + GameLogoDrawable::FadeTime);
    const QImage gone = draw([&] { logo.paint(); });
    keep(gone, "gone");
    EXPECT_EQ(brightPixels(gone, gone.rect(), 2), 0);
}

// Whether any pixel on the rectangle's edge (GL rows, from the bottom) has colour or alpha,
// leaving out edges the picture's own edges bound.
bool edgeShows(const QImage &picture, const QRect &box)
{
    const int h = picture.height();
    // Flips y, because the boxes count rows from the bottom and the picture from the top. pixel()
    // packs colour and alpha into one value, so zero means black and fully transparent.
    const auto shows = [&](int x, int y) { return picture.pixel(x, h - 1 - y) != 0; };
    for (int x = box.left(); x <= box.right(); ++x) {
        if ((box.top() > 0 && shows(x, box.top())) || (box.bottom() < h - 1 && shows(x, box.bottom())))
            return true;
    }
    for (int y = box.top(); y <= box.bottom(); ++y) {
        if ((box.left() > 0 && shows(box.left(), y)) || (box.right() < picture.width() - 1 && shows(box.right(), y)))
            return true;
    }
    return false;
}

TEST_F(AmbienceOnScreen, TheBombAndItsHalosNeverReachTheEdgeOfTheBoxItsPassesTouch)
{
    GameLogoDrawable logo(window.device(), true);
    logo.initialize();
    // Every fragment drifting as far as it can.
    for (SphereFragmentGroup *group : logo.fragments()->groups())
        for (int i = 0; i < group->fragmentCount(); ++i)
            group->setAmplitude(i, 1.0f);
    // Sums the lit pixels of all buffers and times. Blank buffers would pass every edge check, so
    // the test needs proof that something was drawn.
    int lit = 0;
    // One whole cycle of the fragments' drift.
    for (float t = 0.0f; t < 10.1f; t += 0.25f) {
        SCOPED_TRACE(t);
        window.setTime(t);
        logo.animate(250.0f);
        // The clear colour set inside the pass applies to clears made after draw() has cleared the
        // window. Untouched pixels need alpha 0, as edgeShows() would take opaque black for ink.
        draw([&] {
            glClearColor(0, 0, 0, 0);
            logo.paint();
        });
        const QRect box = logo.shownBox(Width, Height), bomb = logo.bombBox(Width, Height);
        // A box covering the whole window would have no edges to test, so its area must stay below
        // half the window.
        ASSERT_LT(box.width() * box.height(), Width * Height / 2) << "the box spares the passes half the window";
        ASSERT_TRUE(box.contains(bomb));
        // Taken by reference, since the loop derives the buffer's index from its address. Each
        // buffer is read while bound and released before the next one.
        for (auto &buffer : window.buffers) {
            buffer->bind();
            const QImage picture = readPixels(0, 0, Width, Height);
            buffer->release();
            // The sharp bomb stays inside its own box, the blurred halos inside theirs.
            const bool sharp = &buffer == &window.buffers[0];
            ASSERT_FALSE(edgeShows(picture, sharp ? bomb : box)) << "frame buffer " << (&buffer - window.buffers);
            lit += brightPixels(picture, picture.rect(), 10);
        }
    }
    EXPECT_GT(lit, 0);
}

// The title words' orange, which the bomb's glass and sparks do not show.
int orangePixels(const QImage &picture, const QRect &area)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = picture.pixel(x, y);
            // Orange such as (255, 140, 0) passes. White fails, because its green is not at least
            // 40 below its red.
            n += qRed(p) > 180 && qGreen(p) > 70 && qGreen(p) < qRed(p) - 40 && qBlue(p) < 90;
        }
    return n;
}

// The main menu's login panel, from x 1300 and y 130 to 1840 and 990 of the virtual screen.
TEST_F(AmbienceOnScreen, TheSwayingWordsNeverEnterTheLoginPanel)
{
    // Scales from 1920 x 1080 to the window in whole numbers: 1300 * 512 / 1920 gives 346 and 130
    // * 288 / 1080 gives 34. The panel is 144 pixels wide and 229 high.
    const QRect panel(1300 * Width / 1920, 130 * Height / 1080, 540 * Width / 1920, 860 * Height / 1080);
    GameLogoDrawable logo(window.device(), true);
    logo.initialize();
    // Collects the highest value of each channel over all frames, so it ends up showing every
    // place the words passed through.
    QImage brightest(Width, Height, QImage::Format_RGB32);
    brightest.fill(Qt::black);
    QImage first;
    int inside = 0;
    // Ten seconds of sway, a frame every fifth of a second.
    for (float seconds = 0.0f; seconds <= 10.0f; seconds += 0.2f) {
        window.setTime(seconds);
        // Keeps the animation in step with the window's clock at 62.5 frame units per second.
        logo.animate(seconds * 62.5f);
        const QImage frame = draw([&] { logo.paint(); });
        inside += orangePixels(frame, panel);
        if (first.isNull())
            first = frame;
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x) {
                const QRgb a = brightest.pixel(x, y), b = frame.pixel(x, y);
                brightest.setPixel(x, y, qRgb(std::max(qRed(a), qRed(b)), std::max(qGreen(a), qGreen(b)),
                                              std::max(qBlue(a), qBlue(b))));
            }
    }
    keep(brightest, "sway");
    EXPECT_EQ(inside, 0);
    // The words did sway: over the ten seconds their ink covered more than in one frame. The
    // bomb, placed as the sphere's own offset and scale say, reaches the panel's left margin.
    const QRect left(0, 0, panel.left(), Height);
    // Without this check, words that stand still or are missing would also stay out of the panel.
    EXPECT_GT(orangePixels(brightest, left), orangePixels(first, left) + 500);
}

TEST_F(AmbienceOnScreen, ASparkShrinksBelowItsEndInThirtyFourPaints)
{
    GameLogoDrawable logo(window.device(), true);
    logo.initialize();
    float t = 100.0f;
    logo.animate(t);
    // The first pass staggers the sparks over the next 100 frame units; wait them all out.
    draw([&] { logo.paint(); });
    // One unit more than the longest wait, so every spark is due when the next pass is painted.
    t += 101.0f;
    logo.animate(t);
    draw([&] { logo.paint(); });
    // A reference into the logo, so the size read in the loop is the current one after each paint.
    const LogoSparkle &spark = logo.sparkle(0);
    float before = spark.size;
    int paints = 0;
    // The limit of 100 paints ends the loop if the spark never gets small enough. Each round
    // advances one frame unit, and the size must drop every time, so a restart in between also
    // fails.
    while (spark.size >= 0.01f && paints < 100) {
        logo.animate(++t);
        draw([&] { logo.paint(); });
        ASSERT_LT(spark.size, before);
        before = spark.size;
        ++paints;
    }
    EXPECT_LE(paints, 34);
    EXPECT_LT(spark.size, 0.01f);
}

} // namespace

