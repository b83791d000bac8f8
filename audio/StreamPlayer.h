#pragma once

#include "audio/AudioSourceInterface.h"
#include "audio/TrackInfo.h"

#include <QMutex>
#include <QObject>

#include <cstdint>

class Mp3Decoder;
class MixerChannel;
class StreamSample;

// The source of the music: it decodes a whole MP3 file held in memory just in
// time on the audio thread, through a ring of decoded frames, into looping
// samples that one mixer channel per side plays without end.
class StreamPlayer : public QObject, public AudioSourceInterface
{
    Q_OBJECT

public:
    static constexpr int RingSize = 4096;
    static constexpr int BlockFrames = 256;
    static constexpr int BlockCount = 16;

    explicit StreamPlayer(QObject *parent = nullptr);
    ~StreamPlayer() override;

    // Starts a track from a whole file; data must stay alive while it plays. On
    // failure the track before goes on as it was.
    bool play(const char *data, int size);
    void stop();
    void setVolume(float volume) override;
    TrackInfo trackInfo();
    int channelCount();

    void update(int frames) override;
    int stepSize() const override;
    bool toggleMute() override;

signals:
    void finished();

private:
    // The targets of both channels for volume; called with the mixer lock held.
    void applyTargets();
    // Decodes (or, once the track has ended, makes silent) at least frames frames.
    void decode(int frames);
    int buffered() const;
    void writeFrames(const int16_t *values, int count, int channels);
    void writeSilence(int frames);
    void copyBlock();

    Mp3Decoder *m_decoder;
    int m_channelCount;
    StreamSample *m_samples[2];
    MixerChannel *m_channels[2];
    int16_t *m_rings[2];
    int m_writeIndex;
    int m_readIndex;
    int m_currentBlock;
    bool m_ended;
    mutable QMutex m_mutex;
};
