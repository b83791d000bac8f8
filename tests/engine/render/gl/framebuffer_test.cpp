/*
 * Each test opens a real GL window, draws into off-screen targets, and compares the bindings,
 * viewports, attachments and pixels that GL reports with fixed values. The shared fixture makes
 * the window's context current and notes the framebuffer the window draws to, so a test can tell
 * when a target has handed drawing back to it. The quad tests build on that fixture with a shader
 * path and a 3D projection, then draw a small two-coloured texture and probe the result. Pixels
 * come back either from a target's colour texture after its release or straight from the target
 * while it is bound.
 */
#include "GLTestWindow.h"

#include "engine/core/FileStream.h"
#include "engine/render/BlendQuad.h"
#include "engine/render/DuplicateAlphaQuad.h"
#include "engine/render/FrameBuffer.h"
#include "engine/render/GLDevice.h"

#include <QOpenGLContext>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Targets are locals of the test bodies, so they are destroyed before TearDown gives up the
// context they need for freeing their GL names.
class FrameBufferTest : public ::testing::Test
{
protected:
    // A failed ASSERT here makes gtest skip the test body, so no test runs without a window. The
    // context must be current before the device is sized or GL is asked for anything.
    void SetUp() override
    {
        ASSERT_TRUE(window.open());
        window.makeCurrent();
        device = window.device();
        device->resize(window.width(), window.height());
        // The window's framebuffer has a non-zero id of its own. The tests compare with this id
        // after a release, so a release that bound 0 would be noticed.
        windowFbo = window.defaultFramebufferObject();
        ASSERT_NE(windowFbo, 0u);
    }

    void TearDown() override { window.doneCurrent(); }

    // Asks GL itself and not FrameBuffer::current(), so the tests can check that the class's
    // record and the driver's state agree. The -1 is no valid id and shows a query that wrote
    // nothing.
    static GLint boundFramebuffer()
    {
        GLint fbo = -1;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &fbo);
        return fbo;
    }

    static std::vector<GLint> glViewport()
    {
        GLint v[4];
        glGetIntegerv(GL_VIEWPORT, v);
        return {v[0], v[1], v[2], v[3]};
    }

    GLTestWindow window{640, 360};
    GLDevice *device = nullptr;
    GLuint windowFbo = 0;
};

// The id a buffer binds, learnt by binding it.
GLint fboOf(FrameBuffer &buffer)
{
    GLint before = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &before);
    // The earlier target is bound again, or the window if there was none, so that a test's
    // expectations about current() hold after the call. Both ways may change the viewport, so take
    // ids before checking viewports.
    FrameBuffer *current = FrameBuffer::current();
    buffer.bind();
    GLint fbo = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &fbo);
    if (current)
        current->bind();
    else
        buffer.release();
    return fbo;
}

TEST_F(FrameBufferTest, PushAndPopWalkTheTargetsBackToTheWholeWindow)
{
    FrameBuffer a(512, 256, 0, 0);
    FrameBuffer b(128, 64, 0, FrameBufferNoDepth);
    // No target is current here, so each call ends with a release and leaves the window bound,
    // which the assertion on current() confirms before the first push.
    const GLint fboA = fboOf(a), fboB = fboOf(b);
    ASSERT_NE(fboA, fboB);
    ASSERT_EQ(FrameBuffer::current(), nullptr);

    // The stack goes window, a, b and back. Each push and pop must move three things together: the
    // current pointer, the GL binding and the viewport, which takes the full size of the target
    // that becomes current.
    FrameBuffer::push(&a);
    EXPECT_EQ(FrameBuffer::current(), &a);
    EXPECT_EQ(boundFramebuffer(), fboA);
    EXPECT_EQ(glViewport(), (std::vector<GLint>{0, 0, 512, 256}));
    FrameBuffer::push(&b);
    EXPECT_EQ(FrameBuffer::current(), &b);
    EXPECT_EQ(boundFramebuffer(), fboB);
    EXPECT_EQ(glViewport(), (std::vector<GLint>{0, 0, 128, 64}));
    FrameBuffer::pop();
    EXPECT_EQ(FrameBuffer::current(), &a);
    EXPECT_EQ(boundFramebuffer(), fboA);
    EXPECT_EQ(glViewport(), (std::vector<GLint>{0, 0, 512, 256}));
    FrameBuffer::pop();
    EXPECT_EQ(FrameBuffer::current(), nullptr);
    EXPECT_EQ(boundFramebuffer(), GLint(windowFbo));
    // The whole window, not its letterbox.
    EXPECT_EQ(glViewport(), (std::vector<GLint>{0, 0, 640, 360}));
    // The device keeps its own record of the viewport. It has to follow the pop too, or later code
    // that asks the device would work with b's or a's size.
    int w = 0, h = 0;
    device->viewport(nullptr, nullptr, &w, &h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 360);
}

