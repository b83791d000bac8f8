/*
 * Turns a figure into a cloud of particles moved by a flow field in shaders. spawn draws the
 * figure into a frame buffer, copies its colours and derives a start position and parameters for
 * each particle from its depth. update then moves each cloud by a pass that reads one position
 * texture and writes the other, and render copies the newest positions into a vertex buffer and
 * draws them as point sprites. The field current tells which of the two textures is which, so
 * initialise, step and draw must agree on it.
 */
#include "game/effects/DeathParticles.h"

#include "engine/render/FrameBuffer.h"
#include "engine/render/GLExtensions.h"
#include "engine/render/MainDrawable.h"
#include "engine/render/RenderDevice.h"
#include "engine/scene/Geometry.h"
#include "engine/scene/Material.h"
#include "game/effects/DeathParticleSystem.h"
#include "game/effects/ParticlePasses.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Rows are in the order of the Program values that use() takes as index, so the two must change
// together.
const char *const programNames[4][2] = {{"deathinitpositions-vert.glsl", "deathinitpositions-frag.glsl"},
    {"deathinitparams-vert.glsl", "deathinitparams-frag.glsl"}, {"deathflowfield-vert.glsl", "deathflowfield-frag.glsl"},
    {"deathparticles-vert.glsl", "deathparticles-frag.glsl"}};

// Uniform names by the DeathParticles::Uniform order; each program looks up those it has.
const char *const uniformNames[] = {"depthmap", "invProj", "center", "flowfieldTexture", "vertexPosTexture",
    "vertexColTexture", "fieldScale", "timeDelta", "texturemap", "colormap", "particleSize"};

} // namespace

using namespace ParticlePasses;

DeathParticles::DeathParticles()
    : m_spriteTexture(0)
    , m_flowfieldTexture(0)
{
    if (RenderDevice::instance()) {
        m_spriteTexture = imageTexture("data/game/flowfield_pointsprite", 3);
        m_flowfieldTexture = imageTexture("data/game/flowfield", 1);
    }
    loadPrograms(programNames, uniformNames, m_programs, m_uniforms);
}

DeathParticles::~DeathParticles()
{
    clear();
    if (RenderDevice *device = RenderDevice::instance()) {
        device->deleteTexture(int(m_spriteTexture));
        device->deleteTexture(int(m_flowfieldTexture));
    }
}

void DeathParticles::use(Program program)
{
    RenderDevice::instance()->useShader(m_programs[program]);
}

// Lays a grid of about TargetCount square cells over the figure's screen box. lo and hi run from
// -1 to 1 across the buffer, so 0 in a width of 1920 is pixel 960. False means nothing is on
// screen or the box is too thin for one cell, and grid may then be half filled.
bool DeathParticles::gridFor(const Vector &lo, const Vector &hi, int bufferWidth, int bufferHeight, Grid &grid)
{
    if (bufferWidth <= 0 || bufferHeight <= 0)
        return false;
    // Clamped to the buffer: a figure partly off screen is captured where it shows.
    const auto pixel = [](float v, int size, bool up) {
        const float p = (v + 1.0f) * 0.5f * float(size);
        return std::clamp(int(up ? std::ceil(p) : std::floor(p)), 0, size);
    };
    grid.x0 = pixel(lo.x, bufferWidth, false);
    grid.y0 = pixel(lo.y, bufferHeight, false);
    grid.width = pixel(hi.x, bufferWidth, true) - grid.x0;
    grid.height = pixel(hi.y, bufferHeight, true) - grid.y0;
    if (grid.width <= 0 || grid.height <= 0)
        return false;
    // d is the cell's side in pixels. A box of 200 x 100 with d = 2 gives 100 columns and 50 rows;
    // a side shorter than d gives 0 and fails.
    const float d = std::sqrt(float(grid.width) * float(grid.height) / TargetCount);
    grid.particleSize = d * 50.0f;
    grid.columns = int(std::floor(float(grid.width) / d));
    grid.rows = int(std::floor(float(grid.height) / d));
    return grid.columns >= 1 && grid.rows >= 1;
}

