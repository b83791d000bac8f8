/*
 * Keeps the rest skeleton in one table and converts joint poses into engine quaternions. The
 * lookups index the table directly. rotation multiplies three single-axis matrices, extracts a
 * quaternion from the product and then adapts it to the engine's convention.
 */
#include "tools/figureassets/FigureRig.h"

#include <cmath>

namespace FigureRig {

namespace {

struct JointInfo
{
    // rest is measured in the figure's space, not from the parent.
    const char *name;
    int parent;
    Vector rest;
};

// Rows must stay in the order of the Joint enum, because the enum value is the index. Parents
// stand before their children. The legs derive from Thigh and Shin: knees at z 0.056, ankles at
// 0.024.
const JointInfo Joints[JointCount] = {
    {"Root", -1, Vector(0, 0, 0)},
    {"Pelvis", Root, Vector(0, 0, 0.09f)},
    {"Body", Pelvis, Vector(0, 0, 0.09f)},
    {"Head", Body, Vector(0, 0, 0.205f)},
    {"ShoulderL", Body, Vector(0.066f, 0, 0.168f)},
    {"ElbowL", ShoulderL, Vector(0.082f, 0, 0.128f)},
    {"ShoulderR", Body, Vector(-0.066f, 0, 0.168f)},
    {"ElbowR", ShoulderR, Vector(-0.082f, 0, 0.128f)},
    {"HipL", Pelvis, Vector(0.035f, 0, 0.09f)},
    {"KneeL", HipL, Vector(0.035f, 0, 0.09f - Thigh)},
    {"AnkleL", KneeL, Vector(0.035f, 0, 0.09f - Thigh - Shin)},
    {"HipR", Pelvis, Vector(-0.035f, 0, 0.09f)},
    {"KneeR", HipR, Vector(-0.035f, 0, 0.09f - Thigh)},
    {"AnkleR", KneeR, Vector(-0.035f, 0, 0.09f - Thigh - Shin)},
};

// Row-major 3 x 3, acting on column vectors.
struct Turn
{
    double m[3][3];

    Turn operator*(const Turn &b) const
    {
        // Zeroed first, as the loop adds to it.
        Turn r{};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                for (int k = 0; k < 3; ++k)
                    r.m[i][j] += m[i][k] * b.m[k][j];
        return r;
    }
};

Turn about(int axis, double a)
{
    const double c = std::cos(a), s = std::sin(a);
    // The cyclic order gives the right sign for each axis: for y, i is 2 and j is 0, so -s lands
    // in m[2][0].
    const int i = (axis + 1) % 3, j = (axis + 2) % 3;
    Turn t{};
    t.m[axis][axis] = 1;
    t.m[i][i] = c;
    t.m[j][j] = c;
    t.m[i][j] = -s;
    t.m[j][i] = s;
    return t;
}

// The textbook unit quaternion of a rotation matrix.
void quaternionOf(const Turn &t, double q[4])
{
    const auto &m = t.m;
    const double trace = m[0][0] + m[1][1] + m[2][2];
    // The branch is chosen so that the divisor s stays well away from 0. A half turn about x has
    // trace -1, takes the next branch with s = 4 and yields q[0] = 1.
    if (trace > 0) {
        const double s = std::sqrt(trace + 1) * 2;
        q[3] = s / 4;
        q[0] = (m[2][1] - m[1][2]) / s;
        q[1] = (m[0][2] - m[2][0]) / s;
        q[2] = (m[1][0] - m[0][1]) / s;
    } else if (m[0][0] > m[1][1] && m[0][0] > m[2][2]) {
        const double s = std::sqrt(1 + m[0][0] - m[1][1] - m[2][2]) * 2;
        q[3] = (m[2][1] - m[1][2]) / s;
        q[0] = s / 4;
        q[1] = (m[0][1] + m[1][0]) / s;
        q[2] = (m[0][2] + m[2][0]) / s;
    } else if (m[1][1] > m[2][2]) {
        const double s = std::sqrt(1 + m[1][1] - m[0][0] - m[2][2]) * 2;
        q[3] = (m[0][2] - m[2][0]) / s;
        q[0] = (m[0][1] + m[1][0]) / s;
        q[1] = s / 4;
        q[2] = (m[1][2] + m[2][1]) / s;
    } else {
        const double s = std::sqrt(1 + m[2][2] - m[0][0] - m[1][1]) * 2;
        q[3] = (m[1][0] - m[0][1]) / s;
        q[0] = (m[0][2] + m[2][0]) / s;
        q[1] = (m[1][2] + m[2][1]) / s;
        q[2] = s / 4;
    }
}

} // namespace

const char *name(int joint)
{
    // No range check: joint must lie in 0 to JointCount - 1.
    return Joints[joint].name;
}

int parent(int joint)
{
    return Joints[joint].parent;
}

Vector restPosition(int joint)
{
    return Joints[joint].rest;
}

Quat rotation(const JointPose &pose)
{
    double q[4];
    // The rightmost matrix acts first, which makes x the first turn.
    quaternionOf(about(2, pose.z) * about(1, pose.y) * about(0, pose.x), q);
    // q and -q are the same rotation; this picks the one with w not negative.
    if (q[3] < 0) {
        for (double &c : q)
            c = -c;
    }
    // The engine's fromQuat builds the transpose of the textbook matrix.
    return Quat(float(-q[0]), float(-q[1]), float(-q[2]), float(q[3]));
}

} // namespace FigureRig
