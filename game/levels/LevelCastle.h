#pragma once

#include "engine/scene/MaterialFactory.h"
#include "game/levels/Level.h"

// The castle: accepts the displacement material besides the common ones.
class LevelCastle : public Level, public MaterialFactory
{
public:
    LevelCastle();

    void buildScene() override;
    Material *createMaterial(SceneGraph *graph, int materialType) override;
};
