// Builds that check GL names stop at the first call that deletes, binds or draws
// with a name that is not alive, naming it, instead of letting the driver read
// freed or foreign storage later.
#include "GLTestWindow.h"
#include "GroupContext.h"

#include "engine/core/FileStream.h"
#include "engine/render/GLDevice.h"
#include "engine/render/GLExtensions.h"
#include "engine/render/GLNameRegistry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace {

// One way to misuse a name. The name becomes part of a gtest test name, so it must be unique and
// made of letters, digits or underscores. The message is a regular expression searched for in what
// the dying process writes to stderr.
struct Misuse {
    const char *name;
    std::function<void(GLDevice *)> act;
    const char *message;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of Misuse.
// Without it a failing case would be shown as the raw bytes of the struct.
void PrintTo(const Misuse &misuse, std::ostream *out)
{
    *out << misuse.name;
}

// The name is generated but not bound. The checks count it as alive from here on, which the
// registry test below relies on.
GLuint madeTexture()
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    return texture;
}

// A program that draws, built from files of its own.
int madeProgram(GLDevice *device)
{
    // The directory and its files vanish when the function returns, so the program is built before
    // that and the search path is taken out again. The cases below show that the program is in use
    // on return: those that need it idle call useShader(0) first.
    QTemporaryDir dir;
    const char *const texts[2] = {
        "void main() { gl_Position = gl_Vertex; }\n", "void main() { gl_FragColor = vec4(1.0); }\n"};
    const char *const names[2] = {"checks-vert.glsl", "checks-frag.glsl"};
    for (int i = 0; i < 2; ++i) {
        QFile file(QDir(dir.path()).filePath(names[i]));
        if (file.open(QIODevice::WriteOnly))
            file.write(texts[i]);
    }
    FileStream::addSearchPath(dir.path().toUtf8().constData());
    const int program = device->loadShader(names[0], names[1]);
    FileStream::removeSearchPath(dir.path().toUtf8().constData());
    return program;
}

// Another context of the window's group, current on this thread for the
// misuse, as the toolkit's own is between frames; it lives till the process ends.
void inAnotherContextOfTheGroup(const std::function<void()> &misuse)
{
    // The other context stays current afterwards, which is fine only because the misuse is meant
    // to end the process. If it can't be made current, the misuse doesn't run, nothing dies and
    // the test fails.
    auto *other = new GroupContext(QOpenGLContext::currentContext());
    if (other->makeCurrent())
        misuse();
}

