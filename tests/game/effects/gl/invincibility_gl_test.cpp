/*
 * Draws the invincibility halo round a square figure with real OpenGL and probes single pixels
 * beside the square's edges. The effect keeps one entry per material: start adds it, update moves
 * its fade, stop lets it fade out, and an entry that ran out is removed together with its
 * textures. Each frame sets the view, draws the figure and then the halo. The last test swaps
 * contexts between frames, because frame buffers belong to the context that made them and cannot
 * be deleted from another.
 */
#include "FakeClock.h"
#include "EffectScreen.h"
#include "FigureWindow.h"
#include "GroupContext.h"

#include "engine/core/Quat.h"
#include "engine/render/FrameBuffer.h"
#include "engine/render/GLDevice.h"
#include "engine/scene/Geometry.h"
#include "engine/scene/Mesh.h"
#include "engine/scene/SceneGraph.h"
#include "game/effects/InvincibilityEffect.h"
#include "game/effects/InvincibilityEntry.h"

#include <QDir>
#include <QImage>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr int Width = 520;
constexpr int Height = 440;

GLint integer(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

class HaloOnScreen : public EffectScreen<FigureWindow>
{
protected:
    HaloOnScreen() : EffectScreen(Width, Height) {}

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(EffectScreen::SetUp());
        // Made after the base's SetUp, as it needs a current context.
        window.figure = std::make_unique<FrameBuffer>(Width, Height, 0, FrameBufferDepthTexture);
        effect = std::make_unique<InvincibilityEffect>();
        material = new SquareFigure(&scene, 1, 1, 1);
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
        // The effect's and the figure buffer's GL objects go first, while the base still holds the
        // screen open.
        effect.reset();
        window.figure.reset();
        delete mesh;
        EffectScreen::TearDown();
    }

    // The field seen from above and tilted towards the south, so that the plane
    // in front of the figure faces the eye.
    void view()
    {
        glViewport(0, 0, Width, Height);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, 13, -11, 0, -10, 10);
        // Turns the field about the figure's own centre, so (6.5, -5.5) stays in the middle of the
        // window.
        glTranslatef(6.5f, -5.5f, 0);
        glRotatef(-30, 1, 0, 0);
        glTranslatef(-6.5f, 5.5f, 0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // The tilt is part of the projection and the modelview is the identity, so this one matrix
        // takes world points to the screen. screenBounds gives right results only after view has
        // filled it.
        glGetFloatv(GL_PROJECTION_MATRIX, projection.m);
    }

    // Pixel of the picture (top row first) at device coordinates.
    static QRgb atDevice(const QImage &picture, float x, float y)
    {
        // Device y grows upwards and picture rows downwards, hence 1 minus: (0, 0) is pixel (260,
        // 220). Coordinates must stay below 1 in x and above -1 in y, as 1 in x would be column
        // 520, outside the picture.
        return picture.pixel(int((x + 1) * 0.5f * Width), int((1 - (y + 1) * 0.5f) * Height));
    }

    QImage frame()
    {
        view();
        // The figure comes first, so the halo is laid over a finished scene.
        material->draw();
        effect->render();
        glFinish();
        return readPixels(0, 0, Width, Height);
    }

    FakeClock clock{3.0f};
    SceneGraph scene;
    SquareFigure *material = nullptr;
    Mesh *mesh = nullptr;
    Matrix projection;
    std::unique_ptr<InvincibilityEffect> effect;
};

