// The font atlas the build writes, read back through the engine's TGA reader.
#include "engine/image/Image.h"
#include "engine/render/Glyph.h"

#include <QFile>
#include <QList>
#include <QProcess>
#include <QPainterPath>
#include <QRawFont>
#include <QRect>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Texels between a cell's border and its ink box on each side. It equals the distance at which the
// stored value reaches zero, since the value starts at one half on an edge and loses 1/64 per
// pixel.
constexpr int Pad = 32;

// Glyphs whose place and metrics are pinned to exact numbers. The tests of the general layout
// rules skip them through isFixed.
const Glyph FixedRows[] = {
    {32, 949, 138, 88, 122, -33, -31, 24},
    {33, 388, 768, 76, 121, -33, -31, 13},
    {44, 512, 894, 76, 85, -33, -43, 13},
    {48, 682, 390, 131, 122, -33, -31, 69},
    {65, 410, 516, 131, 122, -33, -31, 69},
    {77, 682, 138, 131, 122, -33, -31, 69},
    {124, 2, 2, 76, 132, -33, -36, 13},
    {126, 306, 894, 108, 86, -35, 5, 49},
};

bool isFixed(int code)
{
    return std::any_of(std::begin(FixedRows), std::end(FixedRows), [code](const Glyph &g) { return g.code == code; });
}

// Codes with a cell drawn for themselves: 33 to 126 without the small letters, which reuse the
// capitals' cells. The space has a cell but no ink and does not count.
bool isDrawn(int code)
{
    return code > 32 && code < 127 && !(code >= 'a' && code <= 'z');
}

class AtlasTest : public ::testing::Test
{
protected:
    // The atlas is loaded once for the suite, as the tests only read it. The name is a stem
    // without ".tga".
    static void SetUpTestSuite() { s_atlas = new Image(FONT_ATLAS_STEM); }
    static void TearDownTestSuite()
    {
        delete s_atlas;
        s_atlas = nullptr;
    }

    // The distance value of an atlas texel, 0 to 255.
    static int texel(int x, int y) { return int((s_atlas->scanline(y)[x] >> 16) & 255); }
    static int cellTexel(const Glyph &g, int x, int y) { return texel(g.x + x, g.y + y); }

