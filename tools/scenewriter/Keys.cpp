#include "tools/scenewriter/Keys.h"

#include <cmath>

namespace kmh {

Quat turn(const Vector &axis, float angle)
{
    // fromQuat builds the transpose of the textbook matrix, so the vector part
    // points against the axis.
    const float s = std::sin(angle * 0.5f);
    return Quat(-axis.x * s, -axis.y * s, -axis.z * s, std::cos(angle * 0.5f));
}

} // namespace kmh
