#pragma once

#include "engine/materials/ShadedMaterial.h"

// A baked ambient map, a diffuse lighting map and an environment reflection.
class EnvironmentAmbientDiffuseMaterial : public ShadedMaterial
{
public:
    explicit EnvironmentAmbientDiffuseMaterial(SceneGraph *graph);

    void read(Stream *stream) override;
};
