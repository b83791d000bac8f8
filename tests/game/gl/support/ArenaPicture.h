#pragma once

#include "engine/core/Matrix.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QPointF>

#include <functional>
#include <optional>

class GameDrawable;

// A painted arena frame with the camera it was painted with, so that a point
// of the field (in cells: x right, y down, z up) can be found on its pixels.
class ArenaPicture
{
public:
    ArenaPicture() = default;
    // The level's camera at the scene's clock, as the frame just painted used it.
    ArenaPicture(const QImage &picture, const GameDrawable &scene);

    const QImage &image() const { return m_image; }
    std::optional<QPoint> project(QPointF cell, float z) const;
    // Pixels that pass the test in a disc of radius cells round the point at
    // height z, measured along the screen's x; -1 when the point is off screen.
    int count(QPointF cell, float z, float radius, const std::function<bool(const QColor &)> &test) const;

private:
    // Pixels of the disc, each handed to the visitor.
    void visit(QPointF cell, float z, float radius, const std::function<void(QPoint)> &visitor) const;

    QImage m_image;
    Matrix m_viewProjection;
    float m_inverseScaleX = 1.0f;
    float m_inverseScaleY = 1.0f;
};

// The shorter way round the colour wheel between two hues in degrees.
float hueDistance(float a, float b);
float hueOf(const QColor &colour);
