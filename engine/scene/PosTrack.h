#pragma once

#include "engine/scene/Key.h"
#include "engine/scene/Track.h"

// Positions (and a light's colours), interpolated linearly.
class PosTrack : public Track<Key<Vector>>
{
public:
    static constexpr int Type = 2002;

    explicit PosTrack(const String &name = String());

    // (0, 0, 0) without keys.
    Vector evaluate(float t);
};
