/*
 * Runs the common build with the clip planes set before the camera controller is created and the
 * item shadows moved by 0.3, and selects its own flare.
 */
#include "game/levels/LevelMansion.h"

#include "game/effects/LensFlareFactory.h"
#include "game/levels/LevelMaterials.h"

LevelMansion::LevelMansion()
    : Level(Mansion)
{
}

void LevelMansion::initialize()
{
    LensFlareFactory::instance()->selectFlare(QStringLiteral("mansion"));
}

void LevelMansion::buildScene()
{
    buildLevel({"specular_level2", "shadow-cookie", "specular_level", true, 0.3f});
}

Material *LevelMansion::createMaterial(SceneGraph *graph, int materialType)
{
    return LevelMaterials::create(type(), graph, materialType);
}
