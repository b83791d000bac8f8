/*
 * Simulates a swarm per infected figure on the GPU and draws it as point sprites. In render() a
 * first loop draws each figure into an offscreen buffer, seeds the swarm from its depth if it is
 * new, moves the positions one step and refreshes the colours; a second loop copies both into
 * vertex buffers and draws them. update() must run before render(), as it stores the time step and
 * removes swarms that have outlived their stop. The emitter map owns the emitters and borrows the
 * materials, which stop() lets go.
 */
#include "game/effects/InfectedParticles.h"

#include "engine/render/FrameBuffer.h"
#include "engine/render/GLExtensions.h"
#include "engine/render/MainDrawable.h"
#include "engine/render/RenderDevice.h"
#include "engine/scene/Geometry.h"
#include "engine/scene/Material.h"
#include "game/effects/InfectedParticleEmitter.h"
#include "game/effects/ParticlePasses.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>

namespace {

// The rows follow the Program values, because use() picks from m_programs with them.
const char *const programNames[5][2] = {{"infectedinitpositions-vert.glsl", "infectedinitpositions-frag.glsl"},
    {"infectedinitparams-vert.glsl", "infectedinitparams-frag.glsl"},
    {"infectedflowfield-vert.glsl", "infectedflowfield-frag.glsl"},
    {"infectedupdatecolors-vert.glsl", "infectedupdatecolors-frag.glsl"},
    {"infectedparticles-vert.glsl", "infectedparticles-frag.glsl"}};

// Uniform names by the InfectedParticles::Uniform order; each program looks up those it has.
const char *const uniformNames[] = {"depthmap", "invProj", "srcRect", "center", "depthTexture", "vertexPosTexture",
    "vertexParamTexture", "flowfieldTexture", "fieldScale", "timeDelta", "stop", "colormap", "positionmap", "proj",
    "texturemap", "particleSize"};

// Clears whichever frame buffer is bound at the moment, so the caller has to bind the right one
// first.
void clearTarget()
{
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
}

// Reads the bound frame buffer's grid of floats straight into a vertex buffer.
void readInto(int buffer, int width, int height)
{
    // While a pack buffer is bound, the null given to glReadPixels means offset 0 in that buffer,
    // so the floats do not pass through the program's memory. A 64 by 48 grid takes 64 * 48 * 4 *
    // 4 = 49152 bytes. The buffer has to be unbound afterwards, or later reads elsewhere would
    // land in it too.
    GLExtensions::glBindBufferARB(GL_PIXEL_PACK_BUFFER_ARB, GLuint(buffer));
    GLExtensions::glBufferDataARB(GL_PIXEL_PACK_BUFFER_ARB, GLsizeiptrARB(width) * height * 4 * GLsizeiptrARB(sizeof(float)),
        nullptr, GL_DYNAMIC_DRAW_ARB);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_FLOAT, nullptr);
    GLExtensions::glBindBufferARB(GL_PIXEL_PACK_BUFFER_ARB, 0);
}

} // namespace

using namespace ParticlePasses;

InfectedParticles::InfectedParticles()
    : m_timeStep(0)
    , m_spriteTexture(0)
    , m_flowfieldTexture(0)
{
    // Without a device both texture ids stay 0.
    if (RenderDevice::instance()) {
        m_spriteTexture = imageTexture("data/game/flowfield_pointsprite", 3);
        m_flowfieldTexture = imageTexture("data/game/flowfield", 1);
    }
    loadPrograms(programNames, uniformNames, m_programs, m_uniforms);
}

InfectedParticles::~InfectedParticles()
{
    clear();
    if (RenderDevice *device = RenderDevice::instance()) {
        device->deleteTexture(int(m_spriteTexture));
        device->deleteTexture(int(m_flowfieldTexture));
    }
}

void InfectedParticles::use(Program program)
{
    RenderDevice::instance()->useShader(m_programs[program]);
}

void InfectedParticles::start(Material *material)
{
    // The emitter is the key, so one material can carry several swarms. Its textures and buffers
    // are not made here but on its first render().
    if (material)
        m_emitters.insert(new InfectedParticleEmitter, material);
}

void InfectedParticles::stop(Material *material)
{
    if (!material)
        return;
    // The search goes on after a hit, since the material may have more than one swarm. Clearing
    // the value means the material is not touched again by this swarm, which lives on until
    // update() removes it.
    for (auto it = m_emitters.begin(); it != m_emitters.end(); ++it) {
        if (it.value() == material) {
            it.key()->stopped = true;
            it.value() = nullptr;
        }
    }
}