// Does nothing without a device, a frame buffer and a geometry. After push the code reaches pop
// even when gridFor refuses, so the caller's target comes back.
void DeathParticles::spawn(Material *material)
{
    RenderDevice *device = RenderDevice::instance();
    MainDrawable *window = MainDrawable::instance();
    FrameBuffer *figure = window ? window->frameBuffer(1) : nullptr;
    Geometry *geometry = material ? material->geometry(0) : nullptr;
    if (!device || !figure || !geometry)
        return;
    FrameBuffer::push(figure);
    // Pixels the figure leaves uncovered keep alpha 0, and the colour copy carries that along.
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Matrix projection;
    glGetFloatv(GL_PROJECTION_MATRIX, projection.m);
    // The init shaders use the inverse to get from screen and depth back to positions, so it must
    // belong to the projection the figure is drawn with.
    const Matrix inverse = projection.inverse();
    material->draw();
    const Vector center = geometry->worldMatrix().getTranslation();
    Vector lo, hi;
    material->screenBounds(lo, hi, projection);
    Grid grid;
    if (gridFor(lo, hi, figure->width(), figure->height(), grid)) {
        DeathParticleSystem *system = capture(grid, center);
        initialise(system, figure, inverse, lo, hi);
        m_systems.append(system);
    }
    device->useShader(0);
    FrameBuffer::pop();
}

// Needs the figure's frame buffer still bound, as glCopyTexImage2D reads from it; the loop below
// binds others, so the copy comes first.
DeathParticleSystem *DeathParticles::capture(const Grid &grid, const Vector &center)
{
    auto *system = new DeathParticleSystem;
    system->center = center;
    system->gridWidth = grid.columns;
    system->gridHeight = grid.rows;
    system->particleSize = grid.particleSize;
    system->colorTexture = unsigned(RenderDevice::instance()->genTexture());
    glBindTexture(GL_TEXTURE_2D, system->colorTexture);
    // The default minifying filter expects mipmaps, and this texture has one level.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, grid.x0, grid.y0, grid.width, grid.height, 0);

    for (int i = 0; i < 2; ++i) {
        system->positionTextures[i] = floatTexture(grid.columns, grid.rows);
        // frameBufferOn leaves the new frame buffer bound, which glClear relies on.
        system->positionFrameBuffers[i] = frameBufferOn(system->positionTextures[i]);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    RenderDevice *device = RenderDevice::instance();
    const int count = grid.columns * grid.rows;
    // Four floats per particle, to match the RGBA that draw reads back.
    system->positionBuffer = device->createVertexBuffer(count * 4 * int(sizeof(float)), true);
    std::vector<float> coordinates;
    coordinates.reserve(size_t(count) * 2);
    for (int i = 0; i < grid.rows; ++i) {
        float u = 0.0f;
        // Coordinates run row by row like the texels glReadPixels delivers, so vertex n gets the
        // colour and position of the same particle. With 4 columns and 2 rows, particle 5 is at
        // (0.25, 0.5).
        for (int j = 0; j < grid.columns; ++j, u += 1.0f / float(grid.columns)) {
            coordinates.push_back(u);
            coordinates.push_back(float(i) / float(grid.rows));
        }
    }
    system->texCoordBuffer = device->createVertexBuffer(count * 2 * int(sizeof(float)), true);
    GLExtensions::glBindBufferARB(GL_ARRAY_BUFFER_ARB, GLuint(system->texCoordBuffer));
    GLExtensions::glBufferDataARB(GL_ARRAY_BUFFER_ARB, GLsizeiptrARB(coordinates.size() * sizeof(float)),
        coordinates.data(), GL_DYNAMIC_DRAW_ARB);
    GLExtensions::glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    return system;
}

void DeathParticles::initialise(DeathParticleSystem *system, FrameBuffer *figure, const Matrix &inverse,
    const Vector &lo, const Vector &hi)
{
    RenderDevice *device = RenderDevice::instance();
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    // Blending would mix the numbers with what the texture held; they must arrive as written.
    glDisable(GL_BLEND);
    bindTexture(GL_TEXTURE0_ARB, figure->depthTexture());

    // Start positions go to texture 1, because current is 0 and the first step writes 0 and reads
    // 1.
    GLExtensions::glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, system->positionFrameBuffers[1]);
    glViewport(0, 0, system->gridWidth, system->gridHeight);
    use(InitPositions);
    device->setUniform1i(m_uniforms[InitPositions][DepthMap], 0);
    device->setUniformMatrix(m_uniforms[InitPositions][InvProj], inverse);
    rectangleQuad(lo, hi);

    system->paramsTexture = floatTexture(system->gridWidth, system->gridHeight);
    const GLuint temporary = frameBufferOn(system->paramsTexture);
    glViewport(0, 0, system->gridWidth, system->gridHeight);
    use(InitParams);
    device->setUniform1i(m_uniforms[InitParams][DepthMap], 0);
    device->setUniformMatrix(m_uniforms[InitParams][InvProj], inverse);
    device->setUniform3(m_uniforms[InitParams][Center], system->center);
    rectangleQuad(lo, hi);
    device->deleteFramebuffer(int(temporary));

    glBindTexture(GL_TEXTURE_2D, 0);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
}

