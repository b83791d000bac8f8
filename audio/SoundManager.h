#pragma once

#include "audio/SoundEvents.h"
#include "audio/SoundOptions.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class Playlist;
class SamplePlayer;
class SoundDeviceInterface;
class StreamPlayer;

// The client's one front end to sound: it owns the device, the effect player,
// the music player and the playlist, plays one effect per game or menu event,
// and starts, skips, fades and restarts the music.
class SoundManager : public QObject, public SoundEvents
{
    Q_OBJECT

public:
    // The effects in id order, under "data/sfx/".
    enum Effect {
        Bomb, Extra, Killed, Start, Draw, Win, Countdown1, Countdown2, Countdown3, MouseOver, MouseClick,
        PlayerJoined, PlayerLeft, Error, Info, Kick, HurryUp, MessageSent, MessageReceived, Bounce, Shake,
        ExtraRevealed, ExtraMushroom, ExtraInvisible, ExtraInvulnerable, EffectCount
    };

    // Created on first use.
    static SoundManager *instance();
    ~SoundManager() override;

    // The playlist is made here when the options want music.
    virtual void start();
    // At start and whenever the player changes them; the volumes take effect at once.
    void setOptions(const SoundOptions &options);
    virtual float volumeMusic() const;
    virtual float volumeSfx() const;
    bool isMusicMuted() const;
    bool isSfxMuted() const;
    void playMusic();

    // The effect index the effect's file got, -1 when it did not load.
    int effectId(Effect effect) const;
    SoundDeviceInterface *device() const;
    SamplePlayer *samplePlayer() const;
    StreamPlayer *streamPlayer() const;
    Playlist *playlist() const;
    // Milliseconds of a monotonic clock, read by the fade.
    void setClock(const std::function<qint64()> &now);

    void fadeOut(float ms) override;
    void restartMusic(int ms) override;

signals:
    void musicPlaying(const QString &artist, const QString &album, const QString &track);
    void fadeOutFinished();

public slots:
    virtual void playNextTrack();
    virtual void playPreviousTrack();
    virtual void resetStreamPlayerVolume();
    virtual void setVolumeMusic(float volume);
    virtual void setVolumeSfx(float volume);
    virtual void setVolumeMusicToDefault();
    virtual void setVolumeSfxToDefault();
    virtual void toggleMuteMusic();
    virtual void toggleMuteSfx();
    void updateFadeOut();

    void playSoundBomb() override;
    void playSoundExtra() override;
    void playSoundKilled() override;
    void playSoundStart() override;
    void playSoundGameDraw();
    void playSoundGameWin();
    void playSoundTime(int time) override;
    void playSoundMouseOver(const QString &page, const QString &item);
    void playSoundTick();
    void playSoundMouseClick(const QString &page);
    void playSoundPlayerJoined() override;
    void playSoundPlayerLeft() override;
    void playSoundError();
    void playSoundInfo();
    void playSoundKick() override;
    void playSoundHurryUp() override;
    void playSoundMessageSent() override;
    void playSoundMessageReceived() override;
    void playSoundBombBounce() override;
    void playSoundBoxShake() override;
    void playSoundExtraRevealed() override;
    void playSoundExtraMushroom();
    void playSoundExtraInvisible();
    void playSoundExtraInvulnerable();
    void playSkullSound(Constants::SkullType skullType) override;

protected:
    SoundManager();

private:
    void loadSamples();
    void initPlaylist();
    void play(Effect effect);

    SoundDeviceInterface *m_device;
    SamplePlayer *m_samplePlayer;
    StreamPlayer *m_streamPlayer;
    Playlist *m_playlist;
    int m_effects[EffectCount];
    bool m_clickArmed;
    float m_fadeDuration;
    float m_fadeStartVolume;
    qint64 m_fadeStart;
    QTimer m_fadeTimer;
    std::function<qint64()> m_now;
    SoundOptions m_options;
};
