/*
 * Checks the shared part of RenderDevice, through a RecordingDevice that needs no window, and then
 * the recording itself. The first tests follow a window size to its letterboxed viewport and from
 * there map window pixels to virtual coordinates. The later ones cover the registration of the
 * current device, which is global state tied to the object's lifetime, and the textures, buffers,
 * uniforms and program switches that other tests read back. Each test makes its own device in a
 * local scope, because the instance test expects none to be registered when it starts.
 */
#include "RecordingDevice.h"

#include <gtest/gtest.h>

namespace {

struct Viewport {
    int x, y, w, h;
};

// The viewport is the largest 16:9 box, centred. 2560 x 1080 keeps its height, and the spare 640
// columns put x at 320. 1000 x 1000 keeps its width: 562.5 rows are cut to 562, and half of the
// remaining 438 puts y at 219.
TEST(RenderDeviceLetterbox, KeepsSixteenByNineWithTheFloatAspectAndTruncation)
{
    struct Case {
        int width, height;
        Viewport expected;
    };
    const Case cases[] = {
        {2560, 1080, {320, 0, 1920, 1080}},
        {1000, 1000, {0, 219, 1000, 562}},
        // 1920 / 1.7777778f lies just under 1080.
        {1920, 1080, {0, 0, 1920, 1079}},
        {1280, 720, {0, 0, 1280, 719}},
        {0, 0, {0, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        RecordingDevice device;
        device.resize(c.width, c.height);
        // Starts at -1 so that a value viewport() failed to write shows up, even in the 0 x 0 case
        // that expects zeros.
        Viewport v{-1, -1, -1, -1};
        device.viewport(&v.x, &v.y, &v.w, &v.h);
        EXPECT_EQ(v.x, c.expected.x) << c.width << "x" << c.height;
        EXPECT_EQ(v.y, c.expected.y) << c.width << "x" << c.height;
        EXPECT_EQ(v.w, c.expected.w) << c.width << "x" << c.height;
        EXPECT_EQ(v.h, c.expected.h) << c.width << "x" << c.height;
        EXPECT_EQ(device.width(), float(c.width));
        EXPECT_EQ(device.height(), float(c.height));
    }
}

TEST(RenderDeviceViewport, SkipsNullPointers)
{
    RecordingDevice device;
    device.setViewport(1, 2, 3, 4);
    int w = 0, h = 0;
    device.viewport(nullptr, nullptr, &w, &h);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 4);
}

// The viewport's origin is subtracted and the rest scaled to 1920 x 1080: in the fourth case y is
// (500 - 219) * 1080 / 562 = 540. Pixels in the bars are not clamped, so x = 0 beside a viewport
// starting at 320 gives -320.
TEST(RenderDeviceMapToVirtual, MapsWindowPixelsThroughTheViewport)
{
    struct Case {
        Viewport viewport;
        int x, y, expectedX, expectedY;
    };
    const Case cases[] = {
        {{320, 0, 1920, 1080}, 1280, 540, 960, 540},
        {{320, 0, 1920, 1080}, 320, 0, 0, 0},
        {{320, 0, 1920, 1080}, 0, 0, -320, 0},
        {{0, 219, 1000, 562}, 500, 500, 960, 540},
        // An empty viewport has no virtual surface over it.
        {{0, 0, 0, 0}, 10, 10, 0, 0},
    };
    for (const Case &c : cases) {
        RecordingDevice device;
        device.setViewport(c.viewport.x, c.viewport.y, c.viewport.w, c.viewport.h);
        int x = c.x, y = c.y;
        device.mapToVirtual(&x, &y, 1920, 1080);
        EXPECT_EQ(x, c.expectedX) << c.x << "," << c.y;
        EXPECT_EQ(y, c.expectedY) << c.x << "," << c.y;
    }
}

TEST(RenderDeviceInstance, IsTheLastConstructedDeviceAndClearsWithIt)
{
    EXPECT_EQ(RenderDevice::instance(), nullptr);
    {
        // The inner block ends the device's life, so the checks behind it see what its destructor
        // leaves registered.
        RecordingDevice first;
        EXPECT_EQ(RenderDevice::instance(), &first);
        EXPECT_EQ(Singleton<RenderDevice>::registered(), &first);
        EXPECT_FALSE(first.isInitialized());
        EXPECT_EQ(first.currentProgram(), 0);
        float m[16];
        first.matrix(m);
        EXPECT_EQ(m[0], 1.0f);
        EXPECT_EQ(m[1], 0.0f);
        EXPECT_EQ(m[15], 1.0f);
    }
    EXPECT_EQ(RenderDevice::instance(), nullptr);
    EXPECT_EQ(Singleton<RenderDevice>::registered(), nullptr);
}

TEST(RecordingDeviceTest, KeepsTexturesBuffersAndUniforms)
{
    RecordingDevice device;
    const unsigned int pixels[2] = {0xff0000ffu, 0x80ffffffu};
    const int texture = device.createTexture(pixels, 2, 1, TextureClamp);
    ASSERT_EQ(device.textures.count(texture), 1u);
    EXPECT_EQ(device.textures[texture].flags, TextureClamp);
    EXPECT_EQ(device.textures[texture].pixels, std::vector<unsigned int>(pixels, pixels + 2));

    const int buffer = device.createVertexBuffer(8, true);
    // Textures and buffers are kept in separate maps, yet their handles must differ, so one cannot
    // pass for the other.
    EXPECT_NE(buffer, texture);
    auto *bytes = static_cast<unsigned char *>(device.mapVertexBuffer(buffer, 0));
    ASSERT_NE(bytes, nullptr);
    // The last of the 8 bytes: what is written through the mapped pointer must be found in the
    // recorded buffer after unmapping.
    bytes[7] = 42;
    device.unmapVertexBuffer(buffer);
    EXPECT_EQ(device.buffers[buffer].bytes[7], 42);

    const int program = device.loadShader("a-vert.glsl", "a-frag.glsl");
    // loadShader() leaves the new program current, which the uniform calls below rely on, as they
    // name no program.
    EXPECT_EQ(device.currentProgram(), program);
    device.setUniform4(device.uniformLocation("color"), Quat(1, 2, 3, 4));
    // With no program current any more, the uniforms are still read by program handle. One that
    // was never set comes back empty.
    device.useShader(0);
    EXPECT_EQ(device.uniform(program, "color"), (std::vector<float>{1, 2, 3, 4}));
    EXPECT_TRUE(device.uniform(program, "scale").empty());
}

TEST(RecordingDeviceTest, UseShaderSkipsTheCurrentProgram)
{
    RecordingDevice device;
    const int program = device.loadShader("a-vert.glsl", "a-frag.glsl");
    const int switches = device.programSwitches;
    // Loading has already made this program current, so this call is no switch. The first
    // useShader(0) is one and the second is not, hence exactly one more.
    device.useShader(program);
    device.useShader(0);
    device.useShader(0);
    EXPECT_EQ(device.programSwitches, switches + 1);
}

} // namespace
