/*
 * Packs several meshes into one vertex and one index buffer, so a whole group is drawn with a
 * single call. Each vertex carries the number of its fragment, with which the vertex program can
 * pick that fragment's matrix and glow from the uniform arrays. The constructor copies all it
 * needs and keeps no mesh. animate then fills the arrays from a cycle whose start is shifted for
 * each fragment by an order picture, and draw expects the program and uniforms to be set by its
 * caller.
 */
#include "game/effects/SphereFragmentGroup.h"

#include "engine/image/Image.h"
#include "engine/render/GLExtensions.h"
#include "engine/render/RenderDevice.h"
#include "engine/scene/Geometry.h"
#include "engine/scene/GpuBuffers.h"
#include "engine/scene/Mesh.h"
#include "server/common/Random.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr float TwoPi = 6.2831855f;
constexpr float FourPi = 12.566370964050293f;

// With a buffer bound, GL takes byte offsets in the form of pointers.
const void *offset(int bytes)
{
    return reinterpret_cast<const void *>(static_cast<long>(bytes));
}

float orderValueAt(const Image &order, const Vector &centre)
{
    float u, v;
    SphereFragmentGroup::orderCoordinates(centre, &u, &v);
    const unsigned pixel = order.sample(u, v);
    // Adds red, green and blue, so black gives 0 and white 765 / 96, about 7.97. This is a phase
    // in the cycle of 4 pi that animate uses: brighter places start earlier.
    return float(((pixel >> 16) & 0xff) + ((pixel >> 8) & 0xff) + (pixel & 0xff)) / 96.0f;
}

// The number of entries in the first channel with id 1, or 0 without one; writeVertices uses it as
// the limit for its reads.
int uvCount(Geometry *geometry)
{
    for (int i = 0; i < geometry->uvChannels().count(); ++i)
        if (geometry->uvChannels()[i].id == 1)
            return geometry->uvChannels()[i].uvs.count();
    return 0;
}

// The largest distance of a vertex from the mesh's own origin, 0 for a mesh without vertices.
float extentOf(Geometry *geometry)
{
    float extent = 0.0f;
    const List<Vector> &positions = geometry->positions();
    for (int k = 0; k < positions.count(); ++k)
        extent = std::max(extent, positions[k].length());
    return extent;
}

} // namespace

SphereFragmentGroup::SphereFragmentGroup(const QList<Mesh *> &meshes, const Image &order)
    : m_vertexBuffer(0)
    , m_indexBuffer(0)
    , m_vertexTotal(0)
    , m_indexTotal(0)
{
    // All lists grow by one entry for each mesh, so index i means the same fragment in each of
    // them.
    for (Mesh *mesh : meshes) {
        const Matrix &m = mesh->transformation();
        m_baseMatrices.append(m);
        m_orderValues.append(orderValueAt(order, m.getTranslation()));
        m_amplitudes.append(float(Random::next() % 1000) * 0.001f);
        m_extents.append(extentOf(mesh->geometry(0)));
        m_currentMatrices.append(Matrix());
        m_glowFactors.append(1.0f);
        m_vertexTotal += mesh->geometry(0)->vertexCount();
        // Counts with the same call that writeIndices copies from; if the two differed, the copy
        // would not fit the buffer.
        m_indexTotal += Material::GpuBuffers::drawableIndices(mesh->geometry(0)).count();
    }
    RenderDevice *device = RenderDevice::instance();
    m_vertexBuffer = device->createVertexBuffer(m_vertexTotal * VertexBytes, false);
    m_indexBuffer = device->createIndexBuffer(m_indexTotal * 2, false);
    writeVertices(meshes);
    writeIndices(meshes);
}

SphereFragmentGroup::~SphereFragmentGroup()
{
    if (RenderDevice *device = RenderDevice::instance()) {
        device->deleteBuffer(m_vertexBuffer);
        device->deleteBuffer(m_indexBuffer);
    }
}

void SphereFragmentGroup::orderCoordinates(const Vector &centre, float *u, float *v)
{
    // A centre at the origin, or one straight behind, has no direction: the
    // middle of the picture stands in.
    *u = *v = 0.5f;
    const float c = centre.length();
    if (c == 0.0f)
        return;
    // Adding the z axis to the unit direction gives the halfway vector, as in sphere mapping. The
    // centre (1, 0, 0) gives (1, 0, 1) of length 1.414, so u = 0.5 / 1.414 + 0.5 = 0.854 and v =
    // 0.5.
    const Vector n = centre * (1.0f / c) + Vector(0, 0, 1);
    const float length = n.length();
    if (length == 0.0f)
        return;
    *u = n.x * 0.5f / length + 0.5f;
    *v = n.y * 0.5f / length + 0.5f;
}

