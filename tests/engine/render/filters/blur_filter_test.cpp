// The blur pyramid drawn over a bound frame buffer, read back pixel by pixel.
#include "FilterTest.h"

#include "engine/render/BlurFilter.h"
#include "engine/render/FrameBuffer.h"

#include <memory>
#include <vector>

namespace {

class BlurFilterTest : public FilterTest
{
protected:
    void SetUp() override
    {
        FilterTest::SetUp();
        // The filter is a member and so is constructed before SetUp() runs. Its initialize() waits
        // until the base has set up.
        ASSERT_TRUE(filter.initialize());
    }

    void TearDown() override
    {
        // The frame buffers go before the base tears down. Left to the member destructors they
        // would outlive that step.
        targets.clear();
        FilterTest::TearDown();
    }

    // Each buffer is held through a pointer, so a reference returned earlier stays valid when the
    // vector grows for the next target.
    FrameBuffer &target(int width, int height)
    {
        targets.push_back(std::make_unique<FrameBuffer>(width, height, 0, 0));
        return *targets.back();
    }

    // The edge picture of the target's size blurred over it at radius and alpha.
    QImage blurEdge(BlurFilter &blur, FrameBuffer &into, float radius, float alpha = 1.0f)
    {
        // Black on the left and white from the middle column on, so a blur shows as a ramp around
        // half the width.
        const unsigned edge = upload(verticalEdge(into.width(), into.height(), into.width() / 2));
        blur.setRadius(radius);
        blur.setAlpha(alpha);
        const QImage picture = render(into, [&] {
            // Blending is on only around apply(), which makes the alpha mix the picture with what
            // the target already holds.
            glEnable(GL_BLEND);
            blur.apply(edge, 1.0f, 1.0f);
            glDisable(GL_BLEND);
        });
        // The picture has been read back into a QImage by now, so the texture is no longer needed.
        device->deleteTexture(int(edge));
        return picture;
    }

