/*
 * Renders a small arena scene and the parts of the logo bomb in GL windows and judges the result
 * by pixels, GL state and log text. A fixture builds the scene, opens the window and creates the
 * drawable in the window's initialize callback; the tests then ask for frames, and most of them
 * map world points to pixels with screenOf() or compare whole pictures. The GL objects need a
 * current context, so teardown makes the window current before it destroys the drawable, and
 * direct GL queries are bracketed in the same way.
 */
#include "GLTestWindow.h"
#include "tests/common/MessageCapture.h"
#include "MiniArena.h"

#include "engine/materials/BombFuzeGeometryVbo.h"
#include "engine/materials/BombSocketGeometryVbo.h"
#include "engine/materials/DestructionMaterial.h"
#include "engine/materials/EnvironmentAmbientDiffuseMaterial.h"
#include "engine/materials/EnvironmentAmbientMaterial.h"
#include "engine/materials/EnvironmentMaterial.h"
#include "engine/materials/SkullMaterial.h"
#include "engine/materials/ShadedMaterial.h"
#include "engine/materials/ShadowBillboard.h"
#include "engine/materials/SphereGeometryVbo.h"
#include "engine/render/GLDevice.h"
#include "engine/render/GLExtensions.h"
#include "engine/scene/Geometry.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Mesh.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

constexpr int Width = 1024, Height = 576;

// Where a world point lands in the picture: the camera looks straight down from
// height 10 over the field's middle and sees 3 units either side vertically.
QPoint screenOf(float x, float y, float z = 0)
{
    // Points nearer the camera spread away from the middle. At z 0 a unit is 96 pixels both ways
    // (512 / 5.333 and 288 / 3); on a block's top at z 1 the scale is 10 / 9 and a unit is about
    // 107 pixels.
    const float scale = 10.0f / (10.0f - z);
    const float halfHeight = 3.0f, halfWidth = halfHeight * 16.0f / 9.0f;
    const float px = Width * 0.5f + (x - MiniArena::Columns * 0.5f) * scale / halfWidth * Width * 0.5f;
    // Rows run towards -y, so the field's middle is at -Rows / 2, and the sign flips because
    // picture rows count downwards.
    const float py = Height * 0.5f - (y + MiniArena::Rows * 0.5f) * scale / halfHeight * Height * 0.5f;
    return QPoint(int(px), int(py));
}

int brightness(QRgb c)
{
    return qRed(c) + qGreen(c) + qBlue(c);
}

bool logSays(const MessageCapture &log, const char *text)
{
    return log.contains(QString::fromLatin1(text));
}

// The mini arena in a window of its own size, drawn by a scene drawable.
template <class Test>
class ArenaWindow : public Test
{
protected:
    ArenaWindow(int width, int height)
        : window(width, height)
    {
    }

    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, but TearDown still runs, possibly
        // with no drawable; resetting an empty pointer does nothing.
        ASSERT_TRUE(arena.build());
        // The drawable needs the window's device, so it is made in the callback. Some tests use it
        // before their first frame, so it has to exist once open() returns.
        window.setOnInitialize([this] { drawable = std::make_unique<SceneDrawable>(window.device(), &arena.graph()); });
        ASSERT_TRUE(window.open());
    }

    void TearDown() override
    {
        window.makeCurrent();
        drawable.reset();
        window.doneCurrent();
    }

    QImage frame(const QString &name)
    {
        const QImage picture = window.frame();
        savePicture(picture, name);
        return picture;
    }

    MiniArena arena;
    GLTestWindow window;
    std::unique_ptr<SceneDrawable> drawable;
};

class ArenaPicture : public ArenaWindow<testing::Test>
{
protected:
    ArenaPicture()
        : ArenaWindow(Width, Height)
    {
    }

    QRgb at(const QImage &picture, float x, float y, float z = 0) { return picture.pixel(screenOf(x, y, z)); }

    MessageCapture log;
};

