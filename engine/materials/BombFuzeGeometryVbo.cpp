/*
 * Configures the Fresnel base for the fuze and supplies a constant tilt from two one-radian
 * rotations.
 */
#include "engine/materials/BombFuzeGeometryVbo.h"

BombFuzeGeometryVbo::BombFuzeGeometryVbo(Geometry *geometry)
    : FresnelGeometryVbo(geometry, "fuze", UV(1.02f, 3.0f))
{
}

Matrix BombFuzeGeometryVbo::modelTransform() const
{
    Matrix tiltX, tiltY;
    tiltX.makeRotationX(-1.0f);
    tiltY.makeRotationY(1.0f);
    return tiltX * tiltY;
}
