#pragma once

#include "client/base/SettingsPrivate.h"

class GameSettings::AudioSettings : public GameSettings::SettingsPrivate
{
public:
    void load() override;
    // Writes the two volumes in use; the other keys are only read.
    void save() override;
    // Both volumes back to 0.5, in memory only.
    void reset() override;

    float volumeMusic() const { return m_volumeMusic; }
    float volumeSfx() const { return m_volumeSfx; }
    float volumeMusicDefault() const { return m_volumeMusicDefault; }
    float volumeSfxDefault() const { return m_volumeSfxDefault; }
    bool shuffleMusic() const { return m_shuffleMusic; }
    bool shuffle1stTrackOnly() const { return m_shuffle1stTrackOnly; }

    void setVolumeMusic(float volume) { m_volumeMusic = volume; }
    void setVolumeSfx(float volume) { m_volumeSfx = volume; }

private:
    // A volume that is missing or no number is 0.5.
    float volume(const QString &key) const;

    float m_volumeMusic = 0.5f;
    float m_volumeSfx = 0.5f;
    float m_volumeMusicDefault = 0.5f;
    float m_volumeSfxDefault = 0.5f;
    bool m_shuffleMusic = true;
    bool m_shuffle1stTrackOnly = false;
};