TEST_F(ArenaPicture, TheFloorsRedTexelIsWhereTheCameraPutsTheFieldsTopLeft)
{
    const QImage picture = frame("arena");
    const QRgb corner = at(picture, 0.2f, -0.2f);
    EXPECT_GT(qRed(corner), 200);
    EXPECT_LT(qGreen(corner), 60);
    EXPECT_LT(qBlue(corner), 60);
    // A flipped v would put it at the lower left.
    const QRgb lower = at(picture, 0.2f, -MiniArena::Rows + 0.2f);
    EXPECT_LT(qRed(lower) - qGreen(lower), 30);
}

TEST_F(ArenaPicture, BlocksShowTheShadowsOfTheirNeighboursFlags)
{
    const QImage picture = frame("blocks");
    const float row = MiniArena::cellY(1);
    // Block 0 has no neighbours, block 1 one behind (+y), block 2 one in front (-y).
    const auto edge = [&](int block, float dy) {
        return brightness(at(picture, MiniArena::cellX(1 + 2 * block), row + dy, 1));
    };
    // On the block's top 0.4 units is about 43 pixels from its centre. Comparing the same offset
    // on different blocks keeps the position on the block out of the result.
    const float back = 0.4f, front = -0.4f;
    EXPECT_LT(edge(1, back), edge(0, back) * 0.8);
    EXPECT_LT(edge(2, front), edge(0, front) * 0.8);
    // The edges with no neighbour may differ from block 0 by 15 percent at most, so a block that
    // is darker all over fails.
    EXPECT_NEAR(edge(1, front), edge(0, front), edge(0, front) * 0.15);
    EXPECT_NEAR(edge(2, back), edge(0, back), edge(0, back) * 0.15);
    EXPECT_LT(edge(1, back), edge(2, back) * 0.8);
    EXPECT_LT(edge(2, front), edge(1, front) * 0.8);
}

TEST_F(ArenaPicture, TheFloorUnderABlobShadowIsDarker)
{
    const QImage shadowed = frame("blob");
    // Hiding the geometry takes away only the shadow, so the second frame is the same scene
    // without it.
    arena.blobObject()->geometry(0)->setVisible(false);
    const QImage bare = frame("bare");
    const float x = MiniArena::cellX(2), y = MiniArena::cellY(3);
    EXPECT_LT(brightness(at(shadowed, x, y)), brightness(at(bare, x, y)) * 0.8);
    // Outside the 3 x 3 square nothing changes.
    EXPECT_EQ(at(shadowed, x + 1.8f, y), at(bare, x + 1.8f, y));
}

// The squares whole and trilinear, as the blob shadows were drawn before they
// were cut to their ink.
void drawWhole(ShadowBillboard *shadows)
{
    // This function sets only the buffers and array pointers, so program, textures and enabled
    // arrays have to come from bind(), which must run first.
    shadows->bind();
    const int quads = shadows->writeQuads();
    // glVertexPointer and glTexCoordPointer record the array buffer bound at the time of the call,
    // so each buffer is bound just before its pointer. The null pointer then means offset 0 in
    // that buffer; strides of 12 and 8 bytes are three and two floats.
    GLExtensions::glBindBufferARB(GL_ARRAY_BUFFER_ARB, GLuint(shadows->positionBuffer()));
    glVertexPointer(3, GL_FLOAT, 12, nullptr);
    GLExtensions::glBindBufferARB(GL_ARRAY_BUFFER_ARB, GLuint(shadows->texCoordBuffer()));
    glTexCoordPointer(2, GL_FLOAT, 8, nullptr);
    GLExtensions::glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, GLuint(shadows->indexBuffer()));
    // Six 16-bit indices make the two triangles of a quad; with 3 quads 18 indices are drawn.
    glDrawElements(GL_TRIANGLES, quads * 6, GL_UNSIGNED_SHORT, nullptr);
    shadows->unbind();
}

