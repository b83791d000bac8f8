/*
 * Loads scene files into a node tree and draws it through the materials. A load reads the header,
 * then the materials, then the nested node lists, and last resolves what needs the whole tree:
 * skeleton roots and first matrices. Nodes register themselves through their constructors, always
 * after their parents, and updating, deleting and rolling back rely on that order. One mutex
 * guards the lists and the camera; it is not recursive, so code that holds it must not call the
 * locking accessors.
 */
#include "engine/scene/SceneGraph.h"

#include "engine/core/Chunk.h"
#include "engine/core/FileStream.h"
#include "engine/render/RenderDevice.h"
#include "engine/scene/BoundedChunk.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Dummy.h"
#include "engine/scene/Geometry.h"
#include "engine/scene/Material.h"
#include "engine/scene/MaterialFactory.h"
#include "engine/scene/Mesh.h"
#include "engine/scene/Omni.h"

#include <QMutexLocker>
#include <QtGlobal>

#include <GL/gl.h>

#include <cmath>

namespace {
// Each thread loads its own graph: the level loader and the GUI thread at once.
thread_local SceneGraph *loading = nullptr;

const int HeaderId = 'K' | ('M' << 8) | ('H' << 16) | ('3' << 24);
// The start value of the search for the shallowest joint; a joint must lie above this depth to be
// chosen.
const int NoDepth = 65535;

// Makes a graph this thread's graph being loaded for one scope.
class LoadingScope
{
public:
    // Keeps the graph set before, so that a load started inside another on the same thread hands
    // back the outer one.
    explicit LoadingScope(SceneGraph *graph)
        : m_previous(loading)
    {
        loading = graph;
    }
    ~LoadingScope() { loading = m_previous; }

private:
    SceneGraph *m_previous;
};
}

// What a failed load puts back.
struct SceneGraph::LoadState
{
    // Counts are enough for the two lists, because a load only appends to them.
    int nodes;
    int materials;
    Camera *camera;
    String name;
    int firstNodeOfLoad;
    int firstMaterialOfLoad;
};

SceneGraph::SceneGraph()
    : Node(GraphType, nullptr)
    , m_camera(nullptr)
    , m_firstMaterialOfLoad(0)
    , m_firstNodeOfLoad(0)
{
}

SceneGraph::~SceneGraph()
{
    // The lists are copied and emptied before anything is deleted: each node's destructor calls
    // removeNode, which would otherwise change the list being walked.
    const Array<Material *> materials = m_materials;
    m_materials.reset(0);
    for (int i = materials.count() - 1; i >= 0; --i)
        delete materials[i];
    // Children go before their parents: they registered after them.
    const Array<Node *> nodes = m_nodes;
    m_nodes.reset(0);
    for (int i = nodes.count() - 1; i >= 0; --i)
        delete nodes[i];
}

bool SceneGraph::load(const String &fileName, MaterialFactory *factory, Node *parent)
{
    LoadingScope scope(this);
    FileStream file;
    if (!file.open(fileName)) {
        qWarning("%s: file not found", file.name().data());
        return false;
    }
    // A bad header returns before the graph has changed, so nothing needs rolling back.
    if (!readHeader(file))
        return false;
    // Must come before setName, as it saves the old name.
    const LoadState before{nodeCount(), materialCount(), camera(), name(), firstNodeOfLoad(), firstMaterialOfLoad()};
    setName(fileName);
    if (!readFile(file, factory, parent ? parent : this)) {
        rollBack(before);
        return false;
    }
    // Bones name their joints by node index and may point at nodes read later, so this waits for
    // the whole file.
    findSkeletonRoots(before.nodes);
    // Gives the new nodes their matrices at time 0; list order puts parents first.
    for (int i = before.nodes; i < nodeCount(); ++i)
        nodeAt(i)->update(0.0f);
    return true;
}

bool SceneGraph::readFile(FileStream &file, MaterialFactory *factory, Node *parent)
{
    // Materials come first because readNodes binds each mesh's geometries to them by index.
    if (endsInside(file, readMaterials(&file, factory)))
        return false;
    {
        QMutexLocker lock(&m_mutex);
        m_firstNodeOfLoad = m_nodes.count();
    }
    return readNodes(file, parent, 0);
}

bool SceneGraph::readHeader(FileStream &file)
{
    Chunk chunk(&file);
    // A file that already ends here is reported below as cut short, not as a foreign format.
    if (chunk.id() != HeaderId && !file.atEnd()) {
        qWarning("%s: not a scene file", file.name().data());
        return false;
    }
    // The text and the three numbers are read to move past them and then dropped.
    String text;
    text.read(&chunk);
    for (int i = 0; i < 3; ++i)
        chunk.readInt();
    chunk.skipRest();
    return !endsInside(file, chunk.name());
}

