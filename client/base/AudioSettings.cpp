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
    m_shuffleMusic = value("audio/shuffle_music", true).toBool();
    m_shuffle1stTrackOnly = value("audio/shuffle_1st_track_only", false).toBool();
}

void GameSettings::AudioSettings::save()
{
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
    bool ok = false;
    const float stored = value(key, standardVolume).toFloat(&ok);
    return ok ? stored : standardVolume;
}
