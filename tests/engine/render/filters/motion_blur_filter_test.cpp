// The motion blur over a PSD layer quad, the way the rounds banner is drawn.
#include "FilterTest.h"
#include "TestFiles.h"

#include "engine/image/PSD.h"
#include "engine/image/PSDLayerRecord.h"
#include "engine/render/FrameBuffer.h"
#include "engine/render/MotionBlurFilter.h"
#include "engine/render/PSDLayer.h"
#include "engine/render/TexturePool.h"

#include <memory>

namespace {

const int CanvasWidth = 256;
const int CanvasHeight = 160;
const int Left = 96;
const int Top = 48;
// The layer is 64 x 64, opaque black with a white square from 20 to 43.
const int Side = 64;
// The end is exclusive: 24 pixels, which on the canvas are columns 116 to 139 and rows 68 to 91.
const int SquareFrom = 20;
const int SquareTo = 44;

class MotionBlurFilterTest : public FilterTest
{
protected:
    void SetUp() override
    {
        FilterTest::SetUp();
        ASSERT_TRUE(filter.initialize());
        PsdWriter writer(CanvasWidth, CanvasHeight);
        // The record has to cover Side * Side pixels in row order, since the square below is
        // written at y * Side + x.
        PsdWriter::Layer banner = solidLayer("banner", Left, Top, Left + Side, Top + Side, 0xff000000u);
        for (int y = SquareFrom; y < SquareTo; ++y) {
            for (int x = SquareFrom; x < SquareTo; ++x)
                banner.pixels[size_t(y * Side + x)] = 0xffffffffu;
        }
        writer.addLayer(banner);
        ASSERT_TRUE(document.load(writePsd("banner.psd", writer).c_str()));
        // Checked first because the layer is built straight from this pointer.
        ASSERT_NE(document.findLayer("banner"), nullptr);
        layer = std::make_unique<PSDLayer>(document.findLayer("banner"), 0.0f, true);
        target = std::make_unique<FrameBuffer>(CanvasWidth, CanvasHeight, 0, 0);
    }

    void TearDown() override
    {
        target.reset();
        layer.reset();
        // Comes after the layer is destroyed, so that textures it gives up can be among the
        // pending ones, and before the base tears down.
        TexturePool::instance()->deletePendingTextures();
        FilterTest::TearDown();
    }

    // The layer drawn on the canvas, y down, through the filter when asked.
    QImage draw(bool throughFilter)
    {
        return render(*target, [&] {
            glMatrixMode(GL_PROJECTION);
            glPushMatrix();
            glLoadIdentity();
            // One unit per pixel with y growing downwards, so the layer's canvas coordinates can
            // be used as they are.
            glOrtho(0, CanvasWidth, CanvasHeight, 0, -1, 1);
            glMatrixMode(GL_MODELVIEW);
            glPushMatrix();
            glLoadIdentity();
            glDisable(GL_DEPTH_TEST);
            if (throughFilter) {
                filter.setTexture(layer->textureId());
                // The filter draws nothing itself here: it leaves its program current, and the
                // layer's own draw below runs through it. The 0 is no texture to blur, since the
                // one set above is used.
                filter.apply(0, 1.0f, 1.0f);
            }
            layer->draw(0.0f, 0.0f, 1.0f);
            // Without this the filter's program would stay current and the next plain draw would
            // be blurred too.
            device->useShader(0);
            // Puts back the depth test that was switched off for the flat layer.
            glEnable(GL_DEPTH_TEST);
            glPopMatrix();
            glMatrixMode(GL_PROJECTION);
            glPopMatrix();
            glMatrixMode(GL_MODELVIEW);
        });
    }

