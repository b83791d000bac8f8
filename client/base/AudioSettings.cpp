/*
 * Moves the audio options between the members and the settings store; all four volumes are read
 * through one helper that gives 0.5 as fallback and 0 to 1 as range.
 */
#include "client/base/AudioSettings.h"

namespace {
const float standardVolume = 0.5f;
}

void GameSettings::AudioSettings::load()
{
    m_volumeMusic = volume("audio/volume_music");
    m_volumeSfx = volume("audio/volume_sfx");
    m_volumeMusicDefault = volume("audio/volume_music_default");
    m_volumeSfxDefault = volume("audio/volume_sfx_default");
    m_shuffleMusic = readBool("audio/shuffle_music", true);
    m_shuffle1stTrackOnly = readBool("audio/shuffle_1st_track_only", false);
}

void GameSettings::AudioSettings::save()
{
    // Six significant digits hide the float's rounding: 0.35f is written as 0.35, not 0.349999994.
    setValue("audio/volume_music", QString::number(m_volumeMusic, 'g', 6));
    setValue("audio/volume_sfx", QString::number(m_volumeSfx, 'g', 6));
    flush();
}

void GameSettings::AudioSettings::reset()
{
    m_volumeMusic = standardVolume;
    m_volumeSfx = standardVolume;
}

float GameSettings::AudioSettings::volume(const QString &key) const
{
    return readFloat(key, standardVolume, 0.0f, 1.0f);
}
