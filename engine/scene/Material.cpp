/*
 * Queues geometries and images as they arrive, turns them into GPU objects when bind runs, and
 * keeps a draw list that subclasses can fill through appendBuffer. Buffers are kept by geometry
 * serial, so copies of a geometry find the same record. A geometry that enters is linked both
 * ways, in m_linked here and in its own user list, so whichever is destroyed first can tell the
 * other. Reading and writing cover the chunk body and leave the GPU side out.
 */
#include "engine/scene/Material.h"

#include "engine/core/Chunk.h"
#include "engine/image/Image.h"
#include "engine/image/ImageShare.h"
#include "engine/render/Texture.h"
#include "engine/render/TexturePool.h"
#include "engine/scene/BoundedChunk.h"
#include "engine/scene/Geometry.h"
#include "engine/scene/GpuBuffers.h"
#include "engine/scene/Mesh.h"
#include "engine/scene/SceneGraph.h"
#include "engine/scene/TextureSlot.h"

#include <QFileInfo>

namespace {
// Lower bound for one slot in the chunk: 1 + 72 = 73 bytes, so 146 remaining bytes allow at most
// two slots.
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
    // Without this a geometry that outlives the material would later call forgetGeometry on a
    // deleted object.
    for (Geometry *geometry : m_linked)
        geometry->removeUser(this);
    for (GpuBuffers *record : m_gpuBuffers)
        delete record;
    // Images that never reached a bind are still owned here.
    for (int i = 0; i < m_pendingImages.count(); ++i)
        delete m_pendingImages[i];
    clearSlots();
}

void Material::bind()
{
    if (!m_shaderCreated) {
        createShader();
        m_shaderCreated = true;
    }
    uploadPendingGeometries();
    createPendingTextures();
}

void Material::uploadPendingGeometries()
{
    // Last added first; a geometry handed over twice is uploaded twice.
    const Array<Geometry *> pending = m_pendingGeometries;
    // Cleared before the loop, so a geometry queued by uploadGeometry itself waits for the next
    // bind.
    m_pendingGeometries.clear();
    for (int i = pending.count() - 1; i >= 0; --i)
        uploadGeometry(pending[i]);
}

void Material::createPendingTextures()
{
    // The four lists run in parallel, one entry per queued image, and are cleared together so
    // their indices keep matching.
    const int n = m_pendingImages.count() < m_pendingTargets.count() ? m_pendingImages.count() : m_pendingTargets.count();
    for (int i = n - 1; i >= 0; --i) {
        Image *image = m_pendingImages[i];
        *m_pendingTargets[i] = textureOf(*image, m_pendingFlags[i], m_pendingShareNames[i]);
        delete image;
    }
    m_pendingImages.clear();
    m_pendingFlags.clear();
    m_pendingTargets.clear();
    m_pendingShareNames.clear();
}

Texture Material::textureOf(const Image &image, int flags, const QByteArray &shareName)
{
    TexturePool *pool = TexturePool::instance();
    if (shareName.isEmpty())
        return pool->createTexture(image, flags);
    return pool->getTexture(shareName.constData(), image, flags);
}

void Material::queueImage(const char *name, int flags, Texture *target)
{
    Image *image = ImageShare::load(name);
    // The file found, not the name: the same name is another file in another level.
    QByteArray shareName;
    // Flags are part of the key: the same file with flags 1 and 2 gives names ending in @1 and @2,
    // which do not share. An image without a path gets no share name and so a texture of its own.
    if (!image->path().isEmpty())
        shareName = QFileInfo(QString::fromUtf8(image->path().data())).absoluteFilePath().toUtf8() + '@'
            + QByteArray::number(flags);
    queueImage(image, flags, target, shareName);
}

void Material::queueImage(Image *image, int flags, Texture *target, const QByteArray &shareName)
{
    m_pendingImages.append(image);
    m_pendingFlags.append(flags);
    m_pendingTargets.append(target);
    m_pendingShareNames.append(shareName);
}

Material::GpuBuffers *Material::recordFor(Geometry *geometry, bool *created)
{
    // A copy carries its original's serial, so it finds the existing record and created is false;
    // the caller need not fill the buffers again.
    GpuBuffers *record = m_gpuBuffers.value(geometry->serial(), nullptr);
    *created = record == nullptr;
    if (!record) {
        record = new GpuBuffers(geometry);
        m_gpuBuffers.insert(geometry->serial(), record);
    }
    return record;
}

void Material::link(Geometry *geometry)
{
    if (!m_linked.contains(geometry)) {
        m_linked.insert(geometry);
        geometry->addUser(this);
    }
}

void Material::forgetGeometry(Geometry *geometry)
{
    m_pendingGeometries.removeAll(geometry);
    Array<Buffer> kept(m_buffers.capacity());
    for (int i = 0; i < m_buffers.count(); ++i) {
        if (m_buffers[i].geometry != geometry)
            kept.append(m_buffers[i]);
    }
    m_buffers = kept;
    // The record itself stays, since copies with the same serial may still draw from its buffers;
    // only the pointer to the dying geometry is cleared.
    for (GpuBuffers *record : m_gpuBuffers) {
        if (record->geometry == geometry)
            record->geometry = nullptr;
    }
    m_linked.remove(geometry);
}

void Material::read(Stream *stream)
{
    // The stored count only reserves room, and only while the draw list is empty; it adds no
    // entries.
    const int capacity = BoundedChunk::readCount(stream, 1);
    if (capacity > 0 && m_buffers.count() == 0)
        m_buffers.reset(capacity);
    for (Vector &c : m_colours)
        c.read(stream);
    for (float &p : m_parameters)
        p = stream->readFloat();
    m_intParameter = stream->readInt();
    // Drops the slots of an earlier read so that reading again does not add to them.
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
    // Same order as read; the buffer count written here returns there as a capacity.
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
        addGeometry(mesh->geometry(i));
}

// Keeps the links and GPU records, so adding the mesh again finds its buffers by serial and a
// later deletion of a geometry is still reported here.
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
    link(geometry);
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
    // Links here too, because a geometry may enter the draw list without passing through
    // addGeometry.
    link(geometry);
    m_buffers.append(Buffer{geometry, buffers});
}

void Material::clearSlots()
{
    for (int i = 0; i < m_textureSlots.count(); ++i)
        delete m_textureSlots[i];
    m_textureSlots.clear();
}
