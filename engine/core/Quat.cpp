/*
 * Multiplies, interpolates and streams quaternions; neither product nor slerp() normalizes its
 * result.
 */
#include "engine/core/Quat.h"

#include "engine/core/Stream.h"

#include <cmath>

namespace {
// 1 - 2^-23: closer to 1 than this the arc is too short for the sine weights.
const float SlerpLimit = 1.0f - 1.0f / 8388608.0f;
}

// For unit quaternions Matrix::fromQuat(a * b) equals fromQuat(a) * fromQuat(b), so a acts first
// here too.
Quat Quat::operator*(const Quat &b) const
{
    return Quat(w * b.x + x * b.w + y * b.z - z * b.y,
                w * b.y + y * b.w + z * b.x - x * b.z,
                w * b.z + z * b.w + x * b.y - y * b.x,
                w * b.w - x * b.x - y * b.y - z * b.z);
}

Quat Quat::slerp(const Quat &a, const Quat &b, float t)
{
    const float d = a.dot(b);
    float wa = 1.0f - t;
    float wb = t;
    // Also keeps a dot product rounded above 1 away from acos. At 90 degrees and t = 0.5 both
    // weights are 0.7071.
    if (d < SlerpLimit) {
        const float theta = std::acos(d);
        const float s = 1.0f / std::sin(theta);
        wa = std::sin((1.0f - t) * theta) * s;
        wb = std::sin(t * theta) * s;
    }
    return a.scaled(wa) + b.scaled(wb);
}

void Quat::read(Stream *stream)
{
    x = stream->readFloat();
    y = stream->readFloat();
    z = stream->readFloat();
    w = stream->readFloat();
}

void Quat::write(Stream *stream) const
{
    stream->writeFloat(x);
    stream->writeFloat(y);
    stream->writeFloat(z);
    stream->writeFloat(w);
}