    // Bounds of the texels at or over one half, in cell coordinates.
    static QRect inkOf(const Glyph &g)
    {
        // The bounds start inside out, so a cell without ink stays that way: a width of 88 gives
        // left 88 and right -1, a QRect of width -88, which isEmpty reports as empty.
        int left = g.width, right = -1, top = g.height, bottom = -1;
        for (int y = 0; y < g.height; ++y) {
            for (int x = 0; x < g.width; ++x) {
                // One half of 255 is 127.5, so 128 is the first whole value inside the shape.
                if (cellTexel(g, x, y) >= 128) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        }
        // Built from two corners, QRect includes both, so right() and bottom() are the last ink
        // texels and callers add 1 to get the edge.
        return QRect(QPoint(left, top), QPoint(right, bottom));
    }

    static Image *s_atlas;
};

Image *AtlasTest::s_atlas = nullptr;

TEST_F(AtlasTest, IsAGreyImageOfTheAtlasSize)
{
    ASSERT_EQ(s_atlas->width(), 2048);
    ASSERT_EQ(s_atlas->height(), 1024);
    // A sparse grid is enough here: 11 rows of 158 pixels, 1738 in all, instead of two million.
    for (int y = 0; y < s_atlas->height(); y += 97) {
        for (int x = 0; x < s_atlas->width(); x += 13) {
            const unsigned pixel = s_atlas->scanline(y)[x];
            EXPECT_EQ(pixel >> 24, 255u);
            EXPECT_EQ(pixel & 255, (pixel >> 8) & 255);
            EXPECT_EQ(pixel & 255, (pixel >> 16) & 255);
        }
    }
}

TEST_F(AtlasTest, FixedRowsHaveTheirPlacesAndMetrics)
{
    for (const Glyph &want : FixedRows) {
        SCOPED_TRACE(want.code);
        // The table is indexed by character code, so the code stored in the row must equal its
        // index.
        const Glyph &got = glyphTable[want.code];
        EXPECT_EQ(got.code, want.code);
        EXPECT_EQ(got.x, want.x);
        EXPECT_EQ(got.y, want.y);
        EXPECT_EQ(got.width, want.width);
        EXPECT_EQ(got.height, want.height);
        EXPECT_EQ(got.xOffset, want.xOffset);
        EXPECT_EQ(got.yOffset, want.yOffset);
        EXPECT_EQ(got.xAdvance, want.xAdvance);
    }
}

TEST_F(AtlasTest, ControlCodesAreEmptyAndSmallLettersShareTheCapitals)
{
    for (int code = 0; code < 128; ++code) {
        SCOPED_TRACE(code);
        const Glyph &g = glyphTable[code];
        EXPECT_EQ(g.code, code);
        if (code < 32 || code == 127) {
            EXPECT_EQ(g.width, 0);
            EXPECT_EQ(g.height, 0);
            EXPECT_EQ(g.xAdvance, 24);
        } else if (code >= 'a' && code <= 'z') {
            // Small m, 109, maps to 109 - 97 + 65 = 77, so the fixed row of a capital also settles
            // its small letter.
            const Glyph &capital = glyphTable[code - 'a' + 'A'];
            EXPECT_EQ(g.x, capital.x);
            EXPECT_EQ(g.y, capital.y);
            EXPECT_EQ(g.width, capital.width);
            EXPECT_EQ(g.height, capital.height);
            EXPECT_EQ(g.xOffset, capital.xOffset);
            EXPECT_EQ(g.yOffset, capital.yOffset);
            EXPECT_EQ(g.xAdvance, capital.xAdvance);
        }
    }
}

// DejaVu Sans Bold's advance of a code, in glyph pixels: the atlas draws a capital A 58 pixels tall.
double fontAdvance(int code)
{
    // A large size without hinting keeps the font's own proportions; hinted advances would be
    // rounded to a pixel grid before scaling.
    const QRawFont font(QStringLiteral(FONT_FILE), 2048.0, QFont::PreferNoHinting);
    const auto index = [&](int c) { return font.glyphIndexesForString(QString(QChar(c))).value(0); };
    // The scale follows from the outline of A. If that came out 1450 pixels tall, the scale would
    // be 0.04 and an advance of 1500 would become 60.
    const double scale = 58.0 / font.pathForGlyph(index('A')).boundingRect().height();
    return font.advancesForGlyphIndexes(QList<quint32>{index(code)}).value(0).x() * scale;
}

TEST_F(AtlasTest, EveryOtherGlyphAdvancesAsTheFontSays)
{
    for (int code = 33; code < 127; ++code) {
        if (!isDrawn(code) || isFixed(code))
            continue;
        SCOPED_TRACE(code);
        const double advance = fontAdvance(code);
        // A font that did not load yields zero or not-a-number here, and either fails this check
        // before the comparison.
        ASSERT_GT(advance, 10.0);
        // Table advances are whole pixels, so rounding may move them by up to half a pixel.
        EXPECT_LE(std::abs(glyphTable[code].xAdvance - advance), 0.5);
    }
    // A narrow capital is narrower than a wide one.
    EXPECT_LT(glyphTable[int('I')].xAdvance, glyphTable[int('W')].xAdvance / 2);
}

TEST_F(AtlasTest, EveryOtherCellFollowsTheSameForm)
{
    for (int code = 33; code < 127; ++code) {
        if (!isDrawn(code) || isFixed(code))
            continue;
        SCOPED_TRACE(code);
        const Glyph &g = glyphTable[code];
        // One pixel of left bearing after the pen.
        EXPECT_EQ(g.xOffset, -(Pad + 1));
        // Anything wider and taller than the two pads leaves room for an ink box of at least one
        // pixel.
        EXPECT_GT(g.width, 2 * Pad);
        EXPECT_GT(g.height, 2 * Pad);
    }
}

TEST_F(AtlasTest, InkStaysInsideTheInkBoxes)
{
    for (int code = 32; code < 127; ++code) {
        if (code >= 'a' && code <= 'z')
            continue;
        SCOPED_TRACE(code);
        const Glyph &g = glyphTable[code];
        // The cell without its pad: 131 by 122 leaves 67 by 58, and 58 is the height of a capital
        // A.
        const QRect inkBox(Pad, Pad, g.width - 2 * Pad, g.height - 2 * Pad);
        const QRect ink = inkOf(g);
        if (code == ' ') {
            EXPECT_TRUE(ink.isEmpty());
            continue;
        }
        ASSERT_FALSE(ink.isEmpty());
        EXPECT_TRUE(inkBox.contains(ink)) << ink.x() << "," << ink.y() << " " << ink.width() << "x" << ink.height();
    }
}

TEST_F(AtlasTest, InkReachesTheEdgesOfItsBoxWithinAPixel)
{
    for (int code = 33; code < 127; ++code) {
        if (!isDrawn(code) || isFixed(code))
            continue;
        SCOPED_TRACE(code);
        const Glyph &g = glyphTable[code];
        const QRect ink = inkOf(g);
        EXPECT_LE(std::abs(ink.top() - Pad), 1);
        // With a height of 122 the ink box ends at 90; ink whose last row is 89 gives 89 + 1 - 90
        // = 0. One pixel either way is allowed because outlines need not end on texel borders.
        EXPECT_LE(std::abs(ink.bottom() + 1 - (g.height - Pad)), 1);
        const int leftGap = ink.left() - Pad;
        const int rightGap = g.width - Pad - (ink.right() + 1);
        EXPECT_LE(std::abs(leftGap), 1);
        EXPECT_LE(std::abs(rightGap), 1);
    }
}

TEST_F(AtlasTest, CellBordersLieTheWholePadAwayFromTheInk)
{
    // The value 31 pixels from an edge: 255 / 64 is 3.98, rounded to 4. A border texel's centre
    // lies 31.5 pixels from the ink box, where the value would be about 2, so there is a little
    // slack.
    const int farthest = int(std::lround(255.0 * (0.5 - 31.0 / 64.0)));
    for (int code = 32; code < 127; ++code) {
        SCOPED_TRACE(code);
        const Glyph &g = glyphTable[code];
        for (int x = 0; x < g.width; ++x) {
            EXPECT_LE(cellTexel(g, x, 0), farthest);
            EXPECT_LE(cellTexel(g, x, g.height - 1), farthest);
        }
        for (int y = 0; y < g.height; ++y) {
            EXPECT_LE(cellTexel(g, 0, y), farthest);
            EXPECT_LE(cellTexel(g, g.width - 1, y), farthest);
        }
    }
}

TEST_F(AtlasTest, DistanceFallsLinearlyAwayFromAStraightEdge)
{
    // The bar's left edge runs straight through the middle of its cell.
    const Glyph &bar = glyphTable[int('|')];
    const int y = bar.height / 2;
    int edge = -1;
    // Finds the first step from outside to inside along the middle row. Stopping one short of the
    // width keeps x + 1 within the cell.
    for (int x = 0; x + 1 < bar.width && edge < 0; ++x) {
        if (cellTexel(bar, x, y) < 128 && cellTexel(bar, x + 1, y) >= 128)
            edge = x + 1;
    }
    // Also catches an edge that was never found, before edge - 1 is read below.
    ASSERT_GE(edge, Pad);
    // The edge lies where the values cross one half; every pixel outward takes 1/64.
    const double a = cellTexel(bar, edge - 1, y), b = cellTexel(bar, edge, y);
    // Interpolates between two texel centres, the outer one at edge - 0.5. With edge 32 and values
    // 126 and 130, the crossing is 31.5 + 1.5 / 4 = 31.875.
    const double crossing = edge - 0.5 + (127.5 - a) / (b - a);
    for (int x = 0; x < edge; ++x) {
        SCOPED_TRACE(x);
        const double distance = crossing - (x + 0.5);
        // For that crossing, texel 31 is 0.375 pixels out and should hold 126. From 32 pixels
        // outward the formula would go negative, so it is held at zero.
        const double expected = std::max(0.0, 255.0 * (0.5 - distance / 64.0));
        EXPECT_NEAR(cellTexel(bar, x, y), expected, 1.5);
    }
}

TEST_F(AtlasTest, NothingLiesOutsideTheCells)
{
    // One flag per texel, row after row. Small letters mark their capital's cell a second time,
    // which changes nothing.
    std::vector<bool> covered(size_t(s_atlas->width()) * s_atlas->height());
    for (int code = 32; code < 127; ++code) {
        const Glyph &g = glyphTable[code];
        for (int y = g.y; y < g.y + g.height; ++y)
            std::fill_n(covered.begin() + size_t(y) * s_atlas->width() + g.x, g.width, true);
    }
    for (int y = 0; y < s_atlas->height(); ++y) {
        for (int x = 0; x < s_atlas->width(); ++x) {
            // Stray values outside the cells would show that a glyph was drawn past its cell; the
            // first one ends the test.
            if (!covered[size_t(y) * s_atlas->width() + x])
                ASSERT_EQ(texel(x, y), 0) << x << "," << y;
        }
    }
}

TEST(AtlasToolTest, WritesTheSameBytesEveryRun)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString image = dir.filePath("font.tga");
    const QString table = dir.filePath("GlyphTable.cpp");
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the Qt tool run on a machine without a display.
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    tool.setProcessEnvironment(environment);
    tool.start(FONT_ATLAS_TOOL, {FONT_FILE, image, table});
    ASSERT_TRUE(tool.waitForFinished(120000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().constData();

    auto contents = [](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    EXPECT_EQ(contents(image), contents(QString(FONT_ATLAS_STEM) + ".tga"));
    EXPECT_EQ(contents(table), contents(GLYPH_TABLE_SOURCE));
}

TEST(AtlasToolTest, RefusesAFontOfAnotherFamily)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    tool.setProcessEnvironment(environment);
    // Swaps only the file name, so the other font is looked for in the same folder.
    const QString other = QString(FONT_FILE).replace("DejaVuSans-Bold", "DejaVuSerif-Bold");
    tool.start(FONT_ATLAS_TOOL, {other, dir.filePath("font.tga"), dir.filePath("GlyphTable.cpp")});
    ASSERT_TRUE(tool.waitForFinished(120000));
    EXPECT_NE(tool.exitCode(), 0);
    // The refusal has to come before the atlas is written, so no image of the wrong font is left
    // behind.
    EXPECT_FALSE(QFile::exists(dir.filePath("font.tga")));
}

}
