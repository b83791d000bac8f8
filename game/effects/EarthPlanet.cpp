/*
 * Draws a planet in two passes: a textured sphere from vertex and index buffers, then a blended
 * ring around its outline in immediate mode. The constructor fills the buffers from
 * sphereVertices() and sphereIndices(); draw() brings the light and camera into the sphere's own
 * space before it uses them. The sphere is placed by the caller's modelview matrix, but the ring
 * pass overwrites that matrix, so the sphere has to come first.
 */
#include "game/effects/EarthPlanet.h"

#include "engine/core/Matrix.h"
#include "engine/image/Image.h"
#include "engine/render/GLExtensions.h"
#include "engine/render/GlobalTime.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/TexturePool.h"
#include "game/effects/TextureUnits.h"

#include <cmath>
#include <cstring>

namespace {

constexpr float Pi = 3.14159265358979f;
constexpr int Flags = TextureLinear | TextureMipmaps;

// With a buffer bound, GL reads its pointer arguments as byte offsets into that buffer.
const void *offset(int bytes)
{
    return reinterpret_cast<const void *>(static_cast<long>(bytes));
}

// The height image is converted in memory before the upload, so it cannot be fetched from the pool
// by name like the other maps.
Texture normalMapFrom(const char *heightName)
{
    Image height(heightName);
    height.toNormalMap(180);
    return TexturePool::instance()->createTexture(height, Flags);
}

} // namespace

EarthPlanet::EarthPlanet()
    : m_programsLoaded(false)
    , m_earthProgram(0)
    , m_auraProgram(0)
    , m_colour(TexturePool::instance()->getTexture("earth_color", Flags))
    , m_normalMap(normalMapFrom("earth_height"))
    , m_specular(TexturePool::instance()->getTexture("earth_specular", Flags))
    , m_clouds(TexturePool::instance()->getTexture("earth_clouds", Flags))
    , m_vertexBuffer(0)
    , m_indexBuffer(0)
    , m_indexCount(0)
    , m_lightLocation(-1)
    , m_cameraLocation(-1)
    , m_cloudLocation(-1)
    , m_textureLocation(-1)
    , m_normalMapLocation(-1)
    , m_specularLocation(-1)
    , m_cloudMapLocation(-1)
{
    RenderDevice *device = RenderDevice::instance();
    const std::vector<float> vertices = sphereVertices();
    const std::vector<unsigned short> indices = sphereIndices();
    m_vertexBuffer = device->createVertexBuffer(int(vertices.size() * sizeof(float)), false);
    if (void *target = device->mapVertexBuffer(m_vertexBuffer, 0)) {
        std::memcpy(target, vertices.data(), vertices.size() * sizeof(float));
        device->unmapVertexBuffer(m_vertexBuffer);
    }
    m_indexBuffer = device->createIndexBuffer(int(indices.size() * sizeof(unsigned short)), false);
    if (void *target = device->mapIndexBuffer(m_indexBuffer, 0)) {
        std::memcpy(target, indices.data(), indices.size() * sizeof(unsigned short));
        device->unmapIndexBuffer(m_indexBuffer);
        // Set only once the indices are written. If the mapping fails the count stays 0, and
        // glDrawElements draws nothing.
        m_indexCount = IndexCount;
    }
}

EarthPlanet::~EarthPlanet()
{
    // The device may already be gone at shutdown, and the buffers and programs can only be deleted
    // through it.
    if (RenderDevice *device = RenderDevice::instance()) {
        device->deleteBuffer(m_vertexBuffer);
        device->deleteBuffer(m_indexBuffer);
        device->deleteProgram(m_earthProgram);
        device->deleteProgram(m_auraProgram);
    }
}

// Walks from the pole at y = 1 to the one at y = -1. Each ring has Columns + 1 vertices: the last
// repeats the first one's place with s = 1 instead of 0, so the texture does not run backwards
// across the seam. Ring 64, column 0 gives position (1, 0, 0), tangent (0, 0, 1) and texture
// coordinates (0, 0.5).
std::vector<float> EarthPlanet::sphereVertices()
{
    std::vector<float> v;
    v.reserve(size_t(VertexCount) * VertexFloats);
    for (int i = 0; i <= Rings; ++i) {
        const float t = float(i) / Rings;
        const float theta = t * Pi;
        const float y = std::cos(theta);
        float rho = std::sin(theta);
        // The poles keep a ring of their own, so their tangents stay defined.
        if (std::abs(rho) <= 0.0001f)
            rho = 0.0001f;
        for (int j = 0; j <= Columns; ++j) {
            const float s = float(j) / Columns;
            const float phi = s * 2 * Pi;
            const float x = std::cos(phi) * rho, z = std::sin(phi) * rho;
            // This is the direction of growing phi, along the ring. No normal is stored, since on
            // a unit sphere the position equals it.
            const Vector tangent = Vector(-z, 0, x).normalized();
            const float vertex[VertexFloats] = {x, y, z, tangent.x, tangent.y, tangent.z, s, t};
            v.insert(v.end(), vertex, vertex + VertexFloats);
        }
    }
    return v;
}

