#pragma once

#include "engine/core/Array.h"
#include "engine/core/Matrix.h"
#include "engine/core/ObjectName.h"
#include "engine/core/Streamable.h"
#include "engine/scene/BakedTransformation.h"
#include "engine/scene/PosTrack.h"
#include "engine/scene/RotTrack.h"
#include "engine/scene/ScaleTrack.h"
#include "engine/scene/ValTrack.h"
#include "engine/scene/VisTrack.h"

#include <initializer_list>

class SceneGraph;

// One node of a scene tree: a name, a type, a world matrix and five tracks. A node
// made under a parent whose ancestors reach a graph registers with that graph,
// which owns it from then on.
class Node : public Streamable, public ObjectName
{
public:
    enum NodeType { GraphType = -1, PlainType = 0, MeshType = 1, DummyType = 2, CameraType = 4, OmniType = 10 };

    Node(int type, Node *parent);
    Node(const Node &) = delete;
    Node &operator=(const Node &) = delete;
    ~Node() override;

    // Reads the payload of the node's chunk; a plain node has none it knows.
    void read(Stream *stream) override;
    // Scene files are written by the scene writer, never by the nodes.
    void write(Stream *) const override {}
    virtual void update(float time);

    Matrix &transformation() { return m_transformation; }
    const Matrix &transformation() const { return m_transformation; }
    void setTransformation(const Matrix &m) { m_transformation = m; }

    int type() const { return m_type; }
    Node *parent() const { return m_parent; }
    int childCount() const { return m_children.count(); }
    Node *child(int index) const;
    Node *childByName(const String &name) const;
    int depth() const;
    SceneGraph *root() const;

    bool isActive() const { return m_active; }
    void setActive(bool active) { m_active = active; }
    bool isFrozen() const { return m_frozen; }
    void setFrozen(bool frozen) { m_frozen = frozen; }
    float timeOffset() const { return m_timeOffset; }
    void setTimeOffset(float offset) { m_timeOffset = offset; }

    int maxKeyFrame() const;
    void bake(float step);
    const BakedTransformation &baked() const { return m_baked; }

    PosTrack &positionTrack() { return m_position; }
    RotTrack &rotationTrack() { return m_rotation; }
    ScaleTrack &scaleTrack() { return m_scale; }
    ValTrack &valueTrack() { return m_value; }
    VisTrack &visibilityTrack() { return m_visibility; }

protected:
    // Reads the Animation chunk holding the given tracks in order.
    static void readAnimation(Stream *stream, std::initializer_list<Streamable *> tracks);
    // Registers with the graph at the top of the parent's chain; parent may be null.
    void attach(Node *parent, bool join);
    void copyAnimation(const Node &source);
    void shareBaked(const Node &source) { m_baked = source.m_baked; }

    Node *m_parent;

private:
    const Node *topmost() const;

    int m_type;
    Array<Node *> m_children;
    Matrix m_transformation;
    bool m_active;
    bool m_frozen;
    float m_timeOffset;
    PosTrack m_position;
    RotTrack m_rotation;
    ScaleTrack m_scale;
    ValTrack m_value;
    VisTrack m_visibility;
    BakedTransformation m_baked;
};
