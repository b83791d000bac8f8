/*
 * Draws skinned figures in clusters small enough for the shader's bone palette. uploadGeometry()
 * builds the clusters from the first figure, shares them among all materials of this kind and lays
 * out vertices and indices cluster by cluster. draw() binds the state, then drawEntry() walks the
 * clusters in that same order, uploading the bone matrices before drawing each range. Subclasses
 * supply the program, textures and mesh uniforms. prepareFrame() must run before draw(), since the
 * camera position comes from the view it stores.
 */
#include "engine/materials/PlayerMaterialBase.h"

#include "engine/materials/ClusterBuilder.h"
#include "engine/render/GLExtensions.h"
#include "engine/render/RenderDevice.h"
#include "engine/scene/Geometry.h"
#include "engine/scene/GpuBuffers.h"
#include "engine/scene/Mesh.h"
#include "engine/scene/Pose.h"

#include <QDebug>

#include <algorithm>
#include <cstring>

namespace {

struct SharedClusters
{
    // The clusters die with the process, or the leak checker counts them.
    ~SharedClusters() { deleteClusters(); }
    // Owns the clusters. Zeroing the counts as well lets the next upload build a new list.
    void deleteClusters()
    {
        for (int i = 0; i < list.count(); ++i)
            delete list[i];
        list = Array<PlayerMaterialBase::Cluster *>();
        vertexCount = indexCount = 0;
    }

    Array<PlayerMaterialBase::Cluster *> list;
    // The layout the list was built from; other geometries cannot use it.
    int vertexCount = 0;
    int indexCount = 0;
};

SharedClusters &shared()
{
    static SharedClusters clusters;
    return clusters;
}

const void *offset(int bytes)
{
    return reinterpret_cast<const void *>(static_cast<long>(bytes));
}

// The enable call acts on the client-active unit, so that is selected first and stays selected.
void texCoordArray(int unit, bool enable)
{
    GLExtensions::glClientActiveTextureARB(GL_TEXTURE0_ARB + unit);
    if (enable)
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    else
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}

} // namespace

PlayerMaterialBase::PlayerMaterialBase(SceneGraph *graph, int type)
    : Material(graph, type)
    , m_program(0)
    , m_bones(-1)
    , m_camera(-1)
{
}

PlayerMaterialBase::~PlayerMaterialBase()
{
    if (RenderDevice *device = RenderDevice::instance())
        device->deleteProgram(m_program);
}

const Array<PlayerMaterialBase::Cluster *> &PlayerMaterialBase::clusters()
{
    return shared().list;
}

// Buffers filled earlier follow the list released here, so they must not be drawn with a list
// built later from a different figure.
void PlayerMaterialBase::releaseClusters()
{
    shared().deleteClusters();
}

void PlayerMaterialBase::setProgram(int program, int bonesLocation, int cameraLocation)
{
    m_program = program;
    m_bones = bonesLocation;
    m_camera = cameraLocation;
}

void PlayerMaterialBase::uploadGeometry(Geometry *geometry)
{
    SharedClusters &clusters = shared();
    const int indices = Material::GpuBuffers::drawableIndices(geometry).count();
    // The vertex count is tested too: an empty list with a non-zero count means that a build was
    // done and gave no clusters, and it is not repeated.
    if (clusters.list.count() == 0 && clusters.vertexCount == 0) {
        clusters.list = ClusterBuilder(geometry).build();
        clusters.vertexCount = geometry->vertexCount();
        clusters.indexCount = indices;
    }
    // Later figures reuse the first one's clusters, including its weights, so their counts must
    // match. A figure that differs gets no buffer and is not drawn.
    if (geometry->vertexCount() != clusters.vertexCount || indices != clusters.indexCount) {
        qWarning("PlayerMaterialBase::uploadGeometry: a figure of %d vertices and %d indices cannot use the clusters "
                 "of one with %d and %d",
                 geometry->vertexCount(), indices, clusters.vertexCount, clusters.indexCount);
        return;
    }
    bool created = false;
    GpuBuffers *record = recordFor(geometry, &created);
    // An existing record is already filled and is just appended again.
    if (created)
        fillBuffers(record, geometry);
    appendBuffer(geometry, record);
}

