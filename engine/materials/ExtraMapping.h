#pragma once

#include "engine/materials/ShadedMaterial.h"

// A texture added over the scene with premultiplied alpha (the extras' icons).
class ExtraMapping : public ShadedMaterial
{
public:
    ExtraMapping(SceneGraph *graph, const char *texture);

    void read(Stream *stream) override;

protected:
    void applyState() override;
    void restoreState() override;
};
