#pragma once

#include "ManualWaveOutput.h"

#include "audio/SoundDevice.h"

// The real sound device on a hand-played output, opened at 44100 Hz with 16
// blocks of 256 frames and started; the audio thread renders whenever the test
// plays frames.
class ManualDevice
{
public:
    ManualDevice();
    ~ManualDevice();

    SoundDevice &device();
    ManualWaveOutput &output();
    // Plays blocks blocks one at a time, waiting after each until the audio
    // thread has refilled what was played.
    void playBlocks(int blocks);
    // Waits until the audio thread writes right behind the play position.
    bool waitRendered();

private:
    ManualWaveOutput *m_output;
    SoundDevice m_device;
};
