#pragma once

#include "engine/scene/Key.h"
#include "engine/scene/Track.h"

// Rotations. The file stores each key relative to the one before it; after
// reading they are absolute and neighbours lie in one hemisphere.
class RotTrack : public Track<Key<Quat>>
{
public:
    static constexpr int Type = 2003;

    explicit RotTrack(const String &name = String());

    // Without keys the half turn about x, (1, 0, 0, 0).
    Quat evaluate(float t);

protected:
    void keysRead() override;
};
