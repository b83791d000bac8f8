#pragma once

#include "engine/core/Matrix.h"
#include "engine/core/Vector.h"

#include <QPoint>
#include <QSize>

#include <optional>

// The pixel of a window of that size that a world point lands on through the view
// and projection; none when it lies behind the eye or off the window.
std::optional<QPoint> screenPoint(const Matrix &viewProjection, const Vector &world, QSize window);
