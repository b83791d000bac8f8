#pragma once

#include "engine/core/Vector.h"
#include "engine/render/Texture.h"
#include "game/effects/SnowFlake.h"

#include <QElapsedTimer>

// The castle's snow: 2000 additive point sprites in a box of their own (x and y
// -0.2 to 1.2, z 0 to 2), blown by a slowly turning wind. After a reset the
// flakes fall hidden and show from their first respawn after 5 s, so the snow
// sets in from above. Built on any thread; GL work on the first render.
class SnowParticles
{
public:
    static constexpr int Count = 2000;
    static constexpr int RecordFloats = 4;
    static constexpr int BufferBytes = Count * RecordFloats * 4;
    static constexpr qint64 VisibleAfterMs = 5000;

    SnowParticles();
    ~SnowParticles();
    SnowParticles(const SnowParticles &) = delete;
    SnowParticles &operator=(const SnowParticles &) = delete;

    // dt in frame units.
    void update(float dt);
    // The update at a given clock reading.
    void update(float dt, qint64 ms);
    void render();
    void reset();

    // Writes (x, y, z, size) of every visible flake in order, zeros after them
    // up to Count records; returns the number of visible flakes.
    int fillRecords(float *records) const;
    // The bound frame buffer's width over 1920, 1 for the window.
    static float sizeFactor();
    static Vector windAt(qint64 ms);

    const SnowFlake &flake(int index) const { return m_flakes[index]; }
    SnowFlake &flake(int index) { return m_flakes[index]; }
    const Vector &wind() const { return m_wind; }

private:
    void initializeGL();
    void respawn(SnowFlake &flake, float height) const;

    Texture m_texture;
    int m_program;
    int m_textureLocation;
    int m_sizeFactorLocation;
    int m_vertexBuffer;
    SnowFlake m_flakes[Count];
    // Started here too, so an update before the first reset reads a running clock.
    QElapsedTimer m_clock;
    float m_respawnHeight;
    Vector m_wind;
};
