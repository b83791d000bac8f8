#pragma once

#include "engine/core/Array.h"
#include "engine/scene/Material.h"

#include <array>

class Mesh;

// Draws skinned figures on the GPU: the one figure model of the process is
// split once into clusters of at most 8 bones, each vertex carries its 8 cluster
// weights, and each cluster is drawn with its 8 bone matrices in "bones".
// Vertices are 64 bytes: position, normal, uv (channel 1), weights 0-3, 4-7.
class PlayerMaterialBase : public Material
{
public:
    static constexpr int MaxBones = 8;
    static constexpr int VertexBytes = 64;

    struct Cluster
    {
        // Pose slots, in the order added.
        Array<int> bones;
        // Geometry vertices, in order of first use.
        Array<int> vertices;
        // Triangles as indices into vertices.
        Array<unsigned short> indices;
        // Per cluster vertex, its weight for each cluster bone.
        Array<std::array<float, MaxBones>> weights;
    };

    // The process-wide clusters, empty until the first skinned upload.
    static const Array<Cluster *> &clusters();
    // Drops them, so that the next upload clusters its geometry again.
    static void releaseClusters();

    ~PlayerMaterialBase() override;

    void bind() override;
    void unbind() override;
    void uploadGeometry(Geometry *geometry) override;
    void prepareFrame(float time, Node **nodes, const Matrix &view) override;
    void draw() override;
    void screenBounds(Vector &min, Vector &max, const Matrix &matrix) override;

    int program() const { return m_program; }
    // The 8 matrices of a cluster for a pose: the pose nodes of the cluster's
    // bones, identity for the other places and for bones the pose lacks.
    static std::array<Matrix, MaxBones> palette(const Cluster &cluster, const Mesh *mesh);

protected:
    PlayerMaterialBase(SceneGraph *graph, int type);

    // Per mesh, before its clusters are drawn.
    virtual void setMeshUniforms(Mesh *mesh) = 0;
    // After the program is current; also gives each sampler its unit.
    virtual void bindTextures() = 0;
    virtual void unbindTextures() = 0;
    void setProgram(int program, int bonesLocation, int cameraLocation);
    const Matrix &view() const { return m_view; }

private:
    void fillBuffers(GpuBuffers *record, Geometry *geometry);
    void drawEntry(Geometry *geometry, GpuBuffers *record);

    int m_program;
    int m_bones;
    int m_camera;
    Matrix m_view;
};
