/*
 * Carries music through three stages. play() opens the decoder and readies one mixer channel per
 * side, update() compares the block the mixer is reading with m_currentBlock, and decode() and
 * copyBlock() move frames through the rings into the blocks already played. Channels, samples and
 * rings outlive a track and are freed only in the destructor, so the next track reuses them.
 * m_mutex guards the decoder and the ring indexes, the mixer lock guards the channels; a method
 * that holds both takes m_mutex first.
 */
#include "audio/StreamPlayer.h"

#include "audio/AudioMixer.h"
#include "audio/Mp3Decoder.h"
#include "audio/MixerChannel.h"
#include "audio/StreamSample.h"

#include <QMutexLocker>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

namespace {
constexpr int StepSize = 1024;
// Decoding runs ahead of the blocks by this much at most.
constexpr int BufferedFrames = 512;
}

StreamPlayer::StreamPlayer(QObject *parent)
    : QObject(parent)
    , m_decoder(nullptr)
    , m_channelCount(0)
    , m_samples{nullptr, nullptr}
    , m_channels{nullptr, nullptr}
    , m_rings{nullptr, nullptr}
    , m_writeIndex(0)
    , m_readIndex(0)
    , m_currentBlock(0)
    , m_ended(true)
{
}

StreamPlayer::~StreamPlayer()
{
    AudioMixer *mixer = AudioMixer::instance();
    {
        // The channels go before the samples they play, so the mixer cannot read deleted data.
        std::lock_guard<std::recursive_mutex> guard(mixer->lock());
        for (MixerChannel *&channel : m_channels) {
            if (channel)
                mixer->removeChannel(channel);
            channel = nullptr;
        }
    }
    delete m_decoder;
    for (int c = 0; c < 2; ++c) {
        delete m_samples[c];
        delete[] m_rings[c];
    }
}

bool StreamPlayer::play(const char *data, int size)
{
    QMutexLocker locker(&m_mutex);
    if (!m_decoder)
        m_decoder = new Mp3Decoder;
    if (!m_decoder->open(data, size))
        return false;
    m_ended = false;
    m_channelCount = m_decoder->channels();
    const int rate = m_decoder->sampleRate();

    AudioMixer *mixer = AudioMixer::instance();
    std::lock_guard<std::recursive_mutex> guard(mixer->lock());
    for (int c = 0; c < m_channelCount; ++c) {
        if (!m_rings[c])
            m_rings[c] = new int16_t[RingSize]();
        if (!m_samples[c])
            m_samples[c] = new StreamSample(BlockCount * BlockFrames);
        // A channel kept from an earlier track only changes its rate. Its position runs on, so
        // m_currentBlock still matches it.
        if (m_channels[c]) {
            m_channels[c]->setRate(rate);
            continue;
        }
        MixerChannel *channel = mixer->createChannel();
        channel->init(m_samples[c], rate);
        // A side added to a playing channel reads the same frames as it.
        if (c > 0 && m_channels[0])
            channel->position = m_channels[0]->position;
        // A mute set before the first track has no channel to act on, so a new channel takes it
        // over here.
        channel->paused = m_muted;
        m_channels[c] = channel;
    }
    // Kept channels need this too: stop() set their volumes to 0, and the new track may have
    // another channel count.
    applyTargets();
    return true;
}

void StreamPlayer::stop()
{
    QMutexLocker locker(&m_mutex);
    m_ended = true;
    if (!m_decoder)
        return;
    std::lock_guard<std::recursive_mutex> guard(AudioMixer::instance()->lock());
    // Every side, also one a mono track left unused, so the next track starts from silence.
    for (int c = 0; c < 2; ++c) {
        if (m_rings[c])
            std::memset(m_rings[c], 0, sizeof(int16_t) * RingSize);
        if (m_samples[c])
            m_samples[c]->clear();
        if (m_channels[c]) {
            // Silenced but not removed: the channel stays with the mixer, and update() goes on
            // following it with silence from decode().
            m_channels[c]->leftVolume = 0;
            m_channels[c]->rightVolume = 0;
        }
    }
    m_decoder->close();
    delete m_decoder;
    m_decoder = nullptr;
}

void StreamPlayer::setVolume(float volume)
{
    AudioSourceInterface::setVolume(volume);
    std::lock_guard<std::recursive_mutex> guard(AudioMixer::instance()->lock());
    applyTargets();
}

TrackInfo StreamPlayer::trackInfo()
{
    QMutexLocker locker(&m_mutex);
    return m_decoder ? m_decoder->trackInfo() : TrackInfo();
}

int StreamPlayer::channelCount()
{
    QMutexLocker locker(&m_mutex);
    return m_channelCount;
}

void StreamPlayer::update(int)
{
    int playing = 0;
    {
        std::lock_guard<std::recursive_mutex> guard(AudioMixer::instance()->lock());
        // Nothing was ever played: there is no channel to follow yet.
        if (!m_channels[0])
            return;
        // The upper 32 bits of position are the whole frame, so frame 700 lies in block 700 / 256
        // = 2.
        playing = int((m_channels[0]->position >> 32) / BlockFrames) % BlockCount;
    }
    // Refills the blocks the channel has left and stops before the one it is in, which must not
    // change while it is heard. With m_currentBlock at 14 and playing at 1, blocks 14, 15 and 0
    // are filled.
    while (m_currentBlock != playing) {
        if (buffered() < BufferedFrames)
            decode(BlockFrames);
        copyBlock();
    }
}

