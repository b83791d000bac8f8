/*
 * Checks Image on small pictures whose pixels are written out by hand: sampling, shared storage,
 * copying with padding and clipping, scaling, channel-wise minimum and normal maps. Many pictures
 * use small integers as pixels, so an expected list shows directly where each source pixel ended
 * up. imageOf() builds the inputs and pixelsOf() flattens the results for comparison.
 */
#include "ImageFixtures.h"

#include "engine/image/Image.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Takes the pixels row by row from the top; the list must hold at least w * h of them.
Image imageOf(int w, int h, const std::vector<uint32_t> &pixels)
{
    Image image(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            image.scanline(y)[x] = pixels[size_t(y) * w + x];
    }
    return image;
}

TEST(Image, NewImageIsTransparentBlackAndEmptyImageHasNoPixels)
{
    EXPECT_EQ(pixelsOf(Image(3, 2)), std::vector<uint32_t>(6, 0));
    const Image empty;
    EXPECT_EQ(empty.width(), 0);
    EXPECT_EQ(empty.height(), 0);
    // Sampling an image without pixels must yield 0 and not touch memory.
    EXPECT_EQ(empty.sample(0.5f, 0.5f), 0u);
}

TEST(Image, SampleTakesNearestPixelAndClampsCoordinates)
{
    const Image image = imageOf(3, 2, { 1, 2, 3, 4, 5, 6 });
    struct Case { float u, v; unsigned expected; };
    // The expected values follow from scaling by size minus one and dropping the fraction: u =
    // 0.49 over three columns gives 0.98, hence column 0, while 0.5 gives exactly 1. Coordinates
    // outside 0 to 1 are held at the nearer edge, and NaN counts as 0.
    const Case cases[] = {
        { 0.0f, 0.0f, 1 }, { 1.0f, 1.0f, 6 }, { 0.5f, 0.0f, 2 }, { 0.49f, 1.0f, 4 },
        { -3.0f, -1.0f, 1 }, { 7.0f, 0.2f, 3 }, { 0.6f, 42.0f, 5 }, { NAN, NAN, 1 },
    };
    for (const Case &c : cases)
        EXPECT_EQ(image.sample(c.u, c.v), c.expected) << c.u << ", " << c.v;
}

TEST(Image, CopiesShareUntilOneChanges)
{
    Image original = imageOf(2, 1, { 7, 8 });
    Image copy(original);
    // The copy refers to the same pixels until fill() makes it separate.
    EXPECT_EQ(original.refCount(), 2);
    copy.fill(9);
    EXPECT_EQ(pixelsOf(original), (std::vector<uint32_t>{ 7, 8 }));
    EXPECT_EQ(pixelsOf(copy), (std::vector<uint32_t>{ 9, 9 }));

    Image second(original);
    // A partial change must separate the images just as a complete fill does.
    second.copyFrom(1, 0, imageOf(1, 1, { 5 }), 0);
    EXPECT_EQ(pixelsOf(original), (std::vector<uint32_t>{ 7, 8 }));
    EXPECT_EQ(pixelsOf(second), (std::vector<uint32_t>{ 7, 5 }));
}

TEST(Image, CopyFromPadsRightAndBottomEdges)
{
    const Image src = imageOf(3, 3, { 1, 2, 3, 4, 5, 6, 7, 8, 9 });
    Image dst(4, 4);
    // A pad of 1 repeats the last column and the last row once, so 3 and 6 appear twice and the
    // corner takes 9.
    dst.copyFrom(0, 0, src, 1);
    EXPECT_EQ(pixelsOf(dst), (std::vector<uint32_t>{ 1, 2, 3, 3, 4, 5, 6, 6, 7, 8, 9, 9, 7, 8, 9, 9 }));
}

struct CopyCase
{
    const char *name;
    int x, y, pad;
    std::vector<uint32_t> expected;
};

// Offsets that place the source partly or wholly outside are clipped.
TEST(Image, CopyFromClipsEveryOffset)
{
    const Image src = imageOf(2, 2, { 1, 2, 3, 4 });
    // In left_out_padded the source starts one column to the left, so only its right column, 2 and
    // 4, is visible; the pad repeats it once to the right and once below, giving 2 2 0, 4 4 0, 4 4
    // 0. In far_left even the three padding columns end at column -1, so nothing is drawn.
    const CopyCase cases[] = {
        { "left_top_out", -1, -1, 0, { 4, 0, 0, 0, 0, 0, 0, 0, 0 } },
        { "left_out_padded", -1, 0, 1, { 2, 2, 0, 4, 4, 0, 4, 4, 0 } },
        { "right_bottom_out", 2, 2, 2, { 0, 0, 0, 0, 0, 0, 0, 0, 1 } },
        { "far_left", -5, 0, 3, std::vector<uint32_t>(9, 0) },
        { "far_right", 3, 0, 3, std::vector<uint32_t>(9, 0) },
        { "large_pad", 0, 0, 1000, { 1, 2, 2, 3, 4, 4, 3, 4, 4 } },
    };
    for (const CopyCase &c : cases) {
        Image dst(3, 3);
        dst.copyFrom(c.x, c.y, src, c.pad);
        EXPECT_EQ(pixelsOf(dst), c.expected) << c.name;
    }
}

