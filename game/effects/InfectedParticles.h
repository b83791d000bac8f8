#pragma once

#include "engine/core/Matrix.h"
#include "engine/core/Vector.h"

#include <QMap>

class FrameBuffer;
class Material;
struct InfectedParticleEmitter;

// A swarm of 64 x 48 points round each skull-infected player's figure: the
// figure is drawn alone into the window's frame buffer 1 every frame, and the
// points follow its unprojected depth and take its colours, along a flow
// field. A stopped swarm stays where it was and dissolves over 300 frame units.
class InfectedParticles
{
public:
    static constexpr float Lifetime = 300.0f;

    // Loads the images and programs; needs a current GL context.
    InfectedParticles();
    ~InfectedParticles();
    InfectedParticles(const InfectedParticles &) = delete;
    InfectedParticles &operator=(const InfectedParticles &) = delete;

    void start(Material *material);
    // Every emitter of the material stops and forgets it.
    void stop(Material *material);
    void update(float dt);
    void render();
    void clear();

    // Each emitter with its figure's material, null once stopped.
    const QMap<InfectedParticleEmitter *, Material *> &emitters() const { return m_emitters; }
    float timeStep() const { return m_timeStep; }
    unsigned spriteTexture() const { return m_spriteTexture; }
    unsigned flowfieldTexture() const { return m_flowfieldTexture; }

private:
    enum Program { InitPositions, InitParams, FlowField, UpdateColors, Points, ProgramCount };
    enum Uniform { DepthMap, InvProj, SrcRect, Center, DepthTexture, PositionMap, ParamMap, FlowMap, FieldScale,
        TimeDelta, Stop, ColorMap, PositionLookup, Proj, SpriteMap, ParticleSize, UniformCount };

    // The figure drawn alone into frame buffer 1 and its device rectangle.
    void captureFigure(InfectedParticleEmitter *emitter, Material *material, Vector &lo, Vector &hi);
    void createTargets(InfectedParticleEmitter *emitter);
    void initialise(InfectedParticleEmitter *emitter, FrameBuffer *figure, const Vector &lo, const Vector &hi);
    void step(InfectedParticleEmitter *emitter, const Vector &lo, const Vector &hi);
    void refreshColours(InfectedParticleEmitter *emitter, FrameBuffer *figure);
    void draw(InfectedParticleEmitter *emitter);
    void deleteEmitter(InfectedParticleEmitter *emitter);
    void use(Program program);
    int uniform(Program program, Uniform name) const { return m_uniforms[program][name]; }

    QMap<InfectedParticleEmitter *, Material *> m_emitters;
    Matrix m_projection;
    Matrix m_inverseProjection;
    float m_timeStep;
    unsigned m_spriteTexture;
    unsigned m_flowfieldTexture;
    int m_programs[ProgramCount];
    int m_uniforms[ProgramCount][UniformCount];
};
