#pragma once

#include "engine/scene/MaterialFactory.h"
#include "game/levels/Level.h"

// The mansion: its own clip planes, a second specular map on the blocks and a
// shifted item shadow.
class LevelMansion : public Level, public MaterialFactory
{
public:
    LevelMansion();

    void initialize() override;
    void buildScene() override;
    Material *createMaterial(SceneGraph *graph, int materialType) override;
};
