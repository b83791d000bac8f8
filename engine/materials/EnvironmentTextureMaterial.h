#pragma once

#include "engine/materials/ShadedMaterial.h"

// A texture lit by a diffuse lighting map under an environment reflection
// (bombs, extras and level props).
class EnvironmentTextureMaterial : public ShadedMaterial
{
public:
    explicit EnvironmentTextureMaterial(SceneGraph *graph);
    EnvironmentTextureMaterial(SceneGraph *graph, const char *texture, const char *diffuse, const char *specular);

    void read(Stream *stream) override;
};
