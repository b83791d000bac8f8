// Text layout of the distance-field fonts, on the recording device.
#include "RecordingDevice.h"

#include "engine/render/BitmapFont.h"
#include "engine/render/FontPool.h"
#include "engine/render/TexturePool.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr float Tolerance = 1e-3f;

class FontLayoutTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The window's "default" font.
        font = std::make_unique<BitmapFont>(FONT_ATLAS_STEM, glyphTable, 2.1f, 3.0f, 32.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                            0.1f, 0.05f, -0.025f);
    }

    void TearDown() override
    {
        font.reset();
        TexturePool::instance()->deletePendingTextures();
    }

    const Array<Vertex> &quads() { return font->vertices(); }

    RecordingDevice device;
    std::unique_ptr<BitmapFont> font;
};

TEST_F(FontLayoutTest, LoadsTheOutlineProgramAndTheAtlasTexture)
{
    ASSERT_EQ(device.programs.size(), 1u);
    const RecordingDevice::ProgramRecord &program = device.programs.begin()->second;
    EXPECT_EQ(program.vertexFile, "fontoutlines-vert.glsl");
    EXPECT_EQ(program.fragmentFile, "fontoutlines-frag.glsl");
    for (const char *name : {"distanceMap", "outlineColor", "aaRadius", "outlineRadius", "threshold", "sampleOffset"})
        EXPECT_EQ(program.locations.count(name), 1u) << name;
    EXPECT_EQ(device.currentProgram(), 0);
    ASSERT_EQ(device.textures.size(), 1u);
    EXPECT_EQ(device.textures.begin()->second.width, 2048);
    EXPECT_EQ(device.textures.begin()->second.height, 1024);
    EXPECT_EQ(device.textures.begin()->second.flags, 5);
}

TEST_F(FontLayoutTest, SingleLetterQuad)
{
    const float pen = font->layout(1.0f, "A", 0.0f, 0.0f, -1.0f, -1.0f);
    EXPECT_NEAR(pen, 84.0f, Tolerance);
    ASSERT_EQ(quads().count(), 4);
    struct Corner {
        float x, y, u, v;
    };
    // The cell (2.1, 65.1) - (277.2, -191.1), atlas 410 - 541 by 516 - 638, less
    // the 25 glyph pixels on each side that this font, its outline clear, never inks.
    const Corner corners[4] = {
        {54.6f, 12.6f, 435.0f / 2048, 613.0f / 1024},
        {224.7f, 12.6f, 516.0f / 2048, 613.0f / 1024},
        {224.7f, -138.6f, 516.0f / 2048, 541.0f / 1024},
        {54.6f, -138.6f, 435.0f / 2048, 541.0f / 1024},
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(quads()[i].x, corners[i].x, Tolerance);
        EXPECT_NEAR(quads()[i].y, corners[i].y, Tolerance);
        EXPECT_FLOAT_EQ(quads()[i].u, corners[i].u);
        EXPECT_FLOAT_EQ(quads()[i].v, corners[i].v);
    }
}

TEST_F(FontLayoutTest, PenAdvancesAndSkips)
{
    struct Case {
        const char *text;
        float pen;
        int quads;
    };
    const float s = 2.1f;
    const Case cases[] = {
        {"", -32 * s, 0},
        {nullptr, -32 * s, 0},
        // Codes of 128 and above neither draw nor advance.
        {"A\xC8" "A", -32 * s + 2 * 72 * s, 8},
        {"\xFF", -32 * s, 0},
        // A line feed moves the pen by its advance and leaves an empty quad.
        {"\n", -32 * s + 27 * s, 4},
        {"!,", -32 * s + 16 * s + 16 * s, 8},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(null)");
        EXPECT_NEAR(font->layout(1.0f, c.text, 0.0f, 0.0f, -1.0f, -1.0f), c.pen, Tolerance);
        EXPECT_EQ(quads().count(), c.quads);
    }
    font->layout(1.0f, "\n", 10.0f, 0.0f, -1.0f, -1.0f);
    EXPECT_EQ(quads()[0].x, quads()[1].x);
    EXPECT_EQ(quads()[0].y, quads()[2].y);
}

