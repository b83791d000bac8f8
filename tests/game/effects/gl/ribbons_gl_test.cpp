// glIsBuffer comes straight from the library.
#define GL_GLEXT_PROTOTYPES
#include "EffectScreen.h"

#include "game/effects/Ribbon.h"
#include "game/effects/RibbonAnimationFactory.h"
#include "game/effects/StarTalerBurst.h"
#include "game/effects/StarTalersFactory.h"
#include "server/common/Random.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glext.h>

#include <cmath>

namespace {

// Forty pixels to a cell, since draw() maps a field of 13 by 11 cells onto 520 by 440 pixels. The
// pixel scans below count cells in multiples of 40, so a new window size means new factors there
// too.
constexpr int Width = 520;
constexpr int Height = 440;

GLint integer(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

bool enabled(GLenum cap)
{
    return glIsEnabled(cap) == GL_TRUE;
}

GLboolean depthMask()
{
    GLboolean mask = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    return mask;
}

// Pixels over the 3 x 3 cells around (6, 5) that differ from the background.
int changedAround(const QImage &picture, QRgb background)
{
    // Cell columns 5 to 7 and rows 4 to 6 make 120 by 120 pixels, 14400 in sum. Rows 160 to 279
    // lie in the middle of the 440, so the same block is read whichever end of the picture is the
    // top.
    int changed = 0;
    for (int y = 4 * 40; y < 7 * 40; ++y)
        for (int x = 5 * 40; x < 8 * 40; ++x)
            changed += picture.pixel(x, y) != background;
    return changed;
}

int changedFarAway(const QImage &picture, QRgb background)
{
    // Two cells in a corner, well away from cell (6, 5). A zero here shows that a pass has not
    // painted over the whole picture.
    int changed = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 80; ++x)
            changed += picture.pixel(x, y) != background;
    return changed;
}

class ShaderEffectsOnScreen : public EffectScreen<GLTestWindow>
{
protected:
    ShaderEffectsOnScreen() : EffectScreen(Width, Height) {}

    void SetUp() override
    {
        // A fatal assertion returns from the function it stands in and no further, so without the
        // wrapper this SetUp would carry on after the window failed to open.
        ASSERT_NO_FATAL_FAILURE(EffectScreen::SetUp());
        // Seeding before each test keeps the pixel counts from depending on which tests ran
        // earlier.
        Random::fixSeed(2814);
    }
    void TearDown() override
    {
        EffectScreen::TearDown();
    }

