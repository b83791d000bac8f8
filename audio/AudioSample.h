#pragma once

#include <cstdint>

// One channel of 16-bit PCM. The data holds guard values after the last frame so
// that interpolation may read the frame after the last one.
class AudioSample
{
public:
    enum LoopMode : uint8_t { OneShot = 1, Loop = 2, PingPong = 4 };

    AudioSample();
    AudioSample(int length, int rate);
    virtual ~AudioSample();

    AudioSample(const AudioSample &) = delete;
    AudioSample &operator=(const AudioSample &) = delete;

    // Zeroes the frames and the first guard value.
    void clear();

    int16_t *data;
    int length;
    int loopStart;
    int loopLength;
    uint8_t loopMode;
    int rate;

protected:
    AudioSample(int length, int guards, uint8_t loopMode, int rate);
};