void InfectedParticles::update(float dt)
{
    m_timeStep = dt;
    for (auto it = m_emitters.begin(); it != m_emitters.end();) {
        // The age grows in step() and only after a stop, so a running swarm is not removed here,
        // and a stopped one ages only in frames that are rendered.
        if (it.key()->age > Lifetime) {
            deleteEmitter(it.key());
            it = m_emitters.erase(it);
        } else {
            ++it;
        }
    }
}

void InfectedParticles::render()
{
    RenderDevice *device = RenderDevice::instance();
    MainDrawable *window = MainDrawable::instance();
    FrameBuffer *figure = window ? window->frameBuffer(1) : nullptr;
    if (!device || !figure || m_emitters.isEmpty())
        return;
    FrameBuffer::push(nullptr);
    // The caller's projection must be current at this point. The passes get its inverse to work
    // back from screen and depth, and the colour pass gets the matrix itself.
    glGetFloatv(GL_PROJECTION_MATRIX, m_projection.m);
    m_inverseProjection = m_projection.inverse();
    for (auto it = m_emitters.constBegin(); it != m_emitters.constEnd(); ++it) {
        InfectedParticleEmitter *emitter = it.key();
        Vector lo, hi;
        FrameBuffer::push(figure);
        captureFigure(emitter, it.value(), lo, hi);
        figure->release();
        // The following passes store numbers in textures, not pictures: blending would mix new
        // values with old ones, and a depth test could drop some.
        glDepthMask(GL_FALSE);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        // Unit 0 has to hold the figure's depth for initialise() and step(). It is bound anew for
        // every swarm because refreshColours() puts the colour texture there.
        bindTexture(GL_TEXTURE0_ARB, figure->depthTexture());
        if (!emitter->initialized)
            initialise(emitter, figure, lo, hi);
        step(emitter, lo, hi);
        refreshColours(emitter, figure);
        FrameBuffer::pop();
        glDepthMask(GL_TRUE);
        glEnable(GL_DEPTH_TEST);
    }
    unbindTexture(GL_TEXTURE0_ARB);
    glEnable(GL_TEXTURE_2D);
    device->useShader(0);
    FrameBuffer::pop();

    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // With an identity modelview, only the projection is left to act, the same one whose inverse
    // was given to the position passes.
    glLoadIdentity();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    // Drops pixels whose alpha is 0, such as the clear parts around a sprite.
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.0f);
    use(Points);
    glEnable(GL_POINT_SPRITE_ARB);
    // Lets the vertex shader set the size of each point; otherwise the fixed point size would
    // apply and the ParticleSize uniform would have no effect.
    glEnable(GL_VERTEX_PROGRAM_POINT_SIZE_ARB);
    bindTexture(GL_TEXTURE0_ARB, m_spriteTexture);
    device->setUniform1i(uniform(Points, SpriteMap), 0);
    FrameBuffer *target = FrameBuffer::current();
    // Keeps the particles in proportion to the target's width: at 1920 the factor is 1.25 and a
    // size of 60 becomes 75, at 960 it becomes 37.5.
    const float scale = target ? float(target->width()) * 1.25f / 1920.0f : 1.0f;
    for (auto it = m_emitters.constBegin(); it != m_emitters.constEnd(); ++it) {
        device->setUniform1f(uniform(Points, ParticleSize), it.key()->particleSize * scale);
        draw(it.key());
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_VERTEX_PROGRAM_POINT_SIZE_ARB);
    glDisable(GL_POINT_SPRITE_ARB);
    glColor4f(1, 1, 1, 1);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glDisable(GL_ALPHA_TEST);
    device->useShader(0);
    glPopMatrix();
}

void InfectedParticles::captureFigure(InfectedParticleEmitter *emitter, Material *material, Vector &lo, Vector &hi)
{
    // The clear happens even without a figure, so a stopped swarm meets an empty buffer and not
    // the figure drawn for the swarm before it.
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    lo = hi = Vector(0, 0, 0);
    // A material without figure counts as none: the swarm stays where it is.
    Geometry *geometry = material ? material->geometry(0) : nullptr;
    if (!geometry)
        return;
    material->screenBounds(lo, hi, m_projection);
    // Bounds that come back inverted are turned into an empty rectangle at the origin.
    if (lo.x > hi.x || lo.y > hi.y)
        lo = hi = Vector(0, 0, 0);
    // Set only while there is a figure, so a stopped swarm keeps its last centre.
    emitter->center = geometry->worldMatrix().getTranslation();
    material->draw();
}

