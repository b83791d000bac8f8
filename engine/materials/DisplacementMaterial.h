#pragma once

#include "engine/materials/ShadedMaterial.h"

// A texture moved by time, double-sided and opaque, lit by the level's diffuse map.
class DisplacementMaterial : public ShadedMaterial
{
public:
    explicit DisplacementMaterial(SceneGraph *graph);

    void read(Stream *stream) override;

protected:
    void applyState() override;
    void restoreState() override;
};
