#pragma once

#include "engine/core/Quat.h"
#include "engine/core/Vector.h"

// Scale factors along axes turned by a quaternion. Stream form: the axis
// quaternion's 4 floats, then the factors' 3 floats.
class Scale : public Streamable
{
public:
    Scale() {}
    Scale(const Quat &axis, const Vector &scale)
        : axis(axis)
        , scale(scale)
    {
    }

    void read(Stream *stream) override;
    void write(Stream *stream) const override;

    Quat axis;
    Vector scale;
};
