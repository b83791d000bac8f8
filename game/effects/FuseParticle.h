#pragma once

#include "engine/core/Array.h"
#include "engine/core/Vector.h"

// One spark at the burning tip of a bomb's fuse. Every live spark is in one
// class-wide list, advanced and drawn in a single batch; emitters only point
// into it.
class FuseParticle
{
public:
    // Registers the spark in the class-wide list.
    FuseParticle();

    void reset(const Vector &origin);
    // Its emitter is gone: the spark flies out its current flight, then goes.
    void setDying();
    void setOrigin(const Vector &origin);

    const Vector &position() const { return m_position; }
    const Vector &origin() const { return m_origin; }
    const Vector &drawPosition() const { return m_drawPosition; }
    const Vector &velocity() const { return m_velocity; }
    float size() const { return m_size; }
    float flightTime() const { return m_flightTime; }
    float age() const { return m_age; }
    float delay() const { return m_delay; }
    bool isDying() const { return m_dying; }
    bool isVisible() const { return m_visible; }

    // Needs a current GL context.
    static void initialize();
    // Advances every spark by dt time units and deletes the dying ones whose flight ended.
    static void update(float dt);
    static void render();
    static void clear();
    // The fuse tip in the bomb mesh's own coordinates.
    static const Vector &tipOffset() { return s_tipOffset; }
    static const Array<FuseParticle *> &particles() { return s_particles; }
    static unsigned texture() { return s_texture; }

private:
    // Returns true when a dying spark's flight ended.
    bool advance(float dt);
    void fly(float dt);

    Vector m_position;
    Vector m_origin;
    Vector m_drawPosition;
    Vector m_velocity;
    float m_size;
    float m_flightTime;
    bool m_dying;
    float m_age;
    float m_delay;
    bool m_visible;

    static Array<FuseParticle *> s_particles;
    static unsigned s_texture;
    static Vector s_tipOffset;
};