    // Seen from above and a little from the south, so the rising effects show.
    template <class F>
    QImage draw(F pass, float grey = 0.0f)
    {
        glViewport(0, 0, Width, Height);
        glClearColor(grey, grey, grey, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // Depth test and depth writes are on before the pass, so a test that finds them off
        // afterwards knows that the pass left them so.
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // One unit is one cell and rows run towards negative y: cell (6, 5) spans x from 6 to 7
        // and y from -5 to -6.
        glOrtho(0, 13, -11, 0, -10, 10);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        pass();
        glFinish();
        return readPixels(0, 0, Width, Height);
    }

};

TEST(RibbonStrip, FiveHundredColumnsTwoRowsAndTwoTrianglesBetweenNeighbours)
{
    const std::vector<float> v = RibbonAnimationFactory::stripVertices();
    // 32000 bytes are 8000 floats, or 1000 vertices of eight: a position in 0 to 2, three values
    // that sum to zero, then u and t in 6 and 7.
    ASSERT_EQ(v.size() * sizeof(float), 32000u);
    // The divisors differ. x moves by 1/500 of the length, so vertex 499 stops one step short of
    // 18.849556, while u moves by 1/499 and reaches exactly 1 there. Vertex 500 opens the second
    // row, at y 0.5 and t 1.
    const struct
    {
        int vertex;
        float x, y, u, t;
    } cases[] = {{0, 0, 0, 0, 0}, {499, 499 / 500.0f * 18.849556f, 0, 1, 0}, {500, 0, 0.5f, 0, 1},
        {750, 250 / 500.0f * 18.849556f, 0.5f, 250 / 499.0f, 1}};
    for (const auto &c : cases) {
        const float *p = &v[size_t(c.vertex) * 8];
        EXPECT_FLOAT_EQ(p[0], c.x) << c.vertex;
        EXPECT_FLOAT_EQ(p[1], c.y) << c.vertex;
        EXPECT_EQ(p[2], 0.0f);
        EXPECT_EQ(p[3] + p[4] + p[5], 0.0f);
        EXPECT_FLOAT_EQ(p[6], c.u) << c.vertex;
        EXPECT_FLOAT_EQ(p[7], c.t) << c.vertex;
    }
    const std::vector<uint16_t> i = RibbonAnimationFactory::stripIndices();
    // The 499 gaps between 500 columns take six indices each, which gives 2994 and puts the last
    // gap at index 2988.
    ASSERT_EQ(i.size(), 2994u);
    // Gap c is (c, c + 500, c + 1) and (c + 1, c + 500, c + 501), so both triangles wind the same
    // way, which matters once culling is on.
    const uint16_t first[6] = {0, 500, 1, 1, 500, 501};
    const uint16_t last[6] = {498, 998, 499, 499, 998, 999};
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(i[k], first[k]);
        EXPECT_EQ(i[2988 + k], last[k]);
    }
}

TEST(StarTalerMesh, EachParticleFliesUpItsOwnConeOnThreeCrossedSquares)
{
    Random::seed(2815);
    const std::vector<float> v = StarTalersFactory::burstVertices();
    // 312000 bytes are 78000 floats: 500 particles of 12 vertices with 13 floats each.
    ASSERT_EQ(v.size() * sizeof(float), 312000u);
    for (int k = 0; k < 500; ++k) {
        const float *first = &v[size_t(k) * 12 * 13];
        // The stored direction is a unit vector stretched by 1.3 sideways and 2.75 upwards. With
        // the stretch divided out the length is 1 again, and a z of at least 0.6 keeps the flight
        // within about 53 degrees of straight up.
        const float dx = first[8] / 1.3f, dy = first[9] / 1.3f, dz = first[10] / 2.75f;
        EXPECT_NEAR(dx * dx + dy * dy + dz * dz, 1.0f, 1e-4f) << k;
        EXPECT_GE(dz, 0.6f) << k;
        const float speed = first[11];
        // There are two speed bands, the faster being 1.5 times the slower: 0.9 to 1.1 becomes
        // 1.35 to 1.65.
        EXPECT_TRUE((speed >= 0.9f && speed <= 1.1f) || (speed >= 1.35f && speed <= 1.65f)) << speed;
        EXPECT_EQ(first[12], float(k));
        const float u0 = first[7] == 0.5f ? first[6] - 0.5f : 0.0f;
        EXPECT_TRUE(u0 == 0.0f || u0 == 0.5f) << u0;
        for (int corner = 0; corner < 12; ++corner) {
            const float *p = first + corner * 13;
            // Every vertex of a particle carries the same direction, speed and index.
            for (int a = 8; a < 13; ++a)
                EXPECT_EQ(p[a], first[a]);
            // A corner lies in its square's plane, a quarter from the centre on the other two axes.
            const int plane = corner / 4;
            // Corner 5, for instance, belongs to square 1: p[1] is 0, p[4] is 1, and p[2] and p[0]
            // are each 0.25 away from zero.
            EXPECT_EQ(p[plane], 0.0f);
            EXPECT_EQ(p[3 + plane], 1.0f);
            EXPECT_EQ(std::fabs(p[(plane + 1) % 3]), 0.25f);
            EXPECT_EQ(std::fabs(p[(plane + 2) % 3]), 0.25f);
        }
    }
    const std::vector<uint16_t> i = StarTalersFactory::burstIndices();
    // 500 particles of three squares with six indices each.
    ASSERT_EQ(i.size(), 9000u);
    // The second square starts at vertex 4 and is split along the diagonal from 5 to 7.
    const uint16_t second[6] = {4, 5, 7, 7, 5, 6};
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(i[6 + k], second[k]);
}

TEST(StarTalerTints, EachExtraHasItsColourAndEverythingElseIsBlack)
{
    StarTalersFactory factory;
    factory.initialize();
    const struct
    {
        int type;
        Vector colour;
    } cases[] = {{Constants::ExtraBomb, Vector(0.047f, 0.49f, 0.012f)}, {Constants::ExtraFlame, Vector(1, 0.518f, 0)},
        {Constants::ExtraSpeedup, Vector(0, 0.588f, 1)}, {Constants::ExtraKick, Vector(0.635f, 0, 1)},
        {Constants::ExtraSkull, Vector(0, 0, 0)}, {3, Vector(0, 0, 0)}};
    for (const auto &c : cases) {
        const Vector t = factory.tint(c.type);
        EXPECT_EQ(t.x, c.colour.x) << c.type;
        EXPECT_EQ(t.y, c.colour.y) << c.type;
        EXPECT_EQ(t.z, c.colour.z) << c.type;
    }
}

TEST_F(ShaderEffectsOnScreen, RibbonCirclesItsCellUntilItsTimePassesEightThenStops)
{
    RibbonAnimationFactory factory;
    factory.initialize();
    factory.addRibbon(6, 5);
    ASSERT_EQ(factory.ribbons().size(), 1);
    EXPECT_EQ(factory.ribbons()[0]->fieldPosition[0], 6.5f);
    EXPECT_EQ(factory.ribbons()[0]->fieldPosition[1], -5.5f);

    // A zero or negative step neither ages the ribbon nor draws it.
    for (float step : {0.0f, -5.0f}) {
        const QImage frozen = draw([&] { factory.render(step); });
        EXPECT_EQ(factory.ribbons()[0]->time, 0.0f) << step;
        EXPECT_EQ(changedAround(frozen, qRgb(0, 0, 0)), 0) << step;
    }
    // Time grows by 0.0135 per unit of step, so 200 units give 2.7.
    const QImage shown = draw([&] { factory.render(200.0f); });
    keep(shown, "ribbon");
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_NEAR(factory.ribbons()[0]->time, 2.7f, 1e-5f);
    EXPECT_GT(changedAround(shown, qRgb(0, 0, 0)), 400);
    EXPECT_EQ(changedFarAway(shown, qRgb(0, 0, 0)), 0);
    // Blending off, depth test and writes left off, culling on, fixed function.
    EXPECT_FALSE(enabled(GL_BLEND));
    EXPECT_FALSE(enabled(GL_DEPTH_TEST));
    EXPECT_FALSE(depthMask());
    EXPECT_TRUE(enabled(GL_CULL_FACE));
    EXPECT_EQ(integer(GL_CURRENT_PROGRAM), 0);
    EXPECT_FALSE(enabled(GL_TEXTURE_2D));

    // 2.7 + 4.05 = 6.75, then 8.1: drawn in that frame for the last time.
    draw([&] { factory.render(300.0f); });
    ASSERT_EQ(factory.ribbons().size(), 1);
    const QImage last = draw([&] { factory.render(100.0f); });
    EXPECT_TRUE(factory.ribbons().isEmpty());
    const QImage after = draw([&] { factory.render(100.0f); });
    EXPECT_EQ(changedAround(after, qRgb(0, 0, 0)), 0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(ShaderEffectsOnScreen, BurstRisesInItsTintThenGoesWithItsBuffers)
{
    StarTalersFactory factory;
    factory.initialize();
    factory.addBurst(6, 5, Constants::ExtraFlame);
    // The buffers wait for the first positive step, so these two frames leave the burst unbuilt.
    for (float step : {0.0f, -1.0f}) {
        draw([&] { factory.render(step); });
        EXPECT_FALSE(factory.bursts()[0]->built) << step;
        EXPECT_EQ(factory.bursts()[0]->time, 0.0f) << step;
    }
    // Over mid-grey a tint can show as lighter or darker; over black a dark one would vanish.
    const QImage flame = draw([&] { factory.render(20.0f); }, 0.5f);
    keep(flame, "flame");
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    const StarTalerBurst *burst = factory.bursts()[0];
    ASSERT_TRUE(burst->built);
    EXPECT_TRUE(glIsBuffer(GLuint(burst->vertexBuffer)));
    // The background is read back from a corner because 0.5 may round to either neighbouring byte
    // value.
    const QRgb grey = flame.pixel(0, 0);
    EXPECT_GT(changedAround(flame, grey), 200);
    EXPECT_EQ(changedFarAway(flame, grey), 0);
    int orange = 0;
    for (int y = 4 * 40; y < 7 * 40; ++y)
        for (int x = 5 * 40; x < 8 * 40; ++x) {
            const QRgb p = flame.pixel(x, y);
            // Grey has equal red and blue, so the margin of 60 counts pixels that took on the
            // flame's tint and leaves the background out.
            orange += qRed(p) > qBlue(p) + 60;
        }
    EXPECT_GT(orange, 100);
    EXPECT_FALSE(enabled(GL_BLEND));
    EXPECT_FALSE(enabled(GL_ALPHA_TEST));
    EXPECT_TRUE(depthMask());
    EXPECT_TRUE(enabled(GL_CULL_FACE));
    EXPECT_EQ(integer(GL_CURRENT_PROGRAM), 0);

    // The names are copied now because the burst can no longer be reached through the factory once
    // it is removed.
    const int vertexBuffer = burst->vertexBuffer, indexBuffer = burst->indexBuffer;
    // Each step of 20 adds 1 to the time, so eight more frames after the first make 9.
    for (int frame = 0; frame < 8; ++frame)
        draw([&] { factory.render(20.0f); });
    ASSERT_EQ(factory.bursts().size(), 1);
    EXPECT_NEAR(factory.bursts()[0]->time, 9.0f, 1e-4f);
    // At about 10 the burst is still listed; the next frame takes it to about 11, where it goes
    // and its buffers are deleted.
    draw([&] { factory.render(20.0f); });
    ASSERT_EQ(factory.bursts().size(), 1);
    draw([&] { factory.render(20.0f); });
    EXPECT_TRUE(factory.bursts().isEmpty());
    EXPECT_FALSE(glIsBuffer(GLuint(vertexBuffer)));
    EXPECT_FALSE(glIsBuffer(GLuint(indexBuffer)));
}

TEST_F(ShaderEffectsOnScreen, SkullBurstIsBlack)
{
    StarTalersFactory factory;
    factory.initialize();
    factory.addBurst(6, 5, Constants::ExtraSkull);
    const QImage skull = draw([&] { factory.render(20.0f); }, 0.5f);
    keep(skull, "skull");
    const QRgb grey = skull.pixel(0, 0);
    // A black tint may darken the grey but not lighten it. The margin of 20 ignores small rounding
    // differences.
    int darker = 0, brighter = 0;
    for (int y = 4 * 40; y < 7 * 40; ++y)
        for (int x = 5 * 40; x < 8 * 40; ++x) {
            const QRgb p = skull.pixel(x, y);
            darker += qRed(p) < qRed(grey) - 20;
            brighter += qRed(p) > qRed(grey) + 20;
        }
    EXPECT_GT(darker, 100);
    EXPECT_EQ(brighter, 0);
}

} // namespace
