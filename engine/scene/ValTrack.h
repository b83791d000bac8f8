#pragma once

#include "engine/scene/Key.h"
#include "engine/scene/Track.h"

// Float values, interpolated linearly.
class ValTrack : public Track<Key<float>>
{
public:
    static constexpr int Type = 2001;

    explicit ValTrack(const String &name = String());

    // 0 without keys.
    float evaluate(float t);
};