TEST_F(FrameBufferTest, PushingNullKeepsTheTargetAndPopOnAnEmptyStackDoesNothing)
{
    FrameBuffer a(64, 64, 0, 0);
    // Bound directly and not pushed, so the stack holds nothing for it; the pops below must still
    // leave it as the target.
    a.bind();
    const GLint fboA = boundFramebuffer();
    FrameBuffer::push(nullptr);
    EXPECT_EQ(FrameBuffer::current(), &a);
    EXPECT_EQ(boundFramebuffer(), fboA);
    FrameBuffer::pop();
    EXPECT_EQ(FrameBuffer::current(), &a);
    EXPECT_EQ(boundFramebuffer(), fboA);

    // Neither a bind nor a release would choose this viewport. If the pop on the empty stack bound
    // anything again, the rectangle would be replaced and the check below would fail.
    device->setViewport(1, 2, 3, 4);
    FrameBuffer::pop();
    EXPECT_EQ(FrameBuffer::current(), &a);
    EXPECT_EQ(boundFramebuffer(), fboA);
    EXPECT_EQ(glViewport(), (std::vector<GLint>{1, 2, 3, 4}));
    a.release();
}

TEST_F(FrameBufferTest, BindSetsTheAskedOrTheWholeViewportAndReleaseTheLetterbox)
{
    FrameBuffer buffer(512, 256, 0, 0);
    struct Case {
        int width, height;
        std::vector<GLint> viewport;
    };
    // A size is used only when both numbers are given: 128x128 is taken as asked, while 0x0 and
    // 128x0 fall back to the buffer's full 512x256.
    const Case cases[] = {{0, 0, {0, 0, 512, 256}}, {128, 128, {0, 0, 128, 128}}, {128, 0, {0, 0, 512, 256}}};
    for (const Case &c : cases) {
        buffer.bind(c.width, c.height);
        EXPECT_EQ(FrameBuffer::current(), &buffer);
        EXPECT_EQ(glViewport(), c.viewport) << c.width << "x" << c.height;
    }
    // The window is resized while the buffer is bound, and the release must use the new size. A
    // 16:9 picture 1080 high is 1920 wide, which leaves (2560 - 1920) / 2 = 320 at each side.
    device->resize(2560, 1080);
    buffer.release();
    EXPECT_EQ(FrameBuffer::current(), nullptr);
    EXPECT_EQ(boundFramebuffer(), GLint(windowFbo));
    EXPECT_EQ(glViewport(), (std::vector<GLint>{320, 0, 1920, 1080}));
}

