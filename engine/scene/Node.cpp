/*
 * Links nodes into a tree and turns their tracks into world matrices. The constructor attaches a
 * node to its parent and to the nearest graph above, and the destructor undoes both. On update a
 * node combines its own motion with its parent's stored matrix, so parents must be updated first;
 * a graph's registration order gives that.
 */
#include "engine/scene/Node.h"

#include "engine/scene/BoundedChunk.h"
#include "engine/scene/SceneGraph.h"

#include <algorithm>

Node::Node(int type, Node *parent)
    : m_parent(nullptr)
    , m_type(type)
    , m_active(true)
    , m_frozen(false)
    , m_timeOffset(0)
{
    attach(parent, true);
}

Node::~Node()
{
    // Children keep their pointer to this node, so they must be deleted before it. For a node
    // attached without joining, both removals find nothing.
    const Node *top = topmost();
    if (top != this && top->m_type == GraphType)
        const_cast<SceneGraph *>(static_cast<const SceneGraph *>(top))->removeNode(this);
    if (m_parent)
        m_parent->m_children.removeAll(this);
}

void Node::attach(Node *parent, bool join)
{
    // Without join the node knows its parent and follows its matrix, but neither the parent's
    // child list nor a graph knows the node.
    m_parent = parent;
    if (!parent || !join)
        return;
    parent->m_children.append(this);
    for (Node *n = parent; n; n = n->m_parent) {
        if (n->m_type == GraphType) {
            static_cast<SceneGraph *>(n)->addNode(this);
            return;
        }
    }
}

// Type, parent, children and the current world matrix stay the target's own.
void Node::copyAnimation(const Node &source)
{
    setName(source.name());
    m_frozen = source.m_frozen;
    m_timeOffset = source.m_timeOffset;
    m_active = source.m_active;
    m_position = source.m_position;
    m_rotation = source.m_rotation;
    m_scale = source.m_scale;
    m_value = source.m_value;
    m_visibility = source.m_visibility;
    m_baked = source.m_baked;
}

void Node::read(Stream *)
{
}

void Node::update(float time)
{
    // A frozen node keeps its last matrix, whether computed or set from outside.
    if (m_frozen)
        return;
    const float t = time + m_timeOffset;
    // A bake replaces the position, rotation and scale tracks.
    if (m_baked.count() > 0) {
        m_transformation = m_parent ? m_baked.matrixAt(t) * m_parent->m_transformation : m_baked.matrixAt(t);
        return;
    }
    Matrix r;
    r.fromQuat(m_rotation.evaluate(t));
    Matrix p;
    p.makeTranslation(m_position.evaluate(t));
    // Matrices apply left to right: scale, rotate, translate, then the parent's matrix.
    const Matrix local = m_scale.evaluate(t) * r * p;
    m_transformation = m_parent ? local * m_parent->m_transformation : local;
}

Node *Node::child(int index) const
{
    return index >= 0 && index < m_children.count() ? m_children[index] : nullptr;
}

Node *Node::childByName(const String &name) const
{
    for (int i = 0; i < m_children.count(); ++i) {
        if (m_children[i]->name() == name)
            return m_children[i];
    }
    return nullptr;
}

int Node::depth() const
{
    int depth = 0;
    for (const Node *n = this; n; n = n->m_parent)
        ++depth;
    return depth;
}

const Node *Node::topmost() const
{
    const Node *n = this;
    while (n->m_parent)
        n = n->m_parent;
    return n;
}

SceneGraph *Node::root() const
{
    const Node *top = topmost();
    return top->m_type == GraphType ? const_cast<SceneGraph *>(static_cast<const SceneGraph *>(top)) : nullptr;
}

int Node::maxKeyFrame() const
{
    // Value and visibility keys do not count; the 0 keeps negative frames from giving a negative
    // length.
    return std::max({0, m_position.lastFrame(), m_rotation.lastFrame(), m_scale.lastFrame()});
}

void Node::bake(float step)
{
    // Sampled from the tracks, not from an earlier bake.
    m_baked = BakedTransformation();
    m_baked = BakedTransformation(this, step);
}

void Node::readAnimation(Stream *stream, std::initializer_list<Streamable *> tracks)
{
    // The tracks read one after another from the same chunk, so their order must match the file's.
    BoundedChunk chunk(stream);
    for (Streamable *track : tracks)
        track->read(&chunk);
    chunk.skipRest();
}