int StreamPlayer::stepSize() const
{
    return StepSize;
}

bool StreamPlayer::toggleMute()
{
    AudioSourceInterface::toggleMute();
    std::lock_guard<std::recursive_mutex> guard(AudioMixer::instance()->lock());
    // Both sides, also one beyond a mono track, so none is left out of step.
    for (MixerChannel *channel : m_channels) {
        if (channel)
            channel->paused = m_muted;
    }
    return m_muted;
}

void StreamPlayer::applyTargets()
{
    // A volume from the settings or a fade may lie anywhere; the channels take 0..255.
    const float v = std::isfinite(m_volume) ? std::clamp(m_volume, 0.0f, 1.0f) : 0.0f;
    const int full = int(v * 255.0f);
    if (m_channelCount == 2) {
        if (m_channels[0]) {
            m_channels[0]->leftVolume = full;
            m_channels[0]->rightVolume = 0;
        }
        if (m_channels[1]) {
            m_channels[1]->leftVolume = 0;
            m_channels[1]->rightVolume = full;
        }
        return;
    }
    if (m_channels[0]) {
        // The two halves add up to one full stereo side: 127 and 128 make 255 at v = 1, and 63 and
        // 64 make 127 at v = 0.5.
        m_channels[0]->leftVolume = int(v * 127.0f);
        m_channels[0]->rightVolume = int(v * 128.0f);
    }
    // The mono frames reach both sides through channel 0 already.
    if (m_channels[1]) {
        m_channels[1]->leftVolume = 0;
        m_channels[1]->rightVolume = 0;
    }
}

void StreamPlayer::decode(int frames)
{
    while (frames > 0) {
        bool endedNow = false;
        bool silent = false;
        {
            QMutexLocker locker(&m_mutex);
            if (!m_ended && m_decoder) {
                int16_t *values = nullptr;
                const int count = m_decoder->decodeFrame(values);
                // A decoder with nothing more to give ends the track. Setting m_ended keeps later
                // passes away from it, so finished() comes once per track.
                if (count <= 0) {
                    m_ended = true;
                    endedNow = true;
                } else {
                    writeFrames(values, count, m_channelCount);
                    frames -= count / 2;
                }
            }
            // Kept in a local, because a slot run by finished() may change m_ended before the
            // count below.
            silent = m_ended || !m_decoder;
            if (silent)
                writeSilence(BlockFrames);
        }
        // Emitted with m_mutex released: a directly connected slot may call play() or trackInfo(),
        // which lock this non-recursive mutex again.
        if (endedNow)
            emit finished();
        if (silent)
            frames -= BlockFrames;
    }
}

int StreamPlayer::buffered() const
{
    QMutexLocker locker(&m_mutex);
    // Adding RingSize keeps a wrapped distance positive: write 100 and read 3940 give 256. Equal
    // indexes mean empty, so the ring must not be filled completely.
    return (m_writeIndex - m_readIndex + RingSize) % RingSize;
}

void StreamPlayer::writeFrames(const int16_t *values, int count, int channels)
{
    // count is in values, not frames: 2304 stereo values are 1152 frames, with left at 2 * f and
    // right at 2 * f + 1.
    const int frames = channels == 2 ? count / 2 : count;
    for (int f = 0; f < frames; ++f) {
        for (int c = 0; c < 2; ++c) {
            // A mono track feeds a second ring, when one exists, with the same frames.
            if (m_rings[c])
                m_rings[c][m_writeIndex] = values[channels == 2 ? 2 * f + c : f];
        }
        m_writeIndex = (m_writeIndex + 1) % RingSize;
    }
}

void StreamPlayer::writeSilence(int frames)
{
    for (int f = 0; f < frames; ++f) {
        for (int16_t *ring : m_rings) {
            if (ring)
                ring[m_writeIndex] = 0;
        }
        // Silence moves the index just as music does, so copyBlock() needs no case of its own for
        // an ended track.
        m_writeIndex = (m_writeIndex + 1) % RingSize;
    }
}

void StreamPlayer::copyBlock()
{
    QMutexLocker locker(&m_mutex);
    for (int c = 0; c < 2; ++c) {
        if (!m_rings[c] || !m_samples[c])
            continue;
        int16_t *block = m_samples[c]->data + m_currentBlock * BlockFrames;
        for (int f = 0; f < BlockFrames; ++f)
            block[f] = m_rings[c][(m_readIndex + f) % RingSize];
        // The value behind the last frame repeats frame 0, so it has to be renewed whenever block
        // 0 is.
        if (m_currentBlock == 0)
            m_samples[c]->data[BlockCount * BlockFrames] = m_samples[c]->data[0];
    }
    m_readIndex = (m_readIndex + BlockFrames) % RingSize;
    m_currentBlock = (m_currentBlock + 1) % BlockCount;
}