// One window size to draw at. A magnified case expects highestLevelSampled() to be negative, the
// others 0 or more.
struct CutCase {
    const char *name;
    int width, height;
    bool magnified;
};

class CutShadows : public ArenaWindow<testing::TestWithParam<CutCase>>
{
protected:
    // googletest sets the parameter before it constructs the fixture, so GetParam() is valid here.
    CutShadows()
        : ArenaWindow(GetParam().width, GetParam().height)
    {
    }
};

TEST_P(CutShadows, TheSquaresCutToTheirInkGiveThePixelsOfTheWholeSquares)
{
    ShadowBillboard *shadows = arena.blobShadows();
    Geometry *blob = arena.blobObject()->geometry(0);
    int level = 0;
    ShadowBillboard::Reach cut{};
    // Both values are read once the frame has been rendered, so that they describe the squares
    // just drawn.
    drawable->afterRender = [&] {
        level = shadows->highestLevelSampled();
        cut = shadows->reach(level);
    };
    const QImage drawn = frame("cut");
    // The material drew its square cut on every side.
    EXPECT_EQ(level < 0, GetParam().magnified);
    // cut holds the low edges in 0 and 1 and the high edges in 2 and 3. Without a real cut the
    // final comparison would set whole squares against whole squares and prove nothing.
    EXPECT_GT(cut[0], 0.02f);
    EXPECT_GT(cut[1], 0.02f);
    EXPECT_LT(cut[2], 0.98f);
    EXPECT_LT(cut[3], 0.98f);

    blob->setVisible(false);
    drawable->afterRender = nullptr;
    const QImage bare = frame("bare");
    // The blob is hidden while the scene renders, so the material does not draw it cut. It is
    // shown just long enough for drawWhole() to write its quads, then hidden again.
    drawable->afterRender = [&] {
        blob->setVisible(true);
        drawWhole(shadows);
        blob->setVisible(false);
    };
    const QImage whole = frame("whole");
    // Proves that the whole squares did reach the picture; otherwise two frames without a shadow
    // would agree as well.
    EXPECT_GT(differingPixels(whole, bare), 0);
    EXPECT_EQ(differingPixels(drawn, whole), 0);
}

// Magnified, the squares take the top level alone; the small windows take
// the first and deeper levels.
INSTANTIATE_TEST_SUITE_P(Scales, CutShadows,
                         testing::Values(CutCase{"fullWindow", Width, Height, true},
                                         CutCase{"aThirdOfIt", 384, 216, false},
                                         CutCase{"anEighthOfIt", 128, 72, false}),
                         [](const testing::TestParamInfo<CutCase> &info) { return info.param.name; });

TEST_F(ArenaPicture, ASlotNamingAMissingImageDrawsWhite)
{
    const QImage picture = frame("missing");
    const QRgb white = at(picture, MiniArena::cellX(5), MiniArena::cellY(3));
    EXPECT_GE(qRed(white), 250);
    EXPECT_GE(qGreen(white), 250);
    EXPECT_GE(qBlue(white), 250);
}

TEST_F(ArenaPicture, AfterAFrameEveryNameHasALocationAndTheStateIsBack)
{
    frame("state");
    window.makeCurrent();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    // The start values are ones the checks below reject, so a query that writes nothing fails the
    // test.
    GLint unit = 0, program = -1;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    EXPECT_EQ(unit, GL_TEXTURE0);
    EXPECT_EQ(program, 0);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    GLboolean depthWrites = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    EXPECT_TRUE(depthWrites);
    window.doneCurrent();
    const std::vector<ShadedMaterial *> materials = arena.materials();
    EXPECT_EQ(materials.size(), 7u);
    for (ShadedMaterial *material : materials) {
        EXPECT_NE(material->program(), 0) << material->programName();
        // GL reports -1 for a name that the linked program does not use, so a misspelt or
        // optimised-away uniform shows up here.
        for (const char *name : material->uniformNames())
            EXPECT_GE(material->location(name), 0) << material->programName() << " " << name;
    }
    EXPECT_FALSE(logSays(log, "shader compile error")) << log.lines().join("\n").toStdString();
    EXPECT_FALSE(logSays(log, "shader link error")) << log.lines().join("\n").toStdString();
    EXPECT_FALSE(logSays(log, "shader file not found!"));
    EXPECT_FALSE(logSays(log, "fail ["));
}

