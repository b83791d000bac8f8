/*
 * Drives a GLDevice in a real GL context and checks the outcome by asking the driver itself or by
 * reading pixels back. The fixture opens a window and keeps its context current for the length of
 * a test, apart from the tests that switch contexts on purpose. Entry points in GLExtensions are
 * shared state, so a test that replaces one puts it back before its checks. Several tests delete
 * names where the drawing context is not current and then call clear, the point at which the
 * device carries out the waiting deletions.
 */
#include "GLTestWindow.h"
#include "GroupContext.h"
#include "tests/common/MessageCapture.h"

#include "engine/core/FileStream.h"
#include "engine/render/GLDevice.h"
#include "engine/render/GLExtensions.h"

#include <QDir>
#include <QFile>
#include <QOffscreenSurface>
#include <QOpenGLFunctions>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class GLDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(window.open());
        window.makeCurrent();
        device = window.device();
    }

    void TearDown() override { window.doneCurrent(); }

    GLTestWindow window{320, 180};
    GLDevice *device = nullptr;
};

// A name that GL rejects leaves the result at 0 and an error waiting for glGetError, so a check
// against 0 alone does not prove that the query worked.
GLint integer(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

TEST_F(GLDeviceTest, InitSetsTheDefaultState)
{
    EXPECT_TRUE(device->isInitialized());
    // GL itself starts with GL_LESS and a stencil clear value of 0, so GL_LEQUAL here and 128
    // below can come only from the device's init.
    EXPECT_EQ(integer(GL_DEPTH_FUNC), GL_LEQUAL);
    EXPECT_EQ(integer(GL_STENCIL_CLEAR_VALUE), 128);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
    EXPECT_EQ(integer(GL_BLEND_SRC), GL_SRC_ALPHA);
    EXPECT_EQ(integer(GL_BLEND_DST), GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(integer(GL_ALPHA_TEST_FUNC), GL_GREATER);
    EXPECT_EQ(integer(GL_ACTIVE_TEXTURE_ARB), GL_TEXTURE0_ARB);
    EXPECT_EQ(integer(GL_SHADE_MODEL), GL_SMOOTH);
}

TEST_F(GLDeviceTest, InitWithOneEntryPointMissingTriesAllAndSetsNoState)
{
    // A context of its own, so the state is the driver's default.
    QOffscreenSurface surface;
    surface.setFormat(window.format());
    surface.create();
    QOpenGLContext context;
    context.setFormat(window.format());
    ASSERT_TRUE(context.create());
    ASSERT_TRUE(context.makeCurrent(&surface));

    std::vector<std::string> asked;
    // The lookup notes each name in the order asked and answers truthfully except for
    // glBlitFramebuffer. It holds references to asked and context, which are locals of this test.
    GLExtensions::setLookup([&](const char *name) -> QFunctionPointer {
        asked.push_back(name);
        return std::string(name) == "glBlitFramebuffer" ? nullptr : context.getProcAddress(name);
    });
    GLDevice fresh;
    MessageCapture messages;
    const bool initialized = fresh.init();
    // The lookup is put back before the first check, so that a failed assertion cannot leave
    // GLExtensions calling a lambda whose captured locals are gone.
    GLExtensions::resetLookup();

    EXPECT_FALSE(initialized);
    EXPECT_FALSE(fresh.isInitialized());
    // A full count shows that the search went on past the missing entry point. It is an assertion
    // because the loop below indexes asked by position.
    ASSERT_EQ(asked.size(), 48u);
    for (int i = 0; i < GLExtensions::Count; ++i)
        EXPECT_EQ(asked[i], GLExtensions::names[i]);
    EXPECT_EQ(asked.front(), "glClientActiveTextureARB");
    EXPECT_EQ(asked.back(), "glActiveStencilFaceEXT");
    EXPECT_TRUE(messages.lines().contains("glBlitFramebuffer does not exist!"));
    EXPECT_TRUE(messages.lines().contains("required extensions not available!"));
    // GL_LESS, 0 and a disabled depth test are GL's own defaults. Finding them in this new context
    // shows that the failed init wrote none of its state.
    EXPECT_EQ(integer(GL_DEPTH_FUNC), GL_LESS);
    EXPECT_EQ(integer(GL_STENCIL_CLEAR_VALUE), 0);
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    context.doneCurrent();
}

TEST_F(GLDeviceTest, ResizeAppliesTheLetterboxToGL)
{
    device->resize(2560, 1080);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    // A picture 1080 high at 16:9 is 1920 wide, which leaves 2560 - 1920 = 640 columns, a bar of
    // 320 on either side.
    EXPECT_EQ(viewport[0], 320);
    EXPECT_EQ(viewport[1], 0);
    EXPECT_EQ(viewport[2], 1920);
    EXPECT_EQ(viewport[3], 1080);
    int x = 1280, y = 540;
    device->mapToVirtual(&x, &y, 1920, 1080);
    // The left bar is taken off before scaling: 1280 - 320 = 960, and the virtual width equals the
    // viewport's, so the factor is 1. Vertically there is no bar and 540 stays.
    EXPECT_EQ(x, 960);
    EXPECT_EQ(y, 540);
}

// The pixels are 0xAARRGGBB words, row by row. The levels start with the full size, and their
// position in the vector is the GL level number.
struct MipCase {
    const char *name;
    int width, height;
    std::vector<unsigned int> pixels;
    // Each level: width, height, words.
    struct Level {
        int width, height;
        std::vector<unsigned int> words;
    };
    std::vector<Level> levels;
};

std::vector<unsigned int> ramp4x4()
{
    std::vector<unsigned int> pixels;
    for (unsigned int i = 0; i < 16; ++i)
        pixels.push_back(0xff000000u | (i * 8));
    return pixels;
}

TEST_F(GLDeviceTest, MipChainsHalveDownToOnePixelByTheMeanOfWhatTheyCover)
{
    const unsigned int a = 0xff000000u;
    const unsigned int grey = 0x80406080u;
    // In the 4x4 case the first block holds 0, 8, 32 and 40 in blue, mean 20; the next level's 20,
    // 36, 84 and 100 have the mean 60. A side already at 1 stays there while the other halves, so
    // 4x1 averages pairs: 0x10 and 0x20 give 0x18.
    const std::vector<MipCase> cases = {
        // The values are chosen so that every mean is whole.
        {"4x4", 4, 4, ramp4x4(), {{4, 4, ramp4x4()}, {2, 2, {a | 20, a | 36, a | 84, a | 100}}, {1, 1, {a | 60}}}},
        {"4x1", 4, 1, {a | 0x10, a | 0x20, a | 0x30, a | 0x40},
         {{4, 1, {a | 0x10, a | 0x20, a | 0x30, a | 0x40}}, {2, 1, {a | 0x18, a | 0x38}}, {1, 1, {a | 0x28}}}},
        {"1x4", 1, 4, {a | 2, a | 4, a | 6, a | 8}, {{1, 4, {a | 2, a | 4, a | 6, a | 8}}, {1, 2, {a | 3, a | 7}}, {1, 1, {a | 5}}}},
        // Odd sides round down; one colour stays that colour on every level.
        {"5x3", 5, 3, std::vector<unsigned int>(15, grey),
         {{5, 3, std::vector<unsigned int>(15, grey)}, {2, 1, {grey, grey}}, {1, 1, {grey}}}},
        // No pixels at all: one transparent pixel, not a read past an empty buffer.
        {"0x0", 0, 0, {}, {{1, 1, {0}}}},
        {"0x3", 0, 3, {}, {{1, 3, {0, 0, 0}}, {1, 1, {0}}}},
    };
    for (const MipCase &c : cases) {
        // An empty vector's data() may or may not be null, so null is passed explicitly to make
        // the case without pixels the same on every standard library.
        const int texture = device->createTexture(c.pixels.empty() ? nullptr : c.pixels.data(), c.width, c.height,
                                                  TextureMipmaps);
        for (size_t level = 0; level < c.levels.size(); ++level) {
            const MipCase::Level &expected = c.levels[level];
            const QImage picture = readTexture(unsigned(texture), int(level));
            // The sizes are asserted, not merely expected, because the pixel loop below takes its
            // coordinates from the expected size and would otherwise read outside the picture.
            ASSERT_EQ(picture.width(), expected.width) << c.name << " level " << level;
            ASSERT_EQ(picture.height(), expected.height) << c.name << " level " << level;
            for (size_t i = 0; i < expected.words.size(); ++i) {
                // Words are numbered along the rows: in a level 2 wide, word 3 is pixel (1, 1).
                const int x = int(i) % expected.width, y = int(i) / expected.width;
                EXPECT_EQ(picture.pixel(x, y), expected.words[i]) << c.name << " level " << level << " pixel " << i;
            }
        }
        GLint next = 0;
        glBindTexture(GL_TEXTURE_2D, texture);
        // GL reports width 0 for a level that was not specified. Asking for the index just past
        // the expected list therefore detects a chain that goes on after the 1 x 1 level.
        glGetTexLevelParameteriv(GL_TEXTURE_2D, int(c.levels.size()), GL_TEXTURE_WIDTH, &next);
        EXPECT_EQ(next, 0) << c.name << ": a level too many";
        device->deleteTexture(texture);
    }
}

// Levels that differ only where a mean rounds, at even and odd sides.
std::vector<unsigned int> noise(int width, int height)
{
    std::vector<unsigned int> pixels(size_t(width) * size_t(height));
    unsigned int state = 12345u;
    for (unsigned int &pixel : pixels) {
        // Unsigned arithmetic wraps at 32 bits, which is well defined. The fixed start value makes
        // the sequence repeatable, so a failure can be reproduced and equal sizes give equal
        // pixels.
        state = state * 1103515245u + 12345u;
        pixel = state;
    }
    return pixels;
}

std::vector<QImage> levelsOf(int texture)
{
    std::vector<QImage> levels;
    for (int level = 0;; ++level) {
        const QImage picture = readTexture(unsigned(texture), level);
        // A picture of width 0 marks the end of the chain and is the loop's one way out. A texture
        // without even a base level yields an empty vector.
        if (picture.width() == 0)
            return levels;
        levels.push_back(picture);
    }
}

TEST_F(GLDeviceTest, AChainBuiltLaterHoldsTheLevelsOfOneBuiltAtTheUpload)
{
    // Odd sides test the rounding down: 135 x 67 goes to 67 x 33 and then 33 x 16. With 1 x 5 one
    // side cannot halve at all, giving 1 x 2 and 1 x 1.
    const QSize sizes[] = {{64, 32}, {135, 67}, {301, 170}, {1, 5}};
    for (const QSize &size : sizes) {
        SCOPED_TRACE(size.width());
        const std::vector<unsigned int> pixels = noise(size.width(), size.height());
        const int flags = TextureLinear | TextureMipmaps | TextureClamp;
        const int now = device->createTexture(pixels.data(), size.width(), size.height(), flags);
        const int later =
            device->createTexture(pixels.data(), size.width(), size.height(), flags | TextureMipmapsLater);
        GLint min = 0;
        // The query reads the bound texture, which is still the one just created. Its filter must
        // not use mipmaps yet, since GL treats a texture with such a filter and missing levels as
        // incomplete and does not sample it.
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &min);
        EXPECT_EQ(min, GL_LINEAR);
        // Before the build the texture has its base level and nothing more; the assertion also
        // protects the index 0 on the next line.
        ASSERT_EQ(levelsOf(later).size(), 1u);
        EXPECT_EQ(levelsOf(later)[0], levelsOf(now)[0]);

        // A third texture is created so that it is the bound one when the chain is built. The
        // check after the build then shows that buildMipmaps gives the caller's binding back.
        const int other = device->createTexture(pixels.data(), 1, 1, 0);
        device->buildMipmaps(later);
        EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), other);
        const std::vector<QImage> expected = levelsOf(now);
        const std::vector<QImage> built = levelsOf(later);
        ASSERT_EQ(built.size(), expected.size());
        for (size_t level = 0; level < built.size(); ++level)
            EXPECT_EQ(built[level], expected[level]) << "level " << level;
        // The device restored the other texture, so this one is bound by hand before its filter is
        // read. With the chain complete the filter may now use the mipmaps.
        glBindTexture(GL_TEXTURE_2D, GLuint(later));
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &min);
        EXPECT_EQ(min, GL_LINEAR_MIPMAP_LINEAR);
        for (int texture : {now, later, other})
            device->deleteTexture(texture);
    }
}

