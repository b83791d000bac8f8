/*
 * Multiplies the current GL matrices into one clip matrix at construction, so a GL context must be
 * current then; the queries work on that copy alone. pixelsPerUnit takes the derivatives of the
 * window point by x and y and returns the smaller stretch of that map.
 */
#include "engine/render/WindowMapping.h"

#include <algorithm>
#include <cmath>

namespace {

// The smaller singular value of the 2 x 2 map (a b; c d); doubles keep the difference.
float smallerSingularValue(float a, float b, float c, float d)
{
    // The squared singular values are the roots of s * s - sum * s + det * det. For (3 0; 0 4),
    // sum is 25 and det 12, so the smaller root is (25 - 7) / 2 = 9 and the result 3.
    const double sum = double(a) * a + double(b) * b + double(c) * c + double(d) * d;
    const double det = double(a) * d - double(b) * c;
    const double smaller = 0.5 * (sum - std::sqrt(std::max(0.0, sum * sum - 4.0 * det * det)));
    return float(std::sqrt(std::max(0.0, smaller)));
}

} // namespace

WindowMapping::WindowMapping()
{
    GLfloat modelView[16], projection[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, m_viewport);
    // GL's column order.
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += projection[k * 4 + row] * modelView[column * 4 + k];
            m_clip[column * 4 + row] = sum;
        }
    }
}

bool WindowMapping::affineInXY() const
{
    // These are the factors of x and y in clip w; when both are 0, w depends on z alone.
    return m_clip[3] == 0.0f && m_clip[7] == 0.0f;
}

void WindowMapping::clipOf(float x, float y, float z, float out[4]) const
{
    for (int row = 0; row < 4; ++row)
        out[row] = m_clip[row] * x + m_clip[4 + row] * y + m_clip[8 + row] * z + m_clip[12 + row];
}

bool WindowMapping::inFront(float x, float y, float z) const
{
    float c[4];
    clipOf(x, y, z, c);
    return c[3] > 0.0f;
}

float WindowMapping::pixelsPerUnit(float x, float y, float z) const
{
    float c[4];
    clipOf(x, y, z, c);
    const float w = c[3];
    if (w == 0.0f)
        return 0.0f;
    // The window point is (c.x / w, c.y / w) scaled by half the viewport.
    const float sx = 0.5f * float(m_viewport[2]) / (w * w), sy = 0.5f * float(m_viewport[3]) / (w * w);
    // The quotient rule: c.x / w changes with x by (m_clip[0] * w - c.x * m_clip[3]) / (w * w),
    // and sx and sy already hold the division.
    return smallerSingularValue(sx * (m_clip[0] * w - c[0] * m_clip[3]), sx * (m_clip[4] * w - c[0] * m_clip[7]),
                                sy * (m_clip[1] * w - c[1] * m_clip[3]), sy * (m_clip[5] * w - c[1] * m_clip[7]));
}
