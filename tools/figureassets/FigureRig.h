#pragma once

#include "engine/core/Quat.h"
#include "engine/core/Vector.h"

#include <array>

// The figure's skeleton: fourteen joints, each a Dummy in the scene files,
// standing at the origin with its feet at z 0, z up and its face towards -y.
// Its left side is +x.
namespace FigureRig {

enum Joint {
    Root, Pelvis, Body, Head,
    ShoulderL, ElbowL, ShoulderR, ElbowR,
    HipL, KneeL, AnkleL, HipR, KneeR, AnkleR,
    JointCount
};

const char *name(int joint);
// -1 for the root.
int parent(int joint);
// Where the joint stands in the rest pose, which the bone offsets invert.
Vector restPosition(int joint);

// Lengths of the leg from hip to knee and from knee to ankle.
constexpr float Thigh = 0.034f;
constexpr float Shin = 0.032f;

// One joint of one key: turns about its own x, y and z axes (radians,
// right-handed; x first) and a shift added to its rest place.
struct JointPose
{
    float x = 0;
    float y = 0;
    float z = 0;
    Vector shift{0, 0, 0};
};

using Pose = std::array<JointPose, JointCount>;

// The quaternion of a joint's turn in the engine's convention.
Quat rotation(const JointPose &pose);

} // namespace FigureRig