// What the driver itself builds from the same pixels.
std::vector<QImage> driverLevels(const std::vector<unsigned int> &pixels, int width, int height)
{
    // This texture is made with plain GL calls, so the reference does not pass through the device
    // code it is compared with. Its levels are copied out before the name is deleted.
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // GL_BGRA with unsigned bytes matches 0xAARRGGBB words on a little-endian machine, where blue
    // is the lowest byte.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
    GLExtensions::generateMipmap(GL_TEXTURE_2D);
    std::vector<QImage> levels = levelsOf(int(texture));
    glDeleteTextures(1, &texture);
    return levels;
}

TEST_F(GLDeviceTest, ChainsBuiltNowAndLaterHoldTheDriversOwnLevels)
{
    // Powers of two, square, flat and tall, and sides that do not halve evenly.
    const QSize sizes[] = {{64, 32}, {256, 256}, {2, 2}, {8, 1}, {1, 16}, {135, 67}, {64, 12}};
    for (const QSize &size : sizes) {
        SCOPED_TRACE(QString("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        const std::vector<unsigned int> pixels = noise(size.width(), size.height());
        const std::vector<QImage> expected = driverLevels(pixels, size.width(), size.height());
        const int flags = TextureLinear | TextureMipmaps;
        const int now = device->createTexture(pixels.data(), size.width(), size.height(), flags);
        const int later =
            device->createTexture(pixels.data(), size.width(), size.height(), flags | TextureMipmapsLater);
        device->buildMipmaps(later);
        // Both ways of building are held against the driver's chain, not just against each other,
        // so an error common to the two would still show.
        for (int texture : {now, later}) {
            const std::vector<QImage> built = levelsOf(texture);
            ASSERT_EQ(built.size(), expected.size());
            for (size_t level = 0; level < built.size(); ++level)
                EXPECT_EQ(differingPixels(built[level], expected[level]), 0) << "level " << level;
            device->deleteTexture(texture);
        }
    }
}

TEST_F(GLDeviceTest, TextureFlagsChooseFiltersAndWrapping)
{
    const unsigned int pixel = 0xffffffffu;
    struct Case {
        int flags;
        GLint mag, min, wrap;
    };
    // TextureLinear decides the magnification and TextureMipmaps the minification, which stays
    // linear even without flags. TextureClamp replaces repetition in both directions, so one wrap
    // value serves for S and T.
    const Case cases[] = {
        {0, GL_NEAREST, GL_LINEAR, GL_REPEAT},
        {TextureLinear | TextureClamp, GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE},
        {TextureMipmaps, GL_NEAREST, GL_LINEAR_MIPMAP_LINEAR, GL_REPEAT},
    };
    for (const Case &c : cases) {
        const int texture = device->createTexture(&pixel, 1, 1, c.flags);
        GLint mag = 0, min = 0, wrapS = 0, wrapT = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &mag);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &min);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrapS);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrapT);
        EXPECT_EQ(mag, c.mag) << c.flags;
        EXPECT_EQ(min, c.min) << c.flags;
        EXPECT_EQ(wrapS, c.wrap) << c.flags;
        EXPECT_EQ(wrapT, c.wrap) << c.flags;
        device->deleteTexture(texture);
    }
}

