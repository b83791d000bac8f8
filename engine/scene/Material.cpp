#include "engine/scene/Material.h"

#include "engine/core/Chunk.h"
#include "engine/scene/BoundedChunk.h"
#include "engine/scene/Geometry.h"
#include "engine/scene/Mesh.h"
#include "engine/scene/SceneGraph.h"
#include "engine/scene/TextureSlot.h"

namespace {
const int SlotRecordBytes = 1 + Material::SlotPadding;
}

Material::Material(SceneGraph *graph, int type)
    : m_type(type)
    , m_shaderCreated(false)
    , m_parameters{0, 0, 0, 0, 0}
    , m_intParameter(0)
{
    for (Vector &c : m_colours)
        c.set(0, 0, 0);
    if (graph)
        graph->addMaterial(this);
}

Material::~Material()
{
    clearSlots();
}

void Material::bind()
{
    if (!m_shaderCreated) {
        createShader();
        m_shaderCreated = true;
    }
    // Last added first; a geometry handed over twice is uploaded twice.
    const Array<Geometry *> pending = m_pendingGeometries;
    m_pendingGeometries.clear();
    for (int i = pending.count() - 1; i >= 0; --i)
        uploadGeometry(pending[i]);
}

void Material::read(Stream *stream)
{
    const int capacity = BoundedChunk::readCount(stream, 1);
    if (capacity > 0 && m_buffers.count() == 0)
        m_buffers.reset(capacity);
    for (Vector &c : m_colours)
        c.read(stream);
    for (float &p : m_parameters)
        p = stream->readFloat();
    m_intParameter = stream->readInt();
    clearSlots();
    const int slotCount = BoundedChunk::readCount(stream, SlotRecordBytes);
    for (int i = 0; i < slotCount; ++i) {
        TextureSlot *slot = new TextureSlot;
        slot->readName(stream);
        stream->skip(SlotPadding);
        m_textureSlots.append(slot);
    }
}

void Material::write(Stream *stream) const
{
    Chunk chunk(stream, m_type, name());
    chunk.writeInt(m_buffers.count());
    for (const Vector &c : m_colours)
        c.write(&chunk);
    for (float p : m_parameters)
        chunk.writeFloat(p);
    chunk.writeInt(m_intParameter);
    chunk.writeInt(m_textureSlots.count());
    const char padding[SlotPadding] = {};
    for (int i = 0; i < m_textureSlots.count(); ++i) {
        m_textureSlots[i]->writeName(&chunk);
        chunk.write(padding, SlotPadding);
    }
    chunk.finish();
}

void Material::screenBounds(Vector &min, Vector &max, const Matrix &)
{
    min.set(0, 0, 0);
    max.set(0, 0, 0);
}

void Material::prepareFrame(float, Node **, const Matrix &)
{
}

void Material::draw()
{
}

void Material::addMesh(Mesh *mesh)
{
    if (!mesh)
        return;
    for (int i = 0; i < mesh->geometryCount(); ++i)
        m_pendingGeometries.append(mesh->geometry(i));
}

void Material::removeMesh(Mesh *mesh)
{
    for (int i = 0; i < mesh->geometryCount(); ++i)
        m_pendingGeometries.removeAll(mesh->geometry(i));
    Array<Buffer> kept(m_buffers.capacity());
    for (int i = 0; i < m_buffers.count(); ++i) {
        if (m_buffers[i].geometry->owner() != mesh)
            kept.append(m_buffers[i]);
    }
    m_buffers = kept;
}

void Material::addGeometry(Geometry *geometry)
{
    m_pendingGeometries.append(geometry);
}

void Material::clearGeometries()
{
    m_pendingGeometries.clear();
    m_buffers.clear();
}

Geometry *Material::geometry(int index) const
{
    return index >= 0 && index < m_buffers.count() ? m_buffers[index].geometry : nullptr;
}

TextureSlot *Material::textureSlot(int index) const
{
    return index >= 0 && index < m_textureSlots.count() ? m_textureSlots[index] : nullptr;
}

void Material::addTextureSlot(const String &name)
{
    m_textureSlots.append(new TextureSlot(name));
}

void Material::appendBuffer(Geometry *geometry, GpuBuffers *buffers)
{
    m_buffers.append(Buffer{geometry, buffers});
}

void Material::clearSlots()
{
    for (int i = 0; i < m_textureSlots.count(); ++i)
        delete m_textureSlots[i];
    m_textureSlots.clear();
}
