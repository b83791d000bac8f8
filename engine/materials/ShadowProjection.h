#pragma once

#include "engine/core/Matrix.h"

class Camera;

// The matrix that takes world positions into a shadow camera's projection,
// its z row of unit length; identity without a camera.
class ShadowProjection
{
public:
    // before, when given, is applied ahead of the camera's inverse.
    static Matrix of(Camera *camera, const Matrix *before);
};