TEST_F(GLDeviceTest, OneDimensionalTexturesClampAndTakeTheirFiltersFromTheFlags)
{
    const unsigned int pixels[3] = {0xff0000ffu, 0x8000ff00u, 0x40ff0000u};
    // The order here is min, mag, the reverse of the two-dimensional table. Without flags a
    // texture is nearest when shrunk and linear when enlarged; TextureMipmaps alone makes both
    // nearest.
    struct Case {
        int flags;
        GLint min, mag;
    };
    const Case cases[] = {
        {0, GL_NEAREST, GL_LINEAR},
        {TextureLinear, GL_LINEAR, GL_LINEAR},
        {TextureMipmaps, GL_NEAREST, GL_NEAREST},
    };
    for (const Case &c : cases) {
        const int texture = device->create1DTexture(pixels, 3, c.flags);
        GLint min = 0, mag = 0, wrap = 0, width = 0;
        glGetTexParameteriv(GL_TEXTURE_1D, GL_TEXTURE_MIN_FILTER, &min);
        glGetTexParameteriv(GL_TEXTURE_1D, GL_TEXTURE_MAG_FILTER, &mag);
        glGetTexParameteriv(GL_TEXTURE_1D, GL_TEXTURE_WRAP_S, &wrap);
        glGetTexLevelParameteriv(GL_TEXTURE_1D, 0, GL_TEXTURE_WIDTH, &width);
        unsigned int back[3] = {};
        // Read back as BGRA bytes, a texel is again the word that was uploaded. Three words make
        // 12 bytes, a multiple of GL's default row alignment of 4, so no padding is written past
        // the array.
        glGetTexImage(GL_TEXTURE_1D, 0, GL_BGRA, GL_UNSIGNED_BYTE, back);
        EXPECT_EQ(min, c.min) << c.flags;
        EXPECT_EQ(mag, c.mag) << c.flags;
        EXPECT_EQ(wrap, GL_CLAMP_TO_EDGE) << c.flags;
        EXPECT_EQ(width, 3) << c.flags;
        EXPECT_EQ(back[1], pixels[1]) << c.flags;
        EXPECT_EQ(back[2], pixels[2]) << c.flags;
        glBindTexture(GL_TEXTURE_1D, 0);
        device->deleteTexture(texture);
    }
}

