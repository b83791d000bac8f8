#pragma once

#include "audio/WaveOutput.h"

#include <cstdint>
#include <vector>

// A wave output the test plays by hand: each play() takes the next frames from
// the ring as the hardware would and keeps them.
class ManualWaveOutput : public WaveOutput
{
public:
    explicit ManualWaveOutput(bool opens = true);

    bool open(int rate, int framesPerCall, int16_t *ring, int ringFrames) override;
    void start() override;
    void close() override;

    void play(int frames);
    void jump(uint32_t position);
    bool isStarted() const;
    int closeCount() const;
    // Interleaved frames played so far.
    const std::vector<int16_t> &played() const;

private:
    bool m_opens;
    bool m_started;
    int m_closeCount;
    std::vector<int16_t> m_played;
};