    BlurFilter filter{0.0f};
    std::vector<std::unique_ptr<FrameBuffer>> targets;
};

// The first column from the left whose grey reaches level.
int firstReaching(const QImage &picture, int y, int level)
{
    for (int x = 0; x < picture.width(); ++x) {
        if (grey(picture, x, y) >= level)
            return x;
    }
    // The width stands for "no such column", one past the last valid x, so comparisons with an
    // expected column fail clearly.
    return picture.width();
}

double rowMean(const QImage &picture, int y)
{
    double sum = 0;
    for (int x = 0; x < picture.width(); ++x)
        sum += grey(picture, x, y);
    return sum / picture.width();
}

TEST_F(BlurFilterTest, RadiusZeroReproducesThePictureAtItsAlpha)
{
    FrameBuffer &into = target(960, 540);
    const QImage edge = verticalEdge(960, 540, 480);
    struct Case {
        float alpha;
        int white; // what white becomes, blended over black
    };
    // Half of 255 is 127.5, which may round either way. The tolerance of 1 below covers both.
    for (const Case &c : {Case{1.0f, 255}, Case{0.5f, 128}}) {
        SCOPED_TRACE(c.alpha);
        const QImage picture = blurEdge(filter, into, 0.0f, c.alpha);
        savePicture(picture, QString::number(c.alpha));
        for (int y = 0; y < 540; y += 7) {
            for (int x = 0; x < 960; ++x) {
                const int expected = grey(edge, x, y) ? c.white : 0;
                ASSERT_NEAR(grey(picture, x, y), expected, 1) << x << ", " << y;
            }
        }
    }
}

TEST_F(BlurFilterTest, LargerRadiiGiveWiderMonotoneRampsAndKeepEachRowsMean)
{
    FrameBuffer &into = target(960, 540);
    // An unblurred edge reaches both grey levels in the same column, a width of 0. Starting at 1
    // makes the first radius show a real ramp.
    int previousWidth = 1;
    for (float radius : {10.0f, 100.0f}) {
        SCOPED_TRACE(radius);
        const QImage picture = blurEdge(filter, into, radius);
        savePicture(picture, QString::number(radius));
        for (int y = 0; y < 540; y += 5) {
            // Greys may only rise from left to right. A dip would betray a seam or a wrong sample
            // between the levels of the pyramid.
            for (int x = 1; x < 960; ++x)
                ASSERT_GE(grey(picture, x, y), grey(picture, x - 1, y)) << x << ", " << y;
            // The edge is vertical, so all the rows must look like the middle one, including those
            // at the top and bottom border.
            for (int x = 0; x < 960; x += 3)
                ASSERT_NEAR(grey(picture, x, y), grey(picture, x, 270), 1) << x << ", " << y;
            // Half black and half white average 127.5. A blur only moves light about, so the mean
            // may drift by no more than 2 percent, about 2.5 steps.
            ASSERT_NEAR(rowMean(picture, y), 127.5, 127.5 * 0.02) << "row " << y;
        }
        // 26 and 230 are about a tenth and nine tenths of 255. The columns between them count as
        // the width of the ramp.
        const int low = firstReaching(picture, 270, 26), high = firstReaching(picture, 270, 230);
        const int width = high - low;
        EXPECT_GT(width, previousWidth);
        // The ramp stays centred on the edge.
        EXPECT_NEAR(firstReaching(picture, 270, 128), 480, 2 + width / 10);
        previousWidth = width;
    }
    EXPECT_GT(previousWidth, 50);
}

TEST_F(BlurFilterTest, WorkBuffersFollowTheTargetSize)
{
    FrameBuffer &large = target(960, 540);
    FrameBuffer &small = target(480, 270);
    blurEdge(filter, large, 10.0f);
    const QImage followed = blurEdge(filter, small, 10.0f);
    // This filter has only ever seen the small target. The other one comes from the large target,
    // so equal pictures show that nothing of the old size was kept.
    BlurFilter fresh(10.0f);
    ASSERT_TRUE(fresh.initialize());
    const QImage first = blurEdge(fresh, small, 10.0f);
    savePicture(followed);
    ASSERT_EQ(followed.size(), first.size());
    for (int y = 0; y < 270; y += 3) {
        for (int x = 0; x < 480; ++x)
            ASSERT_NEAR(grey(followed, x, y), grey(first, x, y), 1) << x << ", " << y;
    }
    EXPECT_NEAR(firstReaching(followed, 135, 128), 240, 2);
    // And back: the large target is blurred as before.
    const QImage again = blurEdge(filter, large, 10.0f);
    EXPECT_NEAR(firstReaching(again, 270, 128), 480, 2);
}

// The radius counts as 0: the edge must come out exactly, without even the tolerance of the other
// tests.
TEST_F(BlurFilterTest, ANegativeRadiusBlursNothing)
{
    FrameBuffer &into = target(960, 540);
    const QImage picture = blurEdge(filter, into, -5.0f);
    for (int x = 0; x < 960; ++x)
        ASSERT_EQ(grey(picture, x, 100), x < 480 ? 0 : 255) << x;
}

// A radius of 2000 asks for seven halvings, but 64 halved seven times is half a pixel and 36 runs
// out sooner. The filter has to stop early and still give a smooth ramp.
TEST_F(BlurFilterTest, AHugeRadiusOnASmallTargetStopsHalvingAtOnePixel)
{
    FrameBuffer &into = target(64, 36);
    const QImage picture = blurEdge(filter, into, 2000.0f);
    // Enlarged only for the saved picture. The checks read the small one.
    savePicture(picture.scaled(640, 360));
    for (int y = 0; y < 36; ++y) {
        for (int x = 1; x < 64; ++x)
            ASSERT_GE(grey(picture, x, y), grey(picture, x - 1, y)) << x << ", " << y;
    }
    // Black and white have run into each other from both sides.
    EXPECT_GT(grey(picture, 0, 18), 0);
    EXPECT_LT(grey(picture, 63, 18), 255);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// A picture whose every pixel differs from its neighbours, so one read from the wrong place shows.
QImage noise(int width, int height, unsigned seed)
{
    QImage picture(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // A linear congruential step whose unsigned arithmetic wraps at 32 bits by definition,
            // so a seed always gives the same picture. The colours come from the upper three
            // bytes, as the low bits of such a generator repeat soonest.
            seed = seed * 1664525u + 1013904223u;
            picture.setPixel(x, y, qRgb(int(seed >> 24), int(seed >> 16) & 0xff, int(seed >> 8) & 0xff));
        }
    }
    return picture;
}

TEST_F(BlurFilterTest, UnderAScissorBoxItDrawsInsideWhatItDrawsUnclippedAndNothingOutside)
{
    // Odd sizes, so that halving leaves remainders and rounding errors at the box edges become
    // visible.
    const int width = 333, height = 201;
    FrameBuffer &into = target(width, height);
    const unsigned picture = upload(noise(width, height, 7));
    const unsigned other = upload(noise(width, height, 8));
    // GL pixels, counted from the bottom: inside, on each edge and in a corner, and a single pixel.
    const QRect boxes[] = {QRect(40, 30, 120, 90), QRect(0, 0, 50, height), QRect(300, 150, 33, 51),
                           QRect(0, 190, width, 11), QRect(150, 100, 1, 1)};
    // These radii run from no halving (0 and 3) over one (10) to three (100), so the clipping is
    // tried at several depths of the pyramid.
    for (float radius : {0.0f, 3.0f, 10.0f, 30.0f, 100.0f}) {
        filter.setRadius(radius);
        // Drawn without a scissor box, as the reference for each of the boxes below.
        const QImage whole = render(into, [&] { filter.apply(picture, 1.0f, 1.0f); });
        for (const QRect &box : boxes) {
            SCOPED_TRACE(testing::Message() << "radius " << radius << ", box " << box.x() << " " << box.y() << " "
                                            << box.width() << " " << box.height());
            // What another picture leaves in the work buffers must not be read.
            render(into, [&] { filter.apply(other, 1.0f, 1.0f); });
            const QImage clipped = render(into, [&] {
                glScissor(box.x(), box.y(), box.width(), box.height());
                glEnable(GL_SCISSOR_TEST);
                filter.apply(picture, 1.0f, 1.0f);
                // apply() may change the scissor state for its work buffers, but the caller's test
                // must be on again when it returns.
                EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
                glDisable(GL_SCISSOR_TEST);
            });
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    // The box counts rows from the bottom and the QImage from the top. With a
                    // height of 201 the box from row 190, 11 high, covers picture rows 0 to 10.
                    const bool inside = box.contains(x, height - 1 - y);
                    ASSERT_EQ(clipped.pixel(x, y), inside ? whole.pixel(x, y) : qRgb(0, 0, 0)) << x << ", " << y;
                }
            }
        }
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(BlurFilterTest, ABlurredDotShowsNoFurtherThanTheReach)
{
    const int width = 960, height = 540;
    FrameBuffer &into = target(width, height);
    QImage dot(width, height, QImage::Format_ARGB32);
    dot.fill(qRgba(0, 0, 0, 0));
    // Odd places and sizes, so the halvings do not divide them evenly.
    const QRect white(467, 253, 25, 23);
    for (int y = white.top(); y <= white.bottom(); ++y)
        for (int x = white.left(); x <= white.right(); ++x)
            dot.setPixel(x, y, qRgba(255, 255, 255, 255));
    const unsigned picture = upload(dot);
    for (float radius : {2.0f, 10.0f, 16.0f, 21.3f, 40.0f, 60.0f, 150.0f}) {
        SCOPED_TRACE(radius);
        filter.setRadius(radius);
        const QImage blurred = render(into, [&] {
            // Cleared to transparent black, like the surroundings of the dot, so any pixel with
            // another value was reached by the blur.
            glClearColor(0, 0, 0, 0);
            glClear(GL_COLOR_BUFFER_BIT);
            filter.apply(picture, 1.0f, 1.0f);
        });
        const int reach = BlurFilter::reach(radius);
        // The square grown by the reach on all four sides. With a reach of 10 it would span
        // columns 457 to 501.
        const QRect shown = white.adjusted(-reach, -reach, reach, reach);
        int lit = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                if (blurred.pixel(x, y) == qRgba(0, 0, 0, 0))
                    continue;
                ++lit;
                ASSERT_TRUE(shown.contains(x, y)) << x << ", " << y << " past the reach " << reach;
            }
        }
        // More than the 575 pixels of the square itself must be lit. Otherwise an empty or
        // unblurred picture would pass as staying within the reach.
        EXPECT_GT(lit, white.width() * white.height());
    }
}

TEST_F(BlurFilterTest, WithNoFrameBufferBoundNothingIsDrawn)
{
    const unsigned edge = upload(verticalEdge(64, 36, 32));
    ASSERT_EQ(FrameBuffer::current(), nullptr);
    // The window is the target.
    device->setViewport(0, 0, 64, 36);
    // The colour is neither black nor white, so a draw or a clear by the filter would change it.
    glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    const QImage before = readPixels(0, 0, 64, 36);
    filter.setRadius(10.0f);
    filter.apply(edge, 1.0f, 1.0f);
    EXPECT_EQ(readPixels(0, 0, 64, 36), before);
    // A quarter of 255 is 63.75, read back as 64. This shows that the clear reached the window and
    // that the comparison above was not between two blank pictures.
    EXPECT_EQ(grey(before, 0, 0), 64);
    EXPECT_EQ(FrameBuffer::current(), nullptr);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

} // namespace