void DeathParticles::update(float dt)
{
    RenderDevice *device = RenderDevice::instance();
    if (!device || m_systems.count() == 0)
        return;
    FrameBuffer::push(nullptr);
    // The program, flow texture and sampler units are the same for each cloud, so they are set
    // once before the loop.
    use(FlowField);
    glDepthMask(GL_FALSE);
    glDisable(GL_DEPTH_TEST);
    bindTexture(GL_TEXTURE0_ARB, m_flowfieldTexture);
    device->setUniform1i(m_uniforms[FlowField][FlowMap], 0);
    device->setUniform1i(m_uniforms[FlowField][PositionMap], 1);
    device->setUniform1i(m_uniforms[FlowField][ParamMap], 2);
    Array<DeathParticleSystem *> kept;
    for (int i = 0; i < m_systems.count(); ++i) {
        DeathParticleSystem *system = m_systems[i];
        // Age is checked before the step that raises it, so a cloud that passes Lifetime can still
        // be drawn and is deleted at the next update.
        if (system->age > Lifetime) {
            deleteSystem(system);
            continue;
        }
        device->setUniform3(m_uniforms[FlowField][Center], system->center);
        device->setUniform1f(m_uniforms[FlowField][FieldScale], system->fieldScale);
        device->setUniform1f(m_uniforms[FlowField][TimeDelta], dt);
        step(system, dt);
        kept.append(system);
    }
    m_systems = kept;
    unbindTexture(GL_TEXTURE2_ARB);
    unbindTexture(GL_TEXTURE1_ARB);
    unbindTexture(GL_TEXTURE0_ARB);
    glEnable(GL_TEXTURE_2D);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    device->useShader(0);
    FrameBuffer::pop();
}

// A texture must not be read while it is being written, so the two swap roles. With current 0 the
// pass writes texture 0, current becomes 1, and texture 1 is read; afterwards 1 - current names
// the newest positions.
void DeathParticles::step(DeathParticleSystem *system, float dt)
{
    system->age += dt;
    GLExtensions::glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, system->positionFrameBuffers[system->current]);
    glViewport(0, 0, system->gridWidth, system->gridHeight);
    system->current ^= 1;
    bindTexture(GL_TEXTURE1_ARB, system->positionTextures[system->current]);
    bindTexture(GL_TEXTURE2_ARB, system->paramsTexture);
    rectangleQuad(Vector(0, 0, 0), Vector(1, 1, 0));
    unbindTexture(GL_TEXTURE2_ARB);
    unbindTexture(GL_TEXTURE1_ARB);
    GLExtensions::glActiveTextureARB(GL_TEXTURE0_ARB);
}

