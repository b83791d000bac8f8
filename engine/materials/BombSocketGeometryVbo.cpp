/*
 * Passes the current time to modelTransformAt, which puts a growing y turn in front of two fixed
 * tilts; one revolution takes about 36 seconds.
 */
#include "engine/materials/BombSocketGeometryVbo.h"

#include "engine/render/GlobalTime.h"

BombSocketGeometryVbo::BombSocketGeometryVbo(Geometry *geometry)
    : FresnelGeometryVbo(geometry, "metal_fire", UV(1.3f, 8.0f))
{
}

Matrix BombSocketGeometryVbo::modelTransform() const
{
    return modelTransformAt(GlobalTime::currentTime());
}

Matrix BombSocketGeometryVbo::modelTransformAt(float seconds)
{
    Matrix turn, tiltX, tiltY;
    turn.makeRotationY(seconds * 0.1745f);
    tiltX.makeRotationX(-1.0f);
    tiltY.makeRotationY(1.0f);
    return turn * tiltX * tiltY;
}
