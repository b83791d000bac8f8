#pragma once

#include "audio/WaveOutput.h"

#include <SDL.h>

// The wave output on SDL2's audio device: the device's callback copies the ring
// at the play position, so the ring loops exactly as a hardware buffer would.
class SdlWaveOutput : public WaveOutput
{
public:
    SdlWaveOutput();
    ~SdlWaveOutput() override;

    bool open(int rate, int framesPerCall, int16_t *ring, int ringFrames) override;
    void start() override;
    void close() override;

private:
    static void callback(void *self, Uint8 *stream, int bytes);

    SDL_AudioDeviceID m_device;
    bool m_subsystem;
};
