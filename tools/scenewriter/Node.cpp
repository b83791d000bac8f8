/*
 * Works out where a scene node stands at a given time from its keys. For each track, segment finds
 * the keys around the time, localMatrix blends them and joins scale, rotation and translation, and
 * worldMatrix carries the result up through the parents. Rotations and scale axes first pass
 * through the relative form in which they are stored.
 */
#include "tools/scenewriter/Node.h"

#include "tools/scenewriter/RelativeKeys.h"

namespace kmh {

namespace {
// NoKeys leaves the position and the blend factor untouched, so callers must test for it before
// they use them.
enum Where { NoKeys, OneKey, Between };

// The key before t and the way to the next one, as the engine's tracks find it.
// At or beyond an end the end key is taken alone.
template <class K>
Where segment(const std::vector<K> &keys, float t, size_t &at, float &s)
{
    if (keys.empty())
        return NoKeys;
    s = 0;
    if (t <= keys.front().frame) {
        at = 0;
        return OneKey;
    }
    if (t >= keys.back().frame) {
        at = keys.size() - 1;
        return OneKey;
    }
    at = 0;
    // For keys at 0, 10 and 20 and t 12 this stops at the key at 10, and s becomes 0.2. Of keys on
    // the same frame the last is taken, so the span below is never zero.
    while (at + 1 < keys.size() - 1 && keys[at + 1].frame <= t)
        ++at;
    const long long span = (long long)keys[at + 1].frame - keys[at].frame;
    s = float((t - float(keys[at].frame)) / float(span));
    return Between;
}

// Scales along turned axes: into the axes' frame, scale there, and back.
Matrix scaleMatrix(const Quat &axis, const Vector &scale)
{
    Matrix r;
    r.fromQuat(axis);
    Matrix s;
    s.makeScale(scale);
    return r.affineInverse() * s * r;
}
}

Node::Node(int type, const std::string &name, const Node *parent)
    : type(type)
    , name(name)
    , parent(parent)
    , rotations{{0, Quat(0, 0, 0, 1)}}
{
    if (type == 4)
        fov.push_back({0, 1.0f});
}

// The child keeps a plain pointer to this node, so the node must stay at its address while it has
// children.
Node &Node::addChild(int childType, const std::string &childName)
{
    children.push_back(std::make_unique<Node>(childType, childName, this));
    return *children.back();
}

// Goes to the relative form and back, so that the matrices rest on the rebuilt keys, not on the
// described ones.
std::vector<Quat> Node::readRotations() const
{
    std::vector<Quat> absolute;
    for (const RotationKey &k : rotations)
        absolute.push_back(k.rotation);
    return RelativeKeys::rebuilt(RelativeKeys::stored(absolute));
}

std::vector<Quat> Node::readScaleAxes() const
{
    std::vector<Quat> absolute;
    for (const ScaleKey &k : scales)
        absolute.push_back(k.axis);
    return RelativeKeys::rebuilt(RelativeKeys::stored(absolute));
}

Matrix Node::localMatrix(float t) const
{
    if (!hasTracks()) {
        // Written without tracks: read as a plain node, turned half round x.
        Matrix halfTurn;
        return halfTurn.fromQuat(Quat(1, 0, 0, 0));
    }
    size_t at = 0;
    float s = 0;
    Matrix scale;
    Where where = segment(scales, t, at, s);
    if (where != NoKeys) {
        const std::vector<Quat> axes = readScaleAxes();
        if (where == Between) {
            const Quat &a = axes[at], &b = axes[at + 1];
            const Vector &va = scales[at].scale, &vb = scales[at + 1].scale;
            scale = scaleMatrix(a + (b - a).scaled(s), va + (vb - va) * s);
        } else {
            scale = scaleMatrix(axes[at], scales[at].scale);
        }
    }
    // Stands when the rotation track is empty: a half turn round x, as for a node without tracks.
    // The constructor's identity key normally prevents it.
    Quat q(1, 0, 0, 0);
    where = segment(rotations, t, at, s);
    if (where != NoKeys) {
        const std::vector<Quat> turns = readRotations();
        q = where == Between ? Quat::slerp(turns[at], turns[at + 1], s) : turns[at];
    }
    Vector p(0, 0, 0);
    where = segment(positions, t, at, s);
    if (where != NoKeys) {
        p = positions[at].value;
        if (where == Between)
            p = p + (positions[at + 1].value - p) * s;
    }
    Matrix r;
    r.fromQuat(q);
    Matrix translation;
    translation.makeTranslation(p);
    // Vectors are rows here, so the leftmost matrix acts first: scale, then turn, then move. For
    // the same reason the parent's matrix stands on the right in worldMatrix.
    return scale * r * translation;
}

bool Node::hasTracks() const
{
    return type == 1 || type == 2 || type == 4 || type == 10;
}

Matrix Node::worldMatrix(float t) const
{
    const Matrix local = localMatrix(t);
    return parent ? local * parent->worldMatrix(t) : local;
}

} // namespace kmh