TEST_F(GLDeviceTest, CullingAndClearReachGL)
{
    device->setCulling(false);
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    device->setCulling(true);
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));

    // The clear colour is set directly in GL, so a green pixel shows that the device clears the
    // colour buffer and leaves the chosen colour alone. The colour is put back before the pixels
    // are read, which does not affect what was drawn.
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    device->clear();
    glClearColor(0, 0, 0, 0);
    const QImage picture = readPixels(0, 0, 4, 4);
    EXPECT_EQ(picture.pixel(2, 2), qRgba(0, 255, 0, 255));
}

// The counter and the real entry point live at namespace scope because a plain GL function pointer
// cannot carry captured state.
int useProgramCalls = 0;
PFNGLUSEPROGRAMOBJECTARBPROC realUseProgram = nullptr;

// Forwards to the real function, so the program does change while the calls are counted. APIENTRY
// keeps the calling convention that the pointer's type demands.
void APIENTRY countingUseProgram(GLhandleARB program)
{
    ++useProgramCalls;
    realUseProgram(program);
}

// Gives a test a temporary directory on the shader search path for as long as the object lives.
// The destructor's body runs before m_dir is destroyed, so the path is taken off the list while
// the directory still exists.
class ShaderFiles
{
public:
    ShaderFiles() { FileStream::addSearchPath(m_dir.path().toUtf8().constData()); }
    ~ShaderFiles() { FileStream::removeSearchPath(m_dir.path().toUtf8().constData()); }