void InfectedParticles::createTargets(InfectedParticleEmitter *emitter)
{
    // One texel stands for one particle, 64 * 48 = 3072 in all. Positions, parameters, colours and
    // both vertex buffers use the same grid, so an index means the same particle in each of them.
    const int w = emitter->gridWidth, h = emitter->gridHeight;
    for (int i = 0; i < 2; ++i) {
        emitter->positionTextures[i] = floatTexture(w, h);
        emitter->positionFrameBuffers[i] = frameBufferOn(emitter->positionTextures[i]);
        clearTarget();
    }
    emitter->paramsTexture = floatTexture(w, h);
    emitter->paramsFrameBuffer = frameBufferOn(emitter->paramsTexture);
    clearTarget();
    emitter->colorTexture = floatTexture(w, h);
    emitter->colorFrameBuffer = frameBufferOn(emitter->colorTexture);
    clearTarget();
    RenderDevice *device = RenderDevice::instance();
    emitter->positionBuffer = device->createVertexBuffer(w * h * 4 * int(sizeof(float)), true);
    emitter->colorBuffer = device->createVertexBuffer(w * h * 4 * int(sizeof(float)), true);
}

void InfectedParticles::initialise(InfectedParticleEmitter *emitter, FrameBuffer *figure, const Vector &lo,
    const Vector &hi)
{
    RenderDevice *device = RenderDevice::instance();
    createTargets(emitter);
    emitter->initialized = true;
    // Making the targets bound them on unit 0.
    bindTexture(GL_TEXTURE0_ARB, figure->depthTexture());
    // The seed goes into texture 1 because current starts at 0: the first step() writes texture 0
    // and reads texture 1.
    GLExtensions::glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, emitter->positionFrameBuffers[1]);
    glViewport(0, 0, emitter->gridWidth, emitter->gridHeight);
    use(InitPositions);
    device->setUniform1i(uniform(InitPositions, DepthMap), 0);
    device->setUniformMatrix(uniform(InitPositions, InvProj), m_inverseProjection);
    device->setUniform4(uniform(InitPositions, SrcRect), Quat(lo.x, lo.y, hi.x, hi.y));
    rectangleQuad(lo, hi);

    GLExtensions::glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, emitter->paramsFrameBuffer);
    glViewport(0, 0, emitter->gridWidth, emitter->gridHeight);
    use(InitParams);
    device->setUniform1i(uniform(InitParams, DepthMap), 0);
    device->setUniformMatrix(uniform(InitParams, InvProj), m_inverseProjection);
    // captureFigure() has to run before this, since it sets the centre used here.
    device->setUniform3(uniform(InitParams, Center), emitter->center);
    rectangleQuad(lo, hi);
}

void InfectedParticles::step(InfectedParticleEmitter *emitter, const Vector &lo, const Vector &hi)
{
    RenderDevice *device = RenderDevice::instance();
    use(FlowField);
    device->setUniform1i(uniform(FlowField, DepthTexture), 0);
    device->setUniform1i(uniform(FlowField, PositionMap), 1);
    device->setUniform1i(uniform(FlowField, ParamMap), 2);
    device->setUniform1i(uniform(FlowField, FlowMap), 3);
    device->setUniform3(uniform(FlowField, Center), emitter->center);
    device->setUniform1f(uniform(FlowField, FieldScale), emitter->fieldScale);
    device->setUniform1f(uniform(FlowField, TimeDelta), m_timeStep);
    device->setUniform4(uniform(FlowField, SrcRect), Quat(lo.x, lo.y, hi.x, hi.y));
    device->setUniformMatrix(uniform(FlowField, InvProj), m_inverseProjection);
    device->setUniform1f(uniform(FlowField, Stop), emitter->stopped ? 1.0f : 0.0f);
    bindTexture(GL_TEXTURE3_ARB, m_flowfieldTexture);
    if (emitter->stopped)
        emitter->age += m_timeStep;
    // The two position textures swap roles, because a pass must not read the texture it writes.
    // With current at 0 this pass writes texture 0, the flip makes current 1, and texture 1 is
    // read as the old state; the next frame does the reverse. After the flip, 1 - current is the
    // texture just written, which refreshColours() and draw() rely on.
    GLExtensions::glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, emitter->positionFrameBuffers[emitter->current]);
    glViewport(0, 0, emitter->gridWidth, emitter->gridHeight);
    emitter->current ^= 1;
    bindTexture(GL_TEXTURE1_ARB, emitter->positionTextures[emitter->current]);
    bindTexture(GL_TEXTURE2_ARB, emitter->paramsTexture);
    rectangleQuad(Vector(0, 0, 0), Vector(1, 1, 0));
    // The old positions are the target of the next step, so they must not stay bound for reading.
    unbindTexture(GL_TEXTURE3_ARB);
    unbindTexture(GL_TEXTURE2_ARB);
    unbindTexture(GL_TEXTURE1_ARB);
}

