/*
 * Copies one geometry into a vertex buffer and a 16-bit index buffer and draws it with
 * fixed-function arrays. initialize() creates both buffers and fills them through mapped memory,
 * and drawBuffers() describes the same vertex layout to GL. The byte offsets in writeVertices()
 * and drawBuffers() must therefore change together.
 */
#include "engine/materials/GeometryVbo.h"

#include "engine/render/GLExtensions.h"
#include "engine/render/RenderDevice.h"
#include "engine/scene/Geometry.h"
#include "engine/scene/GpuBuffers.h"

#include <cstring>

namespace {

const void *offset(int bytes)
{
    return reinterpret_cast<const void *>(static_cast<long>(bytes));
}

} // namespace

GeometryVbo::GeometryVbo(Geometry *geometry)
    : m_geometry(geometry)
    , m_vertexBuffer(0)
    , m_indexBuffer(0)
    , m_indexCount(0)
{
}

GeometryVbo::~GeometryVbo()
{
    // The device may already be gone at shutdown; then there is nothing to delete through.
    if (RenderDevice *device = RenderDevice::instance()) {
        device->deleteBuffer(m_vertexBuffer);
        device->deleteBuffer(m_indexBuffer);
    }
}

void GeometryVbo::initialize()
{
    RenderDevice *device = RenderDevice::instance();
    const Array<unsigned short> indices = Material::GpuBuffers::drawableIndices(m_geometry);
    m_indexCount = indices.count();
    m_vertexBuffer = device->createVertexBuffer(m_geometry->vertexCount() * VertexBytes, false);
    m_indexBuffer = device->createIndexBuffer(m_indexCount * 2, false);
    writeVertices();
    if (m_indexCount > 0) {
        // An empty geometry or a failed mapping skips the copy but still leaves a buffer name and
        // an index count.
        if (void *target = device->mapIndexBuffer(m_indexBuffer, 0)) {
            std::memcpy(target, indices.data(), size_t(m_indexCount) * 2);
            device->unmapIndexBuffer(m_indexBuffer);
        }
    }
}

void GeometryVbo::writeVertices()
{
    const int n = m_geometry->vertexCount();
    if (n == 0)
        return;
    RenderDevice *device = RenderDevice::instance();
    unsigned char *target = static_cast<unsigned char *>(device->mapVertexBuffer(m_vertexBuffer, 0));
    if (!target)
        return;
    const List<Vector> &positions = m_geometry->positions();
    const List<Vector> &normals = m_geometry->normals();
    const UV *uvs = m_geometry->uvChannel(1);
    // uvChannel() returns a bare pointer, so the length is looked up by channel id to keep the
    // loop below within the array.
    int uvCount = 0;
    for (int i = 0; uvs && i < m_geometry->uvChannels().count(); ++i) {
        if (m_geometry->uvChannels()[i].id == 1)
            uvCount = m_geometry->uvChannels()[i].uvs.count();
    }
    for (int v = 0; v < n; ++v) {
        const Vector normal = v < normals.count() ? normals[v] : Vector(0, 0, 0);
        const UV uv = v < uvCount ? uvs[v] : UV(0, 0);
        // Nine floats fill 36 of the 52 bytes, and the last 16 stay unwritten. Vertex 2 starts at
        // byte 104. Missing normals and UVs become zeros.
        const float values[9] = {positions[v].x, positions[v].y, positions[v].z, normal.x, normal.y, normal.z,
                                 uv.u, uv.v, 0.0f};
        std::memcpy(target + size_t(v) * VertexBytes, values, sizeof(values));
    }
    device->unmapVertexBuffer(m_vertexBuffer);
}

void GeometryVbo::drawElements(int indexCount)
{
    drawBuffers(indexCount, 3);
}

void GeometryVbo::drawBuffers(int indexCount, int texCoordComponents)
{
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    GLExtensions::glClientActiveTextureARB(GL_TEXTURE0_ARB);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    GLExtensions::glBindBufferARB(GL_ARRAY_BUFFER_ARB, GLuint(m_vertexBuffer));
    glVertexPointer(3, GL_FLOAT, VertexBytes, offset(0));
    glNormalPointer(GL_FLOAT, VertexBytes, offset(12));
    // UVs start at byte 24, after two vectors of 12 bytes. With two components the zero at byte 32
    // is skipped by the stride.
    glTexCoordPointer(texCoordComponents, GL_FLOAT, VertexBytes, offset(24));
    GLExtensions::glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, GLuint(m_indexBuffer));
    glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_SHORT, nullptr);
    // Unbound so that later array pointers are taken as memory addresses and not as offsets into
    // these buffers.
    GLExtensions::glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    GLExtensions::glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}
