/*
 * Lets fuse emitters throw sparks, draws them with real OpenGL and measures the light in parts of
 * the picture. The sparks live in a static list of FuseParticle that outlasts any emitter, so the
 * fixture empties it before and after each test. A test makes an emitter, moves the list on with
 * update and then draws, which is how it sees sparks stay near their tip and die out once the
 * emitter is gone.
 */
#include "GLTestWindow.h"

#include "game/effects/FuseParticle.h"
#include "game/effects/FuseParticleEmitter.h"
#include "server/common/Random.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <GL/gl.h>

namespace {

// 40 pixels per cell.
constexpr int Width = 520;
constexpr int Height = 440;

GLint integer(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

// A soft white dot, written where the sparks look for their sprite.
void writeSprite(const QString &root)
{
    // Saving fails if the directory is missing, so it is made first.
    QDir(root).mkpath("data/logo");
    QImage dot(16, 16, QImage::Format_ARGB32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // The centre lies between pixels 7 and 8. Pixel (7, 7) gets 255 * (1 - 0.0078) = 253,
            // while a corner comes out negative and is held at 0.
            const float dx = (x - 7.5f) / 8.0f, dy = (y - 7.5f) / 8.0f;
            const int a = qBound(0, int(255 * (1.0f - dx * dx - dy * dy)), 255);
            dot.setPixel(x, y, qRgba(a, a, a, a));
        }
    ASSERT_TRUE(dot.save(root + "/data/logo/pointsprite.png"));
}

// Brightest red over a rectangle of the picture, top row first.
int brightest(const QImage &picture, int x0, int y0, int width, int height)
{
    // An empty rectangle gives 0. The rectangle must lie within the picture.
    int best = 0;
    for (int y = y0; y < y0 + height; ++y)
        for (int x = x0; x < x0 + width; ++x)
            best = qMax(best, qRed(picture.pixel(x, y)));
    return best;
}

class FuseSparksOnScreen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(window.open());
        window.makeCurrent();
        Random::seed(2802);
        FuseParticle::clear();
    }
    void TearDown() override
    {
        // Emptied while the window's context is still current.
        FuseParticle::clear();
        window.doneCurrent();
    }

    // A top-down view of the 13 x 11 field: world x 0..13, world y -11..0.
    QImage drawSparks()
    {
        glViewport(0, 0, Width, Height);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // With depth test and culling off, neither a spark's height nor its facing can hide it.
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, 13, -11, 0, -10, 10);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        FuseParticle::render();
        glFinish();
        return readPixels(0, 0, Width, Height);
    }

    GLTestWindow window{Width, Height};
};

TEST_F(FuseSparksOnScreen, FlyingSparksLightTheirCellOnlyWithTheStatedStateAfterwards)
{
    QTemporaryDir root;
    writeSprite(root.path());
    const QString here = QDir::currentPath();
    // The sprite is looked for relative to the working directory. That is put back before the
    // first assertion, so a failure cannot leave later tests in a temporary directory that is
    // deleted.
    QDir::setCurrent(root.path());
    FuseParticle::initialize();
    QDir::setCurrent(here);
    ASSERT_NE(FuseParticle::texture(), 0u);
    EXPECT_TRUE(glIsTexture(FuseParticle::texture()));

    // The fuse tip of a bomb in cell (6, 5): its centre is world (6.5, -5.5).
    FuseParticleEmitter emitter(Vector(6.5f, -5.5f, 0.6f));
    const QImage before = drawSparks();
    savePicture(before, "new");
    EXPECT_EQ(brightest(before, 0, 0, Width, Height), 0) << "no spark at once";

    for (int i = 0; i < 100; ++i)
        FuseParticle::update(1.0f);
    const QImage flying = drawSparks();
    savePicture(flying, "flying");
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    // The tip's cell spans x 240..280, y 200..240; sparks stay within a cell of it.
    EXPECT_GT(brightest(flying, 200, 180, 120, 120), 200);
    // The dark bands begin 60 pixels, a cell and a half, to the left and right of the tip's cell
    // and 50 pixels above it. The part below is not checked.
    EXPECT_EQ(brightest(flying, 0, 0, Width, 150), 0);
    EXPECT_EQ(brightest(flying, 0, 0, 180, Height), 0);
    EXPECT_EQ(brightest(flying, 340, 0, Width - 340, Height), 0);

    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(integer(GL_DEPTH_WRITEMASK), GL_TRUE);
    EXPECT_EQ(integer(GL_BLEND_SRC), GL_SRC_ALPHA);
    EXPECT_EQ(integer(GL_BLEND_DST), GL_ONE_MINUS_SRC_ALPHA);
}

TEST_F(FuseSparksOnScreen, SparksOfAGoneEmitterFadeOutAndLeaveAnEmptyField)
{
    {
        // The inner block ends the emitter after half a step; its sparks stay in the static list
        // and are still drawn below.
        FuseParticleEmitter emitter(Vector(2.5f, -8.5f, 0.6f));
        FuseParticle::update(0.5f);
    }
    const QImage dying = drawSparks();
    savePicture(dying, "dying");
    // The tip is at pixel (100, 340), the middle of this 80 pixel square.
    EXPECT_GT(brightest(dying, 60, 300, 80, 80), 100);
    EXPECT_EQ(brightest(dying, 200, 0, Width - 200, Height), 0);

    // With the half step above, the sparks are 41.5 old at the end, by which time the list must
    // have emptied itself.
    for (int i = 0; i < 41; ++i)
        FuseParticle::update(1.0f);
    EXPECT_EQ(FuseParticle::particles().count(), 0);
    const QImage gone = drawSparks();
    savePicture(gone, "gone");
    EXPECT_EQ(brightest(gone, 0, 0, Width, Height), 0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

} // namespace