TEST_F(HaloOnScreen, AFullHaloGlowsJustOutsideTheFigureAndNoneAtFadeZero)
{
    Vector lo, hi;
    // Called for the matrix alone; nothing has been drawn yet.
    view();
    material->screenBounds(lo, hi, projection);
    // Three pixels beyond each side of the square on screen, in device units.
    const float dx = 6.0f / Width, dy = 6.0f / Height;
    // The device range is 2 wide, so a pixel is 2 / Width and three are 6 / Width. The probes sit
    // at the middle of the left, right, bottom and top sides.
    const float probes[4][2] = {{lo.x - dx, 0.5f * (lo.y + hi.y)}, {hi.x + dx, 0.5f * (lo.y + hi.y)},
        {0.5f * (lo.x + hi.x), lo.y - dy}, {0.5f * (lo.x + hi.x), hi.y + dy}};

    effect->start(material);
    // A halo just started has fade 0. Dark probes here also prove that the square does not reach
    // them, so any light found there later is the halo's.
    const QImage dark = frame();
    keep(dark, "fade0");
    for (const auto &p : probes)
        EXPECT_EQ(qRed(atDevice(dark, p[0], p[1])), 0) << p[0] << ", " << p[1];

    effect->update(40.0f);
    ASSERT_EQ(effect->entries().value(material)->fade, 1.0f);
    const QImage halo = frame();
    keep(halo, "fade1");
    // The fade is handed to the figure's mesh as well; it returns to 0 once the halo is removed.
    EXPECT_EQ(mesh->parameter(2), 1.0f);
    for (const auto &p : probes)
        EXPECT_GT(qRed(atDevice(halo, p[0], p[1])), 30) << p[0] << ", " << p[1];
    // Far from the figure the scene is left alone.
    EXPECT_EQ(qRed(atDevice(halo, -0.9f, 0.9f)), 0);
    // 0.3 is 78 pixels across and 66 up from the square's corner.
    EXPECT_EQ(qRed(atDevice(halo, hi.x + 0.3f, hi.y + 0.3f)), 0);

    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_EQ(integer(GL_CURRENT_PROGRAM), 0);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
    EXPECT_EQ(integer(GL_BLEND_SRC), GL_SRC_ALPHA);
    EXPECT_EQ(integer(GL_BLEND_DST), GL_ONE_MINUS_SRC_ALPHA);
    GLboolean mask = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    EXPECT_TRUE(mask);
    EXPECT_EQ(integer(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
}

TEST_F(HaloOnScreen, AHaloThatRanOutIsRemovedWithItsTargets)
{
    effect->start(material);
    effect->update(40.0f);
    // The halo's textures must have been made by drawing once before their removal can be tested.
    frame();
    const InvincibilityEntry *entry = effect->entries().value(material);
    // The name is kept because the entry is gone after the second update.
    const unsigned texture = entry->textures[1];
    EXPECT_TRUE(glIsTexture(texture));
    // This only starts the fade-out; the update that follows runs it down and removes the entry.
    effect->stop(material);
    effect->update(40.0f);
    EXPECT_TRUE(effect->entries().isEmpty());
    EXPECT_EQ(mesh->parameter(2), 0.0f);
    EXPECT_FALSE(glIsTexture(texture));
    const QImage none = frame();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    Vector lo, hi;
    material->screenBounds(lo, hi, projection);
    // Five pixels to the left of the square, where the halo would glow.
    EXPECT_EQ(qRed(atDevice(none, lo.x - 10.0f / Width, 0.5f * (lo.y + hi.y))), 0);
}

// Players are infected and effects cleared between frames, where another context
// of the window's group is current, as the toolkit's own that puts the window
// together. Frame buffers are not shared: the halo's are the drawing context's,
// made at its first halo and deleted there at the next frame.
TEST_F(HaloOnScreen, AHaloStartedAndClearedBetweenFramesHasItsFrameBuffersInTheDrawingContext)
{
    GroupContext between(window.context());
    ASSERT_TRUE(between.makeCurrent());
    // The halo begins while the other context is current; nothing is drawn until the window's own
    // is back.
    effect->start(material);
    effect->update(40.0f);
    between.doneCurrent();

    window.makeCurrent();
    Vector lo, hi;
    view();
    material->screenBounds(lo, hi, projection);
    const QImage halo = frame();
    keep(halo, "between");
    EXPECT_GT(qRed(atDevice(halo, lo.x - 6.0f / Width, 0.5f * (lo.y + hi.y))), 30);
    const InvincibilityEntry *entry = effect->entries().value(material);
    ASSERT_NE(entry, nullptr);
    // Copied because clear removes the entry that holds them.
    const GLuint frameBuffers[2] = {entry->frameBuffers[0], entry->frameBuffers[1]};
    QOpenGLFunctions *drawing = window.context()->functions();
    // glIsFramebuffer answers for the current context, so this may be called only while the
    // window's is current.
    const auto alive = [&] {
        return std::vector<bool>{
            bool(drawing->glIsFramebuffer(frameBuffers[0])), bool(drawing->glIsFramebuffer(frameBuffers[1]))};
    };
    EXPECT_EQ(alive(), std::vector<bool>(2, true));

    ASSERT_TRUE(between.makeCurrent());
    // The other context cannot delete these frame buffers, so clear has to leave them waiting; the
    // check after it finds both still alive.
    effect->clear();
    between.doneCurrent();
    window.makeCurrent();
    EXPECT_EQ(alive(), std::vector<bool>(2, true));
    // The drawing context is current again, and its device now deletes what was waiting.
    window.device()->clear();
    EXPECT_EQ(alive(), std::vector<bool>(2, false));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

} // namespace
