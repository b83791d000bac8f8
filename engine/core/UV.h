#pragma once

class Stream;

// Texture coordinates. In scene files a coordinate is stored as u, v, w with v
// running upwards; it is kept as (u, 1 - v) and w is dropped.
class UV
{
public:
    UV()
        : u(0)
        , v(0)
    {
    }
    UV(float u, float v)
        : u(u)
        , v(v)
    {
    }

    void set(float nu, float nv)
    {
        u = nu;
        v = nv;
    }
    UV operator*(float f) const { return UV(u * f, v * f); }
    UV operator+(const UV &b) const { return UV(u + b.u, v + b.v); }
    UV &operator+=(const UV &b)
    {
        u += b.u;
        v += b.v;
        return *this;
    }

    void read(Stream *stream);
    void write(Stream *stream) const;

    float u, v;
};
