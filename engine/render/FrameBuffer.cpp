/*
 * Builds render targets from framebuffer, texture and renderbuffer objects and tracks which one is
 * drawn to. Plain buffers draw straight into the colour texture; multisampled ones draw into
 * renderbuffers, and release() blits the result through a second framebuffer into that texture, so
 * it is sampled after release(). The buffers share s_current and s_stack, through which bind(),
 * push(), pop() and release() move the target. Creation needs a current context and a live
 * RenderDevice, which hands out the GL names.
 */
#include "engine/render/FrameBuffer.h"

#include "engine/render/GLExtensions.h"
#include "engine/render/MainDrawable.h"
#include "engine/render/RenderDevice.h"

#include <cstdio>

FrameBuffer *FrameBuffer::s_current = nullptr;
std::vector<FrameBuffer *> FrameBuffer::s_stack;

namespace {

// Falls back to plain GL when there is no device, so bind() and pop() can still set a viewport.
void setViewport(int x, int y, int w, int h)
{
    if (RenderDevice *device = RenderDevice::instance())
        device->setViewport(x, y, w, h);
    else
        glViewport(x, y, w, h);
}

GLuint newTexture()
{
    return GLuint(RenderDevice::instance()->genTexture());
}

GLuint newFramebuffer()
{
    return GLuint(RenderDevice::instance()->genFramebuffer());
}

void bindFramebuffer(unsigned int fbo)
{
    GLExtensions::glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, fbo);
}

bool complete()
{
    return GLExtensions::glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT) == GL_FRAMEBUFFER_COMPLETE_EXT;
}

// Sets the given filter both ways, linear as well as nearest. These textures have no mipmaps, and
// GL's default minifying filter would make them incomplete. Clamping keeps linear samples at one
// edge from mixing in the opposite one.
void setNearestClamp(GLenum filter)
{
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// Copies colour pixel for pixel, resolving samples when the source is multisampled; a resolve may
// not scale, hence the equal rectangles. Both bindings end at 0, so the caller has to bind its
// target again.
void blit(unsigned int from, unsigned int to, int width, int height)
{
    GLExtensions::glBindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, from);
    glReadBuffer(GL_COLOR_ATTACHMENT0_EXT);
    GLExtensions::glBindFramebufferEXT(GL_DRAW_FRAMEBUFFER_EXT, to);
    glDrawBuffer(GL_COLOR_ATTACHMENT0_EXT);
    GLExtensions::glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    GLExtensions::glBindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, 0);
    GLExtensions::glBindFramebufferEXT(GL_DRAW_FRAMEBUFFER_EXT, 0);
}

} // namespace

FrameBuffer::FrameBuffer(int width, int height, int samples, int flags)
    : m_fbo(0)
    , m_resolveFbo(0)
    , m_colourTexture(0)
    , m_resolveTexture(0)
    , m_depthRenderbuffer(0)
    , m_colourRenderbuffer(0)
    , m_depthTexture(0)
    , m_width(0)
    , m_height(0)
    , m_resolveWidth(0)
    , m_resolveHeight(0)
    , m_samples(samples)
    , m_flags(flags)
{
    create(width, height);
}

FrameBuffer::~FrameBuffer()
{
    destroy();
    // Entries in s_stack stay, so a buffer must outlive the pop() that would return to it.
    if (s_current == this)
        s_current = nullptr;
}

// A buffer may go between frames, where another context is current. One that
// outlives the device leaves its names to the end of its context.
void FrameBuffer::destroy()
{
    if (RenderDevice *device = RenderDevice::instance()) {
        for (unsigned int framebuffer : {m_fbo, m_resolveFbo})
            device->deleteFramebuffer(int(framebuffer));
        for (unsigned int renderbuffer : {m_depthRenderbuffer, m_colourRenderbuffer})
            device->deleteRenderbuffer(int(renderbuffer));
        for (unsigned int texture : {m_colourTexture, m_resolveTexture, m_depthTexture})
            device->deleteTexture(int(texture));
    }
    // With the names zeroed, a later destroy() cannot delete names that GL has since given to
    // other objects.
    m_fbo = m_resolveFbo = m_depthRenderbuffer = m_colourRenderbuffer = 0;
    m_colourTexture = m_resolveTexture = m_depthTexture = 0;
}

void FrameBuffer::create(int width, int height)
{
    destroy();
    createColourTexture(width, height);
    m_fbo = newFramebuffer();
    bindFramebuffer(m_fbo);
    if (m_samples < 2)
        createPlain(width, height);
    else
        createMultisampled(width, height);
    // This tests the framebuffer that is bound: m_fbo for a plain buffer, the resolve framebuffer
    // for a multisampled one, whose m_fbo createMultisampled() has tested already.
    if (complete()) {
        m_width = width;
        m_height = height;
    } else {
        std::printf("FBO not ready\n");
        m_width = m_height = 0;
        m_samples = -1;
    }
    // Binds m_fbo again to clear it. After that the window is bound and s_current is unchanged, so
    // a caller in the middle of drawing to another buffer has to bind that one again.
    clearContent();
    bindFramebuffer(windowFramebuffer());
}

