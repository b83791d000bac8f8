// Builds that check GL names stop at the first call that deletes, binds or draws
// with a name that is not alive, naming it, instead of letting the driver read
// freed or foreign storage later.
#include "GLTestWindow.h"

#include "engine/render/GLDevice.h"
#include "engine/render/GLExtensions.h"
#include "engine/render/GLNameRegistry.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace {

struct Misuse {
    const char *name;
    std::function<void(GLDevice *)> act;
    const char *message;
};

void PrintTo(const Misuse &misuse, std::ostream *out)
{
    *out << misuse.name;
}

GLuint madeTexture()
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    return texture;
}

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
            const GLhandleARB program = GLExtensions::glCreateProgramObjectARB();
            GLExtensions::deleteObject(program);
            GLExtensions::glUseProgramObjectARB(program);
        },
        "GL shader object [0-9]+ bound, but it is not alive"},
    // An array's offset outlives its buffer: the driver would read the offset as an address.
    {"DrawWithAnArrayWhoseBufferWasDeleted",
        [](GLDevice *device) {
            const int buffer = device->createVertexBuffer(48, false);
            GLExtensions::glBindBufferARB(GL_ARRAY_BUFFER_ARB, GLuint(buffer));
            glEnableClientState(GL_NORMAL_ARRAY);
            glNormalPointer(GL_FLOAT, 12, reinterpret_cast<const void *>(12));
            device->deleteBuffer(buffer);
            glDrawArrays(GL_TRIANGLES, 0, 3);
        },
        "GL draw with the normal array of unit 0 enabled at offset 0xc of no buffer"},
    {"IndexedDrawWithoutAnIndexBuffer",
        [](GLDevice *) {
            GLExtensions::glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
            glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_SHORT, nullptr);
        },
        "GL draw with indices at offset .* of no buffer"},
};

class GLNameChecks : public ::testing::TestWithParam<Misuse> { };

TEST_P(GLNameChecks, StopTheProgramAtTheFaultyCall)
{
#ifndef FUSELING_GL_NAME_CHECKS
    GTEST_SKIP() << "GL names are checked only in builds with FUSELING_GL_NAME_CHECKS";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            GLTestWindow window(64, 64);
            if (window.open()) {
                window.makeCurrent();
                GetParam().act(window.device());
            }
        },
        GetParam().message);
}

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
    EXPECT_FALSE(GLNameRegistry::isAlive(GLNameRegistry::Buffer, texture));
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(1, &texture);
    EXPECT_FALSE(GLNameRegistry::isAlive(GLNameRegistry::Texture, texture));
    window.doneCurrent();
}

} // namespace
