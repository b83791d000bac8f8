/*
 * Joins the game's sound events to the device, the effect player and the music playlist. The
 * constructor builds the device with its two sources and installs itself as the receiver of sound
 * events; start then loads the effects, sets up the music and sets the audio thread going. An
 * event becomes an Effect value, which m_effects translates into the effect player's index. Music
 * runs through the playlist, which is null when the options turn music off, while fading works on
 * the stream player's volume.
 */
#include "audio/SoundManager.h"

#include "audio/Playlist.h"
#include "audio/SamplePlayer.h"
#include "audio/SoundDevice.h"
#include "audio/StreamPlayer.h"

#include "engine/core/FileStream.h"

#include <QDir>
#include <QElapsedTimer>

#include <algorithm>

namespace {
SoundManager *current = nullptr;

// Indexed by Effect, so the order must match the enum: loadSamples stores the index of entry i in
// m_effects[i], and play looks it up by the enum value.
const char *const effectFiles[SoundManager::EffectCount] = {
    "data/sfx/bomb.wav", "data/sfx/extra.wav", "data/sfx/killed.wav", "data/sfx/start.wav",
    "data/sfx/draw.wav", "data/sfx/win.wav", "data/sfx/countdown_1.wav", "data/sfx/countdown_2.wav",
    "data/sfx/countdown_3.wav", "data/sfx/mouse_over.wav", "data/sfx/mouse_click.wav",
    "data/sfx/player_joined.wav", "data/sfx/player_left.wav", "data/sfx/error.wav", "data/sfx/info.wav",
    "data/sfx/kick.wav", "data/sfx/hurry_up.wav", "data/sfx/message_sent.wav",
    "data/sfx/message_received.wav", "data/sfx/bounce.wav", "data/sfx/shake.wav",
    "data/sfx/extra_revealed.wav", "data/sfx/extra_mushroom.wav", "data/sfx/extra_invisible.wav",
    "data/sfx/extra_invulnerable.wav",
};

// Milliseconds between two volume steps, so a fade of one second takes about 20 of them.
constexpr int FadeInterval = 50;
}

SoundManager *SoundManager::instance()
{
    // The constructor stores the new object in current, which is why the result of new is not
    // used.
    if (!current)
        new SoundManager;
    return current;
}

SoundManager::SoundManager()
    : m_device(nullptr)
    , m_samplePlayer(nullptr)
    , m_streamPlayer(nullptr)
    , m_playlist(nullptr)
    , m_clickArmed(false)
    , m_fadeDuration(0.0f)
    , m_fadeStartVolume(0.0f)
    , m_fadeStart(0)
{
    // An index of -1 is ignored by the sample player, so an event that comes before start is
    // silent.
    std::fill(m_effects, m_effects + EffectCount, -1);
    current = this;
    SoundEvents::install(this);
    // A monotonic clock, so that setting the system time cannot make a fade jump. The lambda
    // shares ownership and keeps the timer alive.
    auto monotonic = std::make_shared<QElapsedTimer>();
    monotonic->start();
    m_now = [monotonic] { return monotonic->elapsed(); };

    m_device = new SoundDevice;
    // After a failure the object stays usable without sound: the device refuses to start, and the
    // sample player starts no channels while it is not running.
    if (!m_device->open(44100, 256, 16))
        qWarning("SoundManager::SoundManager: sound device initialized failed!");
    m_samplePlayer = new SamplePlayer;
    m_device->addSource(m_samplePlayer);
    m_streamPlayer = new StreamPlayer;
    m_device->addSource(m_streamPlayer);
    m_fadeTimer.setInterval(FadeInterval);
    connect(&m_fadeTimer, &QTimer::timeout, this, &SoundManager::updateFadeOut);
}

SoundManager::~SoundManager()
{
    // Stopping first joins the audio thread, which would otherwise call update on sources being
    // deleted. It also has to come before the playlist goes, since that frees the buffer the music
    // is decoded from.
    m_device->stop();
    delete m_samplePlayer;
    delete m_playlist;
    delete m_streamPlayer;
    delete m_device;
    if (SoundEvents::instance() == this)
        SoundEvents::install(nullptr);
    if (current == this)
        current = nullptr;
}

