#pragma once

#include "engine/core/Matrix.h"
#include "engine/scene/Key.h"
#include "engine/scene/Track.h"

// Scale factors along turned axes. The axis rotations are stored relative to the
// key before, like a rotation track's.
class ScaleTrack : public Track<Key<Scale>>
{
public:
    static constexpr int Type = 2004;

    explicit ScaleTrack(const String &name = String());

    // The identity without keys; else the axes turned in, scaled and turned back.
    Matrix evaluate(float t);

protected:
    void keysRead() override;

private:
    static Matrix matrixOf(const Quat &axis, const Vector &scale);
};
