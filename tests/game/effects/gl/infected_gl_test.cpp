/*
 * Sends a particle swarm over a square figure with real OpenGL and finds it again in the picture,
 * to show that it covers the figure, follows it and dissolves after a stop. InfectedParticles
 * keeps a map from each emitter to its figure's material; start adds an entry, stop takes the
 * figure away but leaves the emitter to age. Each frame runs update and then render, in which
 * emitters are set up, aged and removed. Setting up needs the window's figure buffer with its
 * depth texture, which the fixture makes and one test takes away.
 */
#include "EffectScreen.h"
#include "FigureWindow.h"

#include "engine/core/Quat.h"
#include "engine/render/FrameBuffer.h"
#include "engine/scene/Geometry.h"
#include "engine/scene/Mesh.h"
#include "engine/scene/SceneGraph.h"
#include "game/effects/InfectedParticleEmitter.h"
#include "game/effects/InfectedParticles.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// These must stay 13 and 11 times Cell, or the columns and rows that Swarm reports no longer match
// the field's cells.
constexpr int Width = 520;
constexpr int Height = 440;
// Pixels per cell of the 13 x 11 view.
constexpr float Cell = 40.0f;

GLint integer(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

// A red square of 1.5 cells lying round its mesh's place, which the test moves.
class MovingSquare : public TestMaterial
{
public:
    explicit MovingSquare(SceneGraph *graph)
        : TestMaterial(graph, 0)
    {
    }
    // The corners are already in world coordinates, so the view's matrices alone place them. The
    // colour goes back to white because it is GL state and would tint what is drawn next.
    void draw() override
    {
        glDisable(GL_TEXTURE_2D);
        glColor4f(1.0f, 0.2f, 0.1f, 1);
        glBegin(GL_QUADS);
        for (const Vector &c : corners())
            glVertex3f(c.x, c.y, c.z);
        glEnd();
        glColor4f(1, 1, 1, 1);
    }
    void screenBounds(Vector &lo, Vector &hi, const Matrix &view) override
    {
        // The box starts inside out, so the first corner sets both ends. Under this test's view
        // the square at (6.5, -5.5) spans x 5.75 to 7.25, which becomes about -0.115 to 0.115 in
        // device units. The matrix has to hold the projection as well, and w must not be 0.
        lo = Vector(1e9f, 1e9f, 0);
        hi = Vector(-1e9f, -1e9f, 0);
        for (const Vector &c : corners()) {
            const Quat p = view.transform4(Quat(c.x, c.y, c.z, 1));
            lo = Vector(std::min(lo.x, p.x / p.w), std::min(lo.y, p.y / p.w), 0);
            hi = Vector(std::max(hi.x, p.x / p.w), std::max(hi.y, p.y / p.w), 0);
        }
    }

private:
    std::vector<Vector> corners() const
    {
        // Read from the mesh at each call, so a moveTo shows at the next draw. Only the
        // translation counts; a turned or scaled mesh would give the same square. A first geometry
        // must exist.
        const Vector c = geometry(0)->worldMatrix().getTranslation();
        return {c + Vector(-0.75f, -0.75f, 0), c + Vector(0.75f, -0.75f, 0), c + Vector(0.75f, 0.75f, 0),
                c + Vector(-0.75f, 0.75f, 0)};
    }
};

// The lit pixels of a picture: how many, and their centre in cells.
struct Swarm
{
    explicit Swarm(const QImage &picture)
    {
        double x = 0, y = 0;
        for (int py = 0; py < picture.height(); ++py) {
            for (int px = 0; px < picture.width(); ++px) {
                const QRgb p = picture.pixel(px, py);
                // Out of 765; this leaves out the near-black rim of fading particles.
                if (qRed(p) + qGreen(p) + qBlue(p) < 60)
                    continue;
                ++lit;
                x += px, y += py;
                // Counts pixels that clearly take the figure's red, not white or grey ones.
                red += qRed(p) > qBlue(p) + 40 ? 1 : 0;
            }
        }
        // A black picture keeps column and row at -1, which no real centre can have, and avoids
        // dividing by 0.
        if (lit) {
            column = float(x / lit) / Cell;
            row = float(y / lit) / Cell;
        }
    }
    int lit = 0;
    int red = 0;
    float column = -1, row = -1;
};

class SwarmOnScreen : public EffectScreen<FigureWindow>
{
protected:
    SwarmOnScreen() : EffectScreen(Width, Height) {}


    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(EffectScreen::SetUp());
        // A frame buffer needs a current context, so this follows the base's SetUp.
        window.figure = std::make_unique<FrameBuffer>(Width, Height, 0, FrameBufferDepthTexture);
        swarms = std::make_unique<InfectedParticles>();
        material = new MovingSquare(&scene);
        mesh = new Mesh(nullptr);
        mesh->addGeometry(new Geometry(mesh));
        moveTo(6, 5);
        material->addMesh(mesh);
        material->bind();
    }
    void TearDown() override
    {
        // The swarms and the figure buffer own GL objects, so they go before the base's TearDown
        // closes the screen.
        swarms.reset();
        window.figure.reset();
        delete mesh;
        EffectScreen::TearDown();
    }

    void moveTo(int column, int row)
    {
        Matrix place;
        // The centre of the cell: column 6, row 5 is world (6.5, -5.5), since rows grow towards
        // negative y.
        place.makeTranslation(float(column) + 0.5f, -(float(row) + 0.5f), 0);
        mesh->setTransformation(place);
    }

    // The scene's top-down view of the 13 x 11 field, cleared to black.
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

    // One animation step and paint, as the arena runs them.
    QImage frame(float dt)
    {
        // The square itself is not painted here, so lit pixels come from the swarms' render alone.
        swarms->update(dt);
        view();
        swarms->render();
        glFinish();
        return readPixels(0, 0, Width, Height);
    }

    void expectStateBack()
    {
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        EXPECT_EQ(integer(GL_CURRENT_PROGRAM), 0);
        EXPECT_EQ(integer(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
        // Compared with the window's own frame buffer, whose name need not be 0.
        EXPECT_EQ(integer(GL_FRAMEBUFFER_BINDING), GLint(FrameBuffer::windowFramebuffer()));
        EXPECT_FALSE(glIsEnabled(GL_BLEND));
        EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
        EXPECT_FALSE(glIsEnabled(GL_POINT_SPRITE_ARB));
        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
        GLboolean mask = GL_FALSE;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
        EXPECT_TRUE(mask);
    }

    SceneGraph scene;
    MovingSquare *material = nullptr;
    Mesh *mesh = nullptr;
    std::unique_ptr<InfectedParticles> swarms;
};

TEST_F(SwarmOnScreen, TheSwarmCoversTheFigureFollowsItAndDissolvesAfterTheStop)
{
    ASSERT_TRUE(glIsTexture(swarms->spriteTexture()));
    ASSERT_TRUE(glIsTexture(swarms->flowfieldTexture()));
    swarms->start(material);
    const QImage first = frame(1.0f);
    keep(first, "on-the-figure");
    ASSERT_EQ(swarms->emitters().size(), 1);
    InfectedParticleEmitter *emitter = swarms->emitters().firstKey();
    EXPECT_TRUE(emitter->initialized);
    EXPECT_NEAR(emitter->center.x, 6.5f, 1e-5f);
    EXPECT_NEAR(emitter->center.y, -5.5f, 1e-5f);
    const Swarm on(first);
    // Round the figure's square (1.5 cells: 3600 pixels), in its colour.
    EXPECT_GT(on.lit, 1500);
    EXPECT_GT(on.red, on.lit / 2);
    EXPECT_NEAR(on.column, 6.5f, 0.3f);
    EXPECT_NEAR(on.row, 5.5f, 0.3f);
    expectStateBack();

    moveTo(2, 2);
    QImage followed;
    // Twenty frames of 4 give the particles time to travel to the new cell. The age stays 0
    // through all of them, because it counts only from the stop.
    for (int i = 0; i < 20; ++i)
        followed = frame(4.0f);
    keep(followed, "followed");
    const Swarm moved(followed);
    EXPECT_GT(moved.lit, 1500);
    EXPECT_NEAR(moved.column, 2.5f, 0.3f);
    EXPECT_NEAR(moved.row, 2.5f, 0.3f);
    EXPECT_NEAR(emitter->center.x, 2.5f, 1e-5f);
    EXPECT_EQ(emitter->age, 0.0f);

    swarms->stop(material);
    // The emitter is still a key of the map; only its figure is gone.
    EXPECT_EQ(swarms->emitters().value(emitter), nullptr);
    // The names are copied now because the emitter is deleted with its textures further down.
    const unsigned textures[] = {emitter->paramsTexture, emitter->colorTexture, emitter->positionTextures[0],
                                 emitter->positionTextures[1]};
    const Swarm letGo(frame(50.0f));
    // Stopped, it stays where it was and fades.
    EXPECT_GT(letGo.lit, 200);
    EXPECT_NEAR(letGo.column, 2.5f, 0.6f);
    EXPECT_NEAR(letGo.row, 2.5f, 1.0f);
    EXPECT_EQ(emitter->age, 50.0f);
    // Five more frames of 50 bring the age from 50 to 300, at which the emitter still lives.
    for (int i = 0; i < 5; ++i)
        frame(50.0f);
    ASSERT_EQ(swarms->emitters().size(), 1);
    EXPECT_EQ(emitter->age, 300.0f);
    const QImage last = frame(1.0f);
    keep(last, "dissolved");
    // An age of 301 outlasts its own frame; the emitter goes in the next one.
    ASSERT_EQ(swarms->emitters().size(), 1);
    EXPECT_EQ(emitter->age, 301.0f);
    EXPECT_LT(Swarm(last).lit, 50);
    const QImage gone = frame(1.0f);
    EXPECT_TRUE(swarms->emitters().isEmpty());
    for (unsigned texture : textures)
        EXPECT_FALSE(glIsTexture(texture)) << texture;
    EXPECT_EQ(Swarm(gone).lit, 0);
    expectStateBack();
}

TEST_F(SwarmOnScreen, StoppedBeforeItsFirstRenderItIsMadeWithNothingToShowAndAgesOut)
{
    swarms->start(material);
    // The figure is gone before any frame could take particles from it, so the emitter is set up
    // with none to show.
    swarms->stop(material);
    const QImage first = frame(100.0f);
    ASSERT_EQ(swarms->emitters().size(), 1);
    EXPECT_TRUE(swarms->emitters().firstKey()->initialized);
    EXPECT_EQ(Swarm(first).lit, 0);
    frame(100.0f);
    // 100 + 100 + 101 = 301, the same last age as in the test above, so one more frame removes it.
    frame(101.0f);
    EXPECT_EQ(swarms->emitters().size(), 1);
    frame(1.0f);
    EXPECT_TRUE(swarms->emitters().isEmpty());
    expectStateBack();
}

TEST_F(SwarmOnScreen, WithoutTheDepthBufferOrAFigureNothingIsMadeOrDrawn)
{
    // A material with no geometry: the swarm waits, unborn.
    swarms->start(new MovingSquare(&scene));
    const Swarm empty(frame(1.0f));
    EXPECT_EQ(empty.lit, 0);
    EXPECT_TRUE(swarms->emitters().firstKey()->initialized);
    // Empties the map, so that firstKey below is the new emitter.
    swarms->clear();
    swarms->start(material);
    // Without the figure buffer the emitter is not even set up, unlike the one above, which was
    // set up but had nothing to show.
    window.figure.reset();
    const Swarm none(frame(1.0f));
    EXPECT_EQ(none.lit, 0);
    EXPECT_FALSE(swarms->emitters().firstKey()->initialized);
    expectStateBack();
}

} // namespace
