#pragma once

#include "engine/core/Array.h"
#include "engine/scene/Node.h"

class Geometry;
class Pose;

// A node with geometry and, when skinned, the skeleton it follows. The mesh owns
// and deletes its geometries.
class Mesh : public Node
{
public:
    static constexpr int ParameterCount = 4;

    explicit Mesh(Node *parent);
    // A frozen copy sharing the source's tracks and geometry data, under parent
    // (the source's parent when null).
    Mesh(const Mesh &source, Node *parent);
    ~Mesh() override;

    // Takes the source's state and deep copies of its geometries; an unparented
    // mesh points at the source's parent without joining it.
    void copyFrom(const Mesh &source);

    void read(Stream *stream) override;
    // Also sets the pose, at the mesh's time offset, frozen or not.
    void update(float time) override;

    void addGeometry(Geometry *geometry);
    Geometry *geometry(int index) const { return m_geometries[index]; }
    int geometryCount() const { return m_geometries.count(); }

    Node *skeletonRoot() const { return m_skeletonRoot; }
    void setSkeletonRoot(Node *root) { m_skeletonRoot = root; }
    Pose *pose() const { return m_pose; }
    void setPose(Pose *pose) { m_pose = pose; }
    float startTime() const { return m_startTime; }
    void setStartTime(float time) { m_startTime = time; }
    int neighbourFlags() const { return m_neighbourFlags; }
    void setNeighbourFlags(int flags) { m_neighbourFlags = flags; }
    float parameter(int index) const { return m_parameters[index]; }
    void setParameter(int index, float value) { m_parameters[index] = value; }

    void applyBoxMapping(const Vector &boxMin, const Vector &boxMax, const Matrix &extra);

private:
    Array<Geometry *> m_geometries;
    Node *m_skeletonRoot;
    Pose *m_pose;
    float m_startTime;
    int m_neighbourFlags;
    float m_parameters[ParameterCount];
};
