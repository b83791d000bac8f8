// What a blur radius turns into: the halvings, the radius left and the kernel.
#include "engine/render/BlurFilter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(BlurKernelTest, RadiusPicksTheLevelAndTheRadiusLeftAsTabled)
{
    struct Case {
        float radius;
        int level;
        float remaining;
        int taps;
    };
    const Case cases[] = {
        {0.0f, 0, 0.0f, 0},
        {4.9f, 0, 4.9f, 5},
        {4.91f, 1, 0.01f * 8.125f / 11.9f, 1},
        {10.0f, 1, 5.1f * 8.125f / 11.9f, 4},
        {16.8f, 1, 8.125f, 9},
        {100.0f, 3, (100.0f - 50.726f) * 15.875f / (136.882f - 50.726f), 10},
        {848.614f, 5, 23.96875f, 24},
        {2000.0f, 7, (2000.0f - 1412.286f) * 18.1f / 200.547f, 31},
        // Sound values where the formula breaks down.
        {-5.0f, 0, 0.0f, 0},
        {1e9f, 7, (1e9f - 1412.286f) * 18.1f / 200.547f, 31},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.radius);
        const BlurFilter::Kernel k = BlurFilter::kernel(c.radius);
        EXPECT_EQ(k.level, c.level);
        // The tolerance is relative above 1, because the radius left for 1e9 is about 9e7, where a
        // float cannot hold an absolute 1e-4.
        EXPECT_NEAR(k.remaining, c.remaining, 1e-4f * std::max(1.0f, c.remaining));
        EXPECT_EQ(k.taps, c.taps);
    }
    EXPECT_NEAR(BlurFilter::kernel(10.0f).remaining, 3.48f, 0.01f);
}

TEST(BlurKernelTest, TheKernelIsAGaussianOfTheRadiusLeftThatSumsToOneOverBothSides)
{
    for (float radius : {0.0f, 3.0f, 4.9f, 4.91f, 10.0f, 100.0f, 2000.0f, -5.0f}) {
        SCOPED_TRACE(radius);
        const BlurFilter::Kernel k = BlurFilter::kernel(radius);
        float sum = k.weights[0];
        // Only one side is stored. The centre weight counts once and every other weight twice, for
        // the taps left and right of it.
        for (int j = 1; j < BlurFilter::KernelSize; ++j)
            sum += 2.0f * k.weights[j];
        EXPECT_NEAR(sum, 1.0f, 1e-5f);
        for (int j = 1; j <= k.taps; ++j) {
            // At a radius left of 4.9 the first tap weighs exp(-4 / 24.01), about 0.85 of the
            // centre. With no taps the loop is skipped, so a radius of 0 never divides.
            const float expected = std::exp(-4.0f * float(j * j) / (k.remaining * k.remaining));
            EXPECT_NEAR(k.weights[j] / k.weights[0], expected, 1e-5f) << "tap " << j;
        }
        for (int j = k.taps + 1; j < BlurFilter::KernelSize; ++j)
            EXPECT_EQ(k.weights[j], 0.0f) << "tap " << j;
    }
    const BlurFilter::Kernel none = BlurFilter::kernel(0.0f);
    EXPECT_EQ(none.weights[0], 1.0f);
    // Just past a level bound the radius left is tiny: the one tap weighs nothing.
    const BlurFilter::Kernel tiny = BlurFilter::kernel(4.91f);
    // The radius left is about 0.0068, so the exponent of tap 1 is near -86000 and the exponential
    // underflows to exactly 0.
    EXPECT_EQ(tiny.weights[0], 1.0f);
    EXPECT_EQ(tiny.weights[1], 0.0f);
}

} // namespace
