/*
 * Combines a level with the factory for its materials, and owns the two background objects that
 * its drawing reads.
 */
#pragma once

#include "engine/core/Vector.h"
#include "engine/scene/MaterialFactory.h"
#include "game/levels/Level.h"

class EarthPlanet;
class Starfield;

// Space: a slowly turning planet before a star field behind the arena.
class LevelSpace : public Level, public MaterialFactory
{
public:
    LevelSpace();
    ~LevelSpace() override;

    void initialize() override;
    void buildScene() override;
    void drawBackground() override;
    void update(float dt) override;
    Material *createMaterial(SceneGraph *graph, int materialType) override;

    float planetAngle() const { return m_planetAngle; }
    const Vector &viewPosition() const { return m_viewPosition; }
    EarthPlanet *planet() const { return m_planet; }
    Starfield *starfield() const { return m_starfield; }

private:
    // Owned; null until buildScene, and afterwards too when that ran aborted or without a render
    // device.
    EarthPlanet *m_planet;
    Starfield *m_starfield;
    // Degrees about the y axis, advanced by update.
    float m_planetAngle;
    Vector m_viewPosition;
};