void FrameBuffer::createColourTexture(int width, int height)
{
    m_colourTexture = newTexture();
    glBindTexture(GL_TEXTURE_2D, m_colourTexture);
    setNearestClamp(GL_NEAREST);
    if (m_flags & FrameBufferFloat)
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F_ARB, width, height, 0, GL_RGBA, GL_FLOAT, nullptr);
    else
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void FrameBuffer::createDepthTexture(int width, int height)
{
    m_depthTexture = newTexture();
    glBindTexture(GL_TEXTURE_2D, m_depthTexture);
    setNearestClamp(GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, width, height, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
}

unsigned int FrameBuffer::createRenderbuffer(int width, int height, unsigned int format, int samples, const char *label)
{
    const GLuint renderbuffer = GLuint(RenderDevice::instance()->genRenderbuffer());
    GLExtensions::glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, renderbuffer);
    if (samples > 1)
        GLExtensions::glRenderbufferStorageMultisampleEXT(GL_RENDERBUFFER_EXT, samples, format, width, height);
    else
        GLExtensions::glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, format, width, height);
    // A label comes with the multisampled calls: the driver may grant a different count from the
    // one asked for, and m_samples takes the granted one.
    if (label) {
        GLint w = 0, h = 0, internal = 0, granted = 0;
        GLExtensions::glGetRenderbufferParameterivEXT(GL_RENDERBUFFER_EXT, GL_RENDERBUFFER_WIDTH_EXT, &w);
        GLExtensions::glGetRenderbufferParameterivEXT(GL_RENDERBUFFER_EXT, GL_RENDERBUFFER_HEIGHT_EXT, &h);
        GLExtensions::glGetRenderbufferParameterivEXT(GL_RENDERBUFFER_EXT, GL_RENDERBUFFER_INTERNAL_FORMAT_EXT, &internal);
        GLExtensions::glGetRenderbufferParameterivEXT(GL_RENDERBUFFER_EXT, GL_RENDERBUFFER_SAMPLES_EXT, &granted);
        std::printf("%s: %dx%d, fmt=%4x, samples=%d\n", label, w, h, unsigned(internal), granted);
        m_samples = granted;
    }
    return renderbuffer;
}

void FrameBuffer::createPlain(int width, int height)
{
    if (!(m_flags & FrameBufferNoDepth)) {
        if (m_flags & FrameBufferDepthTexture) {
            createDepthTexture(width, height);
            GLExtensions::glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_TEXTURE_2D, m_depthTexture, 0);
        } else {
            m_depthRenderbuffer = createRenderbuffer(width, height, GL_DEPTH_COMPONENT24, 1, nullptr);
            GLExtensions::glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, m_depthRenderbuffer);
        }
    }
    GLExtensions::glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, m_colourTexture, 0);
    // Requests of 0 or less end as 1 too, so release() skips the resolve.
    m_samples = 1;
}

void FrameBuffer::createMultisampled(int width, int height)
{
    // createRenderbuffer() overwrites m_samples, so the request is kept aside: if 16 is asked and
    // 8 granted for depth, colour still asks for 16. Attachments with different counts would make
    // the framebuffer incomplete.
    const int requested = m_samples;
    if (!(m_flags & FrameBufferNoDepth))
        m_depthRenderbuffer = createRenderbuffer(width, height, GL_DEPTH_COMPONENT24, requested, "Depth buffer");
    m_colourRenderbuffer = createRenderbuffer(width, height, GL_RGBA8, requested, "Colorbuffer");
    if (m_depthRenderbuffer)
        GLExtensions::glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, m_depthRenderbuffer);
    GLExtensions::glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_RENDERBUFFER_EXT, m_colourRenderbuffer);
    if (!complete()) {
        std::printf("FBO not ready\n");
        m_samples = -1;
    }
    m_resolveFbo = newFramebuffer();
    bindFramebuffer(m_resolveFbo);
    GLExtensions::glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, m_colourTexture, 0);
    // Clears the colour texture itself: clearContent() reaches only the renderbuffers, and the
    // texture would hold undefined texels until the first release().
    glClear(GL_COLOR_BUFFER_BIT);
}

