/*
 * Bakes animation files into matrices per time step and blends them into poses. load reads a
 * scene, gathers its bones, samples them at each step and then renumbers the bones as pose slots.
 * All animations are kept at the same number of samples, which grows with the largest key frame
 * accepted so far. applyPose only mixes baked matrices, so the scenes after the first are deleted
 * once sampled.
 */
#include "engine/scene/AnimationSet.h"

#include "engine/core/FileStream.h"

#include "engine/scene/Bone.h"
#include "engine/scene/Geometry.h"
#include "engine/scene/Mesh.h"
#include "engine/scene/Pose.h"
#include "engine/scene/SceneGraph.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

AnimationSet::AnimationSet()
    : m_skeleton(nullptr)
    , m_poseSize(0)
    , m_maxKeyFrame(0)
{
}

AnimationSet::~AnimationSet()
{
    clearAll();
}

AnimationSet &AnimationSet::instance()
{
    static AnimationSet set;
    return set;
}

int AnimationSet::load(const String &fileName)
{
    const int id = animationCount();
    SceneGraph *scene = new SceneGraph;
    // A file that does not load bakes as an empty scene: an animation of no bones.
    scene->load(fileName, nullptr, nullptr);
    // The first scene is kept as the skeleton and owned by the set until clearAll, which is why it
    // is spared from the delete below.
    if (!m_skeleton)
        m_skeleton = scene;
    checkNames(scene);
    const std::vector<Bone *> bones = collectBones(scene, fileName);
    // collectBones has just raised m_maxKeyFrame, so this covers the longest animation so far, not
    // only the new one. A key frame of 120 gives ceil(2.4) = 3 and samples at 0, 50, 100 and 150.
    const int frames = int(std::ceil(float(m_maxKeyFrame) / Step));
    m_poseSize = std::max(m_poseSize, int(bones.size()));
    padAnimations(frames + 1);
    m_animations.push_back(sampleBones(scene, bones, frames));
    // This must follow sampleBones, which still reads nodeIndex as an index into the scene's
    // nodes; from here on it is the bone's pose slot.
    for (size_t k = 0; k < bones.size(); ++k)
        bones[k]->nodeIndex = int(k);
    if (scene != m_skeleton)
        delete scene;
    return id;
}

// A mismatch is only printed and does not stop the load. For the first file the skeleton is
// compared with itself.
void AnimationSet::checkNames(SceneGraph *scene) const
{
    const Array<Node *> nodes = m_skeleton->nodes();
    for (int i = 0; i < nodes.count(); ++i) {
        if (!matchByNamePath(nodes[i], scene))
            printf("node match fail!\n");
    }
}

Node *AnimationSet::matchByNamePath(Node *skeletonNode, SceneGraph *scene)
{
    // Names from the node up to its topmost ancestor, which is dropped.
    std::vector<const String *> names;
    for (Node *n = skeletonNode; n->parent(); n = n->parent())
        names.push_back(&n->name());
    Node *current = scene;
    for (auto name = names.rbegin(); name != names.rend();) {
        if (Node *child = current->childByName(**name)) {
            current = child;
            ++name;
        } else if (current->childCount() > 0) {
            // The name is not used up here, so extra levels in the scene are tolerated along first
            // children: the path a, b is also found as a, x, b when x is a's first child.
            current = current->child(0);
        } else {
            return nullptr;
        }
    }
    return current;
}

// Every sample stands for keys the file holds, so a file bakes no more samples
// than it has bytes per BytesPerSample; a key frame beyond that is refused.
int AnimationSet::reachableKeyFrame(const String &fileName)
{
    FileStream file;
    const int bytes = file.open(fileName) ? file.size() : 0;
    // A file of 1600 bytes reaches 100 samples, so key frame 5000. The product is taken in 64 bits
    // and capped to fit an int; a file that does not open reaches 0, which refuses every key frame
    // above 0.
    return int(std::min<qint64>(qint64(bytes / BytesPerSample) * qint64(Step), std::numeric_limits<int>::max()));
}

// The order of the list, by node, geometry and bone, decides the pose slots. The pointers lead
// into the scene's meshes, so they are valid only while the scene lives.
std::vector<Bone *> AnimationSet::collectBones(SceneGraph *scene, const String &fileName)
{
    std::vector<Bone *> bones;
    const Array<Node *> nodes = scene->nodes();
    const int reachable = reachableKeyFrame(fileName);
    int refused = 0;
    for (int i = 0; i < nodes.count(); ++i) {
        const int keyFrame = nodes[i]->maxKeyFrame();
        if (keyFrame > reachable)
            refused = std::max(refused, keyFrame);
        else
            m_maxKeyFrame = std::max(m_maxKeyFrame, keyFrame);
        if (nodes[i]->type() != Node::MeshType)
            continue;
        Mesh *mesh = static_cast<Mesh *>(nodes[i]);
        for (int g = 0; g < mesh->geometryCount(); ++g) {
            for (int b = 0; b < mesh->geometry(g)->boneCount(); ++b)
                bones.push_back(&mesh->geometry(g)->bone(b));
        }
    }
    if (refused > 0)
        printf("AnimationSet::load: %s: key frame %d lies beyond %d, what the file can reach; refused\n",
               fileName.data(), refused, reachable);
    return bones;
}

