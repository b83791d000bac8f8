#pragma once

#include "engine/materials/ShadedMaterial.h"

// Reflection of one environment map, per pixel from the eye in the geometry's space.
class EnvironmentMaterial : public ShadedMaterial
{
public:
    explicit EnvironmentMaterial(SceneGraph *graph);

    void read(Stream *stream) override;
};