TEST_F(FrameBufferTest, SamplesAreOnePlainTheDriversCountMultisampledAndDiffersComparesThem)
{
    FrameBuffer plain(64, 32, 0, 0);
    EXPECT_EQ(plain.samples(), 1);
    EXPECT_EQ(plain.width(), 64);
    EXPECT_EQ(plain.height(), 32);

    // The constructor prints its formats and sample count, so capturing has to start before the
    // buffer is made. The flush further down moves what stdio still holds into the capture before
    // it is read.
    testing::internal::CaptureStdout();
    // The driver rounds 3 up to a count it has.
    FrameBuffer multisampled(64, 32, 3, 0);
    std::fflush(stdout);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_GT(multisampled.samples(), 3);
    EXPECT_NE(printed.find("Depth buffer: 64x32, fmt="), std::string::npos) << printed;
    EXPECT_NE(printed.find("Colorbuffer: 64x32, fmt="), std::string::npos) << printed;
    // The count printed is the one the driver granted, not the 3 that was asked for.
    EXPECT_NE(printed.find("samples=" + std::to_string(multisampled.samples())), std::string::npos) << printed;

    struct Case {
        const FrameBuffer *buffer;
        int width, height, samples;
        bool differs;
    };
    const int granted = multisampled.samples();
    // differs() compares with the granted count, so asking for 3 again counts as a difference even
    // though 3 built the buffer. A count of 0 leaves samples out of the comparison: it matches the
    // plain buffer with 1 and the multisampled one alike. Width and height must match exactly.
    const Case cases[] = {
        {&plain, 64, 32, 0, false},  {&plain, 64, 32, 1, false},  {&plain, 64, 33, 0, true},
        {&plain, 65, 32, 1, true},   {&plain, 64, 32, 4, true},   {&multisampled, 64, 32, 3, true},
        {&multisampled, 64, 32, granted, false}, {&multisampled, 64, 32, 0, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.buffer->differs(c.width, c.height, c.samples), c.differs)
            << c.width << "x" << c.height << " samples " << c.samples << " on " << c.buffer->samples();
}

TEST_F(FrameBufferTest, AnIncompleteBufferFailsAndHasNothingToResolve)
{
    testing::internal::CaptureStdout();
    // A framebuffer with no area can't be complete. The constructor reports this by printing and
    // by a sample count of -1, not by throwing, and puts the window's framebuffer back, so callers
    // have to look at samples().
    FrameBuffer failed(0, 0, 0, 0);
    std::fflush(stdout);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("FBO not ready\n"), std::string::npos) << printed;
    EXPECT_EQ(failed.samples(), -1);
    EXPECT_EQ(failed.width(), 0);
    EXPECT_EQ(failed.height(), 0);
    EXPECT_EQ(failed.resolveTexture(), 0);
    EXPECT_EQ(boundFramebuffer(), GLint(windowFbo));
}

TEST_F(FrameBufferTest, DepthAttachmentsFollowTheFlags)
{
    struct Case {
        int flags;
        GLint depthType;
        bool depthTexture;
    };
    const Case cases[] = {
        {0, GL_RENDERBUFFER_EXT, false},
        {FrameBufferNoDepth, GL_NONE, false},
        {FrameBufferDepthTexture, GL_TEXTURE, true},
        {FrameBufferFloat, GL_RENDERBUFFER_EXT, false},
    };
    // The entry point is looked up in the current context, as extension functions are; the window
    // must therefore be current at this point.
    auto attachment = reinterpret_cast<PFNGLGETFRAMEBUFFERATTACHMENTPARAMETERIVEXTPROC>(
        QOpenGLContext::currentContext()->getProcAddress("glGetFramebufferAttachmentParameterivEXT"));
    ASSERT_NE(attachment, nullptr);
    for (const Case &c : cases) {
        FrameBuffer buffer(32, 32, 0, c.flags);
        EXPECT_EQ(buffer.samples(), 1) << c.flags;
        buffer.bind();
        // GL_NONE is 0 and is an expected answer for a buffer without depth, so the start value
        // has to be something else to show a query that failed.
        GLint type = -1;
        attachment(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE_EXT, &type);
        EXPECT_EQ(type, c.depthType) << c.flags;
        EXPECT_EQ(buffer.depthTexture() != 0, c.depthTexture) << c.flags;
        // The level query answers for the texture bound to GL_TEXTURE_2D, hence the bind before it
        // and the unbind after. Only the float flag changes the colour format, to 32 bits per
        // channel.
        GLint format = 0;
        glBindTexture(GL_TEXTURE_2D, buffer.colourTexture());
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
        EXPECT_EQ(format, (c.flags & FrameBufferFloat) ? GL_RGBA32F_ARB : GL_RGBA8) << c.flags;
        glBindTexture(GL_TEXTURE_2D, 0);
        buffer.release();
    }
}

