// Distance-field text drawn into a 1920 x 1080 frame buffer under the virtual
// projection (y down), white on grey, read back pixel by pixel.
#include "GLTestWindow.h"

#include "engine/render/BitmapFont.h"
#include "engine/render/ClipRect.h"
#include "engine/render/FrameBuffer.h"
#include "engine/render/GLDevice.h"
#include "engine/render/TexturePool.h"

#include <QRectF>
#include <QSize>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int Width = 1920;
constexpr int Height = 1080;
constexpr int Grey = 128;
constexpr float Pad = 32.0f;
constexpr float Size = 0.5f;
constexpr float AtlasWidth = 2048.0f;
constexpr float AtlasHeight = 1024.0f;
const char Text[] = "PLAYER 1: 0!";

// Glyph pixels the layout trimmed off each side of a quad's cell.
float trimOf(const Array<Vertex> &quads, int i, unsigned char code)
{
    return quads[i * 4].u * AtlasWidth - float(glyphTable[code].x);
}

// The same from above and below.
float verticalTrimOf(const Array<Vertex> &quads, int i, unsigned char code)
{
    const Glyph &g = glyphTable[code];
    return float(g.y + g.height) - quads[i * 4].v * AtlasHeight;
}

// The quads grown back to their whole cells, pad and all.
Array<Vertex> wholeCells(const Array<Vertex> &quads, const std::string &text, float s)
{
    Array<Vertex> cells;
    for (int i = 0; i < int(text.size()); ++i) {
        const unsigned char code = static_cast<unsigned char>(text[i]);
        const float t = trimOf(quads, i, code);
        const float tv = verticalTrimOf(quads, i, code);
        // Corners: lower left, lower right, upper right, upper left (y down, v up).
        const float grow[4][2] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};
        for (int k = 0; k < 4; ++k) {
            Vertex v = quads[i * 4 + k];
            v.x += grow[k][0] * t * s;
            v.y += grow[k][1] * tv * s;
            v.u += grow[k][0] * t / AtlasWidth;
            v.v += grow[k][1] * tv / AtlasHeight;
            cells.append(v);
        }
    }
    return cells;
}

// One laid-out line: its characters and their quads.
struct Line {
    std::string text;
    Array<Vertex> quads;
    float s;