    void write(const char *name, const char *text)
    {
        // The file is closed when it goes out of scope at the end of write, which puts the text on
        // disk before a shader is loaded from it.
        QFile file(QDir(m_dir.path()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

private:
    QTemporaryDir m_dir;
};

// The varying v is a vec2 in both good shaders, and the mismatch test depends on that. The
// fragment shader uses color, gain and bones in its result because a linker may drop unused
// uniforms, and their locations would then be -1.
const char *const goodVertex = "#version 120\nvarying vec2 v;\nvoid main() { v = gl_Vertex.xy; gl_Position = gl_Vertex; }\n";
const char *const goodFragment =
    "#version 120\nuniform vec4 color;\nuniform float gain;\nuniform mat4 bones[2];\nvarying vec2 v;\n"
    "void main() { gl_FragColor = color * gain + bones[1][3] + vec4(v, 0.0, 0.0); }\n";

TEST_F(GLDeviceTest, UseShaderTwiceIssuesOneCall)
{
    ShaderFiles files;
    files.write("good-vert.glsl", goodVertex);
    files.write("good-frag.glsl", goodFragment);
    const int program = device->loadShader("good-vert.glsl", "good-frag.glsl");
    ASSERT_NE(program, 0);
    // Loading leaves the new program current. Without this reset the first counted useShader could
    // be skipped as a repetition and the count would be 0.
    device->useShader(0);

    realUseProgram = GLExtensions::glUseProgramObjectARB;
    GLExtensions::glUseProgramObjectARB = countingUseProgram;
    useProgramCalls = 0;
    device->useShader(program);
    device->useShader(program);
    // The count is kept before the program is dropped, as that is a real change and adds a call: 1
    // here, 2 at the end.
    const int calls = useProgramCalls;
    device->useShader(0);
    GLExtensions::glUseProgramObjectARB = realUseProgram;
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(useProgramCalls, 2);
}

TEST_F(GLDeviceTest, ProgramsAreDeletedAtOnceOrByTheNextCallThatHasAContext)
{
    ShaderFiles files;
    files.write("good-vert.glsl", goodVertex);
    files.write("good-frag.glsl", goodFragment);
    const int current = device->loadShader("good-vert.glsl", "good-frag.glsl");
    const int later = device->loadShader("good-vert.glsl", "good-frag.glsl");
    ASSERT_NE(current, 0);
    ASSERT_NE(later, 0);
    using IsName = GLboolean (*)(GLuint);
    // The device offers no such query, so the function comes from the context. It tells whether GL
    // still knows a program, independently of the device's own records.
    const auto isProgram = reinterpret_cast<IsName>(QOpenGLContext::currentContext()->getProcAddress("glIsProgram"));

    // GL keeps a program that is in use; the device lets go of it first.
    device->useShader(current);
    device->deleteProgram(current);
    EXPECT_FALSE(isProgram(GLuint(current)));
    EXPECT_EQ(device->currentProgram(), 0);
    EXPECT_EQ(integer(GL_CURRENT_PROGRAM), 0);

    // With no context current the deletion can only be noted. The check after makeCurrent shows
    // that regaining the context does not delete the program; the device's next call, clear, does.
    window.doneCurrent();
    device->deleteProgram(later);
    window.makeCurrent();
    EXPECT_TRUE(isProgram(GLuint(later)));
    device->clear();
    EXPECT_FALSE(isProgram(GLuint(later)));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// As the level loader does with the old level: its names go on its own
// thread, with a context shared with the window's current.
TEST_F(GLDeviceTest, NamesDeletedOnAnotherThreadGoWithTheDrawingThreadsNextCall)
{
    ShaderFiles files;
    files.write("good-vert.glsl", goodVertex);
    files.write("good-frag.glsl", goodFragment);
    const int program = device->loadShader("good-vert.glsl", "good-frag.glsl");
    device->useShader(0);
    const unsigned int pixel = 0xff0000ffu;
    const int texture = device->createTexture(&pixel, 1, 1, 0);
    const int buffer = device->createVertexBuffer(16, false);
    ASSERT_NE(program, 0);
    QOpenGLContext *drawing = QOpenGLContext::currentContext();
    using IsName = GLboolean (*)(GLuint);
    const auto isProgram = reinterpret_cast<IsName>(drawing->getProcAddress("glIsProgram"));
    const auto isBuffer = reinterpret_cast<IsName>(drawing->getProcAddress("glIsBuffer"));
    // The results come in the order program, texture, buffer. The functions belong to the drawing
    // context, so this may be called only while that context is current.
    const auto alive = [&] {
        return std::vector<bool>{bool(isProgram(GLuint(program))), bool(glIsTexture(GLuint(texture))),
                                 bool(isBuffer(GLuint(buffer)))};
    };
    ASSERT_EQ(alive(), std::vector<bool>(3, true));

    QOffscreenSurface surface;
    surface.setFormat(window.format());
    // Qt wants an offscreen surface created on the GUI thread, so this happens here and not in the
    // loader thread that uses it.
    surface.create();
    QOpenGLContext shared;
    shared.setFormat(window.format());
    shared.setShareContext(drawing);
    ASSERT_TRUE(shared.create());
    QThread *here = QThread::currentThread();
    bool madeCurrent = false;
    std::unique_ptr<QThread> loader(QThread::create([&] {
        madeCurrent = shared.makeCurrent(&surface);
        device->deleteProgram(program);
        device->deleteTexture(texture);
        device->deleteBuffer(buffer);
        shared.doneCurrent();
        // A QObject can be moved only from the thread it lives in, so the loader hands the context
        // back itself. It must release the context first, since one that is current cannot change
        // threads.
        shared.moveToThread(here);
    }));
    // A context can be made current only on the thread it belongs to, so it is moved before the
    // loader starts.
    shared.moveToThread(loader.get());
    loader->start();
    // The wait also orders the threads: after it, madeCurrent and the context may be used here
    // again. The limit of two minutes turns a hang into a failure.
    ASSERT_TRUE(loader->wait(120000));
    ASSERT_TRUE(madeCurrent);

    // The loader had a context that shares these names and could have deleted them. They are still
    // there because the device leaves them for the drawing context, where clear then removes them.
    EXPECT_EQ(alive(), std::vector<bool>(3, true));
    device->clear();
    EXPECT_EQ(alive(), std::vector<bool>(3, false));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Between frames the context current on the GUI thread may be another of the
// group, as the toolkit's own that puts the window together. Names deleted
// there wait for the drawing context, and programs used there leave the
// drawing context's current program as it was.
TEST_F(GLDeviceTest, AnotherContextOfTheGroupOnTheDrawingThreadNeitherDeletesNorChangesTheCurrentProgram)
{
    ShaderFiles files;
    files.write("good-vert.glsl", goodVertex);
    files.write("good-frag.glsl", goodFragment);
    const int drawn = device->loadShader("good-vert.glsl", "good-frag.glsl");
    const int old = device->loadShader("good-vert.glsl", "good-frag.glsl");
    device->useShader(drawn);
    QOpenGLContext *drawing = QOpenGLContext::currentContext();
    using IsName = GLboolean (*)(GLuint);
    const auto isProgram = reinterpret_cast<IsName>(drawing->getProcAddress("glIsProgram"));

    // From here until doneCurrent the device is called with another context current on the same
    // thread, so comparing threads would not be enough to recognise the drawing context.
    GroupContext other(drawing);
    ASSERT_TRUE(other.makeCurrent());
    const int built = device->loadShader("good-vert.glsl", "good-frag.glsl");
    // The lookup finds a uniform of the program just loaded, so the device works with the program
    // current in this context and not with the one it recorded for drawing.
    EXPECT_GE(device->uniformLocation("color"), 0);
    device->deleteProgram(old);
    EXPECT_TRUE(isProgram(GLuint(old)));
    // This drops the program of the other context. If it overwrote the record for the drawing
    // context, the device would later believe that no program is in use there.
    device->useShader(0);
    other.doneCurrent();

    window.makeCurrent();
    // The device's record and GL's own state must both still name the first program; if they
    // disagreed, useShader could skip a call that is needed.
    EXPECT_EQ(device->currentProgram(), drawn);
    EXPECT_EQ(integer(GL_CURRENT_PROGRAM), drawn);
    EXPECT_TRUE(isProgram(GLuint(old)));
    device->clear();
    EXPECT_FALSE(isProgram(GLuint(old)));
    device->useShader(0);
    device->deleteProgram(built);
    device->deleteProgram(drawn);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Framebuffers and renderbuffers are not shared. Those deleted between frames,
// with another context of the group current, are the drawing context's: they go
// there at its next frame, and the other context's own names stay.
TEST_F(GLDeviceTest, FramebuffersDeletedInAnotherContextGoInTheDrawingContextAtItsNextFrame)
{
    const GLuint framebuffer = GLuint(device->genFramebuffer());
    const GLuint renderbuffer = GLuint(device->genRenderbuffer());
    // A name becomes an object at its first binding.
    GLExtensions::glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer);
    // The window's default framebuffer is asked for, not assumed to be 0, because Qt may draw a
    // window into a framebuffer object of its own.
    GLExtensions::glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, window.defaultFramebufferObject());
    GLExtensions::glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, renderbuffer);
    GLExtensions::glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, 0);
    QOpenGLFunctions *drawing = QOpenGLContext::currentContext()->functions();
    // Since these names are not shared, the answer depends on the current context. The caller
    // passes that context's functions and must have made it current.
    const auto alive = [](QOpenGLFunctions *gl, GLuint framebuffer, GLuint renderbuffer) {
        return std::vector<bool>{bool(gl->glIsFramebuffer(framebuffer)), bool(gl->glIsRenderbuffer(renderbuffer))};
    };
    ASSERT_EQ(alive(drawing, framebuffer, renderbuffer), std::vector<bool>(2, true));

    GroupContext other(window.context());
    ASSERT_TRUE(other.makeCurrent());
    // Contexts number their framebuffers separately, so these may well get the same numbers as the
    // pair above. Deleting the drawing context's numbers here would then destroy the wrong
    // objects, which the next check would notice.
    GLuint ownFramebuffer = 0, ownRenderbuffer = 0;
    GLExtensions::glGenFramebuffersEXT(1, &ownFramebuffer);
    GLExtensions::glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, ownFramebuffer);
    GLExtensions::glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, other.context().defaultFramebufferObject());
    GLExtensions::glGenRenderbuffersEXT(1, &ownRenderbuffer);
    GLExtensions::glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, ownRenderbuffer);
    GLExtensions::glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, 0);
    device->deleteFramebuffer(int(framebuffer));
    device->deleteRenderbuffer(int(renderbuffer));
    EXPECT_EQ(alive(other.context().functions(), ownFramebuffer, ownRenderbuffer), std::vector<bool>(2, true));
    other.doneCurrent();

    window.makeCurrent();
    EXPECT_EQ(alive(drawing, framebuffer, renderbuffer), std::vector<bool>(2, true));
    device->clear();
    EXPECT_EQ(alive(drawing, framebuffer, renderbuffer), std::vector<bool>(2, false));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    // The other context's objects are checked once more after clear, then deleted directly, as
    // their names mean nothing in the drawing context.
    ASSERT_TRUE(other.makeCurrent());
    EXPECT_EQ(alive(other.context().functions(), ownFramebuffer, ownRenderbuffer), std::vector<bool>(2, true));
    GLExtensions::glDeleteFramebuffersEXT(1, &ownFramebuffer);
    GLExtensions::glDeleteRenderbuffersEXT(1, &ownRenderbuffer);
    other.doneCurrent();
    window.makeCurrent();
}

