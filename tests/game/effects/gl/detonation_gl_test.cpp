#include "GLTestWindow.h"

#include "engine/core/FileStream.h"
#include "engine/image/Image.h"
#include "engine/render/GLDevice.h"
#include "game/effects/DetonationManager.h"
#include "server/common/Random.h"

#include <QImage>

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <vector>

namespace {

// 40 pixels per cell of the 13 x 11 field.
constexpr int Width = 520;
constexpr int Height = 440;

GLint integer(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

// Red at the centre of a field cell; the picture's top row is row 0.
int cellRed(const QImage &picture, int x, int y)
{
    return qRed(picture.pixel(x * 40 + 20, y * 40 + 20));
}

class DetonationsOnScreen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        addShaderSearchPath();
        // The palette is found where the game finds it.
        FileStream::addSearchPath(FUSELING_DATA_DIR "/game");
        ASSERT_TRUE(window.open());
        window.makeCurrent();
        Random::seed(2803);
        manager.initialize();
    }
    void TearDown() override { window.doneCurrent(); }

    // A top-down view: world x 0..13, world y -11..0, z up towards the eye.
    QImage draw()
    {
        glViewport(0, 0, Width, Height);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDisable(GL_DEPTH_TEST);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, 13, -11, 0, -10, 10);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        manager.render();
        glFinish();
        return readPixels(0, 0, Width, Height);
    }

    GLTestWindow window{Width, Height};
    DetonationManager manager;
};

TEST_F(DetonationsOnScreen, TheCrossLightsItsNineCellsForTwoSecondsThenNothing)
{
    ASSERT_NE(manager.program(), 0);
    EXPECT_TRUE(glIsTexture(manager.noiseTexture()));
    EXPECT_TRUE(glIsTexture(manager.paletteTexture()));

    manager.update(10.0f);
    manager.addDetonation(6, 5, 2, 2, 2, 2);
    manager.update(10.5f);
    const QImage burning = draw();
    savePicture(burning, "burning");
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    const int cross[9][2] = {{6, 5}, {6, 3}, {6, 4}, {6, 6}, {6, 7}, {4, 5}, {5, 5}, {7, 5}, {8, 5}};
    for (const auto &cell : cross)
        EXPECT_GT(cellRed(burning, cell[0], cell[1]), 60) << cell[0] << ", " << cell[1];
    const int outside[6][2] = {{5, 4}, {7, 6}, {6, 2}, {6, 8}, {3, 5}, {9, 5}};
    for (const auto &cell : outside)
        EXPECT_EQ(cellRed(burning, cell[0], cell[1]), 0) << cell[0] << ", " << cell[1];

    // The pass leaves fixed function, unit 0 with 2D texturing, blending off, the usual blend function.
    EXPECT_EQ(integer(GL_CURRENT_PROGRAM), 0);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(integer(GL_BLEND_SRC), GL_SRC_ALPHA);
    EXPECT_EQ(integer(GL_BLEND_DST), GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(integer(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_3D));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));

    manager.update(12.1f);
    const QImage gone = draw();
    savePicture(gone, "gone");
    for (const auto &cell : cross)
        EXPECT_EQ(cellRed(gone, cell[0], cell[1]), 0) << cell[0] << ", " << cell[1];
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// The palette file's words are 0xAARRGGBB; read back, the texture holds each
// entry's red, green, blue and alpha in their own channels (an RGBA upload
// would swap red and blue).
TEST_F(DetonationsOnScreen, ThePaletteKeepsEachColourInItsChannels)
{
    const Image palette("detonationpalette");
    ASSERT_EQ(palette.width(), 256);
    std::vector<unsigned char> texels(4 * 256);
    glBindTexture(GL_TEXTURE_1D, manager.paletteTexture());
    glGetTexImage(GL_TEXTURE_1D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glBindTexture(GL_TEXTURE_1D, 0);
    int wrong = 0, redderThanBlue = 0;
    for (int i = 0; i < 256; ++i) {
        const unsigned word = palette.scanline(0)[i];
        const int expected[4] = {qRed(word), qGreen(word), qBlue(word), qAlpha(word)};
        for (int c = 0; c < 4; ++c)
            wrong += texels[4 * i + c] != expected[c];
        redderThanBlue += qRed(word) > qBlue(word) + 64;
    }
    EXPECT_EQ(wrong, 0);
    // Red and blue differ over the palette's red and orange, so a swap would show.
    EXPECT_GT(redderThanBlue, 32);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

} // namespace