void InfectedParticles::refreshColours(InfectedParticleEmitter *emitter, FrameBuffer *figure)
{
    RenderDevice *device = RenderDevice::instance();
    // The colour texture is not cleared between frames. A fragment with alpha 0 is dropped here,
    // which leaves that particle the colour it had before.
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.0f);
    use(UpdateColors);
    device->setUniform1i(uniform(UpdateColors, ColorMap), 0);
    device->setUniform1i(uniform(UpdateColors, PositionLookup), 1);
    device->setUniformMatrix(uniform(UpdateColors, Proj), m_projection);
    device->setUniform1f(uniform(UpdateColors, Stop), emitter->stopped ? 1.0f : 0.0f);
    bindTexture(GL_TEXTURE0_ARB, figure->colourTexture());
    GLExtensions::glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, emitter->colorFrameBuffer);
    glViewport(0, 0, emitter->gridWidth, emitter->gridHeight);
    // Must come after step(), so that the colours are looked up at the new positions.
    bindTexture(GL_TEXTURE1_ARB, emitter->positionTextures[1 - emitter->current]);
    rectangleQuad(Vector(0, 0, 0), Vector(1, 1, 0));
    unbindTexture(GL_TEXTURE1_ARB);
    GLExtensions::glActiveTextureARB(GL_TEXTURE0_ARB);
    glDisable(GL_ALPHA_TEST);
}

void InfectedParticles::draw(InfectedParticleEmitter *emitter)
{
    const int w = emitter->gridWidth, h = emitter->gridHeight;
    GLint target = 0, viewport[4];
    // Reading back binds the swarm's own frame buffers and shrinks the viewport to the grid. Both
    // are saved here and put back before the points are drawn, or they would go into the wrong
    // target.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &target);
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLExtensions::glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, emitter->colorFrameBuffer);
    glViewport(0, 0, w, h);
    readInto(emitter->colorBuffer, w, h);
    GLExtensions::glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, emitter->positionFrameBuffers[1 - emitter->current]);
    readInto(emitter->positionBuffer, w, h);
    GLExtensions::glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, GLuint(target));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);

    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    GLExtensions::glBindBufferARB(GL_ARRAY_BUFFER_ARB, GLuint(emitter->positionBuffer));
    // The pointer call records the array buffer bound at that time, so each buffer is bound just
    // before its own call; null means offset 0 in it.
    glVertexPointer(4, GL_FLOAT, 0, nullptr);
    GLExtensions::glBindBufferARB(GL_ARRAY_BUFFER_ARB, GLuint(emitter->colorBuffer));
    glColorPointer(4, GL_FLOAT, 0, nullptr);
    glDrawArrays(GL_POINTS, 0, w * h);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    GLExtensions::glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
}

void InfectedParticles::deleteEmitter(InfectedParticleEmitter *emitter)
{
    RenderDevice *device = RenderDevice::instance();
    // A swarm that has not been rendered yet has no GPU objects to free. The caller must take the
    // entry out of the map, since the key is dangling afterwards.
    if (emitter->initialized && device) {
        deleteTargets(emitter->positionTextures, emitter->positionFrameBuffers, 2);
        deleteTargets(&emitter->paramsTexture, &emitter->paramsFrameBuffer, 1);
        deleteTargets(&emitter->colorTexture, &emitter->colorFrameBuffer, 1);
        device->deleteBuffer(emitter->positionBuffer);
        device->deleteBuffer(emitter->colorBuffer);
    }
    delete emitter;
}

void InfectedParticles::clear()
{
    // The keys are deleted first and the map emptied afterwards, with no lookup through them in
    // between.
    for (auto it = m_emitters.constBegin(); it != m_emitters.constEnd(); ++it)
        deleteEmitter(it.key());
    m_emitters.clear();
}
