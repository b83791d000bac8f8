#pragma once

#include "engine/core/UV.h"
#include "engine/core/Vector.h"

#include <cstdint>
#include <vector>

namespace kmh {

struct Material;
class Node;

struct Weight
{
    int vertex;
    float weight;
};

// A bone names its joint; the writer finds the joint's index and computes the
// offset from the joint's bind pose.
struct Bone
{
    const Node *joint = nullptr;
    std::vector<Weight> weights;
};

struct UVChannel
{
    int id = 1;
    std::vector<UV> uvs;
};

struct Geometry
{
    // Null: drawn by no material.
    const Material *material = nullptr;
    std::vector<Vector> positions;
    // Empty: the reader computes them from the faces.
    std::vector<Vector> normals;
    std::vector<Vector> auxiliary;
    std::vector<UVChannel> uvChannels;
    std::vector<std::uint16_t> faces;
    std::vector<Bone> bones;
};

} // namespace kmh
