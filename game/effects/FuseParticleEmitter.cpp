/*
 * Creates a fixed set of sparks at the fuse tip, passes the tip's movements on to them and, when
 * destroyed, marks them as dying instead of deleting them.
 */
#include "game/effects/FuseParticleEmitter.h"

#include "game/effects/FuseParticle.h"

FuseParticleEmitter::FuseParticleEmitter(const Vector &tip)
    : m_position(tip)
    , m_previousPosition(tip)
    , m_particles(ParticleCount)
{
    for (int i = 0; i < ParticleCount; ++i) {
        FuseParticle *particle = new FuseParticle();
        particle->reset(tip);
        m_particles.append(particle);
    }
}

FuseParticleEmitter::~FuseParticleEmitter()
{
    for (int i = 0; i < m_particles.count(); ++i)
        m_particles[i]->setDying();
}

void FuseParticleEmitter::setPosition(const Vector &tip)
{
    m_previousPosition = m_position;
    m_position = tip;
    const Vector moved = m_position - m_previousPosition;
    // Tiny jitters of the bomb's matrix leave the sparks' targets alone.
    if (moved.dot(moved) < 0.0001f)
        return;
    for (int i = 0; i < m_particles.count(); ++i)
        m_particles[i]->setOrigin(tip);
}