void SoundManager::start()
{
    loadSamples();
    // The option is read here and nowhere later, so setOptions has to be called before start for
    // music to be set up.
    if (m_options.music)
        m_playlist = new Playlist;
    initPlaylist();
    if (m_playlist)
        connect(m_playlist, &Playlist::playing, this, &SoundManager::musicPlaying);
    // Last, so that the effects are loaded before the audio thread runs.
    m_device->start();
}

void SoundManager::setOptions(const SoundOptions &options)
{
    m_options = options;
    setVolumeMusic(options.volumeMusic);
    setVolumeSfx(options.volumeSfx);
}

float SoundManager::volumeMusic() const
{
    return m_streamPlayer->volume();
}

float SoundManager::volumeSfx() const
{
    return m_samplePlayer->volume();
}

bool SoundManager::isMusicMuted() const
{
    return m_streamPlayer->isMuted();
}

bool SoundManager::isSfxMuted() const
{
    return m_samplePlayer->isMuted();
}

// With first-track-only shuffling the first track is a random one and the rest play in order.
void SoundManager::playMusic()
{
    if (!m_playlist)
        return;
    // Turning shuffle on picks the starting index at once, and play uses it before returning.
    // Turning shuffle off afterwards leaves the index alone: if 4 was picked, 5 comes next.
    m_playlist->setShuffle(m_options.shuffleMusic || m_options.shuffle1stTrackOnly);
    m_playlist->play();
    if (m_options.shuffle1stTrackOnly)
        m_playlist->setShuffle(false);
}

int SoundManager::effectId(Effect effect) const
{
    return m_effects[effect];
}

SoundDeviceInterface *SoundManager::device() const
{
    return m_device;
}

SamplePlayer *SoundManager::samplePlayer() const
{
    return m_samplePlayer;
}

StreamPlayer *SoundManager::streamPlayer() const
{
    return m_streamPlayer;
}

Playlist *SoundManager::playlist() const
{
    return m_playlist;
}

void SoundManager::setClock(const std::function<qint64()> &now)
{
    // To be swapped only while no fade runs, as m_fadeStart was read from the clock before. The
    // values count as milliseconds.
    m_now = now;
}

void SoundManager::fadeOut(float ms)
{
    // A second call during a fade is ignored; restarting from the half-lowered volume would
    // stretch the fade.
    if (m_fadeTimer.isActive())
        return;
    m_fadeStartVolume = m_streamPlayer->volume();
    m_fadeDuration = ms;
    m_fadeStart = m_now();
    m_fadeTimer.start();
}

void SoundManager::updateFadeOut()
{
    const float elapsed = float(m_now() - m_fadeStart);
    // Worked out from the time passed, not from the number of ticks, so late ticks do not lengthen
    // the fade. From volume 0.8 over 2000 ms, f is 0.75 after 500 ms and the volume 0.6. A
    // duration of 0 or less ends at the first tick.
    float f = m_fadeDuration > 0.0f ? 1.0f - elapsed / m_fadeDuration : 0.0f;
    if (f < 0.0f)
        f = 0.0f;
    m_streamPlayer->setVolume(m_fadeStartVolume * f);
    // The comparison is exact because f was clamped to 0 above.
    if (f == 0.0f) {
        m_fadeTimer.stop();
        emit fadeOutFinished();
    }
}

void SoundManager::restartMusic(int ms)
{
    m_streamPlayer->stop();
    // Bound to this object, so the call is dropped if the manager is destroyed before the time is
    // up.
    QTimer::singleShot(ms, this, &SoundManager::playNextTrack);
    // The volume comes back only when the next track is announced. The connection must be unique:
    // a second restart before that would otherwise add another.
    if (m_playlist)
        connect(m_playlist, &Playlist::playing, this, &SoundManager::resetStreamPlayerVolume, Qt::UniqueConnection);
}

void SoundManager::playNextTrack()
{
    if (m_playlist)
        m_playlist->playNext();
}

void SoundManager::playPreviousTrack()
{
    if (m_playlist)
        m_playlist->playPrevious();
}

void SoundManager::resetStreamPlayerVolume()
{
    // Makes the connection from restartMusic work once, so that later tracks leave the volume
    // alone.
    if (m_playlist)
        disconnect(m_playlist, &Playlist::playing, this, &SoundManager::resetStreamPlayerVolume);
    m_streamPlayer->setVolume(m_options.volumeMusic);
}

void SoundManager::setVolumeMusic(float volume)
{
    m_streamPlayer->setVolume(volume);
}

