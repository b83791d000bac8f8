/*
 * Holds the Vector operations that are not inline: geometry, per-component bounds and streaming.
 * normalized() and setLength() divide by length(), so they need a vector that is not zero.
 */
#include "engine/core/Vector.h"

#include "engine/core/Stream.h"

#include <cmath>

Vector Vector::cross(const Vector &b) const
{
    return Vector(y * b.z - z * b.y, z * b.x - x * b.z, x * b.y - y * b.x);
}

float Vector::length() const
{
    return std::sqrt(x * x + y * y + z * z);
}

Vector Vector::normalized() const
{
    return *this * (1.0f / length());
}

void Vector::setLength(float l)
{
    *this = *this * (l / length());
}

bool Vector::differs(const Vector &b) const
{
    const float dx = x - b.x;
    const float dy = y - b.y;
    const float dz = z - b.z;
    // The limit applies to the squared distance, so vectors closer than about 0.01 count as equal.
    // The negated test makes NaN count as different.
    return !(dx * dx + dy * dy + dz * dz < 0.0001f);
}

void Vector::maximize(const Vector &b)
{
    if (b.x > x)
        x = b.x;
    if (b.y > y)
        y = b.y;
    if (b.z > z)
        z = b.z;
}

void Vector::minimize(const Vector &b)
{
    if (b.x < x)
        x = b.x;
    if (b.y < y)
        y = b.y;
    if (b.z < z)
        z = b.z;
}

int Vector::dominantAxis() const
{
    const float ax = std::fabs(x);
    const float ay = std::fabs(y);
    const float az = std::fabs(z);
    // Ties go to the earlier axis: (2, -2, 1) gives 0 and (1, 2, 2) gives 1.
    if (ay <= ax && ax >= az)
        return 0;
    if (ay >= az && ay >= ax)
        return 1;
    return 2;
}

void Vector::read(Stream *stream)
{
    x = stream->readFloat();
    y = stream->readFloat();
    z = stream->readFloat();
}

void Vector::write(Stream *stream) const
{
    stream->writeFloat(x);
    stream->writeFloat(y);
    stream->writeFloat(z);
}
