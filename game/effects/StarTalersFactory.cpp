/*
 * Holds a list of running bursts and draws them with one shader and texture shared by all
 * instances. addBurst() only records a burst and touches no GL; render() builds its mesh on first
 * sight, advances its clock, draws it and deletes it once the clock passes Lifetime. initialize()
 * has to run before render(), as it fills the static program, texture and uniform locations. The
 * vertex layout is agreed between writeParticle(), which writes it, and draw(), which gives GL the
 * same byte offsets.
 */
#include "game/effects/StarTalersFactory.h"

#include "engine/core/FileStream.h"
#include "engine/render/GLExtensions.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/TexturePool.h"
#include "game/effects/StarTalerBurst.h"
#include "game/effects/StarTalerTints.h"
#include "server/common/Random.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cmath>
#include <cstring>

Texture StarTalersFactory::s_texture;
int StarTalersFactory::s_program = 0;
int StarTalersFactory::s_timeLocation = -1;
int StarTalersFactory::s_fieldLocation = -1;
int StarTalersFactory::s_heightmapLocation = -1;
int StarTalersFactory::s_cameraLocation = -1;
int StarTalersFactory::s_colorLocation = -1;
Matrix StarTalersFactory::s_projection;

namespace {

// 52 bytes make 13 floats: position 3, normal 3, texture 2, direction 3, speed and particle
// number.
constexpr int FloatsPerVertex = StarTalersFactory::VertexBytes / 4;
constexpr float Half = 0.25f;

float unit()
{
    // The remainder is at most 32766, so the result stays below 1.
    return float(Random::next() % 32767) / 32767.0f;
}

// Three crossed squares about the origin, each with its plane's normal.
struct Square
{
    float normal[3];
    float corners[4][3];
};

// Corners run round the edge of each square; the texture corners in writeParticle() and the
// triangles in burstIndices() count on that order.
const Square squares[3] = {
    {{1, 0, 0}, {{0, Half, Half}, {0, -Half, Half}, {0, -Half, -Half}, {0, Half, -Half}}},
    {{0, 1, 0}, {{Half, 0, Half}, {-Half, 0, Half}, {-Half, 0, -Half}, {Half, 0, -Half}}},
    {{0, 0, 1}, {{Half, Half, 0}, {-Half, Half, 0}, {-Half, -Half, 0}, {Half, -Half, 0}}},
};

// Writes 12 vertices, 156 floats, from out on. All of them carry the same direction, speed and
// number, so the sprite can move as one piece.
void writeParticle(float *out, int k)
{
    const float a = unit() * 6.2831855f;
    const float c = std::cos(a) * unit();
    const float s = std::sin(a) * unit();
    // The fixed 0.75 makes each particle rise and keeps the length above zero. For c = 1, s = 0
    // the length is 1.25, giving (0.8, 0, 0.6) and, stretched below, (1.04, 0, 1.65).
    Vector d(c, s, 0.75f);
    d = d * (1.0f / std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z));
    d = Vector(d.x * 1.3f, d.y * 1.3f, d.z * 2.75f);
    float speed = 0.9f + 0.2f * unit();
    // About one particle in five is fast, at 1.35 to 1.65 instead of 0.9 to 1.1.
    if (unit() > 0.8f)
        speed *= 1.5f;
    // Three quarters of the particles show one quarter of the texture, the rest the one beside it.
    const float u0 = unit() < 0.75f ? 0.0f : 0.5f;
    const float uv[4][2] = {{u0 + 0.5f, 0.5f}, {u0, 0.5f}, {u0, 0.0f}, {u0 + 0.5f, 0.0f}};
    for (const Square &square : squares) {
        for (int corner = 0; corner < 4; ++corner, out += FloatsPerVertex) {
            std::memcpy(out, square.corners[corner], 3 * sizeof(float));
            std::memcpy(out + 3, square.normal, 3 * sizeof(float));
            out[6] = uv[corner][0];
            out[7] = uv[corner][1];
            out[8] = d.x;
            out[9] = d.y;
            out[10] = d.z;
            out[11] = speed;
            out[12] = float(k);
        }
    }
}

} // namespace