// A triangle over the lower right half of the target, corner to corner.
void drawDiagonal(float r, float g, float b)
{
    // Texturing, depth and culling are off so that the plain colour reaches the target whatever
    // state came before. With both matrices at identity, the vertices are clip coordinates and
    // span the whole target at any size.
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor4f(r, g, b, 1.0f);
    glBegin(GL_TRIANGLES);
    glVertex2f(-1.0f, -1.0f);
    glVertex2f(1.0f, -1.0f);
    glVertex2f(1.0f, 1.0f);
    glEnd();
    // The colour and the three switches are set to fixed values, not to what they were before. The
    // identity matrices stay loaded.
    glColor4f(1, 1, 1, 1);
    glEnable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
}

// Pixels neither background nor fill along the diagonal of a square picture.
int intermediates(const QImage &picture)
{
    int count = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const int red = qRed(picture.pixel(x, y));
            // Only red is looked at, so the fill needs full red on a background without any. A
            // pixel half covered by the triangle has about 128 and counts; 0 and 255 don't, and
            // the margins of 10 absorb rounding.
            count += red > 10 && red < 245 ? 1 : 0;
        }
    }
    return count;
}

TEST_F(FrameBufferTest, ReleaseResolvesMultisamplingIntoTheColourTexture)
{
    struct Case {
        int samples;
        bool smoothEdge;
    };
    for (const Case c : {Case{4, true}, Case{0, false}}) {
        FrameBuffer buffer(64, 64, c.samples, 0);
        // A buffer that failed reports -1, so this also stops the test before it draws into an
        // incomplete target.
        ASSERT_GT(buffer.samples(), 0);
        buffer.bind();
        device->clear();
        drawDiagonal(1.0f, 0.0f, 0.0f);
        buffer.release();
        // The texture is read after the release because that is what moves the multisampled
        // drawing into it. Rows come bottom first here: (60, 3) is at the lower right, inside the
        // triangle, and (3, 60) at the upper left, outside it.
        const QImage picture = readTexture(buffer.colourTexture());
        savePicture(picture, QString("samples%1").arg(c.samples));
        EXPECT_EQ(qRed(picture.pixel(60, 3)), 255) << c.samples;
        EXPECT_EQ(qRed(picture.pixel(3, 60)), 0) << c.samples;
        EXPECT_EQ(intermediates(picture) > 0, c.smoothEdge) << c.samples;
    }
}

TEST_F(FrameBufferTest, ResolveTextureCopiesWhatIsDrawnAndLeavesTheBufferBound)
{
    FrameBuffer buffer(64, 64, 4, 0);
    buffer.bind();
    const GLint fbo = boundFramebuffer();
    device->clear();
    drawDiagonal(1.0f, 0.0f, 0.0f);
    // The copy is made in the middle of drawing, without a release, so current() and the GL
    // binding must be the same afterwards for drawing to go on.
    const int first = buffer.resolveTexture();
    ASSERT_NE(first, 0);
    EXPECT_EQ(FrameBuffer::current(), &buffer);
    EXPECT_EQ(boundFramebuffer(), fbo);
    const QImage picture = readTexture(unsigned(first));
    EXPECT_EQ(qRed(picture.pixel(60, 3)), 255);
    EXPECT_GT(intermediates(picture), 0);
    // The same texture serves every later copy.
    EXPECT_EQ(buffer.resolveTexture(), first);
    buffer.release();
}