TEST_F(FontLayoutTest, NarrowLettersTakeNoMoreRoomThanTheFontGivesThem)
{
    // DejaVu Sans Bold advances its I by 762 units and stands its A 1493 units tall; the atlas draws A 58 pixels tall.
    const float fontAdvance = 762.0f * 58.0f / 1493.0f;
    const float s = 2.1f;
    const float start = font->layout(1.0f, "", 0.0f, 0.0f, -1.0f, -1.0f);
    const float narrow = font->layout(1.0f, "III", 0.0f, 0.0f, -1.0f, -1.0f) - start;
    // Rounded to whole glyph pixels, plus the font's spacing of 3.
    EXPECT_LE(narrow, 3.0f * (fontAdvance + 0.5f + 3.0f) * s);
    EXPECT_GE(narrow, 3.0f * (fontAdvance - 0.5f + 3.0f) * s);
    // Neighbouring I's keep apart: each ink box ends before the next begins.
    for (int i = 0; i < 2; ++i) {
        float left, right, nextLeft, nextRight, bottom, top;
        font->characterRect(1.0f, i, &left, &right, &bottom, &top);
        font->characterRect(1.0f, i + 1, &nextLeft, &nextRight, &bottom, &top);
        EXPECT_LT(right, nextLeft) << i;
    }
}

TEST_F(FontLayoutTest, BoxesCentreTheText)
{
    // "A" is s x (2 x 32 + 72 - 3) = 279.3 wide; M's ink is s x 58 = 121.8 high.
    // The quad starts 25 glyph pixels inside the cell's corner (x0, y0).
    const float trim = 25.0f * 2.1f;
    struct Case {
        float boxWidth, boxHeight, x0, y0;
    };
    const Case cases[] = {
        {1000.0f, -1.0f, 362.45f, 65.1f},
        {279.3f, -1.0f, 2.1f, 65.1f},
        {-1.0f, 100.0f, 2.1f, 76.0f},
        {-1.0f, 121.8f, 2.1f, 65.1f},
        {0.0f, 0.0f, -137.55f, 126.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.boxWidth << " x " << c.boxHeight);
        font->layout(1.0f, "A", 0.0f, 0.0f, c.boxWidth, c.boxHeight);
        EXPECT_NEAR(quads()[0].x, c.x0 + trim, Tolerance);
        EXPECT_NEAR(quads()[0].y, c.y0 - trim, Tolerance);
    }
}

TEST_F(FontLayoutTest, CharacterRects)
{
    struct Case {
        const char *text;
        int index;
        float left, right, bottom, top;
    };
    // At (0, 0), size 1: M's cell gives bottom 65.1 - 67.2 and top -191.1 + 67.2.
    const Case cases[] = {
        {"A", 0, 69.3f, 210.0f, -2.1f, -123.9f},
        {"A", -5, 69.3f, 210.0f, -2.1f, -123.9f},
        // One past the end: the cell of a character typed next.
        {"A", 1, 216.3f, 361.2f, -2.1f, -123.9f},
        {"A", 1000, 216.3f, 361.2f, -2.1f, -123.9f},
        {"AM", 1, 220.5f, 361.2f, -2.1f, -123.9f},
        // Nothing laid out: a cell at the layout's x.
        {"", 0, 67.2f, 212.1f, -2.1f, -123.9f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " " << c.index);
        font->layout(1.0f, c.text, 0.0f, 0.0f, -1.0f, -1.0f);
        float left, right, bottom, top;
        font->characterRect(1.0f, c.index, &left, &right, &bottom, &top);
        EXPECT_NEAR(left, c.left, Tolerance);
        EXPECT_NEAR(right, c.right, Tolerance);
        EXPECT_NEAR(bottom, c.bottom, Tolerance);
        EXPECT_NEAR(top, c.top, Tolerance);
    }
}

TEST_F(FontLayoutTest, CharacterRectIgnoresVerticalCentring)
{
    font->layout(1.0f, "A", 0.0f, 50.0f, -1.0f, 300.0f);
    float left, right, bottom, top;
    font->characterRect(1.0f, 0, &left, &right, &bottom, &top);
    EXPECT_NEAR(bottom, 50.0f - 2.1f, Tolerance);
    EXPECT_NEAR(top, 50.0f - 123.9f, Tolerance);
}

