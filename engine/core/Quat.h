#pragma once

#include "engine/core/Streamable.h"

// Four floats: a quaternion (vector part x, y, z; scalar w), an RGBA colour, a
// homogeneous point or a rectangle. Stream form: x, y, z, w.
class Quat : public Streamable
{
public:
    // Leaves the components unset.
    Quat() {}
    Quat(float x, float y, float z, float w)
        : x(x)
        , y(y)
        , z(z)
        , w(w)
    {
    }

    void set(float nx, float ny, float nz, float nw)
    {
        x = nx;
        y = ny;
        z = nz;
        w = nw;
    }

    Quat operator-() const { return Quat(-x, -y, -z, -w); }
    Quat operator+(const Quat &b) const { return Quat(x + b.x, y + b.y, z + b.z, w + b.w); }
    Quat operator-(const Quat &b) const { return Quat(x - b.x, y - b.y, z - b.z, w - b.w); }
    Quat scaled(float f) const { return Quat(x * f, y * f, z * f, w * f); }
    Quat operator*(const Quat &b) const;
    float dot(const Quat &b) const { return x * b.x + y * b.y + z * b.z + w * b.w; }

    // Never flips b: a negative dot product takes the longer arc.
    static Quat slerp(const Quat &a, const Quat &b, float t);

    void read(Stream *stream) override;
    void write(Stream *stream) const override;

    float x, y, z, w;
};