    MotionBlurFilter filter;
    PSD document;
    std::unique_ptr<PSDLayer> layer;
    std::unique_ptr<FrameBuffer> target;
};

// Pixels strictly between black and white along a row or a column of the layer.
int greysAlongRow(const QImage &picture, int y)
{
    int count = 0;
    // The bounds 10 and 245 leave out pixels that are black or white but for rounding, so a sharp
    // edge counts as 0.
    for (int x = Left; x < Left + Side; ++x)
        count += grey(picture, x, y) > 10 && grey(picture, x, y) < 245;
    return count;
}

int greysAlongColumn(const QImage &picture, int x)
{
    int count = 0;
    for (int y = Top; y < Top + Side; ++y)
        count += grey(picture, x, y) > 10 && grey(picture, x, y) < 245;
    return count;
}

TEST_F(MotionBlurFilterTest, IntensityZeroDrawsTheLayerAsThePlainDraw)
{
    const QImage plain = draw(false);
    // A direction is set on purpose: it must have no effect while the intensity is 0.
    filter.setDirection(Vector(0.2f, 0.1f, 0.0f));
    filter.setIntensity(0.0f);
    const QImage blurred = draw(true);
    savePicture(blurred);
    // Offset 32 lies inside the square and offset 5 in the black around it. This rules out a blank
    // plain picture, against which the comparison below would prove nothing.
    ASSERT_EQ(grey(plain, Left + 32, Top + 32), 255);
    ASSERT_EQ(grey(plain, Left + 5, Top + 32), 0);
    for (int y = 0; y < CanvasHeight; ++y) {
        for (int x = 0; x < CanvasWidth; ++x)
            ASSERT_NEAR(grey(blurred, x, y), grey(plain, x, y), 1) << x << ", " << y;
    }
}

TEST_F(MotionBlurFilterTest, AHorizontalDirectionSmearsVerticalEdgesOnly)
{
    const QImage plain = draw(false);
    filter.setDirection(Vector(0.2f, 0.0f, 0.0f));
    filter.setIntensity(1.0f);
    const QImage blurred = draw(true);
    savePicture(blurred);
    const int middle = Top + Side / 2, centre = Left + Side / 2;
    EXPECT_EQ(greysAlongRow(plain, middle), 0);
    // 0.2 of the 64-pixel texture: about 13 pixels of ramp at each side of the square.
    EXPECT_GE(greysAlongRow(blurred, middle), 16);
    // Only the left half is walked, where the smear rises towards the white. Past the centre it
    // falls again.
    for (int x = Left + 1; x < Left + Side / 2; ++x)
        EXPECT_GE(grey(blurred, x, middle), grey(blurred, x - 1, middle)) << x;
    // Top and bottom edges stay sharp where the square is wide enough.
    EXPECT_EQ(greysAlongColumn(blurred, centre), 0);
    for (int y = Top; y < Top + Side; ++y)
        EXPECT_NEAR(grey(blurred, centre, y), grey(plain, centre, y), 1) << y;
    // Half the intensity, half the smear.
    filter.setIntensity(0.5f);
    const QImage half = draw(true);
    // Less than the full smear but more than none, so the intensity scales the effect and does not
    // merely switch it.
    EXPECT_LT(greysAlongRow(half, middle), greysAlongRow(blurred, middle));
    EXPECT_GT(greysAlongRow(half, middle), 0);
}

TEST_F(MotionBlurFilterTest, ApplyLeavesItsProgramCurrentWithTheKeptTextureBound)
{
    filter.setTexture(layer->textureId());
    EXPECT_EQ(filter.texture(), layer->textureId());
    // Unbound first, so a texture found bound afterwards can only have been bound by apply().
    glBindTexture(GL_TEXTURE_2D, 0);
    filter.apply(0, 1.0f, 1.0f);
    EXPECT_NE(device->currentProgram(), 0);
    GLint program = 0, bound = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    // The device's record must agree with GL itself, since useShader() decides from that record
    // whether to switch.
    EXPECT_EQ(program, device->currentProgram());
    EXPECT_EQ(unsigned(bound), layer->textureId());
    // apply() left the program current, so it is cleared here before the fixture tears down.
    device->useShader(0);
}

} // namespace
