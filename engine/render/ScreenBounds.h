#pragma once

#include "engine/core/Matrix.h"
#include "engine/core/Vector.h"

#include <QRect>

// The part of a frame buffer that points and spheres, given in eye space
// (the eye at the origin looking down -z), fall on under a frustum.
class ScreenBounds
{
public:
    explicit ScreenBounds(const Matrix &frustum);

    void addPoint(const Vector &eye);
    void addSphere(const Vector &eye, float radius);

    // The pixels of a width x height buffer what was added covers (y up, as
    // GL counts), widened by margin; the whole buffer once anything reached
    // the eye's plane.
    QRect pixels(int width, int height, int margin) const;

private:
    void add(float xLow, float xHigh, float yLow, float yHigh);

    Matrix m_frustum;
    // Ranges of x / -z and y / -z.
    float m_x0;
    float m_x1;
    float m_y0;
    float m_y1;
    bool m_everywhere;
};