void SoundManager::setVolumeSfx(float volume)
{
    m_samplePlayer->setVolume(volume);
}

void SoundManager::setVolumeMusicToDefault()
{
    setVolumeMusic(m_options.volumeMusicDefault);
}

void SoundManager::setVolumeSfxToDefault()
{
    setVolumeSfx(m_options.volumeSfxDefault);
}

void SoundManager::toggleMuteMusic()
{
    m_streamPlayer->toggleMute();
}

void SoundManager::toggleMuteSfx()
{
    m_samplePlayer->toggleMute();
}

// Each call starts channels of its own, so the same effect asked for twice in a row overlaps
// itself.
void SoundManager::playSoundBomb() { play(Bomb); }
void SoundManager::playSoundExtra() { play(Extra); }
void SoundManager::playSoundKilled() { play(Killed); }
void SoundManager::playSoundStart() { play(Start); }
void SoundManager::playSoundGameDraw() { play(Draw); }
void SoundManager::playSoundGameWin() { play(Win); }
void SoundManager::playSoundPlayerJoined() { play(PlayerJoined); }
void SoundManager::playSoundPlayerLeft() { play(PlayerLeft); }
void SoundManager::playSoundError() { play(Error); }
void SoundManager::playSoundInfo() { play(Info); }
void SoundManager::playSoundKick() { play(Kick); }
void SoundManager::playSoundHurryUp() { play(HurryUp); }
void SoundManager::playSoundMessageSent() { play(MessageSent); }
void SoundManager::playSoundMessageReceived() { play(MessageReceived); }
void SoundManager::playSoundBombBounce() { play(Bounce); }
void SoundManager::playSoundBoxShake() { play(Shake); }
void SoundManager::playSoundExtraRevealed() { play(ExtraRevealed); }
void SoundManager::playSoundExtraMushroom() { play(ExtraMushroom); }
void SoundManager::playSoundExtraInvisible() { play(ExtraInvisible); }
void SoundManager::playSoundExtraInvulnerable() { play(ExtraInvulnerable); }

void SoundManager::playSoundTime(int time)
{
    // Any time other than 1, 2 or 3 is silent.
    if (time == 1)
        play(Countdown1);
    else if (time == 2)
        play(Countdown2);
    else if (time == 3)
        play(Countdown3);
}

void SoundManager::playSoundMouseOver(const QString &, const QString &item)
{
    if (item.startsWith(QLatin1String("button")))
        play(MouseOver);
}

void SoundManager::playSoundTick()
{
    // A slider dragged fast would pile up ticks.
    if (!m_samplePlayer->isPlaying())
        play(MouseOver);
}

void SoundManager::playSoundMouseClick(const QString &)
{
    // The page shown at start-up is announced too; that one is no click.
    if (!m_clickArmed) {
        m_clickArmed = true;
        return;
    }
    play(MouseClick);
}

void SoundManager::playSkullSound(Constants::SkullType skullType)
{
    if (skullType == Constants::SkullMushroom)
        play(ExtraMushroom);
    else if (skullType == Constants::SkullInvisible)
        play(ExtraInvisible);
    else if (skullType == Constants::SkullInvulnerable)
        play(ExtraInvulnerable);
}

void SoundManager::loadSamples()
{
    // A file that fails to load leaves -1 in its slot; the effects after it still land in their
    // own.
    for (int i = 0; i < EffectCount; ++i)
        m_effects[i] = m_samplePlayer->addSample(effectFiles[i]);
}

void SoundManager::initPlaylist()
{
    if (!m_playlist) {
        qWarning("FuselingClient::initPlaylist: playlist not initialized");
        return;
    }
    m_playlist->setPlayer(m_streamPlayer);
    const QDir dir(QStringLiteral("data/music"));
    // entryList gives bare names without the directory, which is why the directory is added to the
    // search path below. The names are sorted without regard to case, and this is the playing
    // order when not shuffled.
    m_playlist->setFiles(dir.entryList({QStringLiteral("*.mp3")}, QDir::Files, QDir::Name | QDir::IgnoreCase));
    FileStream::addSearchPath("data/music");
}

void SoundManager::play(Effect effect)
{
    // The position is a placeholder, as the sample player does not use it.
    m_samplePlayer->play(m_effects[effect], Vector(0, 0, 0));
}
