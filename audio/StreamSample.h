#pragma once

#include "audio/AudioSample.h"

// The looping block ring a music channel plays; its two guard values keep
// interpolation across the wrap on frame 0.
class StreamSample : public AudioSample
{
public:
    explicit StreamSample(int length);
};