// Writes the clusters one after another into one vertex and one index buffer. A vertex is written
// once for each cluster that lists it, with that cluster's weights.
void PlayerMaterialBase::fillBuffers(GpuBuffers *record, Geometry *geometry)
{
    const Array<Cluster *> &list = clusters();
    int vertices = 0, indices = 0;
    for (int c = 0; c < list.count(); ++c) {
        vertices += list[c]->vertices.count();
        indices += list[c]->indices.count();
    }
    RenderDevice *device = RenderDevice::instance();
    device->allocateVertexBuffer(record->vertexBuffer, vertices * VertexBytes, false);
    // Null for an empty list or a failed mapping; the vertex loop and the unmapping are then
    // skipped, while the indices are still uploaded.
    unsigned char *out = vertices > 0 ? static_cast<unsigned char *>(device->mapVertexBuffer(record->vertexBuffer, 0))
                                      : nullptr;
    const List<Vector> &positions = geometry->positions();
    const List<Vector> &normals = geometry->normals();
    const UV *uvs = geometry->uvChannel(1);
    int uvCount = 0;
    for (int i = 0; uvs && i < geometry->uvChannels().count(); ++i) {
        if (geometry->uvChannels()[i].id == 1)
            uvCount = geometry->uvChannels()[i].uvs.count();
    }
    Array<unsigned short> allIndices(indices);
    int base = 0;
    for (int c = 0; c < list.count(); ++c) {
        const Cluster &cluster = *list[c];
        for (int i = 0; out && i < cluster.vertices.count(); ++i) {
            const int v = cluster.vertices[i];
            const Vector normal = v < normals.count() ? normals[v] : Vector(0, 0, 0);
            const UV uv = v < uvCount ? uvs[v] : UV(0, 0);
            // Position, normal and UV take 32 bytes, so the weights start at byte 32, where
            // drawEntry() expects them.
            const float head[8] = {positions[v].x, positions[v].y, positions[v].z, normal.x, normal.y, normal.z,
                                   uv.u, uv.v};
            unsigned char *vertex = out + size_t(base + i) * VertexBytes;
            std::memcpy(vertex, head, sizeof(head));
            std::memcpy(vertex + 32, cluster.weights[i].data(), MaxBones * sizeof(float));
        }
        // Cluster indices count from the cluster's own first vertex. If the first cluster has 100
        // vertices, index 5 of the second becomes 105.
        for (int i = 0; i < cluster.indices.count(); ++i)
            allIndices.append(static_cast<unsigned short>(cluster.indices[i] + base));
        base += cluster.vertices.count();
    }
    if (out)
        device->unmapVertexBuffer(record->vertexBuffer);
    record->uploadIndices(allIndices.data(), allIndices.count());
}

void PlayerMaterialBase::prepareFrame(float, Node **, const Matrix &view)
{
    m_view = view;
}

void PlayerMaterialBase::bind()
{
    Material::bind();
    // The program must be current before bindTextures(), which sets sampler uniforms.
    RenderDevice::instance()->useShader(m_program);
    bindTextures();
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    for (int unit = 0; unit < 3; ++unit)
        texCoordArray(unit, true);
}

void PlayerMaterialBase::unbind()
{
    // Counts down so that client unit 0 is the selected one afterwards.
    for (int unit = 2; unit >= 0; --unit)
        texCoordArray(unit, false);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    GLExtensions::glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    GLExtensions::glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
    unbindTextures();
    // The subclasses' unbindTextures() leave unit 1 active, so unit 0 is selected again here.
    GLExtensions::glActiveTextureARB(GL_TEXTURE0_ARB);
    RenderDevice::instance()->useShader(0);
}

void PlayerMaterialBase::draw()
{
    bind();
    for (int i = 0; i < bufferCount(); ++i) {
        const Buffer &entry = buffer(i);
        if (entry.geometry->isVisible())
            drawEntry(entry.geometry, entry.buffers);
    }
    unbind();
}

