#pragma once

#include "engine/core/Array.h"
#include "engine/core/Matrix.h"
#include "engine/core/ObjectName.h"
#include "engine/core/Vector.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>

class Geometry;
class Image;
class Texture;
class Mesh;
class Node;
class SceneGraph;
class Stream;
class TextureSlot;

// What every material shares: its type (also its chunk id in scene files), the
// chunk's values and texture slots, the geometries waiting for upload and the
// draw list. The GL side (program, buffers, textures) belongs to the subclasses.
class Material : public QObject, public ObjectName
{
public:
    // The per-geometry GPU record (GpuBuffers.h), shared by copies of a geometry.
    struct GpuBuffers;
    struct Buffer
    {
        Geometry *geometry;
        GpuBuffers *buffers;
    };

    static constexpr int ColourCount = 3;
    static constexpr int ParameterCount = 5;
    // Bytes behind each slot name in the chunk; nothing reads them.
    static constexpr int SlotPadding = 72;

    Material(SceneGraph *graph, int type);
    ~Material() override;

    int type() const { return m_type; }

    virtual void createShader() = 0;
    // The first call creates the program; every call uploads what is pending
    // and turns the queued images into textures, last queued first.
    virtual void bind();
    virtual void unbind() = 0;
    virtual void uploadGeometry(Geometry *geometry) = 0;
    // The chunk body; a subclass reads it first and then queues its textures.
    virtual void read(Stream *stream);
    // A whole chunk: id = type, the name, the body in the order read.
    virtual void write(Stream *stream) const;
    virtual void screenBounds(Vector &min, Vector &max, const Matrix &view);
    virtual void prepareFrame(float time, Node **nodes, const Matrix &view);
    virtual void draw();
    virtual void addMesh(Mesh *mesh);
    virtual void removeMesh(Mesh *mesh);

    void addGeometry(Geometry *geometry);
    void clearGeometries();
    // A geometry being deleted: every entry and record of it goes.
    virtual void forgetGeometry(Geometry *geometry);
    // Images become textures at the next bind, on the GUI thread; the target
    // must live as long as the material. An image named by its file shares one
    // texture with every other material that names the same file with the same
    // flags; a given image gets a texture of its own unless it has a share name.
    void queueImage(const char *name, int flags, Texture *target);
    void queueImage(Image *image, int flags, Texture *target, const QByteArray &shareName = QByteArray());
    int pendingImageCount() const { return m_pendingImages.count(); }
    // The record of a geometry's serial, null before its first upload.
    GpuBuffers *gpuBuffers(int serial) const { return m_gpuBuffers.value(serial, nullptr); }
    const Buffer &buffer(int index) const { return m_buffers[index]; }
    // Draw-list entry i, null outside the list.
    Geometry *geometry(int index) const;
    int bufferCount() const { return m_buffers.count(); }
    int pendingGeometryCount() const { return m_pendingGeometries.count(); }
    Geometry *pendingGeometry(int index) const { return m_pendingGeometries[index]; }
    TextureSlot *textureSlot(int index) const;
    int textureSlotCount() const { return m_textureSlots.count(); }
    bool isShaderCreated() const { return m_shaderCreated; }

    const Vector &colour(int index) const { return m_colours[index]; }
    void setColour(int index, const Vector &colour) { m_colours[index] = colour; }
    float parameter(int index) const { return m_parameters[index]; }
    void setParameter(int index, float value) { m_parameters[index] = value; }
    int intParameter() const { return m_intParameter; }
    void setIntParameter(int value) { m_intParameter = value; }
    void addTextureSlot(const String &name);

protected:
    void appendBuffer(Geometry *geometry, GpuBuffers *buffers);
    // The geometry's record, made (with fresh buffer ids) when it has none;
    // created tells whether its buffers still need filling.
    GpuBuffers *recordFor(Geometry *geometry, bool *created);

private:
    void clearSlots();
    void uploadPendingGeometries();
    void createPendingTextures();
    static Texture textureOf(const Image &image, int flags, const QByteArray &shareName);
    void link(Geometry *geometry);

    int m_type;
    bool m_shaderCreated;
    Array<Buffer> m_buffers;
    Vector m_colours[ColourCount];
    float m_parameters[ParameterCount];
    int m_intParameter;
    Array<TextureSlot *> m_textureSlots;
    Array<Geometry *> m_pendingGeometries;
    QMap<int, GpuBuffers *> m_gpuBuffers;
    Array<Image *> m_pendingImages;
    Array<int> m_pendingFlags;
    Array<Texture *> m_pendingTargets;
    // Empty for a texture of the material's own.
    QList<QByteArray> m_pendingShareNames;
    // Geometries that may still be listed here; each knows this material too.
    QSet<Geometry *> m_linked;
};
