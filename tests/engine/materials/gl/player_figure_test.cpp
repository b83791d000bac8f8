/*
 * Draws skinned player figures into a frame buffer and measures the pictures: how much the
 * silhouette changes over a walking cycle, whether the computed screen bounds fit the drawn
 * pixels, and how the colour and invisibility materials look. A test places a figure through the
 * cast, sets its walking time, draws a frame and turns the picture into a Mask of lit pixels that
 * the helpers work on. The drawable paints optional stripes, gives the invisibility material the
 * resolved target and then renders the graph, all within one frame.
 */
#include "FigureCast.h"
#include "GLTestWindow.h"
#include "tests/common/MessageCapture.h"

#include "engine/materials/InvisibilityMaterial.h"
#include "engine/materials/PlayerMaterial.h"
#include "engine/render/Drawable.h"
#include "engine/render/FrameBuffer.h"
#include "engine/render/GLDevice.h"
#include "engine/render/TexturePool.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Mesh.h"
#include "engine/scene/SceneGraph.h"

#include <QColor>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr int Width = 1024, Height = 576;
constexpr float HalfPi = 1.5707964f;

// The stripes of the scene behind an invisible figure, 64 pixels wide.
const QColor StripeA(230, 25, 25), StripeB(25, 25, 230);

// Paints the stripes (when asked), hands the invisibility material the scene
// so far and renders the figures' graph over it, keeping the frame's
// view-projection.
class FigureDrawable : public Drawable
{
public:
    FigureDrawable(RenderDevice *device, SceneGraph *graph)
        : Drawable(device, true)
        , m_graph(graph)
    {
    }

    void initialize() override {}
    void paint() override
    {
        // The order matters: the stripes have to be in the target before it is resolved, or the
        // invisible figure would show a picture without them.
        if (stripes)
            paintStripes();
        if (invisibility && target)
            invisibility->setTexture(target->resolveTexture());
        m_graph->render(0, Matrix());
        // Read straight after the render, while GL still holds the matrix that the figures were
        // drawn with; screenBounds() needs the same one to match the picture.
        glGetFloatv(GL_PROJECTION_MATRIX, projection.m);
    }

    bool stripes = false;
    InvisibilityMaterial *invisibility = nullptr;
    FrameBuffer *target = nullptr;
    Matrix projection;

private:
    static void paintStripes()
    {
        // With both matrices at identity the vertices are given in clip coordinates, -1 to 1
        // across the window.
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // With the depth test off the quads write no depth either, so they cannot hide the figure
        // drawn after them.
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_TEXTURE_2D);
        glBegin(GL_QUADS);
        for (int i = 0; i < Width / 64; ++i) {
            const QColor &c = i % 2 ? StripeB : StripeA;
            glColor3ub(GLubyte(c.red()), GLubyte(c.green()), GLubyte(c.blue()));
            // Stripe 1 covers pixels 64 to 128, which gives x from -0.875 to -0.75.
            const float x0 = float(i * 64) / Width * 2 - 1, x1 = float(i * 64 + 64) / Width * 2 - 1;
            glVertex2f(x0, -1);
            glVertex2f(x1, -1);
            glVertex2f(x1, 1);
            glVertex2f(x0, 1);
        }
        glEnd();
        glColor4f(1, 1, 1, 1);
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_DEPTH_TEST);
    }

    SceneGraph *m_graph;
};

// The figure's pixels: everything but the black the frame is cleared to.
struct Mask
{
    // The picture must be at least Width x Height, since the loops do not ask it for its size.
    explicit Mask(const QImage &picture)
        : lit(size_t(Width) * Height)
    {
        for (int y = 0; y < Height; ++y) {
            for (int x = 0; x < Width; ++x) {
                const bool on = (picture.pixel(x, y) & 0xffffff) != 0;
                lit[size_t(y) * Width + size_t(x)] = on;
                if (on) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        }
    }
    bool at(int x, int y) const { return lit[size_t(y) * Width + size_t(x)]; }
    bool empty() const { return right < left; }

    std::vector<bool> lit;
    // The box starts inside out, so the first lit pixel sets all four sides; if there is none,
    // right stays below left and empty() is true.
    int left = Width, right = -1, top = Height, bottom = -1;
};

// Of the rows from..to, the share of pixels lit in either mask that are lit in only one.
float changedShare(const Mask &a, const Mask &b, int from, int to)
{
    // If a row has pixels 1 to 3 lit in one mask and 3 to 4 in the other, 4 are lit in either and
    // 3 in only one, giving 0.75. Two empty bands give 0, not a division by zero.
    int either = 0, one = 0;
    for (int y = from; y <= to; ++y) {
        for (int x = 0; x < Width; ++x) {
            either += a.at(x, y) || b.at(x, y) ? 1 : 0;
            one += a.at(x, y) != b.at(x, y) ? 1 : 0;
        }
    }
    return either ? float(one) / float(either) : 0.0f;
}

// The hue of the mean colour of the lit pixels in a box.
int meanHue(const QImage &picture, const Mask &mask, int x0, int y0, int x1, int y1)
{
    // Channels are averaged, not hues, because hue is an angle and wraps at 360. A result of -1
    // means that no pixel was lit or that the mean is a grey without hue.
    double r = 0, g = 0, b = 0;
    int n = 0;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            if (!mask.at(x, y))
                continue;
            const QRgb p = picture.pixel(x, y);
            r += qRed(p), g += qGreen(p), b += qBlue(p);
            ++n;
        }
    }
    if (n == 0)
        return -1;
    return QColor(int(r / n), int(g / n), int(b / n)).hsvHue();
}

