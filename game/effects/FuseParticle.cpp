/*
 * Runs the sparks as a pool of repeating flights. reset() puts a spark at its origin with a random
 * speed and delay; advance() waits out the delay, flies the spark until it has shrunk away and
 * resets it for the next round. The class-wide list owns the sparks: the constructor enters them,
 * and update() and clear() delete them, so they must be created with new. render() draws those in
 * flight in one batch and expects initialize() to have set the texture.
 */
#include "game/effects/FuseParticle.h"

#include "game/effects/ImageTexture.h"

#include "server/common/Random.h"

#include <QString>
#include <QtGlobal>

#include <GL/gl.h>

Array<FuseParticle *> FuseParticle::s_particles;
unsigned FuseParticle::s_texture = 0;
Vector FuseParticle::s_tipOffset(0.0f, 0.0f, 0.0f);

namespace {

float randomHundred()
{
    return float(Random::next() % 100);
}

} // namespace

FuseParticle::FuseParticle()
    : m_position(0.0f, 0.0f, 0.0f)
    , m_origin(0.0f, 0.0f, 0.0f)
    , m_drawPosition(0.0f, 0.0f, 0.0f)
    , m_velocity(0.0f, 0.0f, 0.0f)
    , m_size(1.0f)
    , m_flightTime(0.0f)
    , m_dying(false)
    , m_age(0.0f)
    , m_delay(0.0f)
    , m_visible(false)
{
    s_particles.append(this);
}

void FuseParticle::reset(const Vector &origin)
{
    m_position = m_origin = m_drawPosition = origin;
    m_size = 1.0f;
    m_flightTime = 0.0f;
    const float a = randomHundred() * 0.001f;
    const float b = randomHundred() * 0.001f;
    const float c = randomHundred() * 0.001f;
    // The jitter is at most 0.099 per axis, about 0.17 in all, well below the distance of 1 that
    // makes advance() launch early.
    m_position += Vector(a, b, c);
    const float vx = (randomHundred() * 0.02f - 0.75f) * 0.3f;
    const float vy = (randomHundred() * 0.02f - 0.75f) * 0.3f;
    const float vz = (randomHundred() * 0.015f - 0.75f) * 0.3f;
    m_velocity = Vector(vx, vy, vz);
    m_age = 0.0f;
    m_visible = false;
    m_delay = randomHundred();
}

void FuseParticle::setDying()
{
    // reset() leaves this flag alone, which lets advance() return it after the reset.
    m_dying = true;
}

void FuseParticle::setOrigin(const Vector &origin)
{
    // A flight under way keeps its start point; the new origin counts from the next reset.
    m_origin = origin;
}

void FuseParticle::fly(float dt)
{
    m_visible = true;
    m_velocity.y -= dt * 0.02f;
    m_flightTime += dt * 0.02f;
    // The size falls from 1 to below 0.01 in about 40 time units, which is the length of a flight.
    m_size -= dt * 0.025f;
    m_drawPosition = m_position + m_velocity * m_flightTime;
}

bool FuseParticle::advance(float dt)
{
    m_age += dt;
    // The emitter moved away from this flight's start: launch now.
    if ((m_position - m_origin).length() > 1.0f)
        m_delay = 0.0f;
    // A dying spark skips the rest of its delay and flies its last round at once.
    if (!(m_delay < m_age) && !m_dying)
        return false;
    fly(dt);
    if (m_size >= 0.01f)
        return false;
    reset(m_origin);
    return m_dying;
}

void FuseParticle::update(float dt)
{
    // Deleting and removing happen in the same step, so the list keeps no pointer to a deleted
    // spark.
    s_particles.removeIf([dt](FuseParticle *particle) {
        if (!particle->advance(dt))
            return false;
        delete particle;
        return true;
    });
}

void FuseParticle::render()
{
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, s_texture);
    glBegin(GL_QUADS);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    for (int i = 0; i < s_particles.count(); ++i) {
        const FuseParticle *particle = s_particles[i];
        if (!particle->m_visible)
            continue;
        const Vector &p = particle->m_drawPosition;
        const float h = particle->m_size * 0.05f;
        glTexCoord2f(0.0f, 0.0f);
        glVertex3f(p.x - h, p.y - h, p.z);
        glTexCoord2f(1.0f, 0.0f);
        glVertex3f(p.x + h, p.y - h, p.z);
        glTexCoord2f(1.0f, 1.0f);
        glVertex3f(p.x + h, p.y + h, p.z);
        glTexCoord2f(0.0f, 1.0f);
        glVertex3f(p.x - h, p.y + h, p.z);
    }
    glEnd();
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void FuseParticle::clear()
{
    // Emitters must be gone before this, since their destructor and setPosition() still use the
    // sparks they point to.
    for (int i = 0; i < s_particles.count(); ++i)
        delete s_particles[i];
    s_particles.clear();
}

void FuseParticle::initialize()
{
    s_texture = ImageTexture::bind("data/logo/pointsprite.png");
    if (!s_texture)
        qWarning("FuseParticle::initialize(): particle texture missing");
    s_tipOffset = Vector(0.36f, 0.15f, 0.48f);
}
