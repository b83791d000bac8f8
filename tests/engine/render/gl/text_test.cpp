// Distance-field text drawn into a 1920 x 1080 frame buffer under the virtual
// projection (y down), white on grey, read back pixel by pixel.
#include "GLTestWindow.h"

#include "engine/render/BitmapFont.h"
#include "engine/render/ClipRect.h"
#include "engine/render/FrameBuffer.h"
#include "engine/render/GLDevice.h"
#include "engine/render/TexturePool.h"

#include <QRectF>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int Width = 1920;
constexpr int Height = 1080;
constexpr int Grey = 128;
constexpr float Pad = 32.0f;
constexpr float Size = 0.5f;
const char Text[] = "PLAYER 1: 0!";

// One laid-out line: its characters and their quads.
struct Line {
    std::string text;
    Array<Vertex> quads;
    float s;

    QRectF cell(int i) const
    {
        const Vertex &lowerLeft = quads[i * 4];
        const Vertex &upperRight = quads[i * 4 + 2];
        return QRectF(QPointF(lowerLeft.x, upperRight.y), QPointF(upperRight.x, lowerLeft.y));
    }

    // The glyph's ink: its cell less the pad, grown by some glyph pixels.
    QRectF ink(int i, float grow) const
    {
        const float in = (Pad - grow) * s;
        return cell(i).adjusted(in, in, -in, -in);
    }
};

class TextPictureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.setOnInitialize(addShaderSearchPath);
        ASSERT_TRUE(window.open());
        window.makeCurrent();
        target = std::make_unique<FrameBuffer>(Width, Height, 0, 0);
        // The window's "default" and "outlined" fonts.
        plain = std::make_unique<BitmapFont>(FONT_ATLAS_STEM, glyphTable, 2.1f, 3.0f, Pad, 0.0f, 0.0f, 0.0f, 0.0f,
                                             0.1f, 0.05f, -0.025f);
        outlined = std::make_unique<BitmapFont>(FONT_ATLAS_STEM, glyphTable, 2.0f, 4.0f, Pad, 0.0f, 0.0f, 0.0f,
                                                1.0f, 0.35f, 0.03f, -0.025f);
    }

    void TearDown() override
    {
        plain.reset();
        outlined.reset();
        target.reset();
        TexturePool::instance()->deletePendingTextures();
        window.doneCurrent();
    }

    void begin()
    {
        target->bind();
        glClearColor(Grey / 255.0f, Grey / 255.0f, Grey / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, Width, Height, 0, -10, 10);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    }

    QImage end()
    {
        glDisable(GL_BLEND);
        glEnable(GL_DEPTH_TEST);
        const QImage picture = readPixels(0, 0, Width, Height);
        target->release();
        return picture;
    }

    static Line write(BitmapFont &font, float scale, const char *text, float x, float y)
    {
        font.layout(Size, text, x, y, -1.0f, -1.0f);
        font.render();
        return Line{text, font.vertices(), scale * Size};
    }

    // Over half covered by the white fill.
    static bool inked(QRgb pixel) { return qRed(pixel) > (Grey + 255) / 2; }
    static bool darkened(QRgb pixel) { return qRed(pixel) < Grey - 1; }

    static int count(const QImage &picture, const QRectF &area, bool (*test)(QRgb))
    {
        const QRect pixels = area.toAlignedRect().intersected(picture.rect());
        int found = 0;
        for (int y = pixels.top(); y <= pixels.bottom(); ++y)
            for (int x = pixels.left(); x <= pixels.right(); ++x)
                found += test(picture.pixel(x, y)) ? 1 : 0;
        return found;
    }

    GLTestWindow window{320, 180};
    std::unique_ptr<FrameBuffer> target;
    std::unique_ptr<BitmapFont> plain;
    std::unique_ptr<BitmapFont> outlined;
};

TEST_F(TextPictureTest, LettersInkTheirGlyphBoxesAndOnlyTheOutlinedFontDarkens)
{
    begin();
    const std::vector<Line> lines = {
        write(*plain, 2.1f, Text, 100.0f, 300.0f),
        write(*outlined, 2.0f, Text, 100.0f, 600.0f),
    };
    const QImage picture = end();
    savePicture(picture);

    // Every pixel over half covered lies in the ink of some glyph.
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) {
            if (!inked(picture.pixel(x, y)))
                continue;
            const QPointF centre(x + 0.5, y + 0.5);
            bool inside = false;
            for (const Line &line : lines)
                for (int i = 0; i < int(line.text.size()); ++i)
                    inside = inside || line.ink(i, 2.0f).contains(centre);
            ASSERT_TRUE(inside) << "ink at " << x << ", " << y;
        }
    for (const Line &line : lines)
        for (int i = 0; i < int(line.text.size()); ++i) {
            if (line.text[i] == ' ')
                continue;
            EXPECT_GT(count(picture, line.ink(i, 0.0f), inked), 0) << line.text[i] << " at " << i;
        }

    // The outline darkens the grey, but only around the outlined letters.
    QRectF outlinedCells;
    for (int i = 0; i < int(lines[1].text.size()); ++i)
        outlinedCells |= lines[1].cell(i);
    const int darker = count(picture, picture.rect(), darkened);
    EXPECT_GT(darker, 0);
    EXPECT_EQ(count(picture, outlinedCells, darkened), darker);
}

// A fading line takes its outline along: gone with its colour, lighter on the way.
TEST_F(TextPictureTest, AnOutlinedLineFadesWithItsColour)
{
    int darkest[3] = {255, 255, 255};
    const float alphas[3] = {1.0f, 0.25f, 0.0f};
    for (int i = 0; i < 3; ++i) {
        begin();
        glColor4f(1.0f, 1.0f, 1.0f, alphas[i]);
        write(*outlined, 2.0f, Text, 100.0f, 600.0f);
        const QImage picture = end();
        savePicture(picture, QString::number(alphas[i]));
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x)
                darkest[i] = std::min(darkest[i], qRed(picture.pixel(x, y)));
        if (alphas[i] == 0.0f)
            EXPECT_EQ(count(picture, picture.rect(), inked), 0);
    }
    EXPECT_LT(darkest[0], 20);
    EXPECT_GT(darkest[1], darkest[0] + 40);
    EXPECT_EQ(darkest[2], Grey);
}

TEST_F(TextPictureTest, ClipRectCutsALineAtItsRightEdge)
{
    // The window is smaller than the target: the scissor box comes from the target.
    ASSERT_NE(int(window.device()->width()), Width);
    const float edge = 400.0f;
    begin();
    plain->layout(Size, Text, 100.0f, 300.0f, -1.0f, -1.0f);
    ASSERT_GT(plain->vertices()[plain->vertices().count() - 3].x, edge + 200.0f);
    ClipRect clip(0.0f, 100.0f, edge, 500.0f);
    ASSERT_TRUE(clip.cull(plain->vertices()));
    ASSERT_TRUE(clip.isEnabled());
    plain->render();
    clip.disable();
    const QImage picture = end();
    savePicture(picture);

    EXPECT_GT(count(picture, QRectF(100.0, 100.0, edge - 100.0, 400.0), inked), 0);
    // The scissor box's last column is the edge's own.
    EXPECT_EQ(count(picture, QRectF(edge + 1.0, 0.0, Width - edge - 1.0, Height), inked), 0);
    EXPECT_GT(count(picture, QRectF(edge - 40.0, 100.0, 40.0, 400.0), inked), 0);
}

}
