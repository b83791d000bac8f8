/*
 * Packs a geometry's separate lists into one interleaved float buffer and describes that buffer to
 * OpenGL's client arrays. What write stores, stride measures and setPointers describes must agree,
 * so a change to a layout touches all three.
 */
#include "engine/materials/VertexLayout.h"

#include "engine/render/GLExtensions.h"
#include "engine/scene/Geometry.h"

#include <cstring>

namespace {

void put(float *&out, float a, float b, float c)
{
    out[0] = a;
    out[1] = b;
    out[2] = c;
    out += 3;
}

// With a buffer object bound, OpenGL takes the pointer argument as a byte offset into it.
const void *offset(int bytes)
{
    return reinterpret_cast<const void *>(static_cast<long>(bytes));
}

} // namespace

int VertexLayout::stride(Kind kind)
{
    switch (kind) {
    case L32:
        return 32;
    case L24:
        return 24;
    case L20:
        return 20;
    }
    return 0;
}

void VertexLayout::write(Kind kind, Geometry *geometry, void *target)
{
    const int n = geometry->vertexCount();
    const List<Vector> &positions = geometry->positions();
    const List<Vector> &normals = geometry->normals();
    const UV *uvs = geometry->uvChannel(1);
    // The channel pointer carries no length, so the count is looked up by id; without the channel
    // it stays 0 and the loop below never reads uvs.
    int uvCount = 0;
    for (int i = 0; uvs && i < geometry->uvChannels().count(); ++i) {
        if (geometry->uvChannels()[i].id == 1) {
            uvCount = geometry->uvChannels()[i].uvs.count();
            break;
        }
    }
    float *out = static_cast<float *>(target);
    for (int v = 0; v < n; ++v) {
        put(out, positions[v].x, positions[v].y, positions[v].z);
        if (hasNormal(kind)) {
            // Padded, not skipped: a missing normal would shift all later floats off the stride.
            const Vector normal = v < normals.count() ? normals[v] : Vector(0, 0, 0);
            put(out, normal.x, normal.y, normal.z);
        }
        if (hasUV(kind)) {
            out[0] = v < uvCount ? uvs[v].u : 0.0f;
            out[1] = v < uvCount ? uvs[v].v : 0.0f;
            out += 2;
        }
    }
}

void VertexLayout::enableArrays(Kind kind)
{
    glEnableClientState(GL_VERTEX_ARRAY);
    if (hasNormal(kind))
        glEnableClientState(GL_NORMAL_ARRAY);
    if (hasUV(kind)) {
        GLExtensions::glClientActiveTextureARB(GL_TEXTURE0_ARB);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    }
}

void VertexLayout::setPointers(Kind kind)
{
    // Position takes 12 bytes and a normal 12 more, so the uv starts at byte 24 in L32 and 12 in
    // L20.
    const int bytes = stride(kind);
    glVertexPointer(3, GL_FLOAT, bytes, offset(0));
    if (hasNormal(kind))
        glNormalPointer(GL_FLOAT, bytes, offset(12));
    if (hasUV(kind))
        glTexCoordPointer(2, GL_FLOAT, bytes, offset(hasNormal(kind) ? 24 : 12));
}

void VertexLayout::disableArrays(Kind kind)
{
    glDisableClientState(GL_VERTEX_ARRAY);
    if (hasNormal(kind))
        glDisableClientState(GL_NORMAL_ARRAY);
    if (hasUV(kind)) {
        GLExtensions::glClientActiveTextureARB(GL_TEXTURE0_ARB);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
}