TEST_F(GLDeviceTest, UniformSettersReachTheCurrentProgram)
{
    ShaderFiles files;
    files.write("good-vert.glsl", goodVertex);
    files.write("good-frag.glsl", goodFragment);
    const int program = device->loadShader("good-vert.glsl", "good-frag.glsl");
    ASSERT_NE(program, 0);
    // Loading has made the program current, so the setters below need no useShader.
    EXPECT_EQ(device->currentProgram(), program);
    auto getUniform = reinterpret_cast<PFNGLGETUNIFORMFVARBPROC>(
        QOpenGLContext::currentContext()->getProcAddress("glGetUniformfvARB"));
    ASSERT_NE(getUniform, nullptr);

    device->setUniform4(device->uniformLocation("color"), Quat(0.25f, 0.5f, 0.75f, 1.0f));
    device->setUniform1f(device->uniformLocation("gain"), 2.0f);
    Matrix bones[2];
    bones[0].setIdentity();
    bones[1].makeTranslation(7.0f, 8.0f, 9.0f);
    device->setUniformMatrixArray(device->uniformLocation("bones"), bones, 2);

    float values[16] = {};
    getUniform(GLhandleARB(program), device->uniformLocation("color"), values);
    EXPECT_EQ(values[1], 0.5f);
    EXPECT_EQ(values[3], 1.0f);
    getUniform(GLhandleARB(program), device->uniformLocation("gain"), values);
    EXPECT_EQ(values[0], 2.0f);
    // The second matrix of the array, packed without the objects' other fields.
    getUniform(GLhandleARB(program), device->uniformLocation("bones[1]"), values);
    // Matrices are stored by columns, so the translation is in elements 12 to 14 and element 15 is
    // 1.
    EXPECT_EQ(values[12], 7.0f);
    EXPECT_EQ(values[13], 8.0f);
    EXPECT_EQ(values[14], 9.0f);
    EXPECT_EQ(values[15], 1.0f);

    // The capture starts after the successful lookups, so an empty list speaks for the absent
    // uniform alone. GL ignores a write to location -1 without an error, and optional uniforms can
    // be set without a test.
    MessageCapture messages;
    EXPECT_EQ(device->uniformLocation("absent"), -1);
    device->setUniform1f(-1, 3.0f);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_TRUE(messages.lines().isEmpty());
    device->useShader(0);
}

