/*
 * Makes the stored relative rotations absolute once after reading, so that evaluation only needs a
 * slerp between two neighbours.
 */
#include "engine/scene/RotTrack.h"

RotTrack::RotTrack(const String &name)
    : Track(Type, name)
{
}

Quat RotTrack::evaluate(float t)
{
    float s = 0;
    const int at = locate(t, s);
    if (at == Empty)
        return Quat(1, 0, 0, 0);
    if (at != Between)
        return (*this)[at].value;
    return Quat::slerp((*this)[cursor()].value, (*this)[cursor() + 1].value, s);
}

void RotTrack::keysRead()
{
    // Goes forward because each product needs the previous key already absolute. Negating q keeps
    // its rotation and makes slerp take the short way.
    for (int i = 1; i < count(); ++i) {
        const Quat &previous = (*this)[i - 1].value;
        Quat q = previous * (*this)[i].value;
        if (previous.dot(q) < 0)
            q = -q;
        (*this)[i].value = q;
    }
}
