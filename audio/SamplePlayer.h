#pragma once

#include "audio/AudioSourceInterface.h"

#include "engine/core/Array.h"
#include "engine/core/Vector.h"

#include <QFileSystemWatcher>
#include <QObject>

class MixerChannel;
class SoundEffect;
class Stream;

// The source of the short effects: it holds the loaded effects by index and the
// channels it started, and drops each channel once it has played its sample.
class SamplePlayer : public QObject, public AudioSourceInterface
{
    Q_OBJECT

public:
    explicit SamplePlayer(QObject *parent = nullptr);
    ~SamplePlayer() override;

    // The new effect's index, or -1 when the file does not open or is refused.
    int addSample(const char *path);
    // Starts the effect once; the position has no effect on the sound.
    void play(int index, const Vector &position);
    // True while some effect channel has not played to its end.
    bool isPlaying();
    int effectCount() const;
    SoundEffect *effect(int index) const;

    void update(int frames) override;
    int stepSize() const override;
    bool toggleMute() override;

public slots:
    void fileChanged(const QString &path);

private:
    // The effect read from an open stream, or null (with the message) when refused.
    SoundEffect *load(Stream *stream, const char *path);

    Array<SoundEffect *> m_effects;
    // Effects replaced by a reload; channels may still play their samples.
    Array<SoundEffect *> m_replaced;
    Array<MixerChannel *> m_channels;
    QFileSystemWatcher m_watcher;
};