bool SceneGraph::endsInside(const FileStream &file, const String &chunkName)
{
    if (!file.atEnd())
        return false;
    qWarning("%s: ends inside chunk \"%s\" at byte %d", file.name().data(), chunkName.data(), file.size());
    return true;
}

String SceneGraph::readMaterials(Stream *stream, MaterialFactory *factory)
{
    BoundedChunk chunk(stream);
    const int count = chunk.readInt();
    {
        // The lock is released before the loop, since addMaterial takes it too.
        QMutexLocker lock(&m_mutex);
        m_firstMaterialOfLoad = m_materials.count();
    }
    // Without a factory all materials are skipped. The end check stops a count larger than the
    // chunk really holds.
    for (int i = 0; factory && i < count && !chunk.atEnd(); ++i) {
        BoundedChunk materialChunk(&chunk);
        // A type the factory makes nothing for is passed over, and reading goes on with the next
        // material.
        if (Material *material = factory->createMaterial(this, materialChunk.id())) {
            material->read(&materialChunk);
            material->setName(materialChunk.name());
        }
        materialChunk.skipRest();
    }
    chunk.skipRest();
    return chunk.name();
}

// Reads one list of siblings up to its end chunk. Every node is followed by its own child list,
// even an empty one: A, B, End, End, End makes B a child of A, the three ends closing B's
// children, A's children and the top list.
bool SceneGraph::readNodes(FileStream &file, Node *parent, int nesting)
{
    if (nesting > MaxNesting) {
        qWarning("%s: nodes nested deeper than %d", file.name().data(), MaxNesting);
        return false;
    }
    for (;;) {
        BoundedChunk chunk(&file);
        if (endsInside(file, chunk.name()))
            return false;
        if (chunk.id() == Chunk::EndId)
            return true;
        Node *node = createNode(chunk.id(), parent);
        node->setName(chunk.name());
        node->read(&chunk);
        // The first camera found is used; one the graph already has stays.
        if (node->type() == CameraType && !camera())
            setCamera(node);
        // Only possible after read, which brings in the geometries.
        if (node->type() == MeshType)
            bindMeshMaterials(static_cast<Mesh *>(node));
        chunk.skipRest();
        if (endsInside(file, chunk.name()) || !readNodes(file, node, nesting + 1))
            return false;
    }
}

Node *SceneGraph::createNode(int type, Node *parent)
{
    switch (type) {
    case MeshType: return new Mesh(parent);
    case DummyType: return new Dummy(parent);
    case CameraType: return new Camera(parent);
    case OmniType: return new Omni(parent);
    // An unknown type still becomes a node, so its children keep a parent and later nodes keep
    // their indices.
    default: return new Node(PlainType, parent);
    }
}

void SceneGraph::bindMeshMaterials(Mesh *mesh)
{
    QMutexLocker lock(&m_mutex);
    for (int i = 0; i < mesh->geometryCount(); ++i) {
        Geometry *geometry = mesh->geometry(i);
        const int index = geometry->materialIndex();
        // A geometry whose index names no material stays unbound.
        if (index >= 0 && index < m_materials.count() && m_materials[index])
            m_materials[index]->addGeometry(geometry);
    }
}

// Takes the shallowest joint used by a mesh's bones, the first one found on a tie, then climbs
// while the parent is a dummy. With joints at depths 4 and 3 the second wins; if its parent is a
// dummy directly under the graph, that dummy becomes the root. A mesh without usable bones gets
// null.
void SceneGraph::findSkeletonRoots(int firstNode)
{
    for (int i = firstNode; i < nodeCount(); ++i) {
        Node *node = nodeAt(i);
        if (node->type() != MeshType)
            continue;
        Mesh *mesh = static_cast<Mesh *>(node);
        Node *shallowest = nullptr;
        int depth = NoDepth;
        for (int g = 0; g < mesh->geometryCount(); ++g) {
            Geometry *geometry = mesh->geometry(g);
            for (int b = 0; b < geometry->boneCount(); ++b) {
                const int index = geometry->bone(b).nodeIndex;
                // Indices come from the file and may lie outside the list.
                if (index < 0 || index >= nodeCount())
                    continue;
                Node *joint = nodeAt(index);
                if (joint->depth() < depth) {
                    depth = joint->depth();
                    shallowest = joint;
                }
            }
        }
        while (shallowest && shallowest->parent() && shallowest->parent()->type() == DummyType)
            shallowest = shallowest->parent();
        mesh->setSkeletonRoot(shallowest);
    }
}

