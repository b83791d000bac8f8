#pragma once

#include "engine/core/Array.h"
#include "engine/core/Vector.h"

class FuseParticle;

// The sparks of one bomb's fuse. The sparks live in FuseParticle's class-wide
// list; when the emitter goes they fly out and die by themselves.
class FuseParticleEmitter
{
public:
    static constexpr int ParticleCount = 100;

    explicit FuseParticleEmitter(const Vector &tip);
    ~FuseParticleEmitter();

    FuseParticleEmitter(const FuseParticleEmitter &) = delete;
    FuseParticleEmitter &operator=(const FuseParticleEmitter &) = delete;

    void setPosition(const Vector &tip);

    const Vector &position() const { return m_position; }
    const Vector &previousPosition() const { return m_previousPosition; }
    const Array<FuseParticle *> &particles() const { return m_particles; }

private:
    Vector m_position;
    Vector m_previousPosition;
    Array<FuseParticle *> m_particles;
};
