#pragma once

#include "tools/figureassets/FigureRig.h"
#include "tools/scenewriter/Geometry.h"

#include <array>

namespace kmh {
class Node;
}

// The skinned geometry of the figure: a round torso and head with a fuse, arms
// and legs as tubes that bend at elbows and knees, hands and feet. Every vertex
// follows one or two joints, weights summing to 1.
class FigureModel
{
public:
    using Joints = std::array<const kmh::Node *, FigureRig::JointCount>;

    // The joints the model's bones name, in the file being written.
    static kmh::Geometry build(const Joints &joints);
};
