#pragma once

#include "engine/materials/FresnelGeometryVbo.h"

// The logo bomb's socket, turning about its own y axis at 0.1745 radians per
// second of the frame clock.
class BombSocketGeometryVbo : public FresnelGeometryVbo
{
public:
    explicit BombSocketGeometryVbo(Geometry *geometry);

    Matrix modelTransform() const override;
    static Matrix modelTransformAt(float seconds);
};
