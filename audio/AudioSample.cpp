/*
 * Allocates and frees the sample memory, zeroed on creation so that the guards start silent, with
 * the loop range first covering the whole sample.
 */
#include "audio/AudioSample.h"

#include <cstring>

AudioSample::AudioSample()
    : data(nullptr)
    , length(0)
    , loopStart(0)
    , loopLength(0)
    , loopMode(0)
    , rate(0)
{
}

AudioSample::AudioSample(int length, int rate)
    : AudioSample(length, 1, OneShot, rate)
{
}

AudioSample::AudioSample(int length, int guards, uint8_t loopMode, int rate)
    : data(new int16_t[length + guards]())
    , length(length)
    , loopStart(0)
    , loopLength(length)
    , loopMode(loopMode)
    , rate(rate)
{
}

AudioSample::~AudioSample()
{
    delete[] data;
}

void AudioSample::clear()
{
    // Counts one guard, so data must hold at least length + 1 values.
    if (data)
        std::memset(data, 0, sizeof(int16_t) * (length + 1));
}
