/*
 * Holds the state a device has without GL: the current instance, the flags, the window size and
 * the viewport arithmetic that an implementation builds on.
 */
#include "engine/render/RenderDevice.h"

#include <cstring>

RenderDevice *RenderDevice::s_current = nullptr;

RenderDevice::RenderDevice()
    : m_width(0)
    , m_height(0)
    , m_aspect(16.0f / 9.0f)
    , m_initialized(false)
    , m_flag(false)
    , m_currentProgram(0)
{
    m_matrix.setIdentity();
    s_current = this;
}

RenderDevice::~RenderDevice()
{
    // A device replaced by a later one must not clear the pointer to its successor.
    if (s_current == this)
        s_current = nullptr;
}

RenderDevice *RenderDevice::instance()
{
    return s_current;
}

bool RenderDevice::hasFlag() const
{
    return m_flag;
}

void RenderDevice::setFlag()
{
    m_flag = true;
}

bool RenderDevice::isInitialized() const
{
    return m_initialized;
}

void RenderDevice::setInitialized(bool initialized)
{
    m_initialized = initialized;
}

float *RenderDevice::matrix(float out[16]) const
{
    std::memcpy(out, m_matrix.m, sizeof(m_matrix.m));
    return out;
}

float RenderDevice::width() const
{
    return float(m_width);
}

float RenderDevice::height() const
{
    return float(m_height);
}

void RenderDevice::letterbox(int width, int height, int *x, int *y, int *w, int *h) const
{
    const double aspect = m_aspect;
    // The width that fits the full height. A 2560 x 1080 window gives 1920, leaving bars of 320 at
    // each side; otherwise the bars go above and below.
    const int c = int(height * aspect);
    if (width > c) {
        *x = (width - c) >> 1;
        *y = 0;
        *w = c;
        *h = height;
        return;
    }
    const int d = int(width / aspect);
    *x = 0;
    *y = (height - d) >> 1;
    *w = width;
    *h = d;
}

// Multiplies before dividing to keep integer precision. With a viewport 1920 wide at x 320 and a
// virtual width of 1280, pixel 1280 maps to 640, and pixel 0, in the bar, to -213.
void RenderDevice::mapThroughViewport(int *x, int *y, int virtualWidth, int virtualHeight, const int viewport[4])
{
    *x = viewport[2] != 0 ? virtualWidth * (*x - viewport[0]) / viewport[2] : 0;
    *y = viewport[3] != 0 ? virtualHeight * (*y - viewport[1]) / viewport[3] : 0;
}
