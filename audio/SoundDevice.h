#pragma once

#include "audio/SoundDeviceInterface.h"

#include <atomic>
#include <thread>

class WaveOutput;

// The sound device of the client: a ring of blockCount blocks loops on the wave
// output, and an audio thread refills each block right after it was played, so
// the mix runs blockCount - 1 blocks ahead of what is heard.
class SoundDevice : public SoundDeviceInterface
{
public:
    // Plays through output (owned); without one, through SDL's audio device.
    explicit SoundDevice(WaveOutput *output = nullptr);
    ~SoundDevice() override;

    bool open(int rate, int framesPerBlock, int blockCount) override;
    bool start() override;
    void stop() override;
    int writeBlock(const int16_t *frames) override;
    int blocksPlayed() override;
    int currentBlock() override;
    bool isRunning() const override;

    int writeIndex() const;

private:
    enum ThreadState { NeverStarted = -1, Running = 0, StopRequested = 1, Stopped = 2 };

    void threadProc();
    void freeRing();

    WaveOutput *m_output;
    int16_t *m_ring;
    std::atomic<int> m_writeIndex;
    bool m_opened;
    std::atomic<int> m_threadState;
    std::thread m_thread;
};
