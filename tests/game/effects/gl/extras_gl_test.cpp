/*
 * Draws the reveal beam and the extra explosion with real OpenGL and reads the picture back, so
 * the checks are on pixels and on the GL state each pass leaves. The fixture opens the window,
 * seeds Random and loads the effects' static textures before a test makes an object. Time comes in
 * by two ways: the beam ages by the step given to render, while the explosion's age follows the
 * fake clock, which a test sets before each draw.
 */
#include "FakeClock.h"
#include "EffectScreen.h"

#include "game/effects/ExtraExplosion.h"
#include "game/effects/ExtraReveal.h"
#include "server/common/Random.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <GL/gl.h>

namespace {

// 40 pixels per cell of the 13 x 11 field.
constexpr int Width = 520;
constexpr int Height = 440;

GLint integer(GLenum name)
{
    // A failed query writes nothing, so it reads as 0.
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

// The picture's pixel at a world point of the top-down view.
QRgb at(const QImage &picture, float x, float y)
{
    // World y falls from 0 to -11 while picture rows grow downwards, hence the minus: (6.5, -5.5)
    // is pixel (260, 220). Points must stay inside the field.
    return picture.pixel(int(x * 40), int(-y * 40));
}

int brightness(QRgb p)
{
    // Runs from 0 to 765, and only a black pixel gives 0, so a check for 0 means nothing was drawn
    // there.
    return qRed(p) + qGreen(p) + qBlue(p);
}

class ExtrasOnScreen : public EffectScreen<GLTestWindow>
{
protected:
    ExtrasOnScreen() : EffectScreen(Width, Height) {}

    void SetUp() override
    {
        // A fatal failure in the base only returns from the base; without this wrapper the texture
        // loading below would run with no window.
        ASSERT_NO_FATAL_FAILURE(EffectScreen::SetUp());
        Random::seed(2813);
        ExtraExplosion::initializeTextures();
        ExtraReveal::initialize();
    }
    void TearDown() override
    {
        EffectScreen::TearDown();
    }

    void view()
    {
        // Depth test and culling are not set here, so what expectUsualState finds is what the
        // passes left.
        glViewport(0, 0, Width, Height);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, 13, -11, 0, -10, 10);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }

    // The pass runs after the clear and with the view's matrices in place. A pass that left depth
    // writes off would also spoil the next picture, as glClear obeys the depth mask.
    template <class F>
    QImage draw(F pass)
    {
        view();
        pass();
        glFinish();
        return readPixels(0, 0, Width, Height);
    }

    // What every pass leaves behind.
    void expectUsualState()
    {
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        EXPECT_EQ(integer(GL_CURRENT_PROGRAM), 0);
        EXPECT_FALSE(glIsEnabled(GL_BLEND));
        EXPECT_EQ(integer(GL_BLEND_SRC), GL_SRC_ALPHA);
        EXPECT_EQ(integer(GL_BLEND_DST), GL_ONE_MINUS_SRC_ALPHA);
        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
        GLboolean mask = GL_FALSE;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
        EXPECT_TRUE(mask);
    }

    // Made after the window, so that it is the frame clock.
    FakeClock clock{50.0f};
};

TEST_F(ExtrasOnScreen, RevealBeamGrowsOverItsCellFadesAndIsGone)
{
    ASSERT_GT(ExtraReveal::shapeAt(0).alpha, 0.0f);
    ExtraReveal reveal;
    reveal.setCell(6, 5);
    // The step is added before drawing: the later step to 75 already shows nothing, where drawing
    // first would still show the light of 62.5.
    const QImage grown = draw([&] { reveal.render(50.0f); });
    keep(grown, "grown");
    expectUsualState();
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_EQ(reveal.age(), 50.0f);
    EXPECT_FALSE(reveal.isFinished());
    // Seen from above, the sides shine brightest just outside the base square; the
    // beam is open at the top, so the middle stays dark.
    const struct
    {
        float x, y;
    } sides[] = {{6.08f, -5.5f}, {6.92f, -5.5f}, {6.5f, -5.08f}, {6.5f, -5.92f}};
    for (const auto &p : sides)
        EXPECT_GT(brightness(at(grown, p.x, p.y)), 120) << p.x << ", " << p.y;
    EXPECT_EQ(brightness(at(grown, 6.5f, -5.5f)), 0);
    EXPECT_EQ(brightness(at(grown, 4.5f, -5.5f)), 0);
    EXPECT_EQ(brightness(at(grown, 6.5f, -3.5f)), 0);

    // A step of 0 keeps the beam as it was.
    const QImage still = draw([&] { reveal.render(0.0f); });
    EXPECT_EQ(reveal.age(), 50.0f);
    EXPECT_EQ(still, grown);

    const QImage fading = draw([&] { reveal.render(12.5f); });
    EXPECT_LT(brightness(at(fading, 6.08f, -5.5f)), brightness(at(grown, 6.08f, -5.5f)));
    EXPECT_GT(brightness(at(fading, 6.08f, -5.5f)), 0);
    const QImage faded = draw([&] { reveal.render(12.5f); });
    // 50 + 12.5 + 12.5 = 75 is dark but not yet finished; the step to 76 ends it.
    EXPECT_EQ(reveal.age(), 75.0f);
    EXPECT_FALSE(reveal.isFinished());
    EXPECT_EQ(brightness(at(faded, 6.08f, -5.5f)), 0);
    draw([&] { reveal.render(1.0f); });
    EXPECT_TRUE(reveal.isFinished());
    expectUsualState();
}

TEST_F(ExtrasOnScreen, ExplosionSphereGrowsAndFadesPlainOrRedSparksOnlyWhenPlain)
{
    ASSERT_GT(ExtraExplosion::spriteTexture(), 0);
    ASSERT_GT(ExtraExplosion::sphereTexture(false), 0);
    ASSERT_GT(ExtraExplosion::sphereTexture(true), 0);
    ExtraExplosion plain, red;
    plain.setPosition(Vector(3.5f, -5.5f, 0));
    red.setPosition(Vector(9.5f, -5.5f, 0));
    red.setRed(true);
    plain.start();
    red.start();
    // A quarter of a second after start, which took the clock's 50.
    clock.setNow(50.25f);
    const QImage half = draw([&] {
        plain.render(10.0f);
        red.render(10.0f);
    });
    keep(half, "half");
    expectUsualState();
    // At 250 ms the sphere is 1.75 cells wide at half strength.
    const QRgb plainCentre = at(half, 3.5f, -5.5f), redCentre = at(half, 9.5f, -5.5f);
    EXPECT_GT(qBlue(plainCentre), 60);
    EXPECT_GT(qRed(redCentre), 60);
    EXPECT_LT(qBlue(redCentre), qRed(redCentre) / 2);
    // Half of 1.75 is 0.875, so 0.7 from the centre is inside the sphere and 1.2 is past its rim.
    EXPECT_GT(brightness(at(half, 3.5f + 0.7f, -5.5f)), 0);
    EXPECT_EQ(brightness(at(half, 3.5f + 1.2f, -5.5f)), 0);
    // Every row of the plain explosion flies by now; the red one has no sparks in the air.
    EXPECT_GT(plain.sparks()[49]->flightTime, 0.0f);
    // The first row is the earliest to fly, so a flight time of 0 here speaks for the later rows
    // too.
    EXPECT_EQ(red.sparks()[0]->flightTime, 0.0f);

    // At exactly 500 ms the sphere has faded to nothing but the explosion still counts as running;
    // one millisecond more finishes it.
    clock.setNow(50.5f);
    EXPECT_FALSE(plain.isFinished());
    const QImage spent = draw([&] { plain.render(10.0f); });
    EXPECT_EQ(brightness(at(spent, 3.5f, -5.5f)), 0);
    clock.setNow(50.501f);
    EXPECT_TRUE(plain.isFinished());
}

TEST_F(ExtrasOnScreen, TheLastRowOfSparksStartsEightyMillisecondsAfterTheFirst)
{
    ExtraExplosion explosion;
    explosion.setPosition(Vector(6.5f, -5.5f, 0));
    explosion.start();
    // The counts fit rows that start 20 ms apart from 20 ms on: at 99 ms those of 20, 40, 60 and
    // 80 fly, at 101 ms the fifth as well. Times must rise, since one explosion is carried through
    // all steps and keeps its flight times.
    const struct
    {
        float ms;
        int flyingRows;
    } steps[] = {{10, 0}, {20, 1}, {40, 2}, {99, 4}, {101, 5}};
    for (const auto &s : steps) {
        clock.setNow(50.0f + s.ms / 1000.0f);
        // The picture is not used; rendering is what moves the sparks.
        draw([&] { explosion.render(1.0f); });
        // Ten sparks to a row, so r * 10 + 9 is the last of row r, up to index 49.
        for (int r = 0; r < 5; ++r)
            EXPECT_EQ(explosion.sparks()[r * 10 + 9]->flightTime > 0.0f, r < s.flyingRows) << s.ms << " row " << r;
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

} // namespace