TEST_F(ArenaPicture, MaterialsMadeOnlyByLevelsAndTheCupDrawABlockThroughTheirOwnProgram)
{
    struct Case
    {
        const char *what;
        std::function<ShadedMaterial *(SceneGraph *, Camera *)> make;
    };
    const Case cases[] = {
        {"destruction",
         [](SceneGraph *g, Camera *c) {
             return new DestructionMaterial(g, "stone-unwrap", "diffuse_level", "specular_level", "shadow-cookie", c);
         }},
        {"skull",
         [](SceneGraph *g, Camera *c) {
             return new SkullMaterial(g, "skull", "diffuse_level", "specular_level", "shadow-cookie", c);
         }},
        {"environment", [](SceneGraph *g, Camera *) { return new EnvironmentMaterial(g); }},
        {"environment ambient", [](SceneGraph *g, Camera *) { return new EnvironmentAmbientMaterial(g); }},
        {"environment ambient diffuse",
         [](SceneGraph *g, Camera *) { return new EnvironmentAmbientDiffuseMaterial(g); }},
    };
    // Each frame is compared with the one before it, so only the newest block can account for the
    // change.
    QImage before = frame("materials-none");
    int column = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ShadedMaterial *material = c.make(&arena.graph(), arena.shadowCamera());
        // Row 2 is free; each material's block stands on its own cell.
        Mesh *block = new Mesh(*arena.source("Block"), &arena.graph());
        Matrix at;
        at.makeTranslation(MiniArena::cellX(float(column)), MiniArena::cellY(2), 0);
        block->setTransformation(at);
        block->setFrozen(true);
        material->addMesh(block);
        const QImage after = frame(QString("materials-%1").arg(column));
        EXPECT_NE(material->program(), 0);
        const QPoint centre = screenOf(MiniArena::cellX(float(column)), MiniArena::cellY(2), 1);
        // Counts over the 17 x 17 pixels round the centre of the block's top: more than 144 of the
        // 289 must differ, so a few stray pixels are not enough.
        int changed = 0;
        for (int dy = -8; dy <= 8; ++dy) {
            for (int dx = -8; dx <= 8; ++dx) {
                const QPoint p = centre + QPoint(dx, dy);
                changed += before.pixel(p) != after.pixel(p) ? 1 : 0;
            }
        }
        EXPECT_GT(changed, 17 * 17 / 2);
        before = after;
        // The blocks stand in columns 0, 2, 4, 6 and 8, with a free cell between them so that they
        // do not touch.
        column += 2;
    }
    for (const QString &line : log.lines())
        EXPECT_FALSE(line.contains("shader") && line.contains("error")) << line.toStdString();
    window.makeCurrent();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    window.doneCurrent();
}

TEST_F(ArenaPicture, AMeshHeldByMaterialsOfTwoGraphsCanBeDeletedBetweenFrames)
{
    // The figure graph's mesh is also drawn by the arena's stone material.
    SceneGraph figures;
    ArenaMaterialFactory factory;
    Material *figureMaterial = factory.createMaterial(&figures, 0x002);
    Mesh *figure = new Mesh(*arena.source("Block"), &figures);
    figureMaterial->addMesh(figure);
    arena.graph().material(4)->addMesh(figure);
    frame("two-graphs");
    // Both materials were given the mesh. If either still pointed to it after this, the renders
    // below would use freed memory.
    delete figure;
    window.makeCurrent();
    figures.render(0, Matrix());
    window.doneCurrent();
    frame("two-graphs-after");
    EXPECT_EQ(figureMaterial->bufferCount(), 0);
}

