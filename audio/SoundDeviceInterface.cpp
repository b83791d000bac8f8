/*
 * Holds what sound devices have in common: registration of the process-wide instance, the list of
 * sources and the rendering of one block. A derived device sets the format and m_mixer in open,
 * then calls renderBlock, which returns to it through the virtual writeBlock. The other virtuals
 * have defaults that do nothing.
 */
#include "audio/SoundDeviceInterface.h"

#include "audio/AudioMixer.h"
#include "audio/AudioSourceInterface.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>

namespace {
std::atomic<SoundDeviceInterface *> firstDevice{nullptr};
}

SoundDeviceInterface::SoundDeviceInterface()
    : m_rate(0)
    , m_framesPerBlock(0)
    , m_blockCount(0)
    , m_mixer(nullptr)
{
    SoundDeviceInterface *none = nullptr;
    // Only the first device is registered; a later one prints the message and is still
    // constructed.
    if (!firstDevice.compare_exchange_strong(none, this))
        std::printf("sound device instance already exists!\n");
}

SoundDeviceInterface::~SoundDeviceInterface()
{
    SoundDeviceInterface *self = this;
    // Clears the entry only if it is this device, so destroying a second one leaves the first
    // registered.
    firstDevice.compare_exchange_strong(self, nullptr);
}

bool SoundDeviceInterface::start()
{
    return false;
}

void SoundDeviceInterface::stop()
{
}

int SoundDeviceInterface::writeBlock(const int16_t *)
{
    return 0;
}

int SoundDeviceInterface::blocksPlayed()
{
    return 0;
}

int SoundDeviceInterface::currentBlock()
{
    return 0;
}

void SoundDeviceInterface::captureOn()
{
}

void SoundDeviceInterface::captureOff()
{
}

bool SoundDeviceInterface::isRunning() const
{
    return false;
}

SoundDeviceInterface *SoundDeviceInterface::instance()
{
    return firstDevice.load();
}

void SoundDeviceInterface::addSource(AudioSourceInterface *source)
{
    // The source is not owned, and renderBlock walks the array without a lock, so sources are to
    // be added before the audio thread starts.
    m_sources.append(source);
}

void SoundDeviceInterface::renderBlock()
{
    std::memset(m_mixBuffer, 0, sizeof(float) * 2 * m_framesPerBlock);
    int remaining = m_framesPerBlock;
    int offset = 0;
    while (remaining > 0) {
        int step = remaining;
        for (int i = 0; i < m_sources.count(); ++i)
            step = std::min(step, m_sources[i]->stepSize());
        // The smallest step size wins: 256 frames with a source at 100 go as 100, 100 and 56. The
        // floor of 1 keeps a step size of 0 from looping forever.
        step = std::max(step, 1);
        for (int i = 0; i < m_sources.count(); ++i)
            m_sources[i]->update(step);
        m_mixer->mix(m_mixBuffer + 2 * offset, step);
        remaining -= step;
        offset += step;
    }
    AudioMixer::toInt16(m_outputBuffer, m_mixBuffer, m_framesPerBlock);
    writeBlock(m_outputBuffer);
}

int SoundDeviceInterface::rate() const
{
    return m_rate;
}

int SoundDeviceInterface::framesPerBlock() const
{
    return m_framesPerBlock;
}

int SoundDeviceInterface::blockCount() const
{
    return m_blockCount;
}