TEST(Image, CopyFromItselfKeepsItsPixels)
{
    Image image = imageOf(2, 2, { 1, 2, 3, 4 });
    // Source and destination overlap here: column 1 must receive the old column 0, and the
    // source's column 1 falls outside.
    image.copyFrom(1, 0, image, 0);
    EXPECT_EQ(pixelsOf(image), (std::vector<uint32_t>{ 1, 1, 3, 3 }));
}

TEST(Image, ScaleFromSameSizeReproducesSource)
{
    const std::vector<uint32_t> pixels = patternPixels(5, 3, 0x80);
    Image dst(5, 3);
    dst.scaleFrom(imageOf(5, 3, pixels));
    EXPECT_EQ(pixelsOf(dst), pixels);
}

TEST(Image, ScaleFromInterpolatesEachChannel)
{
    // Doubling 2 x 1: column 1 lies half-way between the two sources, column 3 is the last.
    const Image src = imageOf(2, 1, { 0x00000000u, 0xFF8040C8u });
    Image dst(4, 1);
    dst.scaleFrom(src);
    // Half of each channel, rounded down: 0xFF gives 0x7F, 0x80 gives 0x40, 0x40 gives 0x20 and
    // 0xC8 gives 0x64.
    EXPECT_EQ(pixelsOf(dst), (std::vector<uint32_t>{ 0x00000000u, 0x7F402064u, 0xFF8040C8u, 0xFF8040C8u }));

    // Halving vertically: row 0 blends nothing, it takes source row 0.
    const Image tall = imageOf(1, 4, { 10, 20, 30, 40 });
    Image half(1, 2);
    half.scaleFrom(tall);
    // Row 1 maps to source row 1 * 4 / 2 = 2, which holds 30.
    EXPECT_EQ(pixelsOf(half), (std::vector<uint32_t>{ 10, 30 }));
}

TEST(Image, ScaleFromWithoutPixelsDoesNothing)
{
    Image dst = imageOf(2, 1, { 3, 4 });
    dst.scaleFrom(Image());
    EXPECT_EQ(pixelsOf(dst), (std::vector<uint32_t>{ 3, 4 }));
    Image empty;
    // An empty destination is not resized to fit the source.
    empty.scaleFrom(imageOf(2, 1, { 3, 4 }));
    EXPECT_EQ(empty.width(), 0);
}

TEST(Image, MinimumWithTakesSmallerChannelsOverCommonArea)
{
    Image a = imageOf(2, 2, { 0x10FF2080u, 0x01020304u, 0xFFFFFFFFu, 0xFFFFFFFFu });
    // The other image is one column wide, so the right column keeps its pixels. At the top left
    // the minimum is taken per channel: 0x10FF2080 and 0x2080FF10 give 0x10802010.
    a.minimumWith(imageOf(1, 2, { 0x2080FF10u, 0x00000000u }));
    EXPECT_EQ(pixelsOf(a), (std::vector<uint32_t>{ 0x10802010u, 0x01020304u, 0x00000000u, 0xFFFFFFFFu }));
}

TEST(Image, NormalMapOfFlatImagePointsStraightOut)
{
    // Without a slope the strength has no influence, not even 0, where the whole vector has length
    // zero.
    for (int strength : { 0, 1, 5, 200 }) {
        Image image = imageOf(3, 2, std::vector<uint32_t>(6, 0xFF336699u));
        image.toNormalMap(strength);
        EXPECT_EQ(pixelsOf(image), std::vector<uint32_t>(6, 0xFF8080FFu)) << strength;
    }
}

TEST(Image, NormalMapFollowsBrightnessWithWrapAround)
{
    // One bright column among dark ones in a single row: upper and lower neighbours are the pixel itself.
    Image image = imageOf(3, 1, { 0xFF000000u, 0xFF646464u, 0xFF000000u });
    image.toNormalMap(0);
    // Column 0: left is column 2 (0), right is column 1 (300): dx = -300, k = 128 / 300.
    // Column 2: left is column 1: dx = 300. Column 1: dx = 0, dy = 0, strength 0: straight out.
    EXPECT_EQ(pixelsOf(image), (std::vector<uint32_t>{ 0xFF008080u, 0xFF8080FFu, 0xFFFF8080u }));

    Image slope = imageOf(3, 1, { 0xFF000000u, 0xFF0A0A0Au, 0xFF141414u });
    slope.toNormalMap(80);
    // Column 1: dx = 0 - 60, strength 80: k = 128 / 100; red 128 - 76.8, blue 128 + 102.4.
    EXPECT_EQ(slope.scanline(0)[1], 0xFF3380E6u);
}

}