// In each case the earlier calls are valid and the last one is the fault, so a check that stopped
// too early would give the wrong message. Names the driver picks are matched as [0-9]+; 4242 is
// chosen by the test and matched literally.
const Misuse misuses[] = {
    {"TextureDeletedTwice",
        [](GLDevice *) {
            const GLuint texture = madeTexture();
            glDeleteTextures(1, &texture);
            glDeleteTextures(1, &texture);
        },
        "GL texture [0-9]+ deleted, but it is not alive"},
    {"TextureBoundAfterItsDeletion",
        [](GLDevice *) {
            const GLuint texture = madeTexture();
            glDeleteTextures(1, &texture);
            glBindTexture(GL_TEXTURE_2D, texture);
        },
        "GL texture [0-9]+ bound, but it is not alive"},
    {"TextureNeverMadeHereBound", [](GLDevice *) { glBindTexture(GL_TEXTURE_2D, 4242); },
        "GL texture 4242 bound, but it is not alive"},
    {"BufferDeletedTwiceThroughTheDevice",
        [](GLDevice *device) {
            const int buffer = device->createVertexBuffer(16, false);
            device->deleteBuffer(buffer);
            device->deleteBuffer(buffer);
        },
        "GL buffer [0-9]+ deleted, but it is not alive"},
    {"BufferBoundAfterItsDeletion",
        [](GLDevice *device) {
            const int buffer = device->createVertexBuffer(16, false);
            device->deleteBuffer(buffer);
            GLExtensions::glBindBufferARB(GL_ARRAY_BUFFER_ARB, GLuint(buffer));
        },
        "GL buffer [0-9]+ bound, but it is not alive"},
    {"ProgramUsedAfterItsDeletion",
        [](GLDevice *) {
            // An empty program object is enough, because the check has to stop the call before the
            // driver would look for linked shaders.
            const GLhandleARB program = GLExtensions::glCreateProgramObjectARB();
            GLExtensions::deleteObject(program);
            GLExtensions::glUseProgramObjectARB(program);
        },
        "GL shader object [0-9]+ bound, but it is not alive"},
    // An array's offset outlives its buffer: the driver would read the offset as an address.
    {"DrawWithAnArrayWhoseBufferWasDeleted",
        [](GLDevice *device) {
            // The buffer would hold the draw exactly: three normals of 12 bytes from offset 12 end
            // at byte 48. Only its deletion makes the draw wrong.
            const int buffer = device->createVertexBuffer(48, false);
            GLExtensions::glBindBufferARB(GL_ARRAY_BUFFER_ARB, GLuint(buffer));
            glEnableClientState(GL_NORMAL_ARRAY);
            // The pointer is an offset into the buffer bound at this moment, so the bind must come
            // first. Deleting that buffer leaves the array enabled with offset 12, reported as
            // 0xc, and no buffer behind it.
            glNormalPointer(GL_FLOAT, 12, reinterpret_cast<const void *>(12));
            device->deleteBuffer(buffer);
            glDrawArrays(GL_TRIANGLES, 0, 3);
        },
        "GL draw with the normal array of unit 0 enabled at offset 0xc of no buffer"},
    // The crash of a level change: the drawing context's program deleted elsewhere while in use.
    {"DrawWithAProgramDeletedWhileInUse",
        [](GLDevice *device) {
            const int program = madeProgram(device);
            // GL keeps a deleted program until it is no longer in use, so the driver might accept
            // the draw. The check goes by the deletion and stops it.
            GLExtensions::deleteObject(GLhandleARB(program));
            glDrawArrays(GL_POINTS, 0, 1);
        },
        "GL draw with program [0-9]+ in use, which is not alive"},
    {"ProgramDeletedInAContextThatNeitherMadeItNorDraws",
        [](GLDevice *device) {
            const int program = madeProgram(device);
            // The program is taken out of use first, so the one thing wrong is the context that
            // deletes it. The message names that context and the one that made the program.
            device->useShader(0);
            inAnotherContextOfTheGroup([&] { GLExtensions::deleteObject(GLhandleARB(program)); });
        },
        "GL shader object [0-9]+ deleted in context 0x[0-9a-f]+, which neither made it \\(context 0x[0-9a-f]+ "
        "did\\) nor draws with the render device"},
    {"DrawWithAProgramTheDeviceDoesNotBelieveCurrent",
        [](GLDevice *device) {
            const int program = madeProgram(device);
            device->useShader(0);
            // This goes past the device, which still records program 0. The program itself is
            // alive, so the mismatch between GL and the device's record is what gets reported.
            GLExtensions::glUseProgramObjectARB(GLhandleARB(program));
            glDrawArrays(GL_POINTS, 0, 1);
        },
        "GL draw with program [0-9]+ in use, but the render device believes program 0 current"},
    {"FramebufferBoundInAContextThatDidNotMakeIt",
        [](GLDevice *device) {
            // Contexts of a group share textures, buffers and programs but not framebuffers: in
            // the other context this number is unknown or means a different framebuffer.
            const GLuint framebuffer = GLuint(device->genFramebuffer());
            inAnotherContextOfTheGroup([&] { GLExtensions::glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer); });
        },
        "GL framebuffer [0-9]+ bound in context 0x[0-9a-f]+, but context 0x[0-9a-f]+ made it"},
    {"FramebufferDeletedInAContextThatDidNotMakeIt",
        [](GLDevice *device) {
            const GLuint framebuffer = GLuint(device->genFramebuffer());
            inAnotherContextOfTheGroup([&] { GLExtensions::glDeleteFramebuffersEXT(1, &framebuffer); });
        },
        "GL framebuffer [0-9]+ deleted in context 0x[0-9a-f]+, but context 0x[0-9a-f]+ made it"},
    {"RenderbufferBoundInAContextThatDidNotMakeIt",
        [](GLDevice *device) {
            // GL does share renderbuffers within a group, but the checks are stricter and tie each
            // one to the context that made it.
            const GLuint renderbuffer = GLuint(device->genRenderbuffer());
            inAnotherContextOfTheGroup([&] { GLExtensions::glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, renderbuffer); });
        },
        "GL renderbuffer [0-9]+ bound in context 0x[0-9a-f]+, but context 0x[0-9a-f]+ made it"},
    {"RenderbufferDeletedTwice",
        [](GLDevice *device) {
            const GLuint renderbuffer = GLuint(device->genRenderbuffer());
            GLExtensions::glDeleteRenderbuffersEXT(1, &renderbuffer);
            GLExtensions::glDeleteRenderbuffersEXT(1, &renderbuffer);
        },
        "GL renderbuffer [0-9]+ deleted, but it is not alive"},
    {"FramebufferNeverMadeHereBound", [](GLDevice *) { GLExtensions::glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 4242); },
        "GL framebuffer 4242 bound, but it is not alive"},
    {"TextureDeletedWithNoCurrentContext",
        [](GLDevice *) {
            const GLuint texture = madeTexture();
            // The texture is alive and was made properly; taking the context away is what makes
            // the deletion wrong, since GL calls without a current context are undefined.
            QOpenGLContext::currentContext()->doneCurrent();
            glDeleteTextures(1, &texture);
        },
        "GL texture [0-9]+ deleted with no current context"},
    {"BufferBoundWithNoCurrentContext",
        [](GLDevice *device) {
            const int buffer = device->createVertexBuffer(16, false);
            QOpenGLContext::currentContext()->doneCurrent();
            GLExtensions::glBindBufferARB(GL_ARRAY_BUFFER_ARB, GLuint(buffer));
        },
        "GL buffer [0-9]+ bound with no current context"},
    {"IndexedDrawWithoutAnIndexBuffer",
        [](GLDevice *) {
            // With no index buffer bound, GL takes the last argument as an address in memory and
            // not as an offset. The pattern leaves the offset open because a null pointer prints
            // differently between platforms.
            GLExtensions::glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
            glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_SHORT, nullptr);
        },
        "GL draw with indices at offset .* of no buffer"},
};