int hueDistance(int a, int b)
{
    // Hues lie on a circle: 350 and 10 are 340 apart by subtraction but 20 the short way round.
    const int d = std::abs(a - b) % 360;
    return std::min(d, 360 - d);
}

// Figures made as the arena makes them, seen from the side at 1024 x 576: the
// camera stands 1.6 units in front (-y) at half the figure's height, looking
// along +y with z up.
class PlayerFigures : public testing::Test
{
protected:
    void SetUp() override
    {
        PlayerMaterialBase::releaseClusters();
        addShaderSearchPath();
        ASSERT_TRUE(cast.loaded());
        EXPECT_EQ(cast.printed().find("node match fail!"), std::string::npos) << cast.printed();
        auto *camera = new Camera(&graph);
        Matrix turn, at;
        turn.makeRotationX(-HalfPi);
        at.makeTranslation(0, -1.6f, 0.45f);
        // The left factor applies first: the camera is turned at the origin and then moved into
        // place.
        camera->setTransformation(turn * at);
        camera->setFrozen(true);
        graph.setCamera(camera);
        colour = new PlayerMaterial(&graph, "player_1", "diffuse_level", "specular_level", "player-ao");
        invisible = new InvisibilityMaterial(&graph);
        window.setOnInitialize([this] {
            // The frames go into this buffer so that paint() can resolve what has been drawn so
            // far into a texture.
            target = std::make_unique<FrameBuffer>(Width, Height, 0, 0);
            drawable = std::make_unique<FigureDrawable>(window.device(), &graph);
            drawable->target = target.get();
            window.setFrameTarget(target.get());
        });
        ASSERT_TRUE(window.open());
    }
    void TearDown() override
    {
        window.makeCurrent();
        // The drawable keeps a plain pointer to the target, so it goes first; both go while the
        // context is current.
        drawable.reset();
        target.reset();
        window.doneCurrent();
        PlayerMaterialBase::releaseClusters();
    }

    // A figure facing +x, so that its legs swing across the picture.
    Mesh *sideways(float x)
    {
        Mesh *figure = cast.place(&graph, colour, x, 0, HalfPi);
        // ASSERT_TRUE cannot be used in a function that returns a value, so a failed placement is
        // reported and the null returned.
        EXPECT_TRUE(figure);
        return figure;
    }

    QImage frame(const char *name)
    {
        // RGB32 has a fixed alpha, so comparing whole pixel values compares colours alone.
        const QImage picture = window.frame().convertToFormat(QImage::Format_RGB32);
        savePicture(picture, name);
        return picture;
    }

    void expectCleanGl()
    {
        window.makeCurrent();
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        GLint program = -1;
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        EXPECT_EQ(program, 0);
        window.doneCurrent();
        EXPECT_FALSE(log.contains("shader compile error")) << log.lines().join("\n").toStdString();
        EXPECT_FALSE(log.contains("shader file not found!"));
        EXPECT_FALSE(log.contains("fail ["));
    }

    MessageCapture log;
    FigureCast cast;
    SceneGraph graph;
    PlayerMaterial *colour = nullptr;
    InvisibilityMaterial *invisible = nullptr;
    GLTestWindow window{Width, Height};
    std::unique_ptr<FrameBuffer> target;
    std::unique_ptr<FigureDrawable> drawable;
};

TEST_F(PlayerFigures, HalfAWalkingCycleApartTheLegsDifferAndTheHeadHardly)
{
    Mesh *figure = sideways(0);
    cast.walk(figure, 0);
    const QImage first = frame("walk-0");
    cast.walk(figure, 2000);
    const QImage half = frame("walk-2000");
    const Mask a(first), b(half);
    ASSERT_FALSE(a.empty());
    // The figure fills a good part of the picture, feet up.
    const int top = std::min(a.top, b.top), bottom = std::max(a.bottom, b.bottom);
    EXPECT_GT(bottom - top, Height / 2);
    // Both masks are cut by the same rows of their joint box, so the bands match. For a figure 400
    // rows high a band is 100 rows.
    const int band = (bottom - top) / 4;
    const float legs = changedShare(a, b, bottom - band, bottom);
    const float head = changedShare(a, b, top, top + band);
    EXPECT_GT(legs, 0.3f) << "head " << head;
    EXPECT_LT(head, 0.1f) << "legs " << legs;
    expectCleanGl();
}

