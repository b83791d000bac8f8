// Layer quads of a written PSD drawn into a 1920 x 1080 frame buffer under the
// virtual projection (y down), read back pixel by pixel.
#include "GLTestWindow.h"
#include "TestFiles.h"

#include "engine/image/PSD.h"
#include "engine/image/PSDLayerRecord.h"
#include "engine/render/FrameBuffer.h"
#include "engine/render/GLDevice.h"
#include "engine/render/PSDLayer.h"
#include "engine/render/TexturePool.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr int Width = 1920;
constexpr int Height = 1080;
// The clear colour 0.25 in draw() becomes this grey in eight bits, as 0.25 x 255 = 63.75 rounds to
// 64 = 0x40, so the two must change together.
constexpr QRgb Background = 0xFF404040;
constexpr QRgb Red = 0xFFE02020;
constexpr QRgb Blue = 0xFF2020E0;
constexpr QRgb Green = 0xFF20C020;
constexpr QRgb Yellow = 0xFFE0E020;

class PSDLayerPictureTest : public ::testing::Test
{
protected:
    // Everything from the frame buffer on needs the window's context current. A failed assertion
    // here skips the test body but still runs TearDown, which copes with a null target and no
    // quads.
    void SetUp() override
    {
        ASSERT_TRUE(window.open());
        window.makeCurrent();
        target = std::make_unique<FrameBuffer>(Width, Height, 0, 0);
        // readPixels reads the bound buffer directly, and GL refuses that for a multisampled one.
        ASSERT_EQ(target->samples(), 1);

        // The canvas holds the layers only; the target is the whole virtual screen.
        PsdWriter writer(1000, 400);
        // A block of two colours, its left half red and its right half blue.
        PsdWriter::Layer block = solidLayer("block", 200, 100, 400, 300, Red);
        // The layer spans x 200 to 400, so its pixel array has 200 to a row. Column 160 of row 50
        // is index 10160 and lands at (360, 150) of the document, in the blue half.
        for (int y = 0; y < 200; ++y)
            for (int x = 100; x < 200; ++x)
                block.pixels[size_t(y) * 200 + x] = Blue;
        writer.addLayer(block);
        writer.addLayer(solidLayer("upper", 350, 250, 450, 350, Green));
        PsdWriter::Layer faded = solidLayer("faded", 600, 100, 700, 200, 0xFFFFFFFF);
        faded.opacity = 128;
        writer.addLayer(faded);
        PsdWriter::Layer hidden = solidLayer("hidden", 800, 100, 900, 200, Yellow);
        hidden.hidden = true;
        writer.addLayer(hidden);
        ASSERT_TRUE(document.load(writePsd("picture.psd", writer).c_str()));
        // This order fixes both the drawing order and the indices the tests use: quads[0] is the
        // block and quads[2] the faded layer.
        for (const char *name : {"block", "upper", "faded", "hidden"}) {
            PSDLayerRecord *record = document.findLayer(name);
            ASSERT_NE(record, nullptr) << name;
            quads.push_back(std::make_unique<PSDLayer>(record, -1.0f, true));
        }
    }

    void TearDown() override
    {
        // GL objects go while the context is still current, and the pool is flushed only after the
        // quads and the buffer have gone.
        quads.clear();
        target.reset();
        TexturePool::instance()->deletePendingTextures();
        window.doneCurrent();
    }

    // All quads in document order, as a menu page draws them.
    QImage draw()
    {
        target->bind();
        glClearColor(0.25f, 0.25f, 0.25f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // Bottom is Height and top is 0, so y grows downwards. As readPixels returns the top row
        // first, picture coordinates equal document coordinates.
        glOrtho(0, Width, Height, 0, -10, 10);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // Without a depth test the later quad covers the earlier one wherever they overlap.
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        for (const auto &quad : quads)
            quad->draw(0.0f, 0.0f, 1.0f);
        glDisable(GL_BLEND);
        glEnable(GL_DEPTH_TEST);
        // The read must come before release(), since it takes whichever frame buffer is bound.
        const QImage picture = readPixels(0, 0, Width, Height);
        target->release();
        return picture;
    }

    struct Spot {
        const char *what;
        int x, y;
        QRgb color;
    };

    static void expectSpots(const QImage &picture, const std::vector<Spot> &spots)
    {
        for (const Spot &spot : spots) {
            SCOPED_TRACE(spot.what);
            // name() gives #rrggbb, so alpha, which blending also changes, takes no part in the
            // comparison.
            EXPECT_EQ(QColor(picture.pixel(spot.x, spot.y)).name(), QColor(spot.color).name());
        }
    }

    // Members are destroyed in reverse order, so the window outlives everything that was made in
    // its context.
    GLTestWindow window{320, 180};
    std::unique_ptr<FrameBuffer> target;
    PSD document;
    std::vector<std::unique_ptr<PSDLayer>> quads;
};

// Right and bottom edges are exclusive: the block from 200 to 400 owns x = 399 but not x = 400.
TEST_F(PSDLayerPictureTest, LayersLandWhereTheDocumentPlacesThem)
{
    const QImage picture = draw();
    savePicture(picture);
    expectSpots(picture, {
        {"left half", 250, 200, Red},
        {"right half", 360, 150, Blue},
        {"first pixel", 200, 100, Red},
        {"last pixel", 399, 249, Blue},
        {"upper over the block", 375, 275, Green},
        {"upper alone", 440, 340, Green},
        {"left of the block", 199, 200, Background},
        {"above the block", 250, 99, Background},
        {"right of the block", 400, 150, Background},
        {"below the upper layer", 400, 350, Background},
        {"hidden layer, drawn when asked", 850, 150, Yellow},
        {"between layers", 750, 150, Background},
    });
    // The record still reports the layer as hidden although its quad was drawn, so drawing does
    // not depend on that flag.
    EXPECT_FALSE(document.findLayer("hidden")->isVisible());
}

TEST_F(PSDLayerPictureTest, OpacityOf128BlendsHalfOverTheBackground)
{
    EXPECT_NEAR(quads[2]->getOpacity(), 128.0f / 255.0f, 1e-6f);
    const QImage picture = draw();
    savePicture(picture);
    // 255 x 0.502 + 64 x 0.498.
    for (const QPoint &at : {QPoint(600, 100), QPoint(650, 150), QPoint(699, 199)}) {
        const QColor color(picture.pixel(at));
        // 128 + 31.9 gives 159.9; the tolerance of one allows for rounding in the blend.
        EXPECT_NEAR(color.red(), 160, 1);
        EXPECT_NEAR(color.green(), 160, 1);
        EXPECT_NEAR(color.blue(), 160, 1);
    }
}

TEST_F(PSDLayerPictureTest, MovingTheRecordMovesTheQuad)
{
    // The quad already exists when its record moves, so it has to follow the record. The block
    // goes from (200, 100)-(400, 300) to (210, 120)-(410, 320).
    document.findLayer("block")->move(10, 20);
    const QImage picture = draw();
    savePicture(picture);
    expectSpots(picture, {
        {"old corner", 205, 110, Background},
        {"new corner", 210, 120, Red},
        {"new right edge", 409, 200, Blue},
        {"past the new right edge", 410, 200, Background},
        {"upper stays over the block", 375, 300, Green},
    });
    EXPECT_EQ(quads[0]->getLeft(), 210);
    EXPECT_EQ(quads[0]->getBottom(), 320);
}

}
