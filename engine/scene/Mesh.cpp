/*
 * Loads, copies and updates a mesh node and the geometries it owns. The copy constructor makes
 * light instances that share list storage and serials, while copyFrom builds geometries with data
 * and serials of their own. The pose and skeleton root are only pointed to, so copies follow the
 * same pose.
 */
#include "engine/scene/Mesh.h"

#include "engine/scene/BoundedChunk.h"
#include "engine/scene/AnimationSet.h"
#include "engine/scene/Geometry.h"
#include "engine/scene/Pose.h"

Mesh::Mesh(Node *parent)
    : Node(MeshType, parent)
    , m_skeletonRoot(nullptr)
    , m_pose(nullptr)
    , m_startTime(0)
    , m_neighbourFlags(0)
    , m_parameters{0, 0, 0, 0}
{
}

Mesh::Mesh(const Mesh &source, Node *parent)
    : Node(MeshType, parent ? parent : source.parent())
    , m_skeletonRoot(source.m_skeletonRoot)
    , m_pose(source.m_pose)
    , m_startTime(0)
    , m_neighbourFlags(0)
    , m_parameters{0, 0, 0, 0}
{
    copyAnimation(source);
    for (int i = 0; i < source.m_geometries.count(); ++i) {
        Geometry *copy = new Geometry(*source.m_geometries[i]);
        // The geometry's copy constructor sets the index to -1, so it is carried over by hand.
        copy->setMaterialIndex(source.m_geometries[i]->materialIndex());
        copy->setOwner(this);
        m_geometries.append(copy);
    }
    setFrozen(true);
}

Mesh::~Mesh()
{
    for (int i = 0; i < m_geometries.count(); ++i)
        delete m_geometries[i];
}

void Mesh::copyFrom(const Mesh &source)
{
    // An existing parent is kept; only a detached mesh joins the source's parent.
    if (!m_parent)
        attach(source.parent(), false);
    setFrozen(source.isFrozen());
    setTimeOffset(source.timeOffset());
    m_startTime = source.m_startTime;
    m_skeletonRoot = source.m_skeletonRoot;
    m_pose = source.m_pose;
    shareBaked(source);
    for (int i = 0; i < source.m_geometries.count(); ++i) {
        Geometry *geometry = new Geometry(this);
        geometry->assign(*source.m_geometries[i]);
        m_geometries.append(geometry);
    }
}

void Mesh::read(Stream *stream)
{
    // Read only to step over the int ahead of the geometry count.
    stream->readInt();
    const int count = BoundedChunk::readCount(stream, Geometry::RecordBytes);
    // After a bad count the tracks cannot be located, so they are left unread.
    if (count < 0)
        return;
    for (int i = 0; i < count; ++i) {
        Geometry *geometry = new Geometry(this);
        geometry->read(stream);
        m_geometries.append(geometry);
    }
    readAnimation(stream, {&positionTrack(), &rotationTrack(), &scaleTrack(), &visibilityTrack()});
}

void Mesh::update(float time)
{
    Node::update(time);
    if (m_pose)
        m_pose->animationSet()->applyPose(m_pose, timeOffset());
}

void Mesh::addGeometry(Geometry *geometry)
{
    m_geometries.append(geometry);
}

void Mesh::applyBoxMapping(const Vector &boxMin, const Vector &boxMax, const Matrix &extra)
{
    // The mesh's own matrix is applied to the positions first, then extra.
    for (int i = 0; i < m_geometries.count(); ++i)
        m_geometries[i]->boxMap(boxMin, boxMax, transformation(), extra);
}