void SceneGraph::rollBack(const LoadState &before)
{
    // Backwards, so children go before parents and each node's removal from the list leaves the
    // lower indices valid. The mutex must be free here, because removeNode locks it.
    for (int i = nodeCount() - 1; i >= before.nodes; --i)
        delete nodeAt(i);
    Array<Material *> added;
    {
        QMutexLocker lock(&m_mutex);
        for (int i = before.materials; i < m_materials.count(); ++i)
            added.append(m_materials[i]);
        Array<Material *> kept(before.materials);
        for (int i = 0; i < before.materials; ++i)
            kept.append(m_materials[i]);
        m_materials = kept;
        // A camera set by the failed load has just been deleted, so the old pointer must come
        // back.
        m_camera = before.camera;
        m_firstNodeOfLoad = before.firstNodeOfLoad;
        m_firstMaterialOfLoad = before.firstMaterialOfLoad;
    }
    // By now these are off the list and the lock is released.
    for (int i = added.count() - 1; i >= 0; --i)
        delete added[i];
    setName(before.name);
}

void SceneGraph::render(float time, const Matrix &extra)
{
    // Held for the whole frame, so no node or material joins or leaves meanwhile; hence the Locked
    // variant below.
    QMutexLocker lock(&m_mutex);
    for (int i = 0; i < m_nodes.count(); ++i)
        m_nodes[i]->update(time);
    Matrix view;
    applyProjectionLocked(view, extra);
    glDisable(GL_LIGHTING);
    // Points into the list itself and must not be kept past the lock, since adding a node may move
    // the storage.
    Node **nodes = m_nodes.data();
    const int n = m_materials.count();
    // All materials prepare before the first one draws.
    for (int i = 0; i < n; ++i)
        m_materials[i]->prepareFrame(time, nodes, view);
    for (int i = 0; i < n; ++i)
        m_materials[i]->draw();
}

Matrix &SceneGraph::applyProjection(Matrix &out, const Matrix &extra)
{
    QMutexLocker lock(&m_mutex);
    return applyProjectionLocked(out, extra);
}

// The caller must hold the mutex.
Matrix &SceneGraph::applyProjectionLocked(Matrix &out, const Matrix &extra)
{
    // These values serve when there is no camera.
    float f = 1.0f, nearPlane = 1.0f, farPlane = 500.0f;
    bool perspective = true;
    if (m_camera) {
        const Matrix view = m_camera->transformation().rigidInverse();
        // The angle is in radians: a quarter turn gives tan(pi / 4) * 0.75 = 0.75.
        f = std::tan(m_camera->fov() * 0.5f) * 0.75f;
        nearPlane = m_camera->near();
        farPlane = m_camera->far();
        perspective = m_camera->isPerspective();
        out = m_viewMatrix * view * extra;
    } else {
        out = m_viewMatrix * extra;
    }
    if (RenderDevice *device = RenderDevice::instance())
        device->setProjection(out, f, nearPlane, farPlane, perspective);
    return out;
}

// Returns the earliest registered node of that name, or null.
Node *SceneGraph::findNode(const String &name)
{
    QMutexLocker lock(&m_mutex);
    for (int i = 0; i < m_nodes.count(); ++i) {
        if (m_nodes[i]->name() == name)
            return m_nodes[i];
    }
    return nullptr;
}

Node *SceneGraph::nodeAt(int index)
{
    // The lock covers the lookup only, not the node's life afterwards; index must be in range.
    QMutexLocker lock(&m_mutex);
    return m_nodes[index];
}

Array<Node *> SceneGraph::nodes()
{
    // Callers get a copy and can walk it without the lock.
    QMutexLocker lock(&m_mutex);
    return m_nodes;
}

int SceneGraph::nodeCount()
{
    QMutexLocker lock(&m_mutex);
    return m_nodes.count();
}

Camera *SceneGraph::camera()
{
    QMutexLocker lock(&m_mutex);
    return m_camera;
}

void SceneGraph::setCamera(Node *node)
{
    QMutexLocker lock(&m_mutex);
    // Null or a node of another type clears the camera.
    m_camera = node && node->type() == CameraType ? static_cast<Camera *>(node) : nullptr;
}

int SceneGraph::firstNodeOfLoad()
{
    QMutexLocker lock(&m_mutex);
    return m_firstNodeOfLoad;
}

int SceneGraph::firstMaterialOfLoad()
{
    QMutexLocker lock(&m_mutex);
    return m_firstMaterialOfLoad;
}

void SceneGraph::addNode(Node *node)
{
    // Called from the Node constructor, when the derived part does not exist yet, so the pointer
    // may only be stored here.
    QMutexLocker lock(&m_mutex);
    m_nodes.append(node);
}

void SceneGraph::removeNode(Node *node)
{
    // Takes the node off the list without deleting it; the node's destructor calls this.
    QMutexLocker lock(&m_mutex);
    m_nodes.removeAll(node);
}

void SceneGraph::addMaterial(Material *material)
{
    QMutexLocker lock(&m_mutex);
    m_materials.append(material);
}

SceneGraph *SceneGraph::graphBeingLoaded()
{
    return loading;
}
