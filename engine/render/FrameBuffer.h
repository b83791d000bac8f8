#pragma once

#include <vector>

// Frame buffer flags, a bit set.
enum FrameBufferFlags {
    FrameBufferNoDepth = 1,
    FrameBufferDepthTexture = 2, // plain buffers only
    FrameBufferFloat = 4,
};

// An off-screen render target: a colour texture that later drawing samples, an
// optional depth attachment, optional multisampling resolved by a blit, and a
// process-wide stack of targets in which null stands for the window. The size
// is fixed; a new size means a new buffer. GUI thread only.
class FrameBuffer
{
public:
    FrameBuffer(int width, int height, int samples, int flags);
    ~FrameBuffer();

    FrameBuffer(const FrameBuffer &) = delete;
    FrameBuffer &operator=(const FrameBuffer &) = delete;

    // True when the size differs, or samples (when above 0) differ from the buffer's.
    bool differs(int width, int height, int samples) const;
    // Makes this the target with the viewport (0, 0, width, height), or the
    // whole buffer when either is 0. The stack is not touched.
    void bind(int width = 0, int height = 0);
    // Resolves multisampling into the colour texture, binds the window and
    // restores its letterbox viewport.
    void release();
    // A copy of what has been drawn so far, taken without leaving the buffer;
    // 0 for a failed buffer.
    int resolveTexture();
    // The colour texture over the whole current viewport, fixed function.
    void drawFullscreen(float alpha);
    // The colour texture texel for pixel at (0, 0) of the bound target, as
    // drawFullscreen at alpha 1 unblended over a viewport of its size; only
    // the scissor applies.
    void copyToBound();
    // The same for the width x height texels from (0, 0), put at (x, y).
    void copyCornerToBound(int x, int y, int width, int height);

    int width() const { return m_width; }
    int height() const { return m_height; }
    // 1 plain, the driver's count when multisampled, -1 failed.
    int samples() const { return m_samples; }
    int flags() const { return m_flags; }
    unsigned int colourTexture() const { return m_colourTexture; }
    unsigned int depthTexture() const { return m_depthTexture; }

    static void push(FrameBuffer *target);
    // Back to the target below; the window gets its whole area as viewport.
    static void pop();
    static FrameBuffer *current();
    // The window's framebuffer in the current context (a widget's is not 0).
    static unsigned int windowFramebuffer();

private:
    void create(int width, int height);
    void destroy();
    void createColourTexture(int width, int height);
    void createDepthTexture(int width, int height);
    unsigned int createRenderbuffer(int width, int height, unsigned int format, int samples, const char *label);
    void createPlain(int width, int height);
    void createMultisampled(int width, int height);
    void clearContent();
    void makeTarget();

    unsigned int m_fbo;
    unsigned int m_resolveFbo;
    unsigned int m_colourTexture;
    unsigned int m_resolveTexture;
    unsigned int m_depthRenderbuffer;
    unsigned int m_colourRenderbuffer;
    unsigned int m_depthTexture;
    int m_width;
    int m_height;
    int m_resolveWidth;
    int m_resolveHeight;
    int m_samples;
    int m_flags;

    static FrameBuffer *s_current;
    static std::vector<FrameBuffer *> s_stack;
};
