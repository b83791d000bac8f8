#pragma once

#include "engine/core/Matrix.h"

#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QSize>
#include <QString>

#include <optional>

// Where the cells of a level's field land in the game's window once a round's
// camera has settled: the local player stands on the field's first start cell,
// the intro flight is over and the camera does not shake. The camera is the
// level's own, read from its scene file and steered by the game's controller.
class FieldView
{
public:
    FieldView(const QString &levelDirectory, int width, int height, QSize window);

    bool isValid() const { return m_valid; }
    // The pixel of a point of the field (in cells, y down) at height z, if on screen.
    std::optional<QPoint> project(QPointF cell, float z) const;

private:
    bool m_valid = false;
    Matrix m_viewProjection;
    QSize m_window;
    float m_inverseScaleX;
    float m_inverseScaleY;
};