class GLNameChecks : public ::testing::TestWithParam<Misuse> { };

TEST_P(GLNameChecks, StopTheProgramAtTheFaultyCall)
{
#ifndef FUSELING_GL_NAME_CHECKS
    // The skip returns from the test, while the code after it still compiles. Without the checks
    // the misuse would go to the driver and nothing would be sure to end the process.
    GTEST_SKIP() << "GL names are checked only in builds with FUSELING_GL_NAME_CHECKS";
#endif
    // This style runs the test program anew for the child instead of only forking it. A plain fork
    // copies just the calling thread, which is risky once the toolkit or the driver has started
    // others.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            GLTestWindow window(64, 64);
            if (window.open()) {
                // The window is opened inside the death statement, so the misuse and its context
                // exist only in the child. If the window fails to open, the child ends without
                // dying and the test fails.
                window.makeCurrent();
                GetParam().act(window.device());
            }
        },
        GetParam().message);
}

// The case names replace the default indices, so a failure names its misuse and a single case can
// be picked with a filter.
INSTANTIATE_TEST_SUITE_P(Misuses, GLNameChecks, ::testing::ValuesIn(misuses),
    [](const ::testing::TestParamInfo<Misuse> &info) { return std::string(info.param.name); });

TEST(GLNameRegistryTest, ANameIsAliveFromItsMakingToItsDeletionAsWhatItIs)
{
#ifndef FUSELING_GL_NAME_CHECKS
    GTEST_SKIP() << "GL names are checked only in builds with FUSELING_GL_NAME_CHECKS";
#endif
    GLTestWindow window(64, 64);
    ASSERT_TRUE(window.open());
    window.makeCurrent();
    const GLuint texture = madeTexture();
    EXPECT_TRUE(GLNameRegistry::isAlive(GLNameRegistry::Texture, texture));
    // Liveness is kept per kind of object. GL numbers textures and buffers separately, so a live
    // texture says nothing about a buffer with the same number.
    EXPECT_FALSE(GLNameRegistry::isAlive(GLNameRegistry::Buffer, texture));
    // Neither bind may stop the program: the first name is alive, and 0 unbinds and needs no
    // registration.
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(1, &texture);
    EXPECT_FALSE(GLNameRegistry::isAlive(GLNameRegistry::Texture, texture));
    window.doneCurrent();
}

TEST(GLNameRegistryTest, AFramebufferIsAliveInTheContextThatMadeItAloneAndTheToolkitsOwnMayBeBound)
{
#ifndef FUSELING_GL_NAME_CHECKS
    GTEST_SKIP() << "GL names are checked only in builds with FUSELING_GL_NAME_CHECKS";
#endif
    GLTestWindow window(64, 64);
    ASSERT_TRUE(window.open());
    window.makeCurrent();
    const GLuint framebuffer = GLuint(window.device()->genFramebuffer());
    EXPECT_TRUE(GLNameRegistry::isAlive(GLNameRegistry::Framebuffer, framebuffer));
    // Declared after the window, so it is destroyed before the window whose context it shares
    // with.
    GroupContext other(window.context());
    ASSERT_TRUE(other.makeCurrent());
    // isAlive answers for the context that is current, so the same number that was alive a moment
    // ago isn't alive here.
    EXPECT_FALSE(GLNameRegistry::isAlive(GLNameRegistry::Framebuffer, framebuffer));
    other.doneCurrent();

    // The window's context has to be current again before the deletion below; in the other one,
    // the checks would stop the program because that context didn't make the framebuffer.
    window.makeCurrent();
    // The widget's framebuffer is the toolkit's, made out of the checks' sight.
    GLExtensions::glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, window.defaultFramebufferObject());
    window.device()->deleteFramebuffer(int(framebuffer));
    EXPECT_FALSE(GLNameRegistry::isAlive(GLNameRegistry::Framebuffer, framebuffer));
    window.doneCurrent();
}

} // namespace