void SphereFragmentGroup::writeVertices(const QList<Mesh *> &meshes)
{
    if (m_vertexTotal == 0)
        return;
    RenderDevice *device = RenderDevice::instance();
    float *out = static_cast<float *>(device->mapVertexBuffer(m_vertexBuffer, 0));
    if (!out)
        return;
    for (int i = 0; i < meshes.count(); ++i) {
        Geometry *geometry = meshes[i]->geometry(0);
        const Matrix &m = m_baseMatrices[i];
        const Matrix r = m.rotationPart();
        const List<Vector> &positions = geometry->positions();
        const List<Vector> &normals = geometry->normals();
        const UV *uvs = geometry->uvChannel(1);
        const int uvs1 = uvs ? uvCount(geometry) : 0;
        for (int k = 0; k < geometry->vertexCount(); ++k, out += VertexFloats) {
            const Vector &p = positions[k];
            // Missing normals or texture coordinates are written as zeros, so each vertex keeps
            // the same layout.
            const Vector n = k < normals.count() ? normals[k] : Vector(0, 0, 0);
            const UV uv = k < uvs1 ? uvs[k] : UV(0, 0);
            // Only the facing value uses the transformed position; the buffer keeps local
            // coordinates, as animate supplies the placement.
            const Vector q = m.transform(p).normalized();
            // The squared cosine between the normal and the direction from the origin: 1 on the
            // outer shell for unit normals, 0 on inner faces. Clamping comes before the power, or
            // a normal pointing straight inward would square from -1 to 1.
            const float facing = std::pow(std::max(0.0f, r.transform(n).dot(q)), 2.0f);
            // Thirteen floats: position, normal, then texture coordinates with fragment number and
            // facing as one group of four, and last a vector at right angles to the normal. draw's
            // offsets 0, 12, 24 and 40 depend on this order.
            const float vertex[VertexFloats] = {p.x, p.y, p.z, n.x, n.y, n.z, uv.u, uv.v, float(i), facing,
                                                -n.y, n.x, 0.0f};
            std::memcpy(out, vertex, sizeof(vertex));
        }
    }
    device->unmapVertexBuffer(m_vertexBuffer);
}

void SphereFragmentGroup::writeIndices(const QList<Mesh *> &meshes)
{
    if (m_indexTotal == 0)
        return;
    RenderDevice *device = RenderDevice::instance();
    unsigned short *out = static_cast<unsigned short *>(device->mapIndexBuffer(m_indexBuffer, 0));
    if (!out)
        return;
    int base = 0;
    for (Mesh *mesh : meshes) {
        const Array<unsigned short> indices = Material::GpuBuffers::drawableIndices(mesh->geometry(0));
        // Mesh indices start at 0, so they are shifted past the vertices of earlier meshes: after
        // a first mesh of 100 vertices, index 5 of the second becomes 105.
        for (int k = 0; k < indices.count(); ++k)
            *out++ = (unsigned short)(indices[k] + base);
        base += mesh->geometry(0)->vertexCount();
    }
    device->unmapIndexBuffer(m_indexBuffer);
}

void SphereFragmentGroup::animate(float b, const Matrix &global)
{
    for (int i = 0; i < m_baseMatrices.count(); ++i) {
        // b adds 2.5 radians a unit, so a cycle of 4 pi lasts about 5 units.
        float w = std::fmod(m_orderValues[i] + 2.5f * b, FourPi);
        // Moving for the first half of the cycle, resting in the second.
        if (w > TwoPi)
            w = TwoPi;
        // Equals 1 - cos(w): 0 at w = 0, 2 at pi and 0 again at 2 pi, so the resting half joins
        // without a jump.
        const float k = std::sin(w + 4.71238898038469f) + 1.0f;
        // At the peak a fragment stands up to about 20 percent further out, depending on its
        // amplitude, and is shrunk to 0.8 * 0.8 = 0.64 of its size.
        const float d = 1.0f + 0.1f * k * m_amplitudes[i];
        const float s = (1.0f - 0.2f * 0.5f * k) * (1.0f - 0.2f * 0.5f * k);
        // Eases from 0 through pi at mid-move to 2 pi, a whole turn, so the fragment comes to rest
        // as it started.
        const float spin = TwoPi * (0.5f * std::sin(w / 2.0f - 1.5707964f) + 0.5f);
        Matrix scale, turnX, turnY;
        scale.makeScale(s, s, s);
        turnX.makeRotationX(spin);
        turnY.makeRotationY(spin);
        Matrix place = m_baseMatrices[i].rotationPart();
        place.setTranslation(m_baseMatrices[i].getTranslation() * d);
        // Applied from left to right: scale and spin act about the fragment's own origin, then it
        // is placed, and the global turn comes last. Placing it first would swing it round the
        // centre instead.
        m_currentMatrices[i] = scale * turnX * turnY * place * global;
        // Full at rest and 0 at the middle of the move.
        m_glowFactors[i] = 1.0f - std::sin(w / 2.0f);
    }
}

void SphereFragmentGroup::draw()
{
    if (m_indexTotal == 0)
        return;
    GLExtensions::glBindBufferARB(GL_ARRAY_BUFFER_ARB, GLuint(m_vertexBuffer));
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glVertexPointer(3, GL_FLOAT, VertexBytes, offset(0));
    glNormalPointer(GL_FLOAT, VertexBytes, offset(12));
    GLExtensions::glClientActiveTextureARB(GL_TEXTURE0_ARB);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    // Four components from byte 24: u, v, fragment number and facing.
    glTexCoordPointer(4, GL_FLOAT, VertexBytes, offset(24));
    GLExtensions::glClientActiveTextureARB(GL_TEXTURE1_ARB);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(3, GL_FLOAT, VertexBytes, offset(40));
    GLExtensions::glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, GLuint(m_indexBuffer));
    glDrawElements(GL_TRIANGLES, m_indexTotal, GL_UNSIGNED_SHORT, nullptr);
    GLExtensions::glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
    GLExtensions::glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    // Still acts on unit 1, the client unit selected last; unit 0 is then selected and cleared,
    // and stays selected for later code.
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    GLExtensions::glClientActiveTextureARB(GL_TEXTURE0_ARB);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}
