/*
 * Sets only the frame and value of a key; anything else in it stays as default construction leaves
 * it.
 */
#pragma once

#include "engine/scene/Key.h"

// Keys for tracks built in code.
inline Key<Vector> positionKey(int frame, float x, float y, float z)
{
    Key<Vector> k;
    k.frame = frame;
    k.value = Vector(x, y, z);
    return k;
}

inline Key<Quat> rotationKey(int frame, const Quat &q)
{
    Key<Quat> k;
    k.frame = frame;
    k.value = q;
    return k;
}

inline Key<float> valueKey(int frame, float v)
{
    Key<float> k;
    k.frame = frame;
    k.value = v;
    return k;
}
