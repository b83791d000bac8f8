/*
 * Builds the figure's scene for one animation: a loop over the joints makes the node tree with its
 * keys and bind matrices, and the skinned mesh is then built on those nodes.
 */
#include "tools/figureassets/FigureFile.h"

#include "tools/figureassets/FigureModel.h"

using namespace FigureRig;

namespace {

void addKeys(kmh::Node &node, int joint, FigureMotion::Animation animation)
{
    const int up = parent(joint);
    // Keys are relative to the parent joint, while the bind matrix set in build holds the joint's
    // full rest position.
    const Vector rest = restPosition(joint) - (up < 0 ? Vector(0, 0, 0) : restPosition(up));
    node.positions.clear();
    node.rotations.clear();
    for (int t = 0; t <= FigureMotion::Length; t += FigureMotion::KeyStep) {
        const JointPose pose = FigureMotion::pose(animation, t)[size_t(joint)];
        node.positions.push_back({t, rest + pose.shift});
        node.rotations.push_back({t, rotation(pose)});
    }
}

} // namespace

std::unique_ptr<kmh::SceneFile> FigureFile::build(FigureMotion::Animation animation)
{
    auto file = std::make_unique<kmh::SceneFile>();
    file->headerText = "fuseling";
    FigureModel::Joints joints{};
    std::array<kmh::Node *, JointCount> nodes{};
    for (int j = 0; j < JointCount; ++j) {
        const int up = parent(j);
        // Needs the parent's node to exist already, so the rig must number parents before their
        // children.
        nodes[size_t(j)] = up < 0 ? &file->addNode(2, name(j)) : &nodes[size_t(up)]->addChild(2, name(j));
        addKeys(*nodes[size_t(j)], j, animation);
        // The rest pose has no turns: each joint just stands at its place.
        Matrix rest;
        nodes[size_t(j)]->bindMatrix = rest.makeTranslation(restPosition(j));
        joints[size_t(j)] = nodes[size_t(j)];
    }
    // Comes after the loop because the mesh needs the complete joint table.
    file->addNode(1, "fuseling").geometries.push_back(FigureModel::build(joints));
    return file;
}