StarTalersFactory::StarTalersFactory(QObject *parent)
    : QObject(parent)
{
}

StarTalersFactory::~StarTalersFactory()
{
    for (StarTalerBurst *burst : std::as_const(m_bursts))
        deleteBurst(burst);
}

void StarTalersFactory::initialize()
{
    FileStream::addSearchPath("data/effects/startalers/shaders");
    FileStream::addSearchPath("data/effects/startalers/images");
    RenderDevice *device = RenderDevice::instance();
    if (!device)
        return;
    s_texture = TexturePool::instance()->getTexture("startalers_particles", 3);
    s_program = device->loadShader("startalers-vert.glsl", "startalers-frag.glsl");
    // uniformLocation() is given no program, so the lookups follow loadShader() directly, before
    // useShader(0).
    s_timeLocation = device->uniformLocation("time");
    s_fieldLocation = device->uniformLocation("field");
    s_heightmapLocation = device->uniformLocation("heightmap");
    s_cameraLocation = device->uniformLocation("camera");
    s_colorLocation = device->uniformLocation("color");
    device->useShader(0);
}

// Black for a type that is no kind of extra.
Vector StarTalersFactory::tint(int type)
{
    const StarTalerTints::Tint *tint = StarTalerTints::find(type);
    return tint ? tint->colour : Vector(0.0f, 0.0f, 0.0f);
}

// Column 3, row 2 gives the cell centre (3.5, -2.5, 0): rows count downwards while y points up.
// The list owns the new burst.
void StarTalersFactory::addBurst(float column, float row, Constants::ExtraType type)
{
    m_bursts.append(new StarTalerBurst{0.0f, Vector(column + 0.5f, -(row + 0.5f), 0.0f), false, 0, 0,
        IndexCount, tint(type)});
}

std::vector<float> StarTalersFactory::burstVertices()
{
    std::vector<float> v(size_t(Particles) * VerticesPerParticle * FloatsPerVertex);
    for (int k = 0; k < Particles; ++k)
        writeParticle(&v[size_t(k) * VerticesPerParticle * FloatsPerVertex], k);
    return v;
}

// 6000 vertices make 1500 squares of 6 indices, which is IndexCount. The highest index, 5999, fits
// 16 bits.
std::vector<uint16_t> StarTalersFactory::burstIndices()
{
    std::vector<uint16_t> indices;
    indices.reserve(IndexCount);
    for (int c = 0; c < Particles * VerticesPerParticle; c += 4) {
        for (int k : {c, c + 1, c + 3, c + 3, c + 1, c + 2})
            indices.push_back(uint16_t(k));
    }
    return indices;
}

void StarTalersFactory::build(StarTalerBurst *burst)
{
    RenderDevice *device = RenderDevice::instance();
    const int vertexBytes = Particles * VerticesPerParticle * VertexBytes;
    burst->vertexBuffer = device->createVertexBuffer(vertexBytes, false);
    burst->indexBuffer = device->createIndexBuffer(IndexCount * 2, false);
    // A buffer the driver would not map is never drawn.
    burst->indexCount = 0;
    if (void *out = device->mapVertexBuffer(burst->vertexBuffer, 0)) {
        const std::vector<float> vertices = burstVertices();
        std::memcpy(out, vertices.data(), vertices.size() * sizeof(float));
        device->unmapVertexBuffer(burst->vertexBuffer);
        if (void *index = device->mapIndexBuffer(burst->indexBuffer, 0)) {
            const std::vector<uint16_t> indices = burstIndices();
            std::memcpy(index, indices.data(), indices.size() * sizeof(uint16_t));
            device->unmapIndexBuffer(burst->indexBuffer);
            burst->indexCount = IndexCount;
        }
    }
    GLExtensions::glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    GLExtensions::glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
    Random::seedFromTime();
    // Set even when mapping failed, so the build is not tried again each frame and deleteBurst()
    // still frees both buffers.
    burst->built = true;
}

