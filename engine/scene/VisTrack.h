#pragma once

#include "engine/scene/KeyBase.h"
#include "engine/scene/Track.h"

// Times at which a node's visibility changes; kept, never evaluated.
class VisTrack : public Track<KeyBase>
{
public:
    static constexpr int Type = 2005;

    explicit VisTrack(const String &name = String());
};
