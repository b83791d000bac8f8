/*
 * Keeps volume and mute as separate values, so unmuting brings back the earlier volume; applying
 * either to the sound is left to other code.
 */
#include "audio/AudioSourceInterface.h"

AudioSourceInterface::AudioSourceInterface()
    : m_volume(1.0f)
    , m_muted(false)
{
}

AudioSourceInterface::~AudioSourceInterface() = default;

void AudioSourceInterface::setVolume(float volume)
{
    m_volume = volume;
}

float AudioSourceInterface::volume() const
{
    return m_volume;
}

bool AudioSourceInterface::toggleMute()
{
    m_muted = !m_muted;
    return m_muted;
}

bool AudioSourceInterface::isMuted() const
{
    return m_muted;
}