// Of each side's 32 pad pixels the quads keep what the smoothing of the fill
// and of a visible outline reaches (64 pixels a field unit, at least one virtual
// pixel wide), plus two pixels for the linear filter and the field's rounding.
TEST_F(FontLayoutTest, QuadsKeepThePadTheirEdgesAndOutlineReach)
{
    struct Case {
        float size, outlineAlpha, outlineRadius, aaRadius, threshold, kept;
    };
    const Case cases[] = {
        // 64 x (0.05 + 0.1 + 0.025) = 11.2.
        {1.0f, 1.0f, 0.1f, 0.05f, -0.025f, 14.0f},
        // A clear outline inks nothing: 64 x (0.05 + 0.025) = 4.8.
        {1.0f, 0.0f, 0.1f, 0.05f, -0.025f, 7.0f},
        // Faint is still visible.
        {1.0f, 0.01f, 0.1f, 0.05f, -0.025f, 14.0f},
        // A virtual pixel is 1 / (2.1 x 0.05) = 9.5 glyph pixels, more than 64 x 0.05:
        // 9.5 + 64 x (0.1 + 0.025) = 17.5.
        {0.05f, 1.0f, 0.1f, 0.05f, -0.025f, 20.0f},
        // 64 x (0.03 + 0.35 + 0.025) = 25.9.
        {1.0f, 1.0f, 0.35f, 0.03f, -0.025f, 28.0f},
        // Thinned letters end inside their ink box.
        {1.0f, 1.0f, 0.05f, 0.01f, 0.1f, 2.0f},
        // More than the pad: the whole cell.
        {1.0f, 1.0f, 0.5f, 0.05f, -0.025f, 32.0f},
    };
    const Glyph &a = glyphTable[int('A')];
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << " " << c.outlineAlpha << " " << c.outlineRadius << " "
                                        << c.threshold);
        BitmapFont other(FONT_ATLAS_STEM, glyphTable, 2.1f, 3.0f, 32.0f, 0.0f, 0.0f, 0.0f, c.outlineAlpha,
                         c.outlineRadius, c.aaRadius, c.threshold);
        other.layout(c.size, "A", 0.0f, 0.0f, -1.0f, -1.0f);
        const Array<Vertex> &quad = other.vertices();
        const float trim = 32.0f - c.kept;
        EXPECT_FLOAT_EQ(quad[0].u * 2048, float(a.x) + trim);
        EXPECT_FLOAT_EQ(quad[2].u * 2048, float(a.x + a.width) - trim);
        EXPECT_FLOAT_EQ(quad[2].v * 1024, float(a.y) + trim);
        EXPECT_FLOAT_EQ(quad[0].v * 1024, float(a.y + a.height) - trim);
        EXPECT_NEAR(quad[1].x - quad[0].x, (float(a.width) - 2 * trim) * 2.1f * c.size, Tolerance);
        EXPECT_NEAR(quad[0].y - quad[3].y, (float(a.height) - 2 * trim) * 2.1f * c.size, Tolerance);
    }
}

// The space's cell holds no field at all: drawn, it would ink nothing, so its
// quad has no area, unless the smoothing reaches the field's floor.
TEST_F(FontLayoutTest, AnInklessCellGetsAQuadWithoutArea)
{
    const Glyph &space = glyphTable[int(' ')];
    struct Case {
        float pad, outlineRadius;
        bool collapsed;
    };
    // 64 x (0.05 + 0.5 + 0.025) + 2 = 39 pixels reach past the field's floor 32
    // pixels out, even where a wider pad leaves pixels to trim.
    const Case cases[] = {{32, 0.1f, true}, {32, 0.35f, true}, {32, 0.5f, false}, {40, 0.5f, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.pad << " " << c.outlineRadius);
        BitmapFont other(FONT_ATLAS_STEM, glyphTable, 2.1f, 3.0f, c.pad, 0.0f, 0.0f, 0.0f, 1.0f, c.outlineRadius,
                         0.05f, -0.025f);
        const float pen = other.layout(1.0f, "A A", 0.0f, 0.0f, -1.0f, -1.0f);
        EXPECT_NEAR(pen, -c.pad * 2.1f + (72 + 27 + 72) * 2.1f, Tolerance);
        const Array<Vertex> &q = other.vertices();
        ASSERT_EQ(q.count(), 12);
        for (int letter : {0, 8})
            EXPECT_GT(q[letter + 1].x - q[letter].x, 0.0f) << letter;
        const float cellLeft = -c.pad * 2.1f + 72 * 2.1f - float(space.xOffset) * 2.1f;
        const float trim = c.pad == 32 ? 0.0f : 1.0f;
        if (c.collapsed) {
            for (int k = 4; k < 8; ++k) {
                EXPECT_NEAR(q[k].x, cellLeft + float(space.width) * 2.1f * 0.5f, Tolerance) << k;
                EXPECT_NEAR(q[k].y, -(float(space.yOffset) + float(space.height) * 0.5f) * 2.1f, Tolerance) << k;
                EXPECT_FLOAT_EQ(q[k].u * 2048, float(space.x) + float(space.width) * 0.5f) << k;
                EXPECT_FLOAT_EQ(q[k].v * 1024, float(space.y) + float(space.height) * 0.5f) << k;
            }
        } else {
            EXPECT_NEAR(q[4].x, cellLeft + trim * 2.1f, Tolerance);
            EXPECT_NEAR(q[5].x, cellLeft + (float(space.width) - trim) * 2.1f, Tolerance);
        }
        // The caret still steps over the space's whole cell.
        float left, right, bottom, top;
        other.characterRect(1.0f, 1, &left, &right, &bottom, &top);
        EXPECT_NEAR(left, cellLeft + c.pad * 2.1f, Tolerance);
        EXPECT_NEAR(right, cellLeft + (float(space.width) - c.pad) * 2.1f, Tolerance);
    }
}

