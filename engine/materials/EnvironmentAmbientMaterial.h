#pragma once

#include "engine/materials/ShadedMaterial.h"

// A baked ambient map under an environment reflection (the winner cup).
class EnvironmentAmbientMaterial : public ShadedMaterial
{
public:
    explicit EnvironmentAmbientMaterial(SceneGraph *graph);

    void read(Stream *stream) override;
};
