/*
 * Turns a virtual-screen rectangle into a GL scissor box for the current target. cull() sorts
 * vertices by outcode and calls enable() when needed; turning the scissor off again is left to the
 * caller.
 */
#include "engine/render/ClipRect.h"

#include "engine/render/FrameBuffer.h"
#include "engine/render/RenderDevice.h"

#include <GL/gl.h>

#include <cmath>

ClipRect::ClipRect(float x0, float y0, float x1, float y1)
    : m_x0(x0)
    , m_y0(y0)
    , m_x1(x1)
    , m_y1(y1)
    , m_enabled(false)
    , m_virtualWidth(1920.0f)
    , m_virtualHeight(1080.0f)
{
}

void ClipRect::set(float x0, float y0, float x1, float y1)
{
    m_x0 = x0;
    m_y0 = y0;
    m_x1 = x1;
    m_y1 = y1;
}

void ClipRect::enable()
{
    // A scissor that is already on keeps its old box: values from set() apply after disable() and
    // the next enable().
    if (m_enabled)
        return;
    m_enabled = true;
    // An off-screen target has a size of its own, the window's may differ.
    const FrameBuffer *target = FrameBuffer::current();
    const float w = target ? float(target->width()) : RenderDevice::instance()->width();
    const float h = target ? float(target->height()) : RenderDevice::instance()->height();
    // Surface pixels count from the bottom.
    const int x = int(std::floor(w * m_x0 / m_virtualWidth));
    // On a 1080-high target, y from 100 to 200 gives row 879 and height 101, rows 879 to 979, so
    // both edges are included.
    const int y = int(std::floor(h * (m_virtualHeight - m_y1 - 1.0f) / m_virtualHeight));
    const int width = int(std::ceil((m_x1 - m_x0) * w / m_virtualWidth)) + 1;
    const int height = int(std::ceil((m_y1 - m_y0) * h / m_virtualHeight)) + 1;
    glScissor(x, y, width, height);
    glEnable(GL_SCISSOR_TEST);
}

void ClipRect::disable()
{
    if (!m_enabled)
        return;
    m_enabled = false;
    glDisable(GL_SCISSOR_TEST);
    const RenderDevice *device = RenderDevice::instance();
    glScissor(0, 0, int(device->width()), int(device->height()));
}

bool ClipRect::cull(const Array<Vertex> &quads)
{
    if (quads.count() == 0)
        return false;
    int all = ~0;
    int any = 0;
    for (int i = 0; i < quads.count(); ++i) {
        const int code = outcode(quads[i]);
        all &= code;
        any |= code;
    }
    // A bit left in all means one edge has every vertex beyond it. A quad wider than the box has
    // codes 1 and 2: all is 0, any is 3, so it is drawn scissored.
    if (all != 0)
        return false;
    if (any != 0)
        enable();
    return true;
}

int ClipRect::outcode(const Vertex &vertex) const
{
    return (vertex.x < m_x0 ? 1 : 0) | (vertex.x > m_x1 ? 2 : 0) | (vertex.y < m_y0 ? 4 : 0) | (vertex.y > m_y1 ? 8 : 0);
}
