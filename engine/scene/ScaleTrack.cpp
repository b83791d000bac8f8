/*
 * Turns scale keys into matrices, after making their relative axis rotations absolute.
 */
#include "engine/scene/ScaleTrack.h"

ScaleTrack::ScaleTrack(const String &name)
    : Track(Type, name)
{
}

Matrix ScaleTrack::evaluate(float t)
{
    float s = 0;
    const int at = locate(t, s);
    if (at == Empty)
        return Matrix();
    if (at != Between)
        return matrixOf((*this)[at].value.axis, (*this)[at].value.scale);
    const Scale &a = (*this)[cursor()].value;
    const Scale &b = (*this)[cursor() + 1].value;
    // The axes are blended component by component, not by slerp; the sign choice in keysRead keeps
    // neighbours from cancelling out.
    return matrixOf(a.axis + (b.axis - a.axis).scaled(s), a.scale + (b.scale - a.scale) * s);
}

void ScaleTrack::keysRead()
{
    // Runs forward, since each key builds on the finished one before it.
    for (int i = 1; i < count(); ++i) {
        const Quat &previous = (*this)[i - 1].value.axis;
        Quat q = previous * (*this)[i].value.axis;
        if (previous.dot(q) < 0)
            q = -q;
        (*this)[i].value.axis = q;
    }
}

Matrix ScaleTrack::matrixOf(const Quat &axis, const Vector &scale)
{
    Matrix r;
    r.fromQuat(axis);
    Matrix s;
    s.makeScale(scale);
    // An equal scale such as (2, 2, 2) makes the two turns cancel, whatever the axis.
    return r.affineInverse() * s * r;
}
