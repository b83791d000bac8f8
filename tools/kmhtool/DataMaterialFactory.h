#pragma once

#include "engine/scene/MaterialFactory.h"

// Makes a DataMaterial for every material type a scene file may name; other
// types are skipped as a game's factory skips them.
class DataMaterialFactory : public MaterialFactory
{
public:
    Material *createMaterial(SceneGraph *graph, int materialType) override;
};
