#pragma once

#include "engine/core/Array.h"
#include "engine/core/Singleton.h"

#include <cstdint>
#include <mutex>

class MixerChannel;

// Adds every playing channel into the float stereo block the sound device
// renders. The lock guards the channel list and every channel's fields; it is
// the innermost lock of the sound code and recursive, so that a player holding
// it may create and remove channels.
class AudioMixer : public Singleton<AudioMixer>
{
public:
    // Created on first use with the sound device's rate.
    static AudioMixer *instance();

    explicit AudioMixer(int rate);
    ~AudioMixer() override;

    int rate() const;
    int rampLength() const;
    std::recursive_mutex &lock();

    MixerChannel *createChannel();
    bool removeChannel(MixerChannel *channel);
    int channelCount();
    // Channel index in creation order, or null; hold the lock while using it.
    MixerChannel *channel(int index);

    // Adds frames stereo frames into buffer; it does not clear it.
    void mix(float *buffer, int frames);

    static void toInt16(int16_t *out, const float *in, int frames);

private:
    void mixChannel(MixerChannel &channel, float *buffer, int frames);
    // Brings the position back inside the sample by its loop mode.
    void wrap(MixerChannel &channel, int64_t &position);
    int framesToBoundary(const MixerChannel &channel, int64_t position) const;
    void startRamp(MixerChannel &channel);
    void advanceSilent(MixerChannel &channel, int64_t &position, int frames);

    const int m_rate;
    const int m_rampLength;
    const float m_rampStep;
    Array<MixerChannel *> m_channels;
    std::recursive_mutex m_lock;
};
