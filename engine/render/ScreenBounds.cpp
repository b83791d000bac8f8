#include "engine/render/ScreenBounds.h"

#include <algorithm>
#include <cmath>

namespace {

// The range of x / -z over a disc of that radius about (x, z), seen from the
// origin along -z; false where the disc reaches the eye's plane.
bool seenAcross(float x, float z, float radius, float *low, float *high)
{
    const float distance = std::sqrt(x * x + z * z);
    if (z >= 0.0f || distance <= radius)
        return false;
    const float centre = std::atan2(x, -z), half = std::asin(radius / distance);
    if (std::fabs(centre) + half >= 1.5f)
        return false;
    *low = std::tan(centre - half);
    *high = std::tan(centre + half);
    return true;
}

// Pixels [from, to) of one axis of that size, widened by margin and kept inside it.
void pixelsOf(float ndcLow, float ndcHigh, int size, int margin, int *from, int *to)
{
    *from = std::clamp(int(std::floor((ndcLow + 1.0f) * 0.5f * float(size))) - margin, 0, size);
    *to = std::clamp(int(std::ceil((ndcHigh + 1.0f) * 0.5f * float(size))) + margin, 0, size);
}

} // namespace

ScreenBounds::ScreenBounds(const Matrix &frustum)
    : m_frustum(frustum)
    , m_x0(1e30f)
    , m_x1(-1e30f)
    , m_y0(1e30f)
    , m_y1(-1e30f)
    , m_everywhere(false)
{
}

void ScreenBounds::add(float xLow, float xHigh, float yLow, float yHigh)
{
    m_x0 = std::min(m_x0, xLow);
    m_x1 = std::max(m_x1, xHigh);
    m_y0 = std::min(m_y0, yLow);
    m_y1 = std::max(m_y1, yHigh);
}

void ScreenBounds::addPoint(const Vector &eye)
{
    if (eye.z >= -0.01f) {
        m_everywhere = true;
        return;
    }
    const float x = eye.x / -eye.z, y = eye.y / -eye.z;
    add(x, x, y, y);
}

void ScreenBounds::addSphere(const Vector &eye, float radius)
{
    float xLow, xHigh, yLow, yHigh;
    if (!seenAcross(eye.x, eye.z, radius, &xLow, &xHigh) || !seenAcross(eye.y, eye.z, radius, &yLow, &yHigh)) {
        m_everywhere = true;
        return;
    }
    add(xLow, xHigh, yLow, yHigh);
}

QRect ScreenBounds::pixels(int width, int height, int margin) const
{
    const QRect all(0, 0, width, height);
    if (m_everywhere)
        return all;
    if (m_x0 > m_x1)
        return QRect();
    // Clip x is m[0] x + m[8] z over w = -z.
    const float *p = m_frustum.m;
    int left, right, bottom, top;
    pixelsOf(p[0] * m_x0 - p[8], p[0] * m_x1 - p[8], width, margin, &left, &right);
    pixelsOf(p[5] * m_y0 - p[9], p[5] * m_y1 - p[9], height, margin, &bottom, &top);
    return QRect(left, bottom, right - left, top - bottom) & all;
}
