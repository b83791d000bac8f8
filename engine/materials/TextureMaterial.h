#pragma once

#include "engine/materials/ShadedMaterial.h"

// One texture, unlit; skinned geometries keep the model-view they find.
class TextureMaterial : public ShadedMaterial
{
public:
    explicit TextureMaterial(SceneGraph *graph);

    void read(Stream *stream) override;

protected:
    bool pushesWorldMatrix(Geometry *geometry) const override;
};