// What the texture-drawing path shows, copied: every channel of every pixel,
// the target left bound, and nothing outside the scissor.
TEST_F(FrameBufferTest, CopyToBoundGivesWhatAnUnblendedFullscreenDrawGivesWithinTheScissor)
{
    FrameBuffer source(64, 64, 1, FrameBufferNoDepth);
    source.bind();
    // Background and triangle differ in every channel, and the background is half transparent, so
    // a copy that lost alpha or swapped channels would not equal the drawn picture.
    glClearColor(0.0f, 0.0f, 1.0f, 0.5f);
    glClear(GL_COLOR_BUFFER_BIT);
    drawDiagonal(1.0f, 0.5f, 0.0f);
    source.release();
    // Fills a fresh opaque green target from the source, by a textured draw or by copyToBound, and
    // returns its pixels. Both ways start from the same state, so the pictures can be compared
    // whole.
    auto copied = [&](bool drawn, bool scissored) {
        FrameBuffer target(64, 64, 1, FrameBufferNoDepth);
        target.bind();
        const GLint fbo = boundFramebuffer();
        glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        // The box is the left half, x 0 to 31. It is set on each run but takes effect only when
        // the scissor test is enabled.
        glScissor(0, 0, 32, 64);
        if (scissored)
            glEnable(GL_SCISSOR_TEST);
        if (drawn) {
            // With blending on, the half transparent background could mix with the green beneath
            // it, and the draw would no longer show the source's own values.
            glDisable(GL_BLEND);
            glEnable(GL_TEXTURE_2D);
            source.drawFullscreen(1.0f);
        } else {
            source.copyToBound();
        }
        glDisable(GL_SCISSOR_TEST);
        EXPECT_EQ(boundFramebuffer(), fbo);
        target.release();
        return readTexture(target.colourTexture());
    };
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    const QImage drawn = copied(true, false);
    EXPECT_EQ(qRed(drawn.pixel(60, 3)), 255);
    EXPECT_EQ(qAlpha(drawn.pixel(3, 60)), 128);
    EXPECT_EQ(copied(false, false), drawn);
    const QImage scissored = copied(false, true);
    savePicture(scissored);
    // Column 20 lies within the box and has the source's pixel; column 60 lies outside and keeps
    // the green the target was cleared to.
    EXPECT_EQ(scissored.pixel(20, 3), drawn.pixel(20, 3));
    EXPECT_EQ(scissored.pixel(60, 3), 0xFF00FF00u);
}

class QuadTest : public FrameBufferTest
{
protected:
    void SetUp() override
    {
        // The base goes first: it opens the window and sets the device that the lines below use.
        // The shader path must be known before a test body constructs a quad.
        FrameBufferTest::SetUp();
        addShaderSearchPath();
        // A 3D projection stays current: the quads must not use it.
        Matrix view;
        view.makeTranslation(0.3f, 0.0f, -4.0f);
        device->setViewport(0, 0, 64, 64);
        device->setProjection(view, 0.7f, 0.5f, 50.0f, true);
    }

