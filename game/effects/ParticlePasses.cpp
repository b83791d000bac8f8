/*
 * Small GL helpers for passes that render into float textures and read them back. A target is made
 * by floatTexture and then frameBufferOn, filled by drawing rectangleQuad with its inputs bound to
 * texture units, and released by deleteTargets. The functions keep no state of their own, but
 * several leave a texture, frame buffer or unit selected in GL.
 */
#include "game/effects/ParticlePasses.h"

#include "engine/image/Image.h"
#include "engine/render/GLExtensions.h"
#include "engine/render/RenderDevice.h"

#include <GL/glext.h>

namespace ParticlePasses {

unsigned floatTexture(int width, int height)
{
    const GLuint id = GLuint(RenderDevice::instance()->genTexture());
    glBindTexture(GL_TEXTURE_2D, id);
    // Nearest filtering returns stored values unblended. It also needs no mipmaps, whereas GL's
    // default minifying filter would make a texture with a single level incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The null pointer reserves storage without filling it, so the texels are undefined until
    // something is drawn or uploaded. The texture stays bound on return.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F_ARB, width, height, 0, GL_RGBA, GL_FLOAT, nullptr);
    return id;
}

// The new frame buffer stays bound, so drawing goes into the texture until the caller binds
// another.
unsigned frameBufferOn(unsigned texture)
{
    const GLuint fbo = GLuint(RenderDevice::instance()->genFramebuffer());
    GLExtensions::glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, fbo);
    GLExtensions::glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, texture, 0);
    return fbo;
}

// The two arrays run in parallel, and each needs at least count entries.
void deleteTargets(const unsigned *textures, const unsigned *frameBuffers, int count)
{
    RenderDevice *device = RenderDevice::instance();
    for (int i = 0; i < count; ++i) {
        device->deleteFramebuffer(int(frameBuffers[i]));
        device->deleteTexture(int(textures[i]));
    }
}

unsigned imageTexture(const char *name, int flags)
{
    // The image lives only until the return; the caller keeps just the texture id.
    const Image image(name);
    return unsigned(RenderDevice::instance()->createTexture(image.scanline(0), image.width(), image.height(), flags));
}

// Fills the viewport when both matrices are identity, with z -1 lying exactly on the near plane.
// The x and y of lo and hi choose the part of the texture shown: (0, 0) to (1, 1) is the whole of
// it.
void rectangleQuad(const Vector &lo, const Vector &hi)
{
    glBegin(GL_QUADS);
    glTexCoord2f(lo.x, lo.y);
    glVertex3f(-1, -1, -1);
    glTexCoord2f(hi.x, lo.y);
    glVertex3f(1, -1, -1);
    glTexCoord2f(hi.x, hi.y);
    glVertex3f(1, 1, -1);
    glTexCoord2f(lo.x, hi.y);
    glVertex3f(-1, 1, -1);
    glEnd();
}

// The unit stays active afterwards, so later texture calls act on it until another is chosen. The
// same holds for unbindTexture.
void bindTexture(GLenum unit, unsigned id)
{
    GLExtensions::glActiveTextureARB(unit);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, id);
}

void unbindTexture(GLenum unit)
{
    GLExtensions::glActiveTextureARB(unit);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
}

} // namespace ParticlePasses
