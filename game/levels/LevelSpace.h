#pragma once

#include "engine/core/Vector.h"
#include "engine/scene/MaterialFactory.h"
#include "game/levels/Level.h"

// Space: a slowly turning planet before a star field behind the arena.
class LevelSpace : public Level, public MaterialFactory
{
public:
    LevelSpace();

    void buildScene() override;
    void update(float dt) override;
    Material *createMaterial(SceneGraph *graph, int materialType) override;

    float planetAngle() const { return m_planetAngle; }
    const Vector &viewPosition() const { return m_viewPosition; }

private:
    float m_planetAngle;
    Vector m_viewPosition;
};
