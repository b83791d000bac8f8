/*
 * Decides which material codes a level takes from its scene file and creates the matching material
 * on the given graph. create asks accepts first and returns null for a refused pair, such as the
 * displacement code in the mansion.
 */
#include "game/levels/LevelMaterials.h"

#include "engine/materials/DisplacementMaterial.h"
#include "engine/materials/EnvironmentAmbientDiffuseMaterial.h"
#include "engine/materials/EnvironmentMaterial.h"
#include "engine/materials/EnvironmentTextureMaterial.h"
#include "engine/materials/TextureMaterial.h"
#include "game/levels/Level.h"

namespace {
enum MaterialType {
    TextureType = 0x002,
    EnvironmentType = 0x200,
    EnvironmentTextureType = 0x202,
    EnvironmentAmbientDiffuseType = 0x203,
    DisplacementType = 0x802,
};
} // namespace

// The level ranges rest on the enum order castle, mansion, space; the dummy level, 3, accepts
// nothing.
bool LevelMaterials::accepts(int levelType, int materialType)
{
    switch (materialType) {
    case TextureType:
    case EnvironmentType:
    case EnvironmentTextureType:
        return levelType >= Level::Castle && levelType <= Level::Space;
    case EnvironmentAmbientDiffuseType:
        return levelType == Level::Castle || levelType == Level::Mansion;
    case DisplacementType:
        return levelType == Level::Castle;
    default:
        return false;
    }
}

Material *LevelMaterials::create(int levelType, SceneGraph *graph, int materialType)
{
    if (!accepts(levelType, materialType))
        return nullptr;
    switch (materialType) {
    case TextureType: return new TextureMaterial(graph);
    case EnvironmentType: return new EnvironmentMaterial(graph);
    case EnvironmentTextureType: return new EnvironmentTextureMaterial(graph);
    case EnvironmentAmbientDiffuseType: return new EnvironmentAmbientDiffuseMaterial(graph);
    // Only the displacement code is left here after accepts. A code added there needs its own case
    // above, or it would become a displacement material.
    default: return new DisplacementMaterial(graph);
    }
}
