#pragma once

#include <cstdint>

class AudioSample;

// One voice of the mixer: a sample read at its own rate with a 32.32 position,
// and volumes that ramp to the targets its player sets. Every field is guarded
// by the mixer lock.
class MixerChannel
{
public:
    enum Direction { Forward = 1, Backward = 2 };

    // Starts the sample from its first frame, fading in from silence; a negative
    // rate keeps the channel's rate and step.
    void init(AudioSample *sample, int rate);
    bool togglePause();
    bool isPaused() const;
    // Sets the rate and the step that reads it at the device's rate.
    void setRate(int rate);

    int rate = 0;
    int leftVolume = 0;
    int rightVolume = 0;
    int64_t position = 0;
    int64_t step = 0;
    int direction = 0;
    int seenLeftVolume = 0;
    int seenRightVolume = 0;
    int currentLeft = 0;
    int currentRight = 0;
    float leftIncrement = 0.0f;
    float rightIncrement = 0.0f;
    int rampFrames = 0;
    AudioSample *sample = nullptr;
    bool paused = false;
};
