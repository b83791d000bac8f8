#include "game/levels/LevelMaterials.h"

#include "game/levels/Level.h"

namespace {
enum MaterialType {
    Texture = 0x002,
    Environment = 0x200,
    EnvironmentTexture = 0x202,
    EnvironmentAmbientDiffuse = 0x203,
    Displacement = 0x802,
};
} // namespace

bool LevelMaterials::accepts(int levelType, int materialType)
{
    switch (materialType) {
    case Texture:
    case Environment:
    case EnvironmentTexture:
        return levelType >= Level::Castle && levelType <= Level::Space;
    case EnvironmentAmbientDiffuse:
        return levelType == Level::Castle || levelType == Level::Mansion;
    case Displacement:
        return levelType == Level::Castle;
    default:
        return false;
    }
}

Material *LevelMaterials::create(int levelType, SceneGraph *graph, int materialType)
{
    (void)graph;
    if (!accepts(levelType, materialType))
        return nullptr;
    // The GL material classes arrive with the materials library.
    return nullptr;
}
