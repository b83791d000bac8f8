#pragma once

#include "engine/materials/FresnelGeometryVbo.h"

// The logo bomb's fuze, fixed inside its geometry's world matrix.
class BombFuzeGeometryVbo : public FresnelGeometryVbo
{
public:
    explicit BombFuzeGeometryVbo(Geometry *geometry);

    Matrix modelTransform() const override;
};
