/*
 * Blends linearly between the keys around a time, so values 2 and 6 at s 0.25 give 3.
 */
#include "engine/scene/ValTrack.h"

ValTrack::ValTrack(const String &name)
    : Track(Type, name)
{
}

float ValTrack::evaluate(float t)
{
    float s = 0;
    const int at = locate(t, s);
    if (at == Empty)
        return 0.0f;
    if (at != Between)
        return (*this)[at].value;
    const float a = (*this)[cursor()].value;
    const float b = (*this)[cursor() + 1].value;
    return a + (b - a) * s;
}
