/*
 * Holds the end keys outside the keyed range and blends neighbours inside it.
 */
#include "engine/scene/PosTrack.h"

PosTrack::PosTrack(const String &name)
    : Track(Type, name)
{
}

Vector PosTrack::evaluate(float t)
{
    float s = 0;
    const int at = locate(t, s);
    if (at == Empty)
        return Vector(0, 0, 0);
    if (at != Between)
        return (*this)[at].value;
    const Vector &a = (*this)[cursor()].value;
    const Vector &b = (*this)[cursor() + 1].value;
    // With keys at frames 10 and 20, t = 15 gives s = 0.5, the midpoint.
    return a + (b - a) * s;
}
