#pragma once

#include "engine/core/Array.h"
#include "engine/core/Matrix.h"
#include "engine/core/String.h"

#include <vector>

class Bone;
class Node;
class Pose;
class SceneGraph;

// Skeletal animations sampled in advance: the first animation file loaded is the
// shared skeleton, every file is baked into one matrix per bone slot and sample
// (sample s stands for time 50 x s), and a pose is set from two blended
// animations and an overlay. Used on the GUI thread only.
class AnimationSet
{
public:
    static constexpr float Step = 50.0f;
    // The fewest bytes of a file behind one baked sample.
    static constexpr int BytesPerSample = 16;

    AnimationSet();
    AnimationSet(const AnimationSet &) = delete;
    AnimationSet &operator=(const AnimationSet &) = delete;
    ~AnimationSet();

    // The set the game's figures share.
    static AnimationSet &instance();

    // Bakes an animation file; its id is the number of animations before it.
    int load(const String &fileName);
    Pose *createPose();
    void setPoseParameters(Pose *pose, int animationA, int animationB, float blend, int animationC, float overlay);
    void applyPose(Pose *pose, float t) const;
    Node *findSkeletonNode(const String &name) const;
    // Deletes the skeleton and the samples; poses stay with their creators.
    void clearAll();

    SceneGraph *skeleton() const { return m_skeleton; }
    int animationCount() const { return int(m_animations.size()); }
    int sampleCount(int animation) const { return int(m_animations[animation].size()); }
    const Array<Matrix> &sample(int animation, int s) const { return m_animations[animation][s]; }
    int poseSize() const { return m_poseSize; }
    int maxKeyFrame() const { return m_maxKeyFrame; }

private:
    using Animation = std::vector<Array<Matrix>>;

    void checkNames(SceneGraph *scene) const;
    std::vector<Bone *> collectBones(SceneGraph *scene, const String &fileName);
    static int reachableKeyFrame(const String &fileName);
    void padAnimations(int samples);
    Animation sampleBones(SceneGraph *scene, const std::vector<Bone *> &bones, int frames) const;
    static Node *matchByNamePath(Node *skeletonNode, SceneGraph *scene);
    bool isAnimation(int index) const { return index >= 0 && index < animationCount(); }

    SceneGraph *m_skeleton;
    std::vector<Animation> m_animations;
    int m_poseSize;
    int m_maxKeyFrame;
};