    // Left half red and opaque, right half green at half alpha.
    int halves()
    {
        // Pixels are written as 0xAARRGGBB, so 0x80 in the top byte is an alpha of 128. The caller
        // owns the texture and deletes it through the device.
        std::vector<unsigned int> pixels(4 * 4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                pixels[y * 4 + x] = x < 2 ? 0xffff0000u : 0x8000ff00u;
        return device->createTexture(pixels.data(), 4, 4, TextureClamp);
    }
};

TEST_F(QuadTest, BlendQuadScalesMovesAndTintsTheTexture)
{
    BlendQuad quad;
    ASSERT_NE(quad.program(), 0);
    const int texture = halves();
    FrameBuffer target(64, 64, 0, 0);
    target.bind();
    device->clear();
    // The quad covers the right half of the target: clip x 0..1, y -0.5..0.5.
    quad.draw(texture, Quat(1.0f, 1.0f, 1.0f, 1.0f), 0.5f, Vector(0.5f, 0.0f, 0.0f));
    // Read while the target is still bound, since readPixels takes no texture. In pixels the quad
    // covers x 32 to 63 and y 16 to 47, so red ends and green begins at x 48.
    const QImage picture = readPixels(0, 0, 64, 64);
    savePicture(picture);
    // The draw must leave no program in use and depth testing and depth writes on, or whatever is
    // drawn next would inherit the quad's state.
    EXPECT_EQ(device->currentProgram(), 0);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    GLboolean depthWrites = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    EXPECT_TRUE(depthWrites);
    target.release();

    struct Probe {
        int x, y;
        QRgb expected;
    };
    const Probe probes[] = {
        {10, 32, qRgba(0, 0, 0, 0)},     // left of the quad
        {36, 32, qRgba(255, 0, 0, 255)}, // its left half: red
        {60, 32, qRgba(0, 255, 0, 128)}, // its right half: green
        {48, 8, qRgba(0, 0, 0, 0)},      // above it (top row first)
        {48, 56, qRgba(0, 0, 0, 0)},     // below it
    };
    for (const Probe &p : probes)
        EXPECT_EQ(picture.pixel(p.x, p.y), p.expected) << p.x << "," << p.y;
    device->deleteTexture(texture);
}

TEST_F(QuadTest, BlendQuadMultipliesByTheColour)
{
    BlendQuad quad;
    const int texture = halves();
    FrameBuffer target(64, 64, 0, 0);
    target.bind();
    device->clear();
    // Scale 1 without an offset fills the target. The Quat serves as red, green, blue and alpha
    // factors: opaque red becomes red 128 and alpha 128, and the green half keeps green 255 while
    // its alpha goes from 128 to 64. The checks allow 1 for rounding.
    quad.draw(texture, Quat(0.5f, 1.0f, 1.0f, 0.5f), 1.0f, Vector(0.0f, 0.0f, 0.0f));
    const QImage picture = readPixels(0, 0, 64, 64);
    target.release();
    const QRgb left = picture.pixel(10, 32);
    EXPECT_NEAR(qRed(left), 128, 1);
    EXPECT_NEAR(qAlpha(left), 128, 1);
    EXPECT_NEAR(qGreen(picture.pixel(50, 32)), 255, 1);
    EXPECT_NEAR(qAlpha(picture.pixel(50, 32)), 64, 1);
    device->deleteTexture(texture);
}

TEST_F(QuadTest, DuplicateAlphaQuadSpreadsTheAlphaOverAllChannels)
{
    DuplicateAlphaQuad quad;
    ASSERT_NE(quad.program(), 0);
    const int texture = halves();
    FrameBuffer target(64, 64, 0, 0);
    target.bind();
    device->clear();
    // The texture's own colours drop out: the result is its alpha times the given factors. Alpha 1
    // gives 255, 128, 255, 255 on the left, and alpha 128 gives 128, 64, 128, 128 on the right.
    quad.draw(texture, Quat(1.0f, 0.5f, 1.0f, 1.0f));
    const QImage picture = readPixels(0, 0, 64, 64);
    savePicture(picture);
    target.release();
    EXPECT_EQ(device->currentProgram(), 0);
    const QRgb opaque = picture.pixel(10, 32);
    EXPECT_EQ(qRed(opaque), 255);
    EXPECT_NEAR(qGreen(opaque), 128, 1);
    EXPECT_EQ(qBlue(opaque), 255);
    EXPECT_EQ(qAlpha(opaque), 255);
    const QRgb half = picture.pixel(50, 32);
    EXPECT_NEAR(qRed(half), 128, 1);
    EXPECT_NEAR(qGreen(half), 64, 1);
    EXPECT_NEAR(qBlue(half), 128, 1);
    EXPECT_NEAR(qAlpha(half), 128, 1);
    device->deleteTexture(texture);
}

} // namespace
