// What a font hands its outline program, recorded by the device while the
// quads go to a real GL context.
#include "RecordingDevice.h"

#include "engine/render/BitmapFont.h"
#include "engine/render/TexturePool.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

class FontUniformsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        surface.create();
        ASSERT_TRUE(context.create());
        ASSERT_TRUE(context.makeCurrent(&surface));
        // The window's "default" font.
        font = std::make_unique<BitmapFont>(FONT_ATLAS_STEM, glyphTable, 2.1f, 3.0f, 32.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                            0.1f, 0.05f, -0.025f);
        // Building the font loads exactly one program, so the first key of the map is its id.
        ASSERT_EQ(device.programs.size(), 1u);
        program = device.programs.begin()->first;
    }

    void TearDown() override
    {
        // The font goes first, then the pool deletes its pending textures, both with the context
        // still current, because the device returns GL's texture names through glDeleteTextures.
        font.reset();
        TexturePool::instance()->deletePendingTextures();
        context.doneCurrent();
    }

    QOffscreenSurface surface;
    QOpenGLContext context;
    RecordingDevice device;
    std::unique_ptr<BitmapFont> font;
    int program = 0;
};

TEST_F(FontUniformsTest, SampleOffsetIsTheAtlasWidthPerPixelOfTheFirstGlyphWithAWidth)
{
    // A's cell is 131 atlas pixels wide and 131 x s on screen.
    const float size = 0.5f;
    // The glyph width cancels out: (131 / 2048) / (131 x s) is 1 / (2048 x s). With s = 2.1 x 0.5
    // = 1.05 that is about 0.000465.
    const float perPixel = 1.0f / (2048.0f * 2.1f * size);
    struct Case {
        const char *text;
        float sampleOffset;
    };
    // The device keeps the last value of a uniform, so the final case also shows that 0 replaces
    // the value left by the earlier ones.
    const Case cases[] = {
        {"A", perPixel},
        // Control characters have empty cells: they must not make it 0 / 0.
        {"\nA", perPixel},
        {"\t\r\nAM", perPixel},
        {"\n\n", 0.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        font->layout(size, c.text, 100.0f, 300.0f, -1.0f, -1.0f);
        font->render();
        const std::vector<float> value = device.uniform(program, "sampleOffset");
        ASSERT_EQ(value.size(), 1u);
        EXPECT_TRUE(std::isfinite(value[0]));
        EXPECT_NEAR(value[0], c.sampleOffset, 1e-9f);
    }
    // render() has to leave no program current.
    EXPECT_EQ(device.currentProgram(), 0);
}

TEST_F(FontUniformsTest, DrawingPassesTheFontsOutlineSettings)
{
    font->setOutlineColor(0.25f, 0.5f, 0.75f, 1.0f);
    font->layout(1.0f, "A", 0.0f, 0.0f, -1.0f, -1.0f);
    font->render();
    struct Case {
        const char *name;
        std::vector<float> value;
    };
    // The last three values are the constructor's last three arguments, passed on unchanged, so
    // exact comparison holds. The device stores integers as floats, which lets distanceMap compare
    // with 0.0.
    const Case cases[] = {
        {"distanceMap", {0.0f}},
        {"outlineColor", {0.25f, 0.5f, 0.75f, 1.0f}},
        {"aaRadius", {0.05f}},
        {"outlineRadius", {0.1f}},
        {"threshold", {-0.025f}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(device.uniform(program, c.name), c.value);
    }
}

TEST_F(FontUniformsTest, FewerThanFourVerticesDrawNothing)
{
    // Loading the program already counted as a switch, so the test compares with a count taken
    // after the font was built.
    const int switches = device.programSwitches;
    font->layout(1.0f, "", 0.0f, 0.0f, -1.0f, -1.0f);
    font->render();
    EXPECT_TRUE(device.uniform(program, "sampleOffset").empty());
    EXPECT_EQ(device.programSwitches, switches);
}

}