    QRectF cell(int i) const
    {
        const Vertex &lowerLeft = quads[i * 4];
        const Vertex &upperRight = quads[i * 4 + 2];
        const unsigned char code = static_cast<unsigned char>(text[i]);
        const float t = trimOf(quads, i, code) * s;
        const float tv = verticalTrimOf(quads, i, code) * s;
        return QRectF(QPointF(lowerLeft.x, upperRight.y), QPointF(upperRight.x, lowerLeft.y)).adjusted(-t, -tv, t, tv);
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

    void begin() { beginOn(*target); }

    // The virtual screen onto a frame of any size, as the game window maps it.
    static void beginOn(FrameBuffer &frame)
    {
        frame.bind();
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

    QImage end() { return endOn(*target); }

    static QImage endOn(FrameBuffer &frame)
    {
        glDisable(GL_BLEND);
        glEnable(GL_DEPTH_TEST);
        const QImage picture = readPixels(0, 0, frame.width(), frame.height());
        frame.release();
        return picture;
    }

    static Line write(BitmapFont &font, float scale, const char *text, float x, float y, float size = Size)
    {
        font.layout(size, text, x, y, -1.0f, -1.0f);
        font.render();
        return Line{text, font.vertices(), scale * size};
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

    static int largestDifference(const QImage &a, const QImage &b)
    {
        if (a == b)
            return 0;
        int largest = 0;
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x) {
                const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
                largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                    std::abs(qBlue(p) - qBlue(q))});
            }
        return largest;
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

// A fading outlined letter is its fill blended over the ground inside and its
// outline, as faded, around it: its own outline never shows through its fill.
TEST_F(TextPictureTest, AFadingOutlinedLetterShowsItsFillInsideAndItsOutlineAround)
{
    const float alphas[] = {1.0f, 0.5f, 0.25f};
    for (const float alpha : alphas) {
        SCOPED_TRACE(alpha);
        begin();
        glColor4f(1.0f, 1.0f, 1.0f, alpha);
        const Line line = write(*outlined, 2.0f, "I", 300.0f, 500.0f, 1.0f);
        const QImage picture = end();
        savePicture(picture.copy(200, 100, 400, 500), QString::number(alpha));

        // Along the letter's middle row: the lightest pixel lies in the stroke,
        // the darkest in the outline beside it.
        const QRectF ink = line.ink(0, 0.0f);
        const int row = int(ink.center().y());
        int lightest = 0;
        int darkest = 255;
        for (int x = int(ink.left()) - 60; x <= int(ink.right()) + 60; ++x) {
            lightest = std::max(lightest, qRed(picture.pixel(x, row)));
            darkest = std::min(darkest, qRed(picture.pixel(x, row)));
        }
        EXPECT_NEAR(lightest, Grey + alpha * (255 - Grey), 3);
        EXPECT_NEAR(darkest, Grey * (1.0f - alpha), 3);
    }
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

// At the head-up display's size each letter's outline reaches over the ink of
// the letter before it: it must not cover that letter's fill, or every O
// followed by a letter loses its right side and reads as a C. Both sides of
// each O's middle row show the fill, lighter than the ground, in the game's
// smallest window and in a full-sized one.
TEST_F(TextPictureTest, AnOutlinedOAtTheHudsSizeIsClosedOnBothSides)
{
    const float hudSize = 0.085f;
    const std::string text = "SCORCH PYROFO OOOO";
    for (const QSize size : {QSize(1024, 576), QSize(Width, Height)}) {
        SCOPED_TRACE(size.width());
        FrameBuffer frame(size.width(), size.height(), 0, 0);
        beginOn(frame);
        const Line line = write(*outlined, 2.0f, text.c_str(), 100.0f, 100.0f, hudSize);
        const QImage picture = endOn(frame);
        savePicture(picture.copy(0, 0, size.width() / 4, size.height() / 8), QString::number(size.width()));

        const float k = float(size.width()) / float(Width);
        for (int i = 0; i < int(text.size()); ++i) {
            if (text[i] != 'O')
                continue;
            const QRectF ink = line.ink(i, 0.0f);
            const int row = int(ink.center().y() * k);
            const float third = float(ink.width()) * k / 3.0f;
            const struct {
                const char *name;
                float from;
            } sides[] = {{"left", float(ink.left()) * k}, {"right", float(ink.right()) * k - third}};
            for (const auto &side : sides) {
                int lightest = 0;
                for (int x = int(side.from); x <= int(side.from + third); ++x)
                    lightest = std::max(lightest, qRed(picture.pixel(x, row)));
                EXPECT_GT(lightest, Grey + 30) << "the " << side.name << " side of the O at " << i;
            }
        }
    }
}

// The quads leave out only pad that no pixel inks: drawn over their whole
// cells, the same text gives the same picture, from fine outlines to wide
// ones, small text smoothed over whole pixels, and thinned or widened letters.
TEST_F(TextPictureTest, TrimmedQuadsDrawWhatTheirWholeCellsDraw)
{
    struct Case {
        const char *name;
        float size, outlineAlpha, outlineRadius, aaRadius, threshold;
        bool trimmed;
    };
    const Case cases[] = {
        {"default", Size, 0.0f, 0.1f, 0.05f, -0.025f, true},
        {"outlined", Size, 1.0f, 0.35f, 0.03f, -0.025f, true},
        {"small", 0.08f, 1.0f, 0.1f, 0.05f, -0.025f, true},
        {"small clear", 0.08f, 0.0f, 0.1f, 0.05f, -0.025f, true},
        {"thin", 1.0f, 1.0f, 0.05f, 0.01f, 0.1f, true},
        {"bold", Size, 1.0f, 0.2f, 0.05f, -0.15f, true},
        {"no pad to spare", Size, 1.0f, 0.5f, 0.05f, -0.025f, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BitmapFont font(FONT_ATLAS_STEM, glyphTable, 2.1f, 3.0f, Pad, 0.1f, 0.1f, 0.1f, c.outlineAlpha,
                        c.outlineRadius, c.aaRadius, c.threshold);
        // The space's quad has no area: its cell inks nothing.
        const std::string text = "Wq@| _1,M";
        begin();
        font.layout(c.size, text.c_str(), 100.0f, 600.0f, -1.0f, -1.0f);
        const Array<Vertex> quads = font.vertices();
        EXPECT_EQ(trimOf(quads, 0, 'W') > 0.0f, c.trimmed);
        font.draw(quads);
        const QImage trimmed = end();
        begin();
        font.draw(wholeCells(quads, text, 2.1f * c.size));
        const QImage whole = end();
        savePicture(trimmed, QString(c.name).replace(' ', '_'));

        EXPECT_LE(largestDifference(trimmed, whole), 1);
        EXPECT_GT(count(trimmed, trimmed.rect(), inked), 0);
    }
}

}