// The logo bomb's parts over a cleared window, seen from (0, 0, 5), one at a time.
class LogoDrawable : public Drawable
{
public:
    LogoDrawable(RenderDevice *device, MiniArena &arena)
        : Drawable(device, true)
        , socket(arena.source("Socket")->geometry(0))
        , fuze(arena.source("Fuze")->geometry(0))
        , sphere(arena.source("BombSphere")->geometry(0))
    {
    }
    void initialize() override
    {
        socket.initialize();
        fuze.initialize();
        sphere.initialize();
    }
    void paint() override
    {
        Matrix view;
        view.makeTranslation(0, 0, -5);
        m_device->setProjection(view, 0.4f, 1, 50, true);
        const Quat white(1, 1, 1, 1);
        if (part == 0)
            socket.draw(white);
        else if (part == 1)
            fuze.draw(white);
        else
            sphere.draw(white);
    }

    BombSocketGeometryVbo socket;
    BombFuzeGeometryVbo fuze;
    SphereGeometryVbo sphere;
    int part = 0;
};

class LogoPicture : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(arena.build());
        window.setOnInitialize([this] { drawable = std::make_unique<LogoDrawable>(window.device(), arena); });
        ASSERT_TRUE(window.open());
    }
    void TearDown() override
    {
        window.makeCurrent();
        drawable.reset();
        window.doneCurrent();
    }

    // Pictures of a part at clock 0 and 5 seconds.
    std::pair<QImage, QImage> turn(int part, const QString &name)
    {
        // Only the clock changes between the two frames, so a difference between them comes from
        // time alone.
        drawable->part = part;
        window.setClock(0);
        const QImage start = window.frame();
        window.setClock(5);
        const QImage later = window.frame();
        savePicture(start, name + "-0s");
        savePicture(later, name + "-5s");
        window.makeCurrent();
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        GLint program = -1;
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        EXPECT_EQ(program, 0);
        window.doneCurrent();
        return {start, later};
    }

    static int differing(const QImage &a, const QImage &b)
    {
        // Every second pixel of every second row is sampled: 512 x 288 points of a 1024 x 576
        // frame, so a count of 300 stands for about 1200 pixels.
        int n = 0;
        for (int y = 0; y < a.height(); y += 2)
            for (int x = 0; x < a.width(); x += 2)
                n += a.pixel(x, y) != b.pixel(x, y);
        return n;
    }
    static int lit(const QImage &a)
    {
        // The mask drops alpha, which would make opaque black count as lit.
        int n = 0;
        for (int y = 0; y < a.height(); y += 2)
            for (int x = 0; x < a.width(); x += 2)
                n += (a.pixel(x, y) & 0xffffff) != 0;
        return n;
    }

    MessageCapture log;
    MiniArena arena;
    GLTestWindow window{Width, Height};
    std::unique_ptr<LogoDrawable> drawable;
};

TEST_F(LogoPicture, TheSocketTurnsWithTheClockAndTheFuzeStays)
{
    const auto socketFrames = turn(0, "socket");
    const auto fuzeFrames = turn(1, "fuze");
    const auto sphereFrames = turn(2, "sphere");
    EXPECT_GT(lit(socketFrames.first), 500);
    EXPECT_GT(differing(socketFrames.first, socketFrames.second), 300);
    EXPECT_GT(lit(fuzeFrames.first), 100);
    // The fuze must match exactly, while the sphere, like the socket, has to change with the
    // clock.
    EXPECT_EQ(differing(fuzeFrames.first, fuzeFrames.second), 0);
    EXPECT_GT(lit(sphereFrames.first), 500);
    EXPECT_GT(differing(sphereFrames.first, sphereFrames.second), 100);
    EXPECT_FALSE(logSays(log, "shader compile error")) << log.lines().join("\n").toStdString();
    EXPECT_FALSE(logSays(log, "shader file not found!"));
}

} // namespace