TEST_F(PlayerFigures, ScreenBoundsBracketEachFiguresPixelsWithinTwoPixels)
{
    struct Case
    {
        const char *what;
        float x;
        float heading;
        float time;
    };
    const Case cases[] = {{"sideways mid-stride", 0, HalfPi, 1000}, {"facing the camera", -0.45f, 0, 0},
                          {"turned away, right of the middle", 0.5f, 3.0f, 3000}};
    Mesh *figure = cast.place(&graph, colour, 0, 0, 0);
    ASSERT_TRUE(figure);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Matrix turn, scale, move;
        turn.makeRotationZ(c.heading);
        scale.makeScale(3, 3, 3);
        move.makeTranslation(c.x, 0, 0);
        figure->setTransformation(turn * scale * move);
        cast.walk(figure, c.time);
        const Mask mask(frame(c.what));
        ASSERT_FALSE(mask.empty());
        Vector lo, hi;
        // drawable->projection belongs to the frame just drawn, so this has to follow frame().
        colour->screenBounds(lo, hi, drawable->projection);
        EXPECT_NEAR((lo.x + 1) * 0.5f * Width, float(mask.left), 2.0f);
        // mask.right is the last lit column, while the bound is the edge beyond it, hence the + 1.
        EXPECT_NEAR((hi.x + 1) * 0.5f * Width, float(mask.right + 1), 2.0f);
        // y points up in the bounds and down in the picture: hi.y 0.5 gives row 144.
        EXPECT_NEAR((1 - hi.y) * 0.5f * Height, float(mask.top), 2.0f);
        EXPECT_NEAR((1 - lo.y) * 0.5f * Height, float(mask.bottom + 1), 2.0f);
    }
    expectCleanGl();
}

TEST_F(PlayerFigures, AnotherColourTextureChangesTheTorsosHue)
{
    Mesh *figure = sideways(0);
    cast.walk(figure, 0);
    const QImage first = frame("player_1");
    const Mask mask(first);
    ASSERT_FALSE(mask.empty());
    // The torso: the middle of the figure, between its legs and its head.
    const int cx = (mask.left + mask.right) / 2, cy = mask.top + (mask.bottom - mask.top) * 55 / 100;
    const int before = meanHue(first, mask, cx - 10, cy - 10, cx + 10, cy + 10);
    colour->setTexture(TexturePool::instance()->getTexture("player_2", 7));
    const QImage second = frame("player_2");
    // A new mask is made since a darker texture can leave other pixels black.
    const int after = meanHue(second, Mask(second), cx - 10, cy - 10, cx + 10, cy + 10);
    // player_1 is a yellowish green (hue 80), player_2 a bluish black (hue 245).
    EXPECT_LT(hueDistance(before, 80), 25) << before;
    EXPECT_LT(hueDistance(after, 245), 25) << after;
    expectCleanGl();
}

TEST_F(PlayerFigures, AnInvisibleFigureShowsTheSceneBehindItNotItsTexture)
{
    Mesh *figure = sideways(0);
    cast.walk(figure, 1000);
    const Mask shape(frame("visible"));
    ASSERT_FALSE(shape.empty());
    // The figure must leave the colour material, or it would be drawn with its texture as well;
    // this also leaves the next frame with the stripes alone.
    colour->removeMesh(figure);
    drawable->stripes = true;
    drawable->invisibility = invisible;
    const QImage behind = frame("stripes");
    invisible->addMesh(figure);
    // Fully shown: the threshold below every mask value.
    figure->setParameter(1, -2.0f);
    const QImage picture = frame("invisible");
    int inside = 0, likeBackground = 0, likeTexture = 0, moved = 0;
    for (int y = shape.top; y <= shape.bottom; ++y) {
        for (int x = shape.left; x <= shape.right; ++x) {
            if (!shape.at(x, y))
                continue;
            ++inside;
            const QColor p(picture.pixel(x, y));
            // The widest channel difference decides. The stripe colours are 205 apart in red and
            // blue, so with a limit of 45 no pixel can be near both.
            const auto near = [&](const QColor &c) {
                return std::max({std::abs(p.red() - c.red()), std::abs(p.green() - c.green()),
                                 std::abs(p.blue() - c.blue())}) <= 45;
            };
            likeBackground += near(StripeA) || near(StripeB) ? 1 : 0;
            likeTexture += p.hsvHue() >= 0 && hueDistance(p.hsvHue(), 80) < 30 ? 1 : 0;
            moved += p.rgb() != behind.pixel(x, y) ? 1 : 0;
        }
    }
    ASSERT_GT(inside, 1000);
    EXPECT_GT(float(likeBackground) / float(inside), 0.97f);
    EXPECT_EQ(likeTexture, 0);
    // It is drawn: bent and rimmed, it does not leave the stripes as they were.
    EXPECT_GT(float(moved) / float(inside), 0.2f);
    // Outside the figure the stripes stay.
    EXPECT_EQ(picture.pixel(5, 5), behind.pixel(5, 5));
    EXPECT_EQ(picture.pixel(Width - 5, Height - 5), behind.pixel(Width - 5, Height - 5));
    expectCleanGl();
}

} // namespace
