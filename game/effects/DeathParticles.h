#pragma once

#include "engine/core/Array.h"
#include "engine/core/Matrix.h"
#include "engine/core/Vector.h"

class FrameBuffer;
class Material;
struct DeathParticleSystem;

// A killed player's figure turns into a cloud of coloured points that drift
// away along a flow field for 300 frame units. The figure is drawn alone into
// the window's frame buffer 1; its depth gives the points their places and its
// pixels their colours. All motion runs in fragment programs.
class DeathParticles
{
public:
    static constexpr float Lifetime = 300.0f;
    static constexpr float TargetCount = 8000.0f;

    // The pixel rectangle and particle grid of a capture.
    struct Grid
    {
        int x0, y0, width, height;
        int columns, rows;
        float particleSize;
    };

    // Loads the images and programs; needs a current GL context.
    DeathParticles();
    ~DeathParticles();
    DeathParticles(const DeathParticles &) = delete;
    DeathParticles &operator=(const DeathParticles &) = delete;

    void spawn(Material *material);
    void update(float dt);
    void render();
    void clear();

    const Array<DeathParticleSystem *> &systems() const { return m_systems; }
    unsigned spriteTexture() const { return m_spriteTexture; }
    unsigned flowfieldTexture() const { return m_flowfieldTexture; }

    // The capture of the device rectangle lo..hi on a frame buffer of the given
    // size, clamped to it; false when nothing usable is left.
    static bool gridFor(const Vector &lo, const Vector &hi, int bufferWidth, int bufferHeight, Grid &grid);

private:
    enum Program { InitPositions, InitParams, FlowField, Points, ProgramCount };
    enum Uniform { DepthMap, InvProj, Center, FlowMap, PositionMap, ParamMap, FieldScale, TimeDelta, SpriteMap,
        ColorMap, ParticleSize, UniformCount };

    // Copies the figure's pixels from the bound frame buffer and makes the particle targets.
    DeathParticleSystem *capture(const Grid &grid, const Vector &center);
    void initialise(DeathParticleSystem *system, FrameBuffer *figure, const Matrix &inverse, const Vector &lo,
        const Vector &hi);
    void step(DeathParticleSystem *system, float dt);
    void draw(DeathParticleSystem *system, float scale);
    void deleteSystem(DeathParticleSystem *system);
    void use(Program program);

    Array<DeathParticleSystem *> m_systems;
    unsigned m_spriteTexture;
    unsigned m_flowfieldTexture;
    int m_programs[ProgramCount];
    int m_uniforms[ProgramCount][UniformCount];
};
