/*
 * Owns the vertex and index buffer names of one geometry and prepares triangle indices for them:
 * drawableIndices yields a filtered face list in the form uploadIndices takes.
 */
#include "engine/scene/GpuBuffers.h"

#include "engine/render/RenderDevice.h"
#include "engine/scene/Geometry.h"

#include <cstring>

Material::GpuBuffers::GpuBuffers(Geometry *geometry)
    : geometry(geometry)
    , vertexBuffer(RenderDevice::instance()->genBuffer())
    , indexBuffer(RenderDevice::instance()->genBuffer())
    , indexCount(0)
{
}

Material::GpuBuffers::~GpuBuffers()
{
    // Without a render device neither name is deleted, so a record may outlive the device.
    if (RenderDevice *device = RenderDevice::instance()) {
        device->deleteBuffer(vertexBuffer);
        device->deleteBuffer(indexBuffer);
    }
}

void Material::GpuBuffers::uploadIndices(const unsigned short *indices, int count)
{
    RenderDevice *device = RenderDevice::instance();
    device->allocateIndexBuffer(indexBuffer, count * 2, false);
    // An empty list still allocates, at size zero, but skips the mapping.
    if (count > 0) {
        if (void *target = device->mapIndexBuffer(indexBuffer, 0))
            std::memcpy(target, indices, size_t(count) * 2);
        device->unmapIndexBuffer(indexBuffer);
    }
    indexCount = count;
}

Array<unsigned short> Material::GpuBuffers::drawableIndices(Geometry *geometry)
{
    const FaceList &faces = geometry->faces();
    const int vertices = geometry->vertexCount();
    Array<unsigned short> kept(faces.count());
    // The bound also drops one or two trailing indices that form no whole triangle.
    for (int f = 0; f + 2 < faces.count(); f += 3) {
        if (faces[f] >= vertices || faces[f + 1] >= vertices || faces[f + 2] >= vertices)
            continue;
        for (int k = 0; k < 3; ++k)
            kept.append(faces[f + k]);
    }
    return kept;
}
