/*
 * Draws a planet and a star field behind a level and builds that level's scene. buildScene creates
 * both objects, update turns the planet, and drawBackground paints the stars first and the planet
 * second without writing depth, so they never hide what is drawn after them.
 */
#include "game/levels/LevelSpace.h"

#include "engine/render/RenderDevice.h"
#include "game/effects/EarthPlanet.h"
#include "game/effects/Starfield.h"
#include "game/effects/LensFlareFactory.h"
#include "game/levels/LevelMaterials.h"

#include <GL/gl.h>

LevelSpace::LevelSpace()
    : Level(Space)
    , m_planet(nullptr)
    , m_starfield(nullptr)
    , m_planetAngle(0.0f)
{
}

LevelSpace::~LevelSpace()
{
    delete m_planet;
    delete m_starfield;
}

void LevelSpace::initialize()
{
    LensFlareFactory::instance()->selectFlare(QStringLiteral("space"));
}

void LevelSpace::buildScene()
{
    if (!isAborted()) {
        // The sky and the planet are GPU objects: a level built without a
        // render device goes without them.
        if (RenderDevice::instance()) {
            m_planet = new EarthPlanet;
            m_starfield = new Starfield;
        }
        m_viewPosition = Vector(-0.15f, 0.45f, 2.0f);
    }
    // Runs for an aborted level too; only the background and the view position are skipped.
    buildLevel({"specular_level", nullptr, "specular_level", false, 0.0f});
}

void LevelSpace::drawBackground()
{
    // The clear has to come before the depth mask goes off: GL ignores depth clears while it is
    // off.
    if (RenderDevice *device = RenderDevice::instance())
        device->clear();
    glDepthMask(GL_FALSE);
    glDisable(GL_DEPTH_TEST);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    if (m_starfield)
        m_starfield->draw();
    // Still in projection mode, so the camera's offset joins the projection and the modelview
    // holds only the planet's rotation. 0.05 to 0.028125 is 16:9.
    glFrustum(-0.05, 0.05, -0.028125, 0.028125, 0.1, 10);
    glTranslatef(-m_viewPosition.x, -m_viewPosition.y, -m_viewPosition.z);
    glMatrixMode(GL_MODELVIEW);
    glRotatef(m_planetAngle, 0, 1, 0);
    glRotatef(20, 1, 0, 0);
    if (m_planet)
        m_planet->draw(m_viewPosition);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glLoadIdentity();
}

void LevelSpace::update(float dt)
{
    // In degrees: a dt of 100 turns the planet by 1.
    m_planetAngle += dt * 0.01f;
}

Material *LevelSpace::createMaterial(SceneGraph *graph, int materialType)
{
    return LevelMaterials::create(type(), graph, materialType);
}
