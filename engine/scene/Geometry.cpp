/*
 * Holds the vertex, triangle, UV and bone data of one mesh part and derives normals, skinned
 * positions and box-mapped UVs from it. A chunk fills the lists, and normals are computed if none
 * were stored; computeNormals and boxMap skip triangles whose indices reach past the vertex list.
 * The serial identifies shared GPU buffers, so copying keeps it while assign leaves the target's
 * own. Materials register through addUser, and the destructor uses that list to make them drop
 * their pointers.
 */
#include "engine/scene/Geometry.h"

#include "engine/scene/BoundedChunk.h"
#include "engine/scene/Material.h"
#include "engine/scene/Mesh.h"
#include "engine/scene/Pose.h"
#include "engine/scene/SceneGraph.h"

#include <atomic>
#include <climits>
#include <cmath>
#include <cstring>

namespace {
// Geometries are made on the loading thread and the GUI thread at once.
std::atomic<int> serialCounter{0};

const int VectorBytes = 12;
const int VectorsPerPiece = 1024;

// Appending element by element gives the target its own storage, where plain assignment would
// share it until a write.
template <class T>
void deepCopy(List<T> &to, const List<T> &from)
{
    to.reset(from.count());
    for (int i = 0; i < from.count(); ++i)
        to.append(from[i]);
}

// Which vertices of a triangle a geometry of n vertices can use.
bool validTriangle(const FaceList &faces, int first, int n)
{
    return faces[first] < n && faces[first + 1] < n && faces[first + 2] < n;
}
}

Geometry::Geometry(Mesh *owner)
    : m_serial(nextSerial())
    , m_owner(owner)
    , m_visible(true)
    , m_materialIndex(0)
{
}

// The material index starts at -1 and must be set by the caller, as Mesh's copy constructor does;
// morph data and the list of users are not carried over.
Geometry::Geometry(const Geometry &other)
    : m_serial(other.m_serial)
    , m_owner(other.m_owner)
    , m_visible(other.m_visible)
    , m_materialIndex(-1)
    , m_faces(other.m_faces)
    , m_positions(other.m_positions)
    , m_auxiliary(other.m_auxiliary)
    , m_normals(other.m_normals)
    , m_uvChannels(other.m_uvChannels)
    , m_bones(other.m_bones)
    , m_edges(other.m_edges)
{
}

Geometry::~Geometry()
{
    // Works on a copy with the member already cleared, so nothing forgetGeometry does to the
    // member can disturb the loop.
    const Array<Material *> users = m_users;
    m_users.clear();
    for (int i = 0; i < users.count(); ++i)
        users[i]->forgetGeometry(this);
}

void Geometry::addUser(Material *material)
{
    // Removing first keeps a material listed once, so the destructor notifies it once.
    m_users.removeAll(material);
    m_users.append(material);
}

void Geometry::removeUser(Material *material)
{
    m_users.removeAll(material);
}

int Geometry::nextSerial()
{
    return serialCounter.fetch_add(1);
}

void Geometry::assign(const Geometry &source)
{
    m_faces.reset(source.m_faces.count());
    for (int i = 0; i < source.m_faces.count(); ++i)
        m_faces.append(source.m_faces[i]);
    deepCopy(m_positions, source.m_positions);
    deepCopy(m_auxiliary, source.m_auxiliary);
    deepCopy(m_normals, source.m_normals);
    m_uvChannels.reset(source.m_uvChannels.count());
    for (int i = 0; i < source.m_uvChannels.count(); ++i) {
        UVChannel channel;
        channel.id = source.m_uvChannels[i].id;
        deepCopy(channel.uvs, source.m_uvChannels[i].uvs);
        m_uvChannels.append(channel);
    }
    deepCopy(m_bones, source.m_bones);
    m_edges.reset(source.m_edges.count());
    for (int i = 0; i < source.m_edges.count(); ++i)
        m_edges.append(source.m_edges[i]);
}

void Geometry::read(Stream *stream)
{
    BoundedChunk chunk(stream);
    m_materialIndex = chunk.readInt();
    SceneGraph *graph = SceneGraph::graphBeingLoaded();
    // Indices in the file count from the first material of this load: index 2 with
    // firstMaterialOfLoad at 5 becomes 7. Negative values stay as they are, and the sum is taken
    // in 64 bits so that it is capped instead of overflowing.
    if (m_materialIndex >= 0 && graph) {
        const long long index = (long long)m_materialIndex + graph->firstMaterialOfLoad();
        m_materialIndex = index > INT_MAX ? INT_MAX : int(index);
    }
    // A list that fails ends the reading early; the lists before it are kept, and skipRest below
    // passes over what was left unread.
    readLists(&chunk);
    if (m_normals.count() == 0)
        computeNormals();
    chunk.skipRest();
}

bool Geometry::readLists(Stream *stream)
{
    return readVectors(stream, m_positions) && readVectors(stream, m_normals) && readVectors(stream, m_auxiliary)
        && BoundedChunk::readList(stream, m_uvChannels, UVChannel::RecordBytes) && m_faces.readFaces(stream)
        && BoundedChunk::readList(stream, m_bones, Bone::RecordBytes);
}