void AnimationSet::padAnimations(int samples)
{
    // Shorter animations hold their last matrices up to the new length; an empty one is passed
    // over because it has no last sample to repeat.
    for (Animation &animation : m_animations) {
        while (!animation.empty() && int(animation.size()) < samples)
            animation.push_back(animation.back());
    }
}

AnimationSet::Animation AnimationSet::sampleBones(SceneGraph *scene, const std::vector<Bone *> &bones, int frames) const
{
    const Array<Node *> nodes = scene->nodes();
    std::vector<Node *> joints;
    for (Bone *bone : bones) {
        const bool inScene = bone->nodeIndex >= 0 && bone->nodeIndex < nodes.count();
        if (!inScene)
            printf("bone node %d is not in the scene\n", bone->nodeIndex);
        // A bone without a node keeps its place with a null joint, so that later bones do not
        // shift slots; its samples are then the bare offset.
        joints.push_back(inScene ? nodes[bone->nodeIndex] : nullptr);
    }
    Animation animation;
    for (int f = 0; f <= frames; ++f) {
        // All nodes are moved to the sample's time before the first joint is read, so one sample
        // never mixes two times.
        for (int i = 0; i < nodes.count(); ++i)
            nodes[i]->update(float(f) * Step);
        Array<Matrix> sample(int(bones.size()));
        for (size_t k = 0; k < bones.size(); ++k)
            sample.append(joints[k] ? bones[k]->offset * joints[k]->transformation() : bones[k]->offset);
        animation.push_back(sample);
    }
    return animation;
}

Pose *AnimationSet::createPose()
{
    // The size is the largest bone count loaded so far. A pose made before a bigger file was
    // loaded stays smaller, which applyPose allows for.
    return new Pose(this, m_poseSize);
}

void AnimationSet::setPoseParameters(Pose *pose, int animationA, int animationB, float blend, int animationC,
    float overlay)
{
    pose->animationA = animationA;
    pose->animationB = animationB;
    pose->blend = blend;
    pose->animationC = animationC;
    pose->overlay = overlay;
}

void AnimationSet::applyPose(Pose *pose, float t) const
{
    if (!isAnimation(pose->animationA) || !isAnimation(pose->animationB))
        return;
    const Animation &a = m_animations[size_t(pose->animationA)];
    const Animation &b = m_animations[size_t(pose->animationB)];
    const int samples = int(a.size());
    float d = t / Step;
    // Written as a negation so that a NaN time also starts at sample 0.
    if (!(d > 0))
        d = 0;
    // Past the last sample the pose holds it: w stays within its segment.
    const int h = int(std::min(std::floor(d), float(std::max(samples - 2, 0))));
    // With 4 samples, t = 70 gives d = 1.4, so h = 1 and w = 0.4; t = 500 gives d = 10, h is held
    // at 2 and w at 1, which is sample 3.
    const float w = std::min(std::max(d - float(h), 0.0f), 1.0f);
    // An animation of one sample has no sample h + 1, so the index is held at the last one.
    auto at = [](const Animation &x, int s) -> const Array<Matrix> & {
        return x[size_t(std::min(s, int(x.size()) - 1))];
    };
    const Array<Matrix> &a0 = at(a, h), &a1 = at(a, h + 1), &b0 = at(b, h), &b1 = at(b, h + 1);
    // Files may differ in bone count; slots beyond the shortest array keep the transformation they
    // had.
    const int nodes = std::min({pose->nodeCount(), a0.count(), a1.count(), b0.count(), b1.count()});
    for (int i = 0; i < nodes; ++i) {
        const Matrix mA = Matrix::lerp(a0[i], a1[i], w);
        const Matrix mB = Matrix::lerp(b0[i], b1[i], w);
        pose->node(i)->setTransformation(Matrix::lerp(mA, mB, pose->blend));
    }
    // An overlay of 0 or less, or an animationC outside the set such as -1, leaves the plain blend
    // of A and B.
    if (!(pose->overlay > 0) || !isAnimation(pose->animationC))
        return;
    const Animation &v = m_animations[size_t(pose->animationC)];
    const Array<Matrix> &v0 = at(v, h), &v1 = at(v, h + 1);
    const int overlaid = std::min({pose->nodeCount(), v0.count(), v1.count()});
    for (int i = 0; i < overlaid; ++i) {
        const Matrix mV = Matrix::lerp(v0[i], v1[i], w);
        Node *node = pose->node(i);
        // Mixes into what the first loop has just set, so the overlay must come second; it reuses
        // h and w and thus runs at the same time as A and B.
        node->setTransformation(Matrix::lerp(node->transformation(), mV, pose->overlay));
    }
}

Node *AnimationSet::findSkeletonNode(const String &name) const
{
    return m_skeleton ? m_skeleton->findNode(name) : nullptr;
}

void AnimationSet::clearAll()
{
    // Without a skeleton the next load supplies a new one and ids start at 0 again. Nodes obtained
    // from findSkeletonNode are gone after this.
    delete m_skeleton;
    m_skeleton = nullptr;
    m_animations.clear();
    m_poseSize = 0;
    m_maxKeyFrame = 0;
}
