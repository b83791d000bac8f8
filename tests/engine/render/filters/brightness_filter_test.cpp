// The gamma correction that brings every frame to the window, read back from a frame buffer.
#include "FilterTest.h"

#include "engine/render/BrightnessFilter.h"
#include "engine/render/FrameBuffer.h"

#include <cmath>
#include <memory>

namespace {

class BrightnessFilterTest : public FilterTest
{
protected:
    void SetUp() override
    {
        FilterTest::SetUp();
        ASSERT_TRUE(filter.initialize());
        ramp = upload(greyRamp(8));
        // As wide as the ramp has grey steps, so column x of the target shows step x and can be
        // compared without resampling.
        target = std::make_unique<FrameBuffer>(256, 8, 0, 0);
    }

    void TearDown() override
    {
        // Released before the base tears down, as a member destructor would run only after it.
        target.reset();
        FilterTest::TearDown();
    }

    QImage apply(float gamma, float uMax)
    {
        filter.setGamma(gamma);
        return render(*target, [&] { filter.apply(ramp, uMax, 1.0f); });
    }

    BrightnessFilter filter{2.2f};
    std::unique_ptr<FrameBuffer> target;
    unsigned ramp = 0;
};

TEST_F(BrightnessFilterTest, EachChannelIsRaisedToGammaOverTwoPointTwo)
{
    struct Case {
        float gamma;
        int sign; // of output - input for the inner steps
    };
    // The exponent is gamma / 2.2, so 2.2 changes nothing, 1.7 brightens and 2.7 darkens. Step 128
    // becomes about 150 at 1.7 and about 109 at 2.7. Black and white stay put in all three cases.
    const Case cases[] = {{2.2f, 0}, {1.7f, 1}, {2.7f, -1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.gamma);
        const QImage picture = apply(c.gamma, 1.0f);
        savePicture(picture, QString::number(c.gamma));
        for (int x = 0; x < 256; ++x) {
            const int out = grey(picture, x, 4);
            const double expected = 255.0 * std::pow(x / 255.0, c.gamma / 2.2);
            EXPECT_NEAR(out, expected, 1.0) << "step " << x;
            if (c.sign == 0) {
                EXPECT_NEAR(out, x, 1) << "step " << x;
            } else {
                // Never the other way; strictly so wherever the change reaches a whole step.
                EXPECT_GE((out - x) * c.sign, 0) << "step " << x << " gives " << out;
                // A change smaller than one step can vanish in rounding, so the direction is
                // demanded strictly only from a whole step on.
                if (std::abs(expected - x) >= 1.0)
                    EXPECT_GT((out - x) * c.sign, 0) << "step " << x << " gives " << out;
            }
            EXPECT_EQ(qAlpha(picture.pixel(x, 4)), 255);
        }
        EXPECT_EQ(grey(picture, 0, 0), 0);
        EXPECT_EQ(grey(picture, 255, 7), 255);
    }
    EXPECT_NEAR(grey(apply(1.7f, 1.0f), 128, 0), 150, 2);
}

TEST_F(BrightnessFilterTest, UMaxStretchesThatPartOfThePictureOverTheViewport)
{
    const QImage picture = apply(2.2f, 0.5f);
    savePicture(picture);
    // Half of the texture spans the full width, so a column shows the step at half its number:
    // column 200 shows 100.
    for (int x = 0; x < 256; ++x)
        EXPECT_NEAR(grey(picture, x, 3), x / 2, 1) << "column " << x;
}

TEST_F(BrightnessFilterTest, TheQuadCoversTheViewportWhateverMatricesAreCurrentAndFixedFunctionFollows)
{
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // Neither matrix suits the 256 x 8 target: a quad that went through them would be moved off it
    // by the translation of 300 and 200.
    glOrtho(0, 1920, 0, 1080, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glTranslatef(300, 200, 0);
    const QImage picture = apply(2.2f, 1.0f);
    // Projection and modelview have separate stacks, and the mode is still modelview here, so that
    // one is popped first.
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);

    for (int x = 0; x < 256; ++x) {
        EXPECT_NEAR(grey(picture, x, 0), x, 1) << "column " << x;
        EXPECT_NEAR(grey(picture, x, 7), x, 1) << "column " << x;
    }
    // The device's own record and GL's state are checked separately. If they disagreed, a later
    // useShader(0) could be skipped while a program was still active.
    EXPECT_EQ(device->currentProgram(), 0);
    // A value GL does not use for a program, so a query that wrote nothing would fail the check.
    GLint program = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    EXPECT_EQ(program, 0);
}

} // namespace
