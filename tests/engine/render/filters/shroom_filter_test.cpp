// The mushroom disease's distortion of the game view, read back from a frame buffer.
#include "FilterTest.h"

#include "engine/render/FrameBuffer.h"
#include "engine/render/ShroomFilter.h"

#include <memory>

namespace {

const int Width = 480;
const int Height = 270;

class ShroomFilterTest : public FilterTest
{
protected:
    void SetUp() override
    {
        // The filter's initialize and the frame buffer both need a current GL context, so the base
        // fixture has to open the window first.
        FilterTest::SetUp();
        ASSERT_TRUE(filter.initialize());
        target = std::make_unique<FrameBuffer>(Width, Height, 0, 0);
    }

    void TearDown() override
    {
        // The frame buffer goes while the context is still current, because the base TearDown
        // releases it and GL names cannot be deleted without one.
        target.reset();
        FilterTest::TearDown();
    }

    QImage apply(const QImage &source, float intensity, float time)
    {
        const unsigned texture = upload(source);
        filter.setIntensity(intensity);
        filter.setTime(time);
        const QImage picture = render(*target, [&] { filter.apply(texture, 1.0f, 1.0f); });
        device->deleteTexture(int(texture));
        return picture;
    }

    ShroomFilter filter;
    std::unique_ptr<FrameBuffer> target;
};

QImage pattern()
{
    QImage picture(Width, Height, QImage::Format_ARGB32);
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            // At (10, 4), v = 70 + 52 = 122, so red is 122 and green 133; blue flips between 0 and
            // 255 on squares of 16 pixels. Direct neighbours differ in red, so even a shift of one
            // pixel shows.
            const int v = (x * 7 + y * 13) & 255;
            picture.setPixel(x, y, qRgb(v, 255 - v, (x / 16 + y / 16) % 2 ? 255 : 0));
        }
    }
    return picture;
}

// A 3 x 3 white marker whose centre lies (dx, dy) pixels from the picture's centre.
QImage marker(int dx, int dy)
{
    QImage picture(Width, Height, QImage::Format_ARGB32);
    picture.fill(Qt::black);
    const int cx = Width / 2 + dx, cy = Height / 2 + dy;
    for (int y = cy - 1; y <= cy + 1; ++y) {
        for (int x = cx - 1; x <= cx + 1; ++x)
            picture.setPixel(x, y, qRgb(255, 255, 255));
    }
    return picture;
}

// The brightness-weighted centre, in pixels from the top left corner.
QPointF centroid(const QImage &picture)
{
    double sum = 0, sx = 0, sy = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const int g = grey(picture, x, y);
            sum += g;
            // Half a pixel is added to weigh pixel centres: a marker with dx = 100 covers columns
            // 339 to 341 and has its centroid at 340.5.
            sx += g * (x + 0.5);
            sy += g * (y + 0.5);
        }
    }
    // A black picture has no weight. The result (-1, -1) avoids a division by zero and lies
    // outside the picture, so a marker that vanished fails the position checks.
    return sum > 0 ? QPointF(sx / sum, sy / sum) : QPointF(-1, -1);
}

TEST_F(ShroomFilterTest, IntensityZeroDrawsThePictureUnchangedUnderAnyMatrices)
{
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // With this frustum in place of the identity, a filter that drew through the fixed-function
    // matrices would move or scale the picture and fail the pixel comparison.
    glFrustum(-0.3, 0.3, -0.2, 0.2, 0.5, 100);
    glMatrixMode(GL_MODELVIEW);
    const QImage source = pattern();
    const QImage picture = apply(source, 0.0f, 3.5f);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    savePicture(picture);
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            const QRgb in = source.pixel(x, y), out = picture.pixel(x, y);
            ASSERT_NEAR(qRed(out), qRed(in), 1) << x << ", " << y;
            ASSERT_NEAR(qGreen(out), qGreen(in), 1) << x << ", " << y;
            ASSERT_NEAR(qBlue(out), qBlue(in), 1) << x << ", " << y;
        }
    }
    // After the effect the next drawing must find no program in use and the depth test and depth
    // writes switched on.
    EXPECT_EQ(device->currentProgram(), 0);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    GLboolean depthWrites = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    EXPECT_TRUE(depthWrites);
}

TEST_F(ShroomFilterTest, FullIntensityAtTimeZeroEnlargesThePictureByATenthAboutTheCentre)
{
    struct Case {
        int dx, dy;
    };
    const Case cases[] = {{100, 0}, {-150, 60}, {0, -90}, {180, 100}, {-60, -40}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
        const QImage source = marker(c.dx, c.dy);
        const QPointF before = centroid(source);
        const QImage picture = apply(source, 1.0f, 0.0f);
        savePicture(picture, QString("%1_%2").arg(c.dx).arg(c.dy));
        const QPointF after = centroid(picture);
        const QPointF centre(Width / 2.0, Height / 2.0);
        // For (100, 0) the centroid starts at 340.5, which is 100.5 from the centre at 240, and
        // must end at 240 + 110.55 = 350.55. The markers in the table stay inside the picture
        // after this enlargement.
        const QPointF expected = centre + 1.1 * (before - centre);
        EXPECT_NEAR(after.x(), expected.x(), 1.0);
        EXPECT_NEAR(after.y(), expected.y(), 1.0);
    }
}

TEST_F(ShroomFilterTest, TheWobbleMovesWithTimeAndGrowsWithIntensity)
{
    const QImage source = pattern();
    const QImage still = apply(source, 1.0f, 0.0f);
    const QImage moving = apply(source, 1.0f, 1.0f);
    const QImage later = apply(source, 1.0f, 2.0f);
    savePicture(moving);
    const int pixels = Width * Height;
    // A tenth of the 480 x 270 pixels is 12960. The threshold asks for a broad change, not a few
    // pixels that round differently.
    EXPECT_GT(differingPixels(still, moving), pixels / 10);
    EXPECT_GT(differingPixels(moving, later), pixels / 10);
    // A weak disease hardly enlarges the picture and wobbles less.
    const QImage weak = apply(source, 0.1f, 1.0f);
    const QImage weakStill = apply(source, 0.1f, 0.0f);
    EXPECT_LT(differingPixels(weak, weakStill), differingPixels(moving, still));
}

} // namespace