std::vector<unsigned short> EarthPlanet::sphereIndices()
{
    std::vector<unsigned short> indices;
    indices.reserve(IndexCount);
    for (int i = 0; i < Rings; ++i)
        for (int j = 0; j < Columns; ++j) {
            // Rings are 257 vertices apart, so the first quad gives triangles 0, 1, 257 and 1,
            // 258, 257. The largest index is 127 * 257 + 255 + 258 = 33152, which fits an unsigned
            // short; finer rings or columns must keep it below 65536.
            const int a = i * (Columns + 1) + j;
            for (int k : {a, a + 1, a + Columns + 1, a + 1, a + Columns + 2, a + Columns + 1})
                indices.push_back((unsigned short)k);
        }
    return indices;
}

void EarthPlanet::loadPrograms()
{
    RenderDevice *device = RenderDevice::instance();
    m_earthProgram = device->loadShader("earth-vert.glsl", "earth-frag.glsl");
    // These lookups name no program, so they come before the aura program is loaded.
    m_lightLocation = device->uniformLocation("osLightPos");
    m_cameraLocation = device->uniformLocation("osCameraPos");
    m_cloudLocation = device->uniformLocation("moveCloud");
    m_textureLocation = device->uniformLocation("texturemap");
    m_normalMapLocation = device->uniformLocation("normalmap");
    m_specularLocation = device->uniformLocation("specularmap");
    m_cloudMapLocation = device->uniformLocation("cloudmap");
    m_auraProgram = device->loadShader("earthaura-vert.glsl", "earthaura-frag.glsl");
    device->useShader(0);
    m_programsLoaded = true;
}

void EarthPlanet::bindTextures()
{
    // Both arrays must list the maps in the same order, as each texture is paired with the
    // location at its index.
    const Texture *const textures[4] = {&m_colour, &m_normalMap, &m_specular, &m_clouds};
    const int locations[4] = {m_textureLocation, m_normalMapLocation, m_specularLocation, m_cloudMapLocation};
    TextureUnits::bind(textures, locations);
}

void EarthPlanet::drawSphere()
{
    GLExtensions::glBindBufferARB(GL_ARRAY_BUFFER_ARB, GLuint(m_vertexBuffer));
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    GLExtensions::glClientActiveTextureARB(GL_TEXTURE0_ARB);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    // Each pointer call remembers the buffer bound at that moment, so the vertex buffer is bound
    // first. A vertex is 8 floats, 32 bytes: position at 0, tangent at 12, texture coordinates at
    // 24. The tangent travels in the normal array.
    glVertexPointer(3, GL_FLOAT, VertexFloats * 4, offset(0));
    glNormalPointer(GL_FLOAT, VertexFloats * 4, offset(12));
    glTexCoordPointer(2, GL_FLOAT, VertexFloats * 4, offset(24));
    GLExtensions::glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, GLuint(m_indexBuffer));
    glDrawElements(GL_TRIANGLES, m_indexCount, GL_UNSIGNED_SHORT, nullptr);
    // Left bound, these buffers would turn later client memory pointers into offsets.
    GLExtensions::glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
    GLExtensions::glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

void EarthPlanet::drawAura()
{
    RenderDevice *device = RenderDevice::instance();
    device->useShader(m_auraProgram);
    glMatrixMode(GL_MODELVIEW);
    // The matrix is not saved, so a caller that still needs its modelview has to load it again
    // after draw().
    glLoadIdentity();
    glRotatef(-12, 1, 0, 0);
    glRotatef(-1, 0, 1, 0);
    glEnable(GL_BLEND);
    // The source colour is added unscaled and alpha only dims what lies behind; the usual blend
    // function is put back below.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // At z = 0.5 the unit sphere's radius is sqrt(1 - 0.25), about 0.866, so the ring starts on
    // the surface and ends at about 0.916.
    const float inner = std::sqrt(0.75f), outer = inner + 0.05f;
    glBegin(GL_TRIANGLE_STRIP);
    // Step 128 repeats the angle of step 0 and closes the strip.
    for (int k = 0; k <= 128; ++k) {
        const float a = float(k) * 2 * Pi / 128;
        // The outer edge carries zeros, so the values fade outwards from the inner edge.
        glTexCoord4f(0, 0, 0, 0);
        glVertex3f(outer * std::sin(a), outer * std::cos(a), 0.5f);
        glTexCoord4f(0.7f, 0.9f, 1.5f, 1.0f);
        glVertex3f(inner * std::sin(a), inner * std::cos(a), 0.5f);
    }
    glEnd();
    glDisable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    device->useShader(0);
}

void EarthPlanet::draw(const Vector &camera)
{
    RenderDevice *device = RenderDevice::instance();
    if (!m_programsLoaded)
        loadPrograms();
    device->useShader(m_earthProgram);
    bindTextures();
    Matrix modelView;
    glGetFloatv(GL_MODELVIEW_MATRIX, modelView.m);
    // The inverse modelview takes the light and camera into the space of the sphere's vertices, so
    // they stay right however the planet is turned.
    const Matrix toObject = modelView.affineInverse();
    device->setUniform3(m_lightLocation, toObject.transform(Vector(20, -20, -1)));
    device->setUniform3(m_cameraLocation, toObject.transform(camera));
    device->setUniform3(m_cloudLocation, Vector(GlobalTime::currentTime() * 0.001f, 0, 0));
    glColor4f(1, 1, 1, 1);
    drawSphere();
    device->useShader(0);
    TextureUnits::release();
    drawAura();
}