TEST_F(GLDeviceTest, UniformLookupWithoutAProgramReportsTheError)
{
    device->useShader(0);
    MessageCapture messages;
    EXPECT_EQ(device->uniformLocation("color"), -1);
    // The message must carry GL's error number, the name asked for and the program, which is 0
    // here.
    EXPECT_TRUE(messages.contains("fail [1281]: get 'color' in shader 0")) << messages.lines().join("|").toStdString();
}

TEST_F(GLDeviceTest, ShaderFilesThatAreMissingEmptyOrBrokenAreReported)
{
    ShaderFiles files;
    files.write("good-vert.glsl", goodVertex);
    files.write("good-frag.glsl", goodFragment);
    files.write("empty-vert.glsl", "");
    files.write("broken-frag.glsl", "#version 120\nvoid main() { gl_FragColor = nonsense; }\n");
    files.write("mismatch-frag.glsl", "#version 120\nvarying vec3 v;\nvoid main() { gl_FragColor = vec4(v, 1.0); }\n");
    struct Case {
        const char *vertex, *fragment;
        bool builds;
        const char *message;
    };
    // A missing file is reported, yet the program still links, because in this GLSL version the
    // fixed pipeline stands in for an absent stage. An empty file is a stage without main and
    // fails to compile. The mismatched pair compiles, but v is a vec2 in one and a vec3 in the
    // other, so it fails at the link.
    const Case cases[] = {
        {"good-vert.glsl", "good-frag.glsl", true, nullptr},
        {"absent-vert.glsl", "good-frag.glsl", true, "shader file not found!"},
        {"good-vert.glsl", "absent-frag.glsl", true, "shader file not found!"},
        {"empty-vert.glsl", "good-frag.glsl", false, "shader compile error in empty-vert.glsl:"},
        {"good-vert.glsl", "broken-frag.glsl", false, "shader compile error in broken-frag.glsl:"},
        {"good-vert.glsl", "mismatch-frag.glsl", false, "shader link error in good-vert.glsl, mismatch-frag.glsl:"},
    };
    for (const Case &c : cases) {
        // A working program is current before every load.
        const int previous = device->loadShader("good-vert.glsl", "good-frag.glsl");
        ASSERT_NE(previous, 0);
        // The capture begins after the working program is loaded, so the log holds messages from
        // the load under test.
        MessageCapture messages;
        const int program = device->loadShader(c.vertex, c.fragment);
        const std::string log = messages.lines().join("|").toStdString();
        if (c.message)
            EXPECT_TRUE(messages.contains(c.message)) << c.vertex << " " << c.fragment << ": " << log;
        if (c.builds) {
            EXPECT_NE(program, 0) << c.vertex << " " << c.fragment << ": " << log;
            EXPECT_EQ(device->currentProgram(), program);
        } else {
            EXPECT_EQ(program, 0) << c.vertex << " " << c.fragment;
            // Uniform writes that follow must not land in the previous program.
            EXPECT_EQ(device->currentProgram(), 0) << c.vertex << " " << c.fragment;
            // GL is asked as well as the device, since a record of 0 would be of little use while
            // the old program still received the uniforms.
            EXPECT_EQ(integer(GL_CURRENT_PROGRAM), 0) << c.vertex << " " << c.fragment;
        }
        device->useShader(0);
    }
}

