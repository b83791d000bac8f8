#pragma once

#include "engine/core/Array.h"
#include "engine/scene/Material.h"

// The vertex and index buffer of one geometry in one material. Copies of a
// geometry share it.
struct Material::GpuBuffers
{
    // Generates both buffer names through the render device.
    explicit GpuBuffers(Geometry *geometry);
    // Deletes both through the render device, which defers that when no
    // context is current.
    ~GpuBuffers();
    GpuBuffers(const GpuBuffers &) = delete;
    GpuBuffers &operator=(const GpuBuffers &) = delete;

    // Allocates the index buffer (static) and copies the indices into it.
    void uploadIndices(const unsigned short *indices, int count);
    // The geometry's triangles whose three vertices exist; the others would
    // make the driver read past the vertex buffer.
    static Array<unsigned short> drawableIndices(Geometry *geometry);

    Geometry *geometry;
    int vertexBuffer;
    int indexBuffer;
    int indexCount;
};
