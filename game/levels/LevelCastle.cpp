#include "game/levels/LevelCastle.h"

#include "game/levels/LevelMaterials.h"

LevelCastle::LevelCastle()
    : Level(Castle)
{
}

void LevelCastle::buildScene()
{
    buildLevel({"specular_level", "shadow-cookie", "specular_level2", false});
}

Material *LevelCastle::createMaterial(SceneGraph *graph, int materialType)
{
    return LevelMaterials::create(type(), graph, materialType);
}