bool Geometry::readVectors(Stream *stream, List<Vector> &list)
{
    const int count = BoundedChunk::readCount(stream, VectorBytes);
    list.reset(count > 0 ? count : 0);
    if (count <= 0)
        return count == 0;
    // With a foreign byte order the vectors go through the stream one at a time; only matching
    // data takes the block path below.
    if (stream->byteOrder() != Stream::hostByteOrder()) {
        Vector v;
        for (int i = 0; i < count; ++i) {
            v.read(stream);
            list.append(v);
        }
        return true;
    }
    float piece[VectorsPerPiece * 3];
    for (int done = 0; done < count;) {
        // 2500 vectors arrive as pieces of 1024, 1024 and 452.
        const int n = count - done < VectorsPerPiece ? count - done : VectorsPerPiece;
        stream->read(piece, n * VectorBytes);
        for (int i = 0; i < n; ++i)
            list.append(Vector(piece[3 * i], piece[3 * i + 1], piece[3 * i + 2]));
        done += n;
    }
    return true;
}

void Geometry::computeNormals()
{
    const int n = vertexCount();
    m_normals.reset(n);
    for (int i = 0; i < n; ++i)
        m_normals.append(Vector(0, 0, 0));
    for (int f = 0; f + 2 < m_faces.count(); f += 3) {
        if (!validTriangle(m_faces, f, n))
            continue;
        const int i0 = m_faces[f], i1 = m_faces[f + 1], i2 = m_faces[f + 2];
        const Vector p0 = m_positions[i0];
        // The cross product is left unnormalised: its length is twice the triangle's area, so
        // larger triangles weigh more in the vertex sum.
        const Vector normal = (m_positions[i1] - p0).cross(m_positions[i2] - p0);
        m_normals[i0] += normal;
        m_normals[i1] += normal;
        m_normals[i2] += normal;
    }
    for (int i = 0; i < n; ++i) {
        if (m_normals[i].length() > 0)
            m_normals[i] = m_normals[i].normalized();
    }
}

Array<Vector> Geometry::skinnedPositions() const
{
    const int n = vertexCount();
    Array<Vector> result(n);
    for (int i = 0; i < n; ++i)
        result.append(Vector(0, 0, 0));
    const Pose *pose = m_owner ? m_owner->pose() : nullptr;
    if (!pose)
        return result;
    for (int b = 0; b < m_bones.count(); ++b) {
        const Bone &bone = m_bones[b];
        if (bone.nodeIndex < 0 || bone.nodeIndex >= pose->nodeCount())
            continue;
        const Matrix &m = pose->node(bone.nodeIndex)->transformation();
        for (int i = 0; i < bone.weights.count(); ++i) {
            const Weight &w = bone.weights[i];
            if (w.vertex >= 0 && w.vertex < n)
                result[w.vertex] += m.transform(m_positions[w.vertex]) * w.weight;
        }
    }
    return result;
}

// Projects each triangle along its dominant axis onto an unfolded box, three columns by four rows,
// in UV channel 1. A vertex shared by triangles facing different ways keeps the UV of the last
// one.
void Geometry::boxMap(const Vector &boxMin, const Vector &boxMax, const Matrix &meshMatrix, const Matrix &extra)
{
    UVChannel *channel = findChannel(1);
    if (!channel)
        return;
    UV *c = channel->uvs.data();
    const int n = vertexCount();
    const int uvCount = channel->uvs.count();
    Array<Vector> q(n);
    for (int i = 0; i < n; ++i)
        q.append(extra.transform(meshMatrix.transform(m_positions[i])));
    const Vector size = boxMax - boxMin;
    const float third = 1.0f / 3.0f;
    for (int f = 0; f + 2 < m_faces.count(); f += 3) {
        if (!validTriangle(m_faces, f, n))
            continue;
        const int corner[3] = {m_faces[f], m_faces[f + 1], m_faces[f + 2]};
        const Vector normal = (q[corner[1]] - q[corner[0]]).cross(q[corner[2]] - q[corner[0]]);
        const float ax = std::fabs(normal.x), ay = std::fabs(normal.y), az = std::fabs(normal.z);
        // Ties go to x, then y. A normal of (3, -5, 2) picks axis 1 with positive false.
        const int axis = (ax >= ay && ax >= az) ? 0 : (ay >= az ? 1 : 2);
        const bool positive = (axis == 0 ? normal.x : axis == 1 ? normal.y : normal.z) >= 0;
        for (int v : corner) {
            if (v >= uvCount)
                continue;
            const Vector &p = q[v];
            const float fx = (p.x - boxMin.x) / size.x, rx = (boxMax.x - p.x) / size.x;
            const float fy = (p.y - boxMin.y) / size.y, ry = (boxMax.y - p.y) / size.y;
            const float rz = (boxMax.z - p.z) / size.z;
            // With fy and rz both 0.5, the positive x side gives u = 1/3 + 0.5/3 = 0.5 and v =
            // 0.75 + 0.5/4 = 0.875.
            if (axis == 0)
                c[v] = positive ? UV(third + fy / 3, 0.75f + rz / 4) : UV(third + ry / 3, 0.25f + rz / 4);
            else if (axis == 1)
                c[v] = positive ? UV(rx / 3, 0.25f + rz / 4) : UV(2.0f / 3.0f + fx / 3, 0.25f + rz / 4);
            else
                c[v] = positive ? UV(third + ry / 3, rx / 4) : UV(third + fy / 3, 0.5f + fx / 4);
        }
    }
}

const Matrix &Geometry::worldMatrix() const
{
    static const Matrix identity;
    return m_owner ? m_owner->transformation() : identity;
}

UV *Geometry::uvChannel(int id)
{
    UVChannel *channel = findChannel(id);
    return channel ? channel->uvs.data() : nullptr;
}

// A linear search; with duplicate ids the first channel wins.
UVChannel *Geometry::findChannel(int id)
{
    for (int i = 0; i < m_uvChannels.count(); ++i) {
        if (m_uvChannels[i].id == id)
            return &m_uvChannels[i];
    }
    return nullptr;
}
