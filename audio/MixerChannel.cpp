/*
 * Resets a channel for a new sample and turns its rate into a playback step.
 */
#include "audio/MixerChannel.h"

#include "audio/AudioMixer.h"

void MixerChannel::init(AudioSample *newSample, int newRate)
{
    sample = newSample;
    direction = Forward;
    position = 0;
    currentLeft = 0;
    currentRight = 0;
    rampFrames = 0;
    if (newRate >= 0)
        setRate(newRate);
}

bool MixerChannel::togglePause()
{
    paused = !paused;
    return paused;
}

bool MixerChannel::isPaused() const
{
    return paused;
}

void MixerChannel::setRate(int newRate)
{
    rate = newRate;
    // The step is in 32.32 frames: 22050 on a 44100 mixer gives 2^31, half a frame.
    step = int64_t((uint64_t(uint32_t(newRate)) << 32) / uint64_t(AudioMixer::instance()->rate()));
}
