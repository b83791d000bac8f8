#include "game/levels/LevelSpace.h"

#include "game/levels/LevelMaterials.h"

LevelSpace::LevelSpace()
    : Level(Space)
    , m_planetAngle(0.0f)
{
}

void LevelSpace::buildScene()
{
    if (!isAborted())
        m_viewPosition = Vector(-0.15f, 0.45f, 2.0f);
    buildLevel({"specular_level", "", "specular_level", false});
}

void LevelSpace::update(float dt)
{
    m_planetAngle += dt * 0.01f;
}

Material *LevelSpace::createMaterial(SceneGraph *graph, int materialType)
{
    return LevelMaterials::create(type(), graph, materialType);
}
