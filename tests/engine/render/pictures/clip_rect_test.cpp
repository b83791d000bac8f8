// Scissor boxes and culling of clip rectangles, read back from a GL context.
#include "RecordingDevice.h"

#include "engine/render/ClipRect.h"
#include "engine/render/FrameBuffer.h"
#include "engine/render/GLExtensions.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>

#include <GL/gl.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

struct Box {
    int x, y, w, h;
};

// Scissor state is read back from a real GL context, while the surface size comes from
// device.resize().
class ClipRectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        surface.create();
        ASSERT_TRUE(context.create());
        ASSERT_TRUE(context.makeCurrent(&surface));
        glDisable(GL_SCISSOR_TEST);
        // None of the tests expects this one-pixel box from enable(), so a later read shows
        // whether anything has touched it.
        glScissor(0, 0, 1, 1);
    }

    void TearDown() override { context.doneCurrent(); }

    static Box scissorBox()
    {
        GLint box[4];
        glGetIntegerv(GL_SCISSOR_BOX, box);
        return Box{box[0], box[1], box[2], box[3]};
    }

    static bool scissoring() { return glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE; }

    // One quad over the rectangle (x0, y0) to (x1, y1).
    static Array<Vertex> quad(float x0, float y0, float x1, float y1)
    {
        Array<Vertex> quads;
        // y grows downwards here, so y1 is the lower edge; the corners run lower left, lower
        // right, upper right, upper left.
        const float corners[4][2] = {{x0, y1}, {x1, y1}, {x1, y0}, {x0, y0}};
        for (const auto &corner : corners) {
            Vertex v;
            v.x = corner[0];
            v.y = corner[1];
            quads.append(v);
        }
        return quads;
    }

    QOffscreenSurface surface;
    QOpenGLContext context;
    RecordingDevice device;
};

TEST_F(ClipRectTest, ScissorBoxCountsSurfacePixelsFromTheBottom)
{
    struct Case {
        int width, height;
        float x0, y0, x1, y1;
        Box box;
    };
    // Rectangles are given on a 1920x1080 scale. In the first case y is 1080 - 300 - 1 = 779, the
    // width 400 + 1 and the height 100 + 1. The last case halves odd edges: x 50.5 becomes 50, the
    // lower edge 150.5 counts as 150, so y is 540 - 150 - 1 = 389, and the width is 402 / 2 + 1 =
    // 202.
    const Case cases[] = {
        {1920, 1080, 100, 200, 500, 300, {100, 779, 401, 101}},
        {1920, 1080, 0, 0, 1920, 1080, {0, -1, 1921, 1081}},
        {960, 540, 100, 200, 500, 300, {50, 389, 201, 51}},
        {960, 540, 101, 201, 503, 301, {50, 389, 202, 51}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " " << c.x0 << "," << c.y0);
        device.resize(c.width, c.height);
        ClipRect clip(c.x0, c.y0, c.x1, c.y1);
        clip.enable();
        EXPECT_TRUE(scissoring());
        const Box box = scissorBox();
        EXPECT_EQ(box.x, c.box.x);
        EXPECT_EQ(box.y, c.box.y);
        EXPECT_EQ(box.w, c.box.w);
        EXPECT_EQ(box.h, c.box.h);
        clip.disable();
        EXPECT_FALSE(scissoring());
        const Box whole = scissorBox();
        EXPECT_EQ(whole.x, 0);
        EXPECT_EQ(whole.y, 0);
        EXPECT_EQ(whole.w, c.width);
        EXPECT_EQ(whole.h, c.height);
    }
}

TEST_F(ClipRectTest, BoundFrameBufferGivesTheSurfaceSize)
{
    // The device takes frame buffer names from GL if the entry points are there; with null
    // pointers it would hand out numbers of its own.
    ASSERT_TRUE(GLExtensions::fetch());
    struct Case {
        int windowWidth, windowHeight;
        int targetWidth, targetHeight;
        Box box;
    };
    // The box depends on the target alone: windows 960 and 320 pixels wide give the same one for a
    // 1920x1080 target.
    const Case cases[] = {
        {1920, 1080, 960, 540, {50, 389, 201, 51}},
        {960, 540, 1920, 1080, {100, 779, 401, 101}},
        {320, 180, 1920, 1080, {100, 779, 401, 101}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.targetWidth << "x" << c.targetHeight << " in " << c.windowWidth);
        device.resize(c.windowWidth, c.windowHeight);
        FrameBuffer target(c.targetWidth, c.targetHeight, 0, FrameBufferNoDepth);
        target.bind();
        ClipRect clip(100, 200, 500, 300);
        clip.enable();
        const Box box = scissorBox();
        EXPECT_EQ(box.x, c.box.x);
        EXPECT_EQ(box.y, c.box.y);
        EXPECT_EQ(box.w, c.box.w);
        EXPECT_EQ(box.h, c.box.h);
        clip.disable();
        target.release();
        // Back on the window, its own size counts again.
        clip.enable();
        // At 320 wide, 400 units are 66.67 pixels, rounded up to 67, plus 1 is 68.
        EXPECT_EQ(scissorBox().w, int(std::ceil(400.0f * float(c.windowWidth) / 1920.0f)) + 1);
        clip.disable();
    }
}

TEST_F(ClipRectTest, CullSkipsQuadsBeyondOneEdgeAndScissorsOnlyWhatSticksOut)
{
    struct Case {
        const char *what;
        Array<Vertex> quads;
        bool visible;
        bool scissored;
    };
    device.resize(1920, 1080);
    // A visible quad needs the scissor if it reaches over an edge. The quad from x 10 to 90 ends
    // before x0 = 100 and is skipped; the one from 450 to 600 crosses x1 = 500 and is cut.
    const Case cases[] = {
        {"left of x0", quad(10, 250, 90, 260), false, false},
        {"below y1", quad(200, 310, 300, 400), false, false},
        {"across x1", quad(450, 250, 600, 260), true, true},
        {"across y0", quad(200, 150, 300, 250), true, true},
        {"inside", quad(150, 220, 450, 280), true, false},
        {"around", quad(0, 0, 1920, 1080), true, true},
        {"empty", Array<Vertex>(), false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ClipRect clip(100, 200, 500, 300);
        EXPECT_EQ(clip.cull(c.quads), c.visible);
        EXPECT_EQ(clip.isEnabled(), c.scissored);
        EXPECT_EQ(scissoring(), c.scissored);
        clip.disable();
    }
}

TEST_F(ClipRectTest, SecondEnableKeepsTheFirstBoxAndDisableAloneDoesNothing)
{
    device.resize(1920, 1080);
    ClipRect clip(100, 200, 500, 300);
    // Without an enable() before it, disable() leaves the one-pixel box from SetUp alone.
    clip.disable();
    EXPECT_EQ(scissorBox().w, 1);
    clip.enable();
    // The new rectangle is stored at once, as height() shows, but the second enable() does not
    // apply it: that box would be 10 + 1 = 11 wide, not 401.
    clip.set(0, 0, 10, 10);
    clip.enable();
    EXPECT_EQ(scissorBox().w, 401);
    EXPECT_FLOAT_EQ(clip.height(), 10.0f);
}

}