void StarTalersFactory::draw(const StarTalerBurst *burst)
{
    if (burst->indexCount <= 0)
        return;
    GLExtensions::glBindBufferARB(GL_ARRAY_BUFFER_ARB, GLuint(burst->vertexBuffer));
    GLExtensions::glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, GLuint(burst->indexBuffer));
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glVertexPointer(3, GL_FLOAT, VertexBytes, nullptr);
    glNormalPointer(GL_FLOAT, VertexBytes, reinterpret_cast<const void *>(12));
    // Byte offsets into a vertex: texture corner at 24, direction at 32, speed and particle number
    // together at 44.
    const struct
    {
        GLenum unit;
        int size;
        intptr_t offset;
    } channels[] = {{GL_TEXTURE0_ARB, 2, 24}, {GL_TEXTURE1_ARB, 3, 32}, {GL_TEXTURE2_ARB, 2, 44}};
    for (const auto &c : channels) {
        GLExtensions::glClientActiveTextureARB(c.unit);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(c.size, GL_FLOAT, VertexBytes, reinterpret_cast<const void *>(c.offset));
    }
    glDrawElements(GL_TRIANGLES, burst->indexCount, GL_UNSIGNED_SHORT, nullptr);
    for (const auto &c : channels) {
        GLExtensions::glClientActiveTextureARB(c.unit);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    // The client unit is selected state, so it goes back to 0 for later code that sets texture
    // coordinates.
    GLExtensions::glClientActiveTextureARB(GL_TEXTURE0_ARB);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    GLExtensions::glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    GLExtensions::glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
}

void StarTalersFactory::render(float dt)
{
    RenderDevice *device = RenderDevice::instance();
    // Written as a negation so that a NaN dt is turned away too.
    if (m_bursts.isEmpty() || !(dt > 0.0f) || !device)
        return;
    device->setCulling(false);
    // The sprites are blended, so they must not write depth and hide one another.
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glGetFloatv(GL_PROJECTION_MATRIX, s_projection.m);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.0f);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, s_texture.id());
    device->useShader(s_program);
    // Finished bursts are collected first because removing them inside the loop would upset its
    // iteration.
    QList<StarTalerBurst *> finished;
    for (StarTalerBurst *burst : std::as_const(m_bursts)) {
        if (!burst->built)
            build(burst);
        // At 0.05 per unit of dt, the clock reaches a Lifetime of 10 after 200 units.
        burst->time += dt * 0.05f;
        device->setUniform1f(s_timeLocation, burst->time);
        device->setUniform3(s_fieldLocation, burst->field);
        device->setUniform3(s_colorLocation, burst->color);
        device->setUniform3(s_cameraLocation, s_projection.zRow());
        draw(burst);
        if (burst->time > Lifetime)
            finished.append(burst);
    }
    device->useShader(0);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_ALPHA_TEST);
    for (StarTalerBurst *burst : std::as_const(finished)) {
        m_bursts.removeOne(burst);
        deleteBurst(burst);
    }
    device->setCulling(true);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// Leaves the list alone, so the caller has to take the pointer out or be done with the list. A
// burst never built has no buffers to free.
void StarTalersFactory::deleteBurst(StarTalerBurst *burst)
{
    RenderDevice *device = RenderDevice::instance();
    if (burst->built && device) {
        device->deleteBuffer(burst->vertexBuffer);
        device->deleteBuffer(burst->indexBuffer);
    }
    delete burst;
}

void StarTalersFactory::unitTest1()
{
    addBurst(float(Random::bounded(13)), float(Random::bounded(11)), Constants::ExtraSkull);
    m_testTimer.setInterval(2000 + Random::bounded(2000));
}
