#pragma once

#include "engine/scene/Material.h"

// A material that keeps what the scene file says and its draw list, and draws
// nothing: for tools that look at scenes without a GL context.
class DataMaterial : public Material
{
public:
    DataMaterial(SceneGraph *graph, int type);

    void createShader() override;
    void unbind() override;
    void uploadGeometry(Geometry *geometry) override;
};
