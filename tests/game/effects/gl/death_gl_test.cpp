/*
 * Turns a figure drawn in a real GL window into a cloud of about 8000 particles and checks its
 * grid, its picture and the release of its textures. The first test needs no window: it feeds
 * rectangles to DeathParticles::gridFor() and checks the pixel arithmetic. The others place a
 * square in the scene, call spawn() with its material under a fixed view, age the cloud with
 * update() and read back what render() draws.
 */
#include "EffectScreen.h"
#include "FigureWindow.h"

#include "engine/scene/Geometry.h"
#include "engine/scene/Mesh.h"
#include "engine/scene/SceneGraph.h"
#include "game/effects/DeathParticleSystem.h"
#include "game/effects/DeathParticles.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>
#include <memory>

namespace {

// The view spans 13 by 11 units, so one unit is 40 pixels on both axes. The figure at (6.5, -5.5)
// is therefore centred on pixel (260, 220).
constexpr int Width = 520;
constexpr int Height = 440;

GLint integer(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

// Corners are given from -1 to 1 and mapped to pixels after clamping. In the first case x from
// -0.5 to 0 of 400 pixels becomes 100 to 200, and y from -0.5 to 0.25 of 200 becomes 50 to 125.
TEST(DeathCapture, GridKeepsNearEightThousandParticlesInsideTheClampedRectangle)
{
    const struct
    {
        const char *what;
        Vector lo, hi;
        int w, h;
        bool usable;
        int x0, y0, width, height;
    } cases[] = {
        {"inside", Vector(-0.5f, -0.5f, 0), Vector(0.0f, 0.25f, 0), 400, 200, true, 100, 50, 100, 75},
        {"partly off the left and top", Vector(-1.5f, 0.5f, 0), Vector(-0.5f, 1.5f, 0), 400, 200, true, 0, 150, 100, 50},
        {"off screen", Vector(1.2f, 0, 0), Vector(1.5f, 0.5f, 0), 400, 200, false, 0, 0, 0, 0},
        {"no area", Vector(0.5f, 0.25f, 0), Vector(0.5f, 0.5f, 0), 400, 200, false, 0, 0, 0, 0},
        {"empty buffer", Vector(-0.5f, -0.5f, 0), Vector(0.5f, 0.5f, 0), 0, 0, false, 0, 0, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        DeathParticles::Grid grid{};
        ASSERT_EQ(DeathParticles::gridFor(c.lo, c.hi, c.w, c.h, grid), c.usable);
        // For an unusable rectangle only the return value counts, so the grid is not looked at.
        if (!c.usable)
            continue;
        EXPECT_EQ(grid.x0, c.x0);
        EXPECT_EQ(grid.y0, c.y0);
        EXPECT_EQ(grid.width, c.width);
        EXPECT_EQ(grid.height, c.height);
        // The spacing that spreads 8000 particles over the area. For 100 x 75 pixels it is about
        // 0.968, giving 103 columns and 77 rows, 7931 in all; rounding down is why the total may
        // miss 8000 by up to 400.
        const float d = std::sqrt(float(c.width * c.height) / 8000.0f);
        EXPECT_FLOAT_EQ(grid.particleSize, d * 50);
        EXPECT_EQ(grid.columns, int(std::floor(c.width / d)));
        EXPECT_EQ(grid.rows, int(std::floor(c.height / d)));
        EXPECT_NEAR(float(grid.columns * grid.rows), 8000.0f, 400.0f);
    }
}

// Owns the particles and the mesh, while the scene owns the material.
class DeathOnScreen : public EffectScreen<FigureWindow>
{
protected:
    DeathOnScreen() : EffectScreen(Width, Height) {}

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(EffectScreen::SetUp());
        // spawn() needs this frame buffer: without it no cloud is created, as the last test shows.
        window.figure = std::make_unique<FrameBuffer>(Width, Height, 0, FrameBufferDepthTexture);
        particles = std::make_unique<DeathParticles>();
        material = new SquareFigure(&scene, 1.0f, 0.2f, 0.1f);
        mesh = new Mesh(nullptr);
        Matrix place;
        place.makeTranslation(6.5f, -5.5f, 0);
        mesh->setTransformation(place);
        mesh->addGeometry(new Geometry(mesh));
        material->addMesh(mesh);
        material->bind();
    }
    void TearDown() override
    {
        // Objects holding GL resources are released while the window still exists, so the base
        // class comes last. The mesh is deleted here, before the scene member is destroyed.
        particles.reset();
        window.figure.reset();
        delete mesh;
        EffectScreen::TearDown();
    }

    void view()
    {
        glViewport(0, 0, Width, Height);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, 13, -11, 0, -10, 10);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }

    QImage frame()
    {
        view();
        particles->render();
        glFinish();
        return readPixels(0, 0, Width, Height);
    }

    // Share of the square's inner pixels (a 50 x 50 block at its centre) that are lit.
    static float covered(const QImage &picture)
    {
        // Rows 195 to 244 and columns 235 to 284 are 2500 pixels around the figure's centre. A
        // pixel is lit when its red exceeds 40.
        int lit = 0;
        for (int y = 195; y < 245; ++y)
            for (int x = 235; x < 285; ++x)
                lit += qRed(picture.pixel(x, y)) > 40;
        return lit / 2500.0f;
    }

    SceneGraph scene;
    SquareFigure *material = nullptr;
    Mesh *mesh = nullptr;
    std::unique_ptr<DeathParticles> particles;
};

TEST_F(DeathOnScreen, TheCloudTakesTheFiguresPlaceAndColourThenGoesWithItsTextures)
{
    ASSERT_TRUE(glIsTexture(particles->spriteTexture()));
    ASSERT_TRUE(glIsTexture(particles->flowfieldTexture()));
    // Sets the view under which the figure is captured. The cloud's centre below must come out at
    // the mesh's translation.
    view();
    particles->spawn(material);
    ASSERT_EQ(particles->systems().count(), 1);
    const DeathParticleSystem *system = particles->systems()[0];
    EXPECT_NEAR(float(system->gridWidth * system->gridHeight), 8000.0f, 400.0f);
    EXPECT_NEAR(system->center.x, 6.5f, 1e-5f);
    EXPECT_NEAR(system->center.y, -5.5f, 1e-5f);
    // The names are copied now because the system holding them is gone when they are checked at
    // the end.
    const unsigned textures[] = {system->colorTexture, system->paramsTexture, system->positionTextures[0],
        system->positionTextures[1]};

    particles->update(1.0f);
    const QImage cloud = frame();
    keep(cloud, "cloud");
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_GT(covered(cloud), 0.9f);
    // In the figure's own colour, and nowhere far from it.
    const QRgb middle = cloud.pixel(260, 220);
    // The material is (1.0, 0.2, 0.1), so red must clearly outweigh blue.
    EXPECT_GT(qRed(middle), 2 * qBlue(middle));
    EXPECT_EQ(qRed(cloud.pixel(20, 20)), 0);
    EXPECT_EQ(qRed(cloud.pixel(500, 420)), 0);
    EXPECT_EQ(integer(GL_CURRENT_PROGRAM), 0);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
    EXPECT_FALSE(glIsEnabled(GL_POINT_SPRITE_ARB));
    GLboolean mask = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    EXPECT_TRUE(mask);

    // Together with the first unit the age becomes 301, and the cloud still exists. One unit later
    // it is removed.
    for (int i = 0; i < 3; ++i)
        particles->update(100.0f);
    ASSERT_EQ(particles->systems().count(), 1);
    EXPECT_EQ(particles->systems()[0]->age, 301.0f);
    const QImage drifted = frame();
    keep(drifted, "drifted");
    EXPECT_LT(covered(drifted), covered(cloud));

    particles->update(1.0f);
    EXPECT_EQ(particles->systems().count(), 0);
    // glIsTexture() returns false for a deleted name, which shows that the four textures were
    // freed with the system.
    for (unsigned texture : textures)
        EXPECT_FALSE(glIsTexture(texture)) << texture;
    const QImage gone = frame();
    EXPECT_EQ(covered(gone), 0.0f);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(DeathOnScreen, NoMaterialNoGeometryOrNoFrameBufferSpawnsNothing)
{
    view();
    particles->spawn(nullptr);
    // The scene owns it; it has no geometry.
    particles->spawn(new SquareFigure(&scene, 1, 1, 1));
    EXPECT_EQ(particles->systems().count(), 0);
    // The material used next has geometry, so the missing frame buffer is the one reason left for
    // not spawning.
    window.figure.reset();
    particles->spawn(material);
    EXPECT_EQ(particles->systems().count(), 0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

} // namespace
