#pragma once

#include "engine/core/Array.h"
#include "engine/core/Matrix.h"
#include "engine/scene/Node.h"

#include <QMutex>

class Camera;
class FileStream;
class Material;
class MaterialFactory;
class Mesh;

// The root of one loaded scene: reads scene files (".kmh") into itself, owns every
// node registered with it and every material made for it, and draws them.
class SceneGraph : public Node
{
public:
    // Node lists nested deeper than this are taken for a broken file.
    static constexpr int MaxNesting = 256;

    SceneGraph();
    ~SceneGraph() override;

    // Reads a scene file under parent (null: the graph). A failed load says once
    // what is wrong with the file and leaves the graph as it was.
    bool load(const String &fileName, MaterialFactory *factory, Node *parent = nullptr);
    // Updates every node at time, sets the projection and lets every material
    // prepare, then draw.
    void render(float time, const Matrix &extra);
    // The camera's projection-view (viewMatrix x camera inverse x extra), handed
    // to the render device.
    Matrix &applyProjection(Matrix &out, const Matrix &extra);

    Node *findNode(const String &name);
    Node *nodeAt(int index);
    Array<Node *> nodes();
    int nodeCount();
    Camera *camera();
    void setCamera(Node *node);
    int materialCount() const { return m_materials.count(); }
    Material *material(int index) const { return m_materials[index]; }
    int firstNodeOfLoad();
    int firstMaterialOfLoad();
    void setViewMatrix(const Matrix &m) { m_viewMatrix = m; }
    const Matrix &viewMatrix() const { return m_viewMatrix; }

    void addNode(Node *node);
    void removeNode(Node *node);
    void addMaterial(Material *material);

    // The graph this thread is loading, or null.
    static SceneGraph *graphBeingLoaded();

private:
    struct LoadState;

    bool readFile(FileStream &file, MaterialFactory *factory, Node *parent);
    static bool readHeader(FileStream &file);
    // Says where a file cut short ends; false while it goes on.
    static bool endsInside(const FileStream &file, const String &chunkName);
    // The materials chunk's name.
    String readMaterials(Stream *stream, MaterialFactory *factory);
    bool readNodes(FileStream &file, Node *parent, int nesting);
    Node *createNode(int type, Node *parent);
    void bindMeshMaterials(Mesh *mesh);
    void findSkeletonRoots(int firstNode);
    void rollBack(const LoadState &before);
    Matrix &applyProjectionLocked(Matrix &out, const Matrix &extra);

    QMutex m_mutex;
    Array<Node *> m_nodes;
    Array<Material *> m_materials;
    Camera *m_camera;
    int m_firstMaterialOfLoad;
    int m_firstNodeOfLoad;
    Matrix m_viewMatrix;
};
