#pragma once

#include "engine/core/Quat.h"
#include "engine/core/Vector.h"

namespace kmh {

// Keys as a scene is described: rotations and scale axes are absolute here; the
// writer stores them relative to the key before, as the reader expects.
struct PositionKey
{
    int frame;
    Vector value;
};

struct RotationKey
{
    int frame;
    Quat rotation;
};

struct ScaleKey
{
    int frame;
    Quat axis;
    Vector scale;
};

struct ValueKey
{
    int frame;
    float value;
};

// A right-handed turn by angle (radians) about a unit axis, in the convention of
// the engine's Matrix::fromQuat.
Quat turn(const Vector &axis, float angle);

} // namespace kmh
