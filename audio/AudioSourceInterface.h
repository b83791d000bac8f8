#pragma once

// Something the sound device updates before each mixing step: it owns mixer
// channels and keeps them fed.
class AudioSourceInterface
{
public:
    AudioSourceInterface();
    virtual ~AudioSourceInterface();

    // Called on the audio thread before the mixer renders frames more frames.
    virtual void update(int frames) = 0;
    // The most frames one update may cover.
    virtual int stepSize() const = 0;
    virtual void setVolume(float volume);
    virtual float volume() const;
    // Returns true when the source is now muted.
    virtual bool toggleMute();
    virtual bool isMuted() const;

protected:
    float m_volume;
    bool m_muted;
};