// Entry k holds the transformation of the pose node named by the cluster's bone k. With bones {4,
// 9}, entry 0 is node 4, entry 1 is node 9, and the others stay default-constructed. A slot
// outside the pose is left the same way.
std::array<Matrix, PlayerMaterialBase::MaxBones> PlayerMaterialBase::palette(const Cluster &cluster, const Mesh *mesh)
{
    std::array<Matrix, MaxBones> matrices;
    const Pose *pose = mesh ? mesh->pose() : nullptr;
    for (int k = 0; k < cluster.bones.count() && k < MaxBones; ++k) {
        const int slot = cluster.bones[k];
        if (pose && slot >= 0 && slot < pose->nodeCount())
            matrices[size_t(k)] = pose->node(slot)->transformation();
    }
    return matrices;
}

void PlayerMaterialBase::drawEntry(Geometry *geometry, GpuBuffers *record)
{
    Mesh *mesh = geometry->owner();
    // Without a pose there are no bone matrices, so nothing is drawn.
    if (!mesh || !mesh->pose())
        return;
    RenderDevice *device = RenderDevice::instance();
    setMeshUniforms(mesh);
    // The translation of the inverted world-view matrix is the eye's position in the geometry's
    // own space, the space of the stored vertices.
    device->setUniform3(m_camera, (geometry->worldMatrix() * m_view).affineInverse().getTranslation());
    device->pushMatrix(geometry->worldMatrix());
    GLExtensions::glBindBufferARB(GL_ARRAY_BUFFER_ARB, GLuint(record->vertexBuffer));
    glVertexPointer(3, GL_FLOAT, VertexBytes, offset(0));
    glNormalPointer(GL_FLOAT, VertexBytes, offset(12));
    // Component count and byte offset per unit: the UV pair, then the eight weights split in two,
    // as a texture coordinate holds at most four.
    const int layout[3][2] = {{2, 24}, {4, 32}, {4, 48}};
    for (int unit = 0; unit < 3; ++unit) {
        GLExtensions::glClientActiveTextureARB(GL_TEXTURE0_ARB + unit);
        glTexCoordPointer(layout[unit][0], GL_FLOAT, VertexBytes, offset(layout[unit][1]));
    }
    GLExtensions::glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, GLuint(record->indexBuffer));
    const Array<Cluster *> &list = clusters();
    // base counts vertices and first counts indices. After a cluster of 90 indices the next one
    // starts at byte 180, two bytes per index. The list order must be the one fillBuffers() used.
    int base = 0, first = 0;
    for (int c = 0; c < list.count(); ++c) {
        const Cluster &cluster = *list[c];
        const std::array<Matrix, MaxBones> matrices = palette(cluster, mesh);
        // Uploaded again for each cluster, because the same palette entry stands for a different
        // bone there.
        device->setUniformMatrixArray(m_bones, matrices.data(), MaxBones);
        const int count = cluster.indices.count();
        GLExtensions::glDrawRangeElementsEXT(GL_TRIANGLES, GLuint(base), GLuint(base + cluster.vertices.count()),
                                             count, GL_UNSIGNED_SHORT, offset(first * 2));
        base += cluster.vertices.count();
        first += count;
    }
    device->popMatrix();
}

// Projects the skinned positions and collects their x and y range; z stays 0. Hidden geometries
// count as well.
void PlayerMaterialBase::screenBounds(Vector &min, Vector &max, const Matrix &matrix)
{
    // Starts inverted so that the first point sets both corners. With no points, min stays above
    // max, which tells the caller that the range is empty.
    min.set(10000, 10000, 0);
    max.set(-10000, -10000, 0);
    for (int i = 0; i < bufferCount(); ++i) {
        Geometry *geometry = buffer(i).geometry;
        const Matrix m = geometry->worldMatrix() * matrix;
        const Array<Vector> positions = geometry->skinnedPositions();
        for (int v = 0; v < positions.count(); ++v) {
            const Quat p = m.transform4(Quat(positions[v].x, positions[v].y, positions[v].z, 1));
            // The division below is undefined for w = 0. Otherwise x = 2, y = 1, w = 4 gives the
            // point (0.5, 0.25).
            if (p.w == 0)
                continue;
            const float x = p.x / p.w, y = p.y / p.w;
            min.set(std::min(min.x, x), std::min(min.y, y), 0);
            max.set(std::max(max.x, x), std::max(max.y, y), 0);
        }
    }
}
