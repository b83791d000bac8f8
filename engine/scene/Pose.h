#pragma once

#include "engine/core/Array.h"

class AnimationSet;
class Node;

// The bone nodes of one animated figure, one per slot of its animation set, and
// the animations blended into them. The pose owns its nodes; its creator deletes
// the pose (meshes and their copies only point at it).
class Pose
{
public:
    Pose(AnimationSet *set, int nodes);
    Pose(const Pose &) = delete;
    Pose &operator=(const Pose &) = delete;
    ~Pose();

    AnimationSet *animationSet() const { return m_set; }
    int nodeCount() const { return m_nodes.count(); }
    Node *node(int slot) const { return m_nodes[slot]; }

    int animationA = -1;
    int animationB = -1;
    int animationC = -1;
    // The weight of animationB against animationA.
    float blend = 1.0f;
    // The weight of animationC laid over the blend.
    float overlay = 0.0f;

private:
    AnimationSet *m_set;
    Array<Node *> m_nodes;
};
