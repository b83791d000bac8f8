#pragma once

#include "engine/core/Array.h"
#include "engine/core/Vector.h"
#include "engine/render/FrameTimer.h"

// The flash of an extra: a sphere that grows and fades over 500 ms and, unless
// the explosion is red (burnt by a flame), 50 sparks that take off row by row.
class ExtraExplosion
{
public:
    struct Spark
    {
        float scale;
        float flightTime;
        float life;
        Vector drawPosition;
        Vector start;
        Vector velocity;

        void update(float dt);
    };

    static constexpr int Rows = 5;
    static constexpr int Columns = 10;
    static constexpr float Lifetime = 500.0f;

    ExtraExplosion();
    ~ExtraExplosion();
    ExtraExplosion(const ExtraExplosion &) = delete;
    ExtraExplosion &operator=(const ExtraExplosion &) = delete;

    // Loads the class-wide sprite and sphere images; needs a current GL context.
    static void initializeTextures();
    static int spriteTexture() { return s_spriteTexture; }
    static int sphereTexture(bool red) { return red ? s_redSphereTexture : s_sphereTexture; }
    // Rows of sparks in flight after the given milliseconds.
    static int flyingRows(float ms);

    void setPosition(const Vector &position) { m_position = position; }
    void setRed(bool red) { m_red = red; }
    bool isRed() const { return m_red; }
    const Vector &position() const { return m_position; }
    const Array<Spark *> &sparks() const { return m_sparks; }
    float elapsed() const { return m_timer.elapsed(); }

    void start();
    void render(float dt);
    bool isFinished() const { return m_timer.elapsed() > Lifetime; }

private:
    void clearSparks();
    void renderSparks(float dt);
    void renderSphere();

    Array<Spark *> m_sparks;
    FrameTimer m_timer;
    Vector m_position;
    bool m_red;

    static int s_spriteTexture;
    static int s_sphereTexture;
    static int s_redSphereTexture;
};
