/*
 * Keeps a looping ring of blocks filled while the wave output plays it. open allocates the ring
 * and start launches the audio thread, which compares the play position with m_writeIndex and
 * renders until the two meet. stop undoes this in reverse: first the thread, then the output, and
 * last the ring that both use.
 */
#include "audio/SoundDevice.h"

#include "audio/AudioMixer.h"
#include "audio/SdlWaveOutput.h"

#include <pthread.h>
#include <sched.h>

#include <chrono>

SoundDevice::SoundDevice(WaveOutput *output)
    : m_output(output ? output : new SdlWaveOutput)
    , m_ring(nullptr)
    , m_writeIndex(0)
    , m_opened(false)
    , m_threadState(NeverStarted)
{
}

SoundDevice::~SoundDevice()
{
    stop();
    delete m_output;
}

bool SoundDevice::open(int rate, int framesPerBlock, int blockCount)
{
    if (framesPerBlock <= 0 || framesPerBlock > MaxFramesPerBlock || blockCount <= 0 || rate <= 0)
        return false;
    m_rate = rate;
    m_framesPerBlock = framesPerBlock;
    m_blockCount = blockCount;
    freeRing();
    const int ringFrames = framesPerBlock * blockCount;
    // Two values per frame, zeroed so that the first pass is silent. 16 blocks of 256 frames make
    // 4096 frames and 8192 values, about 93 ms at 44100 Hz.
    m_ring = new int16_t[2 * ringFrames]();
    if (!m_output->open(rate, framesPerBlock, m_ring, ringFrames))
        return false;
    m_opened = true;
    m_mixer = AudioMixer::instance();
    return true;
}

bool SoundDevice::start()
{
    if (!m_opened || m_threadState.load() == Running)
        return false;
    // Assigning to a std::thread that is still joinable would end the process.
    if (m_thread.joinable())
        m_thread.join();
    m_writeIndex.store(0);
    // Set before the thread exists, because threadProc leaves its loop at any other state.
    m_threadState.store(Running);
    m_thread = std::thread(&SoundDevice::threadProc, this);
    m_output->start();
    return true;
}

void SoundDevice::stop()
{
    if (m_threadState.load() == Running) {
        m_threadState.store(StopRequested);
        // Without the wake, join could wait until the timeout in threadProc runs out.
        m_output->wake();
        m_thread.join();
    }
    // Once only: a second stop finds the output closed and the ring gone.
    if (m_opened) {
        m_output->close();
        m_opened = false;
    }
    freeRing();
}

int SoundDevice::writeBlock(const int16_t *frames)
{
    const int index = m_writeIndex.load();
    m_output->write(index * m_framesPerBlock, frames, m_framesPerBlock);
    m_writeIndex.store(index + 1 == m_blockCount ? 0 : index + 1);
    return 0;
}

int SoundDevice::blocksPlayed()
{
    if (m_framesPerBlock <= 0)
        return 0;
    return int(m_output->position() / uint32_t(m_framesPerBlock));
}

int SoundDevice::currentBlock()
{
    if (m_framesPerBlock <= 0 || m_blockCount <= 0)
        return 0;
    // At position 5000 with blocks of 256 frames, 19 blocks are done, so in a ring of 16 block 3
    // is playing.
    return int((m_output->position() / uint32_t(m_framesPerBlock)) % uint32_t(m_blockCount));
}

bool SoundDevice::isRunning() const
{
    return m_threadState.load() == Running;
}

int SoundDevice::writeIndex() const
{
    return m_writeIndex.load();
}

void SoundDevice::threadProc()
{
    // Real-time scheduling needs privileges the player may not have; then the
    // thread runs at normal priority, which the ring's slack covers.
    sched_param param{};
    param.sched_priority = sched_get_priority_max(SCHED_FIFO);
    pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
    while (m_threadState.load() == Running) {
        const uint32_t played = m_output->position();
        const int playing = int((played / uint32_t(m_framesPerBlock)) % uint32_t(m_blockCount));
        // At the start both are 0 and nothing is rendered. Once 256 frames have played, playing is
        // 1 and block 0 is refilled; a jump from 3 to 6 refills 3, 4 and 5.
        while (m_writeIndex.load() != playing)
            renderBlock();
        // The output wakes the thread as it moves on; the timeout only bounds a lost output.
        m_output->waitPast(played, std::chrono::milliseconds(100));
    }
    m_threadState.store(Stopped);
}

void SoundDevice::freeRing()
{
    delete[] m_ring;
    m_ring = nullptr;
}
