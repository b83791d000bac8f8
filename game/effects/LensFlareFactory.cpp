/*
 * Reads flare groups from settings, builds them under one shared shader program and draws the
 * selected one over the frame. The constructor touches no GL; initialize loads the program and
 * builds the groups, and render builds a group itself if that has not happened. Each frame, render
 * projects the group's sun to a screen position, hands it to the flare and wraps the drawing in
 * its own projection and blend state.
 */
#include "game/effects/LensFlareFactory.h"

#include "engine/core/Matrix.h"
#include "engine/render/GLExtensions.h"
#include "engine/render/RenderDevice.h"
#include "game/effects/LensFlare.h"

#include <QSettings>

int LensFlareFactory::s_program = 0;

LensFlareFactory::LensFlareFactory(const QString &iniFile)
    : m_current(nullptr)
{
    QSettings ini(iniFile, QSettings::IniFormat);
    const QStringList names = ini.value("main/groups").toStringList();
    for (const QString &name : names) {
        ini.beginGroup(name);
        auto *flare = new LensFlare;
        flare->setTextureName(ini.value("texture").toString());
        flare->setGhostListName(ini.value("ghosts").toString());
        // Missing keys fall back to 0. A maximum length of 0 makes the flare's normalized length 0
        // wherever the sun is.
        flare->setSunPosition(Vector(ini.value("sun_x", 0.0f).toFloat(), ini.value("sun_y", 0.0f).toFloat(),
                                     ini.value("sun_z", 0.0f).toFloat()));
        flare->setMaxLength(ini.value("maxlength", 0.0f).toFloat());
        flare->setLowerLimit(ini.value("lowerlimit", 0.0f).toFloat());
        flare->setAngle(ini.value("angle", 0.0f).toFloat());
        bool invertEnabled = false;
        // There is no separate switch: an "invert" value that converts to a number, even 0, turns
        // inversion on, and a missing one leaves it off.
        const float invert = ini.value("invert").toFloat(&invertEnabled);
        flare->setInvert(invertEnabled, invert);
        flare->set2d(ini.value("2d", false).toBool());
        ini.endGroup();
        // A name listed twice replaces its earlier flare, which has to be freed first. For a new
        // name value() gives null, and deleting null does nothing.
        delete m_groups.value(name);
        m_groups.insert(name, flare);
    }
}

LensFlareFactory::~LensFlareFactory()
{
    qDeleteAll(m_groups);
}

LensFlareFactory *LensFlareFactory::instance()
{
    // Made on first use, once, whichever thread asks first.
    static LensFlareFactory factory;
    return &factory;
}

void LensFlareFactory::initialize()
{
    RenderDevice *device = RenderDevice::instance();
    s_program = device->loadShader("data/effects/lensflare/shaders/lensflare-vert.glsl",
                                   "data/effects/lensflare/shaders/lensflare-frag.glsl");
    // Each flare's build looks up uniform locations in the program in use, so this comes before
    // the loop.
    device->useShader(s_program);
    for (LensFlare *flare : std::as_const(m_groups))
        flare->build();
    device->useShader(0);
}

bool LensFlareFactory::selectFlare(const QString &name)
{
    LensFlare *flare = m_groups.value(name);
    if (!flare)
        return false;
    // The release store pairs with the acquire load in currentFlare, so the thread that reads the
    // pointer also sees what was written to the flare before.
    m_current.store(flare, std::memory_order_release);
    return true;
}

void LensFlareFactory::setFlareState()
{
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    // Ghosts are added to the frame, so black leaves it unchanged and overlapping ghosts brighten
    // each other.
    glBlendFunc(GL_ONE, GL_ONE);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.0f);
    glEnable(GL_TEXTURE_2D);
    RenderDevice::instance()->useShader(s_program);
}

// Sets fixed values, not those found before setFlareState, so callers get this state back whatever
// they had.
void LensFlareFactory::restoreState()
{
    RenderDevice::instance()->useShader(0);
    glEnable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_ALPHA_TEST);
}

void LensFlareFactory::render()
{
    LensFlare *flare = currentFlare();
    if (!flare)
        return;
    Matrix projection;
    // Read before the projection is replaced below. The sun goes through this matrix alone; the
    // modelview matrix has no part in it.
    glGetFloatv(GL_PROJECTION_MATRIX, projection.m);
    const Vector &sun = flare->sunPosition();
    const Quat clip = projection.transform4(Quat(sun.x, sun.y, sun.z, 1.0f));
    // A sun at or behind the eye has no place on the screen.
    if (!flare->is2d() && !(clip.w > 0.0f))
        return;
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // 0.5625 is 9/16, so a unit is equally long both ways in a 16:9 viewport and square ghosts
    // stay square.
    glOrtho(-1, 1, -0.5625, 0.5625, -10, 10);
    setFlareState();
    // A late build needs the program that setFlareState has just put in use.
    if (!flare->isBuilt())
        flare->build();
    if (flare->is2d())
        flare->setScreenPosition(sun.x, sun.y * 0.5625f);
    else
        flare->setScreenPosition(clip.x / clip.w, clip.y / clip.w * 0.5625f);
    // Without its program the fixed pipeline would fill the ghosts' quads.
    if (s_program != 0)
        flare->render();
    restoreState();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}
