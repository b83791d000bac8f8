#pragma once

#include "engine/scene/MaterialFactory.h"
#include "game/levels/Level.h"

class SnowParticles;

// The castle: accepts the displacement material besides the common ones, and
// snows.
class LevelCastle : public Level, public MaterialFactory
{
public:
    LevelCastle();
    ~LevelCastle() override;

    void initialize() override;
    void drawEffects() override;
    void update(float dt) override;
    void reset() override;
    void buildScene() override;
    Material *createMaterial(SceneGraph *graph, int materialType) override;

    SnowParticles *snow() const { return m_snow; }

private:
    SnowParticles *m_snow;
};
