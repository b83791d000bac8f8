#pragma once

#include "engine/core/Streamable.h"

// Three floats; a point, a direction or a colour. Stream form: x, y, z.
class Vector : public Streamable
{
public:
    // Leaves the components unset: arrays of vectors are filled right after.
    Vector() {}
    Vector(float x, float y, float z)
        : x(x)
        , y(y)
        , z(z)
    {
    }

    void set(float nx, float ny, float nz)
    {
        x = nx;
        y = ny;
        z = nz;
    }

    Vector operator+(const Vector &b) const { return Vector(x + b.x, y + b.y, z + b.z); }
    Vector &operator+=(const Vector &b)
    {
        x += b.x;
        y += b.y;
        z += b.z;
        return *this;
    }
    Vector operator-(const Vector &b) const { return Vector(x - b.x, y - b.y, z - b.z); }
    Vector operator-() const { return Vector(-x, -y, -z); }
    Vector operator*(float f) const { return Vector(x * f, y * f, z * f); }

    float dot(const Vector &b) const { return x * b.x + y * b.y + z * b.z; }
    Vector cross(const Vector &b) const;
    float length() const;
    Vector normalized() const;
    void setLength(float l);
    bool differs(const Vector &b) const;
    void maximize(const Vector &b);
    void minimize(const Vector &b);
    int dominantAxis() const;

    void read(Stream *stream) override;
    void write(Stream *stream) const override;

    float x, y, z;
};
