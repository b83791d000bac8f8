/*
 * Simulates a fixed pool of flakes on the CPU and streams the visible ones into a vertex buffer
 * for drawing as point sprites. update moves the flakes and recycles those that fell through the
 * floor; render packs them through fillRecords and draws that many points. Visibility is kept
 * apart from motion: reset only hides the flakes and restarts the clock, and update shows them
 * again one by one as they respawn.
 */
#include "game/effects/SnowParticles.h"

#include "engine/render/FrameBuffer.h"
#include "engine/render/GLExtensions.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/TexturePool.h"
#include "server/common/Random.h"

#include <cmath>
#include <cstring>

namespace {

// The low 14 bits times 1/16383, so both 0 and 1 can come out.
float r()
{
    return float(Random::next() & 16383) * 0.00006103888154f;
}

} // namespace

SnowParticles::SnowParticles()
    : m_program(0)
    , m_textureLocation(-1)
    , m_sizeFactorLocation(-1)
    , m_vertexBuffer(0)
    , m_respawnHeight(0.0f)
    , m_wind(windAt(0))
{
    m_clock.start();
}

SnowParticles::~SnowParticles()
{
    // Without a render device there is nothing to delete the ids through, so they are left alone.
    if (RenderDevice *device = RenderDevice::instance()) {
        device->deleteBuffer(m_vertexBuffer);
        device->deleteProgram(m_program);
    }
}

// Gives sizes from 30 to 50 and speeds from 0.8 to 1. Visibility is not touched, as initializeGL
// respawns flakes that must stay hidden.
void SnowParticles::respawn(SnowFlake &flake, float height) const
{
    const float x = r() * 1.4f - 0.2f;
    const float y = r() * 1.4f - 0.2f;
    flake.position = Vector(x, y, height);
    flake.size = r() * 20.0f + 30.0f;
    flake.speed = r() * 0.2f + 0.8f;
}

Vector SnowParticles::windAt(qint64 ms)
{
    // One turn takes 2 pi / 0.0001 ms, about 63 s. It only sways the drift by 0.004 around a
    // steady 0.5 in x, while the fall stays at -1.
    const float a = float(ms) * 0.0001f;
    return Vector(0.5f + 0.004f * std::sin(a), 0.004f * std::cos(a), -1.0f);
}

void SnowParticles::update(float dt)
{
    update(dt, m_clock.elapsed());
}

void SnowParticles::update(float dt, qint64 ms)
{
    m_wind = windAt(ms);
    const float step = dt * 0.003f;
    for (SnowFlake &flake : m_flakes) {
        // Checked before the move, so a flake that drops below the floor stays there until the
        // next update and then re-enters at a height from 1 to 2.
        if (flake.position.z < m_respawnHeight) {
            respawn(flake, 1.0f + r());
            // A flake respawned at 4900 ms falls once more unseen and shows only at its next
            // respawn.
            if (ms > VisibleAfterMs)
                flake.visible = true;
        }
        // At speed 1 a flake sinks 0.003 for each unit of dt, so a fall from height 2 takes about
        // 667 units.
        flake.position = flake.position + m_wind * (flake.speed * step);
    }
}

void SnowParticles::reset()
{
    m_clock.start();
    for (SnowFlake &flake : m_flakes)
        flake.visible = false;
}

int SnowParticles::fillRecords(float *records) const
{
    int n = 0;
    for (const SnowFlake &flake : m_flakes) {
        if (!flake.visible)
            continue;
        // Indexed by visible flakes so far, not by pool position, which leaves no gaps: the first
        // n records can be drawn in one call.
        float *record = records + n * RecordFloats;
        record[0] = flake.position.x;
        record[1] = flake.position.y;
        record[2] = flake.position.z;
        record[3] = flake.size;
        ++n;
    }
    std::memset(records + n * RecordFloats, 0, size_t(Count - n) * RecordFloats * sizeof(float));
    return n;
}

float SnowParticles::sizeFactor()
{
    const FrameBuffer *target = FrameBuffer::current();
    // A target 960 wide gives 0.5, so flakes keep their share of the picture at any width.
    return target ? float(target->width()) / 1920.0f : 1.0f;
}

void SnowParticles::initializeGL()
{
    RenderDevice *device = RenderDevice::instance();
    m_texture = TexturePool::instance()->getTexture("game/snowflake", TextureLinear | TextureMipmaps);
    m_program = device->loadShader("snow-vert.glsl", "snow-frag.glsl");
    m_textureLocation = device->uniformLocation("texturemap");
    m_sizeFactorLocation = device->uniformLocation("sizeFactor");
    m_vertexBuffer = device->createVertexBuffer(BufferBytes, true);
    if (void *target = device->mapVertexBuffer(m_vertexBuffer, 0)) {
        std::memset(target, 0, BufferBytes);
        device->unmapVertexBuffer(m_vertexBuffer);
    }
    // Spreads the flakes over heights 1 to 2, so they do not all start from the origin.
    for (SnowFlake &flake : m_flakes)
        respawn(flake, 1.0f + r());
}

void SnowParticles::render()
{
    RenderDevice *device = RenderDevice::instance();
    // The buffer, not the program, tells whether the GL side exists: a program
    // that fails to build stays 0.
    if (!m_vertexBuffer)
        initializeGL();
    // Stays 0 when the buffer cannot be mapped, and the draw is then skipped while the GL state is
    // still put back below.
    int n = 0;
    if (void *target = device->mapVertexBuffer(m_vertexBuffer, 0)) {
        n = fillRecords(static_cast<float *>(target));
        device->unmapVertexBuffer(m_vertexBuffer);
    }
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    // Colours are added to what is there, so the flakes need no sorting.
    glBlendFunc(GL_ONE, GL_ONE);
    glEnable(GL_POINT_SPRITE);
    // Lets the vertex program set the size of each point.
    glEnable(GL_VERTEX_PROGRAM_POINT_SIZE);
    device->useShader(m_program);
    device->setUniform1f(m_sizeFactorLocation, sizeFactor());
    glBindTexture(GL_TEXTURE_2D, m_texture.id());
    device->setUniform1i(m_textureLocation, 0);
    GLExtensions::glBindBufferARB(GL_ARRAY_BUFFER_ARB, GLuint(m_vertexBuffer));
    glEnableClientState(GL_VERTEX_ARRAY);
    // Position and size travel as one four-component vertex, so the size reaches the program as w.
    glVertexPointer(4, GL_FLOAT, RecordFloats * 4, nullptr);
    if (n > 0)
        glDrawArrays(GL_POINTS, 0, n);
    glDisableClientState(GL_VERTEX_ARRAY);
    GLExtensions::glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    glDisable(GL_POINT_SPRITE);
    glDisable(GL_VERTEX_PROGRAM_POINT_SIZE);
    glDisable(GL_BLEND);
    // Returns to ordinary alpha blending for whatever is drawn next.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_TRUE);
}
