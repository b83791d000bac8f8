/*
 * Turns effect files into sounds on the shared mixer. Effects are loaded once and addressed by
 * index; play creates one mixer channel for each sample of the effect, and update, run by the
 * audio thread before each mixing step, removes the channels that are done. m_channels is
 * therefore shared between threads and is touched only under the mixer's lock.
 */
#include "audio/SamplePlayer.h"

#include "audio/AudioMixer.h"
#include "audio/AudioSample.h"
#include "audio/MixerChannel.h"
#include "audio/SoundDeviceInterface.h"
#include "audio/SoundEffect.h"

#include "engine/core/FileStream.h"

#include <cstdio>
#include <mutex>

namespace {
// The most frames this source lets pass between two updates. A block of 256 frames is thus not
// split on its account.
constexpr int StepSize = 1024;
}

SamplePlayer::SamplePlayer(QObject *parent)
    : QObject(parent)
{
}

SamplePlayer::~SamplePlayer()
{
    {
        // The channels go first and under the lock, because the mixer may be reading samples that
        // belong to the effects deleted below.
        AudioMixer *mixer = AudioMixer::instance();
        std::lock_guard<std::recursive_mutex> guard(mixer->lock());
        for (int i = 0; i < m_channels.count(); ++i)
            mixer->removeChannel(m_channels[i]);
        m_channels.clear();
    }
    for (int i = 0; i < m_effects.count(); ++i)
        delete m_effects[i];
    for (int i = 0; i < m_replaced.count(); ++i)
        delete m_replaced[i];
}

int SamplePlayer::addSample(const char *path)
{
    FileStream stream;
    if (!stream.open(path))
        return -1;
    SoundEffect *effect = load(&stream, path);
    if (!effect)
        return -1;
    // Watched under the effect's own name, the string that fileChanged compares with.
    m_watcher.addPath(QString::fromLocal8Bit(effect->fileName().data()));
    return m_effects.append(effect);
}

void SamplePlayer::play(int index, const Vector &)
{
    if (index < 0 || index >= m_effects.count())
        return;
    // A device that does not run would never drop the channels.
    const SoundDeviceInterface *device = SoundDeviceInterface::instance();
    if (!device || !device->isRunning())
        return;
    const SoundEffect *effect = m_effects[index];
    const AudioSample *first = effect->sample(0);
    if (!first || first->length == 0)
        return;

    // A muted effect is started all the same, at gain 0, and ends in the usual way. At volume 0.5
    // a weight of 255 becomes int(127.5), which is 127.
    const float gain = m_muted ? 0.0f : m_volume;
    const int channels = effect->sampleCount();
    AudioMixer *mixer = AudioMixer::instance();
    // Held across the loop so that both halves of a stereo effect enter the mix together.
    std::lock_guard<std::recursive_mutex> guard(mixer->lock());
    for (int i = 0; i < channels; ++i) {
        AudioSample *sample = effect->sample(i);
        MixerChannel *channel = mixer->createChannel();
        channel->init(sample, sample->rate);
        channel->leftVolume = int(float(SoundEffect::leftWeight(channels, i)) * gain);
        channel->rightVolume = int(float(SoundEffect::rightWeight(channels, i)) * gain);
        m_channels.append(channel);
    }
}

bool SamplePlayer::isPlaying()
{
    std::lock_guard<std::recursive_mutex> guard(AudioMixer::instance()->lock());
    return m_channels.count() > 0;
}

int SamplePlayer::effectCount() const
{
    return m_effects.count();
}

SoundEffect *SamplePlayer::effect(int index) const
{
    return index >= 0 && index < m_effects.count() ? m_effects[index] : nullptr;
}

void SamplePlayer::update(int)
{
    AudioMixer *mixer = AudioMixer::instance();
    std::lock_guard<std::recursive_mutex> guard(mixer->lock());
    for (int i = 0; i < m_channels.count();) {
        MixerChannel *channel = m_channels[i];
        // The upper 32 bits of position count whole frames: with a loopLength of 1000 the channel
        // goes at frame 999. The signed cast makes a length of 0 compare as -1. After a removal i
        // stays, since the next channel has moved into its place.
        if ((channel->position >> 32) >= int64_t(channel->sample->loopLength) - 1) {
            m_channels.removeAll(channel);
            mixer->removeChannel(channel);
        } else {
            ++i;
        }
    }
}

int SamplePlayer::stepSize() const
{
    return StepSize;
}

bool SamplePlayer::toggleMute()
{
    AudioSourceInterface::toggleMute();
    std::lock_guard<std::recursive_mutex> guard(AudioMixer::instance()->lock());
    // Every channel follows the player: one started while muted must stay paused on unmute.
    for (int i = 0; i < m_channels.count(); ++i)
        m_channels[i]->paused = m_muted;
    return m_muted;
}

void SamplePlayer::fileChanged(const QString &path)
{
    for (int i = 0; i < m_effects.count(); ++i) {
        const QString name = QString::fromLocal8Bit(m_effects[i]->fileName().data());
        if (name != path)
            continue;
        // Removed and added again because the watcher stops following a file that was deleted or
        // renamed, which is how many editors save.
        m_watcher.removePath(path);
        std::printf("reloading sample '%s' \n", name.toLocal8Bit().constData());
        FileStream stream;
        SoundEffect *reloaded = stream.open(String(name.toLocal8Bit().constData()))
            ? load(&stream, name.toLocal8Bit().constData())
            : nullptr;
        // The index stays the same, so callers notice nothing. The old effect is kept until
        // destruction, as running channels point at its samples; a failed reload leaves it in use.
        if (reloaded) {
            m_replaced.append(m_effects[i]);
            m_effects[i] = reloaded;
        }
        m_watcher.addPath(path);
    }
}

SoundEffect *SamplePlayer::load(Stream *stream, const char *path)
{
    SoundEffect *effect = new SoundEffect;
    if (!effect->loadWav(stream)) {
        std::printf("SamplePlayer::addSample: unable to open %s\n", path);
        delete effect;
        return nullptr;
    }
    return effect;
}