TEST_F(GLDeviceTest, BuffersAreFilledThroughTheirMapping)
{
    auto getSubData = reinterpret_cast<PFNGLGETBUFFERSUBDATAARBPROC>(
        QOpenGLContext::currentContext()->getProcAddress("glGetBufferSubDataARB"));
    ASSERT_NE(getSubData, nullptr);
    struct Case {
        bool index;
        bool dynamic;
    };
    for (const Case c : {Case{false, false}, Case{false, true}, Case{true, false}}) {
        const int id = c.index ? device->createIndexBuffer(16, c.dynamic) : device->createVertexBuffer(16, c.dynamic);
        ASSERT_NE(id, 0);
        const GLenum target = c.index ? GL_ELEMENT_ARRAY_BUFFER_ARB : GL_ARRAY_BUFFER_ARB;
        auto *bytes = static_cast<unsigned char *>(c.index ? device->mapIndexBuffer(id, 0) : device->mapVertexBuffer(id, 0));
        ASSERT_NE(bytes, nullptr);
        for (int i = 0; i < 16; ++i)
            bytes[i] = static_cast<unsigned char>(i * 3);
        if (c.index)
            device->unmapIndexBuffer(id);
        else
            device->unmapVertexBuffer(id);
        GLint usage = 0;
        glGetIntegerv(c.index ? GL_ELEMENT_ARRAY_BUFFER_BINDING_ARB : GL_ARRAY_BUFFER_BINDING_ARB, &usage);
        // Unmapping leaves the buffer bound. The usage query and the read-back that follow depend
        // on it, because they address the target and not the id.
        EXPECT_EQ(usage, id);
        auto getParameter = reinterpret_cast<PFNGLGETBUFFERPARAMETERIVARBPROC>(
            QOpenGLContext::currentContext()->getProcAddress("glGetBufferParameterivARB"));
        getParameter(target, GL_BUFFER_USAGE_ARB, &usage);
        EXPECT_EQ(usage, c.dynamic ? GL_DYNAMIC_DRAW_ARB : GL_STATIC_DRAW_ARB);
        unsigned char back[16] = {};
        getSubData(target, 0, 16, back);
        // Byte i was written as i * 3, so the last one is 15 * 3 = 45.
        EXPECT_EQ(back[15], 45);
        EXPECT_EQ(back[1], 3);
        GLExtensions::glBindBufferARB(target, 0);
        device->deleteBuffer(id);
    }
}

TEST_F(GLDeviceTest, OrthographicProjectionShowsABoxOfFivePointSixByThreePointOneFive)
{
    device->setViewport(0, 0, 320, 180);
    Matrix view;
    view.setIdentity();
    device->setProjection(view, 1.0f, 1.0f, 10.0f, false);
    float projection[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    // An orthographic matrix has 2 / width in element 0 and 2 / height in element 5, so dividing 2
    // by them gives the box back. Its sides, 5.6 and 3.15, are in the ratio 16:9.
    EXPECT_FLOAT_EQ(2.0f / projection[0], 5.6f);
    EXPECT_FLOAT_EQ(2.0f / projection[5], 3.15f);
    // Later matrix calls expect the modelview stack, so setting the projection must not leave the
    // projection stack selected.
    EXPECT_EQ(integer(GL_MATRIX_MODE), GL_MODELVIEW);
}

TEST_F(GLDeviceTest, PerspectiveProjectionUsesTheViewportAspect)
{
    device->setViewport(0, 0, 320, 160);
    Matrix view;
    view.makeTranslation(0.0f, 0.0f, -5.0f);
    device->setProjection(view, 0.5f, 1.0f, 100.0f, true);
    float projection[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    // glFrustum: 2n / (r - l) with r = n f aspect.
    EXPECT_FLOAT_EQ(projection[0], 1.0f);
    // The viewport is 320 x 160, so the aspect is 2. With n = 1 and f = 0.5, r = 1 and the top is
    // 0.5, which gives 2 / 2 = 1 in element 0 and 2 / 1 = 2 here.
    EXPECT_FLOAT_EQ(projection[5], 2.0f);
    // The view's translation is applied before the projection: w = -z = 5.
    EXPECT_FLOAT_EQ(projection[15], 5.0f);
}

TEST_F(GLDeviceTest, PushMatrixLoadsInsteadOfMultiplying)
{
    glMatrixMode(GL_MODELVIEW);
    Matrix outer;
    outer.makeTranslation(1.0f, 2.0f, 3.0f);
    glLoadMatrixf(outer.m);
    Matrix inner;
    inner.makeScale(2.0f, 2.0f, 2.0f);
    device->pushMatrix(inner);
    float loaded[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, loaded);
    EXPECT_EQ(loaded[0], 2.0f);
    // This element tells loading from multiplying. The scale of 2 would appear either way, but a
    // product would keep the outer translation and leave 1 here, not 0.
    EXPECT_EQ(loaded[12], 0.0f);
    device->popMatrix();
    glGetFloatv(GL_MODELVIEW_MATRIX, loaded);
    // Popping must bring back the outer matrix, with scale 1 and its translation of 1 along x.
    EXPECT_EQ(loaded[0], 1.0f);
    EXPECT_EQ(loaded[12], 1.0f);
    glLoadIdentity();
}

} // namespace
