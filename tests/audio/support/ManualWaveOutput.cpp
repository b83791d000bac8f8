/*
 * Takes the place of the sound hardware in tests: it attaches to the ring it is given and, on each
 * play, pulls frames into a growing record.
 */
#include "ManualWaveOutput.h"

#include <cstddef>

ManualWaveOutput::ManualWaveOutput(bool opens)
    : m_opens(opens)
    , m_started(false)
    , m_closeCount(0)
{
}

bool ManualWaveOutput::open(int, int, int16_t *ring, int ringFrames)
{
    // A refusal comes before attach, so the ring stays unattached.
    if (!m_opens)
        return false;
    attach(ring, ringFrames);
    return true;
}

void ManualWaveOutput::start()
{
    m_started = true;
}

void ManualWaveOutput::close()
{
    m_started = false;
    ++m_closeCount;
}

void ManualWaveOutput::play(int frames)
{
    const size_t at = m_played.size();
    m_played.resize(at + size_t(frames) * 2);
    // The pointer is taken after resize, which may move the buffer. A frame is two 16-bit samples:
    // play(256) adds 512 values and pulls 1024 bytes.
    pull(reinterpret_cast<uint8_t *>(m_played.data() + at), frames * 4);
}

void ManualWaveOutput::jump(uint32_t position)
{
    setPosition(position);
}

bool ManualWaveOutput::isStarted() const
{
    return m_started;
}

int ManualWaveOutput::closeCount() const
{
    return m_closeCount;
}

const std::vector<int16_t> &ManualWaveOutput::played() const
{
    return m_played;
}