TEST_F(FontLayoutTest, GlyphsExistBelowCode128Only)
{
    struct Case {
        int code;
        bool present;
    };
    const Case cases[] = {{-1, false}, {0, true}, {65, true}, {127, true}, {128, false}, {200, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(font->hasGlyph(c.code), c.present);
        EXPECT_EQ(font->glyph(c.code) != nullptr, c.present);
    }
    EXPECT_EQ(font->glyph(65)->code, 65);
}

TEST_F(FontLayoutTest, OutlineColourRoundTrips)
{
    font->setOutlineColor(0.25f, 0.5f, 0.75f, 1.0f);
    float r, g, b, a;
    font->outlineColor(&r, &g, &b, &a);
    EXPECT_EQ(r, 0.25f);
    EXPECT_EQ(g, 0.5f);
    EXPECT_EQ(b, 0.75f);
    EXPECT_EQ(a, 1.0f);
}

TEST_F(FontLayoutTest, LaidOutQuadsSurviveTheNextLayoutInACopy)
{
    font->layout(1.0f, "AB", 0.0f, 0.0f, -1.0f, -1.0f);
    Array<Vertex> kept;
    kept = font->vertices();
    font->layout(1.0f, "M", 500.0f, 0.0f, -1.0f, -1.0f);
    ASSERT_EQ(kept.count(), 8);
    EXPECT_NEAR(kept[0].x, 54.6f, Tolerance);
    EXPECT_EQ(font->vertices().count(), 4);
}

TEST_F(FontLayoutTest, FontsOfOneAtlasShareOneTextureUntilTheLastGoes)
{
    ASSERT_EQ(device.textures.size(), 1u);
    const int atlas = device.textures.begin()->first;
    auto outlined = std::make_unique<BitmapFont>(FONT_ATLAS_STEM, glyphTable, 1.5f, 2.0f, 32.0f, 0.0f, 0.0f, 0.0f,
                                                 1.0f, 0.35f, 0.03f, -0.025f);
    EXPECT_EQ(device.textures.size(), 1u);
    font.reset();
    TexturePool::instance()->deletePendingTextures();
    EXPECT_EQ(device.textures.count(atlas), 1u) << "deleted while a font still draws from it";
    outlined.reset();
    TexturePool::instance()->deletePendingTextures();
    EXPECT_EQ(device.textures.count(atlas), 0u);
}

TEST(FontPoolTest, KeepsFontsByNameAndRefusesASecondOfTheSameName)
{
    RecordingDevice device;
    FontPool *pool = FontPool::instance();
    EXPECT_EQ(FontPool::instance(), pool);
    EXPECT_EQ(pool->get("pool-test"), nullptr);
    auto *font = new BitmapFont(FONT_ATLAS_STEM, glyphTable, 2.0f, 4.0f, 32.0f, 0, 0, 0, 1, 0.35f, 0.03f, -0.025f);
    EXPECT_TRUE(pool->add("pool-test", font));
    EXPECT_EQ(pool->get("pool-test"), font);
    {
        BitmapFont other(FONT_ATLAS_STEM, glyphTable, 2.0f, 4.0f, 32.0f, 0, 0, 0, 1, 0.35f, 0.03f, -0.025f);
        EXPECT_FALSE(pool->add("pool-test", &other));
    }
    EXPECT_EQ(pool->get("pool-test"), font);
    TexturePool::instance()->deletePendingTextures();
}

}
