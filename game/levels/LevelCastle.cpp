/*
 * Adds snow and a lens flare to the common level build. The snow exists only once initialize has
 * run, which the loader does after a successful load, so the drawing and updating hooks check for
 * it.
 */
#include "game/levels/LevelCastle.h"

#include "game/effects/SnowParticles.h"
#include "game/effects/LensFlareFactory.h"
#include "game/levels/LevelMaterials.h"

#include <GL/gl.h>

LevelCastle::LevelCastle()
    : Level(Castle)
    , m_snow(nullptr)
{
}

LevelCastle::~LevelCastle()
{
    delete m_snow;
}

void LevelCastle::initialize()
{
    m_snow = new SnowParticles;
    LensFlareFactory::instance()->selectFlare(QStringLiteral("castle"));
}

void LevelCastle::drawEffects()
{
    if (!m_snow)
        return;
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // Scaling applies first, then the shift: the snow's point (1, 1, 0) lands at (7, -2, 0).
    glTranslatef(-8, -17, 0);
    glScalef(15, 15, 15);
    m_snow->render();
    glPopMatrix();
}

void LevelCastle::update(float dt)
{
    if (m_snow)
        m_snow->update(dt);
}

void LevelCastle::reset()
{
    if (m_snow)
        m_snow->reset();
}

void LevelCastle::buildScene()
{
    buildLevel({"specular_level", "shadow-cookie", "specular_level2", false, 0.0f});
}

Material *LevelCastle::createMaterial(SceneGraph *graph, int materialType)
{
    return LevelMaterials::create(type(), graph, materialType);
}
