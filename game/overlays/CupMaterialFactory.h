#pragma once

#include "engine/scene/MaterialFactory.h"

// The materials of the results screen's cup: the shiny body and its plinth.
class CupMaterialFactory : public MaterialFactory
{
public:
    ~CupMaterialFactory() override = default;

    Material *createMaterial(SceneGraph *graph, int materialType) override;
};