void DeathParticles::render()
{
    RenderDevice *device = RenderDevice::instance();
    if (!device || m_systems.count() == 0)
        return;
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // The positions were made with the inverse of the projection alone, so no modelview is applied
    // to them.
    glLoadIdentity();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.0f);
    use(Points);
    glEnable(GL_POINT_SPRITE_ARB);
    glEnable(GL_VERTEX_PROGRAM_POINT_SIZE_ARB);
    bindTexture(GL_TEXTURE0_ARB, m_spriteTexture);
    device->setUniform1i(m_uniforms[Points][SpriteMap], 0);
    GLExtensions::glActiveTextureARB(GL_TEXTURE1_ARB);
    glEnable(GL_TEXTURE_2D);
    device->setUniform1i(m_uniforms[Points][ColorMap], 1);
    FrameBuffer *target = FrameBuffer::current();
    // Sprite sizes follow the target's width: the factor is 1.25 at 1920 and 0.625 at 960.
    const float scale = target ? float(target->width()) * 1.25f / 1920.0f : 1.0f;
    for (int i = 0; i < m_systems.count(); ++i)
        draw(m_systems[i], scale);
    unbindTexture(GL_TEXTURE1_ARB);
    GLExtensions::glActiveTextureARB(GL_TEXTURE0_ARB);
    glDisable(GL_VERTEX_PROGRAM_POINT_SIZE_ARB);
    glDisable(GL_POINT_SPRITE_ARB);
    glColor4f(1, 1, 1, 1);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glDisable(GL_ALPHA_TEST);
    device->useShader(0);
    glPopMatrix();
}

// Copies the positions into the vertex buffer and draws from it, without a detour through client
// memory. Relies on render for the program, blending and sprite state.
void DeathParticles::draw(DeathParticleSystem *system, float scale)
{
    RenderDevice *device = RenderDevice::instance();
    GLExtensions::glActiveTextureARB(GL_TEXTURE1_ARB);
    glBindTexture(GL_TEXTURE_2D, system->colorTexture);
    GLExtensions::glActiveTextureARB(GL_TEXTURE0_ARB);
    device->setUniform1f(m_uniforms[Points][ParticleSize], system->particleSize * scale);

    // The positions written last go straight into the vertex buffer.
    GLint target = 0, viewport[4];
    // The caller's target and viewport are not known here, so they are asked for and put back
    // before drawing.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &target);
    glGetIntegerv(GL_VIEWPORT, viewport);
    // Before the first step this is texture 1, the start positions.
    GLExtensions::glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, system->positionFrameBuffers[1 - system->current]);
    glViewport(0, 0, system->gridWidth, system->gridHeight);
    GLExtensions::glBindBufferARB(GL_PIXEL_PACK_BUFFER_ARB, GLuint(system->positionBuffer));
    // Null data gives the buffer fresh storage, so the driver need not wait for the last frame's
    // draw.
    GLExtensions::glBufferDataARB(GL_PIXEL_PACK_BUFFER_ARB,
        GLsizeiptrARB(system->gridWidth) * system->gridHeight * 4 * GLsizeiptrARB(sizeof(float)), nullptr,
        GL_DYNAMIC_DRAW_ARB);
    // With a pack buffer bound, the null pointer is an offset of 0 into it.
    glReadPixels(0, 0, system->gridWidth, system->gridHeight, GL_RGBA, GL_FLOAT, nullptr);
    GLExtensions::glBindBufferARB(GL_PIXEL_PACK_BUFFER_ARB, 0);
    GLExtensions::glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, GLuint(target));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);

    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    GLExtensions::glBindBufferARB(GL_ARRAY_BUFFER_ARB, GLuint(system->positionBuffer));
    // The pointer call ties the array to the buffer bound now, so binding the next one below does
    // not change it.
    glVertexPointer(4, GL_FLOAT, 0, nullptr);
    GLExtensions::glBindBufferARB(GL_ARRAY_BUFFER_ARB, GLuint(system->texCoordBuffer));
    glTexCoordPointer(2, GL_FLOAT, 0, nullptr);
    glDrawArrays(GL_POINTS, 0, system->gridWidth * system->gridHeight);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    GLExtensions::glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
}

void DeathParticles::deleteSystem(DeathParticleSystem *system)
{
    // Systems are made only where a device exists.
    if (RenderDevice *device = RenderDevice::instance()) {
        deleteTargets(system->positionTextures, system->positionFrameBuffers, 2);
        device->deleteTexture(int(system->paramsTexture));
        device->deleteTexture(int(system->colorTexture));
        device->deleteBuffer(system->positionBuffer);
        device->deleteBuffer(system->texCoordBuffer);
    }
    delete system;
}

void DeathParticles::clear()
{
    for (int i = 0; i < m_systems.count(); ++i)
        deleteSystem(m_systems[i]);
    // Emptied after the deletes, so update and render find no dead clouds.
    m_systems.clear();
}
