#pragma once

#include "engine/core/Array.h"

#include <cstdint>

class AudioMixer;
class AudioSourceInterface;

// The process-wide sound output: it renders the mix of all playing channels one
// block of 16-bit stereo frames at a time and hands each block to the platform.
class SoundDeviceInterface
{
public:
    // A block never holds more frames than the render buffers.
    static constexpr int MaxFramesPerBlock = 2048;

    SoundDeviceInterface();
    virtual ~SoundDeviceInterface();

    SoundDeviceInterface(const SoundDeviceInterface &) = delete;
    SoundDeviceInterface &operator=(const SoundDeviceInterface &) = delete;

    virtual bool open(int rate, int framesPerBlock, int blockCount) = 0;
    virtual bool start();
    virtual void stop();
    virtual int writeBlock(const int16_t *frames);
    virtual int blocksPlayed();
    virtual int currentBlock();
    virtual void captureOn();
    virtual void captureOff();
    // True while the audio thread renders blocks.
    virtual bool isRunning() const;

    // The first device constructed.
    static SoundDeviceInterface *instance();

    void addSource(AudioSourceInterface *source);
    // Produces the next block and writes it; called only by the audio thread.
    void renderBlock();

    int rate() const;
    int framesPerBlock() const;
    int blockCount() const;

protected:
    int m_rate;
    int m_framesPerBlock;
    int m_blockCount;
    AudioMixer *m_mixer;

private:
    Array<AudioSourceInterface *> m_sources;
    float m_mixBuffer[2 * MaxFramesPerBlock];
    int16_t m_outputBuffer[2 * MaxFramesPerBlock];
};