void FrameBuffer::clearContent()
{
    bindFramebuffer(m_fbo);
    glClear((m_flags & FrameBufferNoDepth) ? GL_COLOR_BUFFER_BIT : GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

bool FrameBuffer::differs(int width, int height, int samples) const
{
    // A count of 0 or less matches any buffer. The comparison is with the granted count, so asking
    // for 16 of a buffer granted 8 gives true.
    return width != m_width || height != m_height || (samples > 0 && samples != m_samples);
}

void FrameBuffer::makeTarget()
{
    s_current = this;
    bindFramebuffer(m_fbo);
}

void FrameBuffer::bind(int width, int height)
{
    makeTarget();
    if (width == 0 || height == 0)
        setViewport(0, 0, m_width, m_height);
    else
        setViewport(0, 0, width, height);
}

void FrameBuffer::release()
{
    // The stack is left alone, so a push() is undone by pop(), not by this.
    s_current = nullptr;
    if (m_samples > 1) {
        blit(m_fbo, m_resolveFbo, m_width, m_height);
        const GLenum error = glGetError();
        if (error != GL_NO_ERROR)
            std::printf("error: %4x \n", error);
    }
    bindFramebuffer(windowFramebuffer());
    if (RenderDevice *device = RenderDevice::instance())
        device->resize(int(device->width()), int(device->height()));
}

int FrameBuffer::resolveTexture()
{
    if (m_samples < 0)
        return 0;
    // The texture is kept between calls, and the 0 x 0 start makes the first call create it. Later
    // calls draw over it, so an earlier result does not keep its picture.
    if (m_resolveWidth != m_width || m_resolveHeight != m_height) {
        RenderDevice::instance()->deleteTexture(int(m_resolveTexture));
        m_resolveTexture = newTexture();
        glBindTexture(GL_TEXTURE_2D, m_resolveTexture);
        setNearestClamp(GL_LINEAR);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, m_width, m_height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glBindTexture(GL_TEXTURE_2D, 0);
        m_resolveWidth = m_width;
        m_resolveHeight = m_height;
    }
    const GLuint temporary = newFramebuffer();
    bindFramebuffer(temporary);
    GLExtensions::glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, m_resolveTexture, 0);
    blit(m_fbo, temporary, m_width, m_height);
    RenderDevice::instance()->deleteFramebuffer(int(temporary));
    // blit() left framebuffer 0 bound; drawing goes on in the current buffer, which need not be
    // this one.
    bindFramebuffer(s_current ? s_current->m_fbo : windowFramebuffer());
    return int(m_resolveTexture);
}

void FrameBuffer::drawFullscreen(float alpha)
{
    // Identity matrices put the corners on the viewport's edges whatever the caller had loaded.
    // Both are restored, and modelview is left as the matrix mode. A multisampled buffer shows
    // what the last release() resolved.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glBindTexture(GL_TEXTURE_2D, m_colourTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glColor4f(1, 1, 1, alpha);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex3f(-1, -1, -1);
    glTexCoord2f(1, 0);
    glVertex3f(1, -1, -1);
    glTexCoord2f(1, 1);
    glVertex3f(1, 1, -1);
    glTexCoord2f(0, 1);
    glVertex3f(-1, 1, -1);
    glEnd();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

void FrameBuffer::copyToBound()
{
    copyCornerToBound(0, 0, m_width, m_height);
}

void FrameBuffer::copyCornerToBound(int x, int y, int width, int height)
{
    GLint bound = 0;
    // bindFramebuffer() sets reading and drawing together, so the draw binding also tells what to
    // restore for reading. A 100 x 50 corner put at (10, 20) fills x 10 to 110 and y 20 to 70.
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING_EXT, &bound);
    GLExtensions::glBindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, m_fbo);
    glReadBuffer(GL_COLOR_ATTACHMENT0_EXT);
    GLExtensions::glBlitFramebuffer(0, 0, width, height, x, y, x + width, y + height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    GLExtensions::glBindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, GLuint(bound));
}

void FrameBuffer::push(FrameBuffer *target)
{
    // The current target is saved even when the new one is null, which changes nothing else, so
    // every push() needs its pop(). From the window, push(A) and push(B) store null and A; two
    // pops return to A, then to the window.
    s_stack.push_back(s_current);
    if (!target)
        return;
    target->makeTarget();
    setViewport(0, 0, target->m_width, target->m_height);
}

void FrameBuffer::pop()
{
    if (s_stack.empty())
        return;
    FrameBuffer *below = s_stack.back();
    s_stack.pop_back();
    if (below) {
        below->makeTarget();
        setViewport(0, 0, below->m_width, below->m_height);
        return;
    }
    s_current = nullptr;
    bindFramebuffer(windowFramebuffer());
    RenderDevice *device = RenderDevice::instance();
    setViewport(0, 0, device ? int(device->width()) : 0, device ? int(device->height()) : 0);
}

FrameBuffer *FrameBuffer::current()
{
    return s_current;
}

unsigned int FrameBuffer::windowFramebuffer()
{
    // The widget renders into a framebuffer of its own, which it may replace on a resize.
    QOpenGLContext *context = QOpenGLContext::currentContext();
    MainDrawable *window = MainDrawable::instance();
    // Framebuffer names belong to one context, so the widget's is used only while its own context
    // is current. Another context gives its own default, and no context gives 0.
    if (window && context && window->context() == context)
        return window->defaultFramebufferObject();
    return context ? context->defaultFramebufferObject() : 0;
}
