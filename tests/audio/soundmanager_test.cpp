// The sound manager on SDL's dummy output: which event plays which effect,
// clicks, fades on an injected clock, volumes, mute and the music's restart.
#include "AudioFiles.h"
#include "SoundRoot.h"

#include "audio/AudioMixer.h"
#include "audio/AudioSample.h"
#include "audio/MixerChannel.h"
#include "audio/Playlist.h"
#include "audio/SamplePlayer.h"
#include "audio/SoundDeviceInterface.h"
#include "audio/SoundEffect.h"
#include "audio/SoundManager.h"
#include "audio/StreamPlayer.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <functional>
#include <mutex>

namespace {
// Shuffle off: the tracks play in name order.
SoundOptions options()
{
    SoundOptions o;
    // The four volumes all differ, so a test reading 0.3 or 0.4 knows that the value came from the
    // defaults and not from the current settings.
    o.volumeMusic = 0.8f;
    o.volumeSfx = 0.6f;
    o.volumeMusicDefault = 0.3f;
    o.volumeSfxDefault = 0.4f;
    o.shuffleMusic = false;
    return o;
}

// The order must match SoundManager::Effect, because the fixture writes name i with the value 100
// + i and the tests compare the result with the enum. mouse_over is at index 9, for example, so
// its file holds 109 and played() reports 9. An effect added to the enum needs its name here at
// the same place, or the fixture's loop reads past the array.
const char *const EffectNames[] = {"bomb", "extra", "killed", "start", "draw", "win", "countdown_1", "countdown_2",
    "countdown_3", "mouse_over", "mouse_click", "player_joined", "player_left", "error", "info", "kick", "hurry_up",
    "message_sent", "message_received", "bounce", "shake", "extra_revealed", "extra_mushroom", "extra_invisible",
    "extra_invulnerable"};

// Each test gets a fresh manager over a directory of generated effects and two tracks. The output
// driver is chosen before the manager is created, and the options are set before start. Tests
// trigger an event and call played(), which turns the mixer's new channels back into effect
// numbers. The destructor deletes the manager in its body, before the members go, so the directory
// object outlives it.
class SoundManagerTest : public ::testing::Test
{
protected:
    SoundManagerTest()
    {
        qputenv("SDL_AUDIODRIVER", "dummy");
        // Every effect long and of a value of its own, so a channel tells which effect it plays.
        for (int i = 0; i < SoundManager::EffectCount; ++i)
            root.writeEffect(EffectNames[i], 44100, 100 + i, 0, false);
        // The file named b is copied first, so the order expected later, A and then b, cannot come
        // from the order of creation.
        root.copyMusic("mono_44k.mp3", "b.mp3");
        root.copyMusic("left_only.mp3", "A.mp3");
        manager = SoundManager::instance();
        manager->setOptions(options());
        manager->start();
    }
    ~SoundManagerTest() override { delete manager; }

    // The effect values of the channels started since the last call.
    std::vector<int> played()
    {
        AudioMixer *mixer = AudioMixer::instance();
        // The lock keeps the channel list and its samples still while they are read, as the mixer
        // may be in use on the output's side at the same time.
        std::lock_guard<std::recursive_mutex> guard(mixer->lock());
        std::vector<int> out;
        // This relies on new channels being added behind the old ones: seen is the count at the
        // last call, and the channels from there on are new.
        for (int i = seen; i < mixer->channelCount(); ++i) {
            const AudioSample *sample = mixer->channel(i)->sample;
            // Only one-shot samples are effects. Others are skipped, but seen still moves past
            // them, so they are not looked at again.
            if (sample->loopMode == AudioSample::OneShot)
                out.push_back(sample->data[0] - 100);
        }
        seen = mixer->channelCount();
        return out;
    }

    SoundRoot root;
    SoundManager *manager = nullptr;
    int seen = 0;
};
}

TEST_F(SoundManagerTest, EachEventPlaysItsOwnEffect)
{
    using M = SoundManager;
    struct Case { const char *what; std::function<void()> call; std::vector<int> effects; };
    // The rows share one manager and run in this order, which the page changes at the end depend
    // on: the first is silent and the later ones click, whether the page name repeats or not. An
    // empty list means that no effect may start, as for a time of 0 or 4. The two hover rows
    // beside the button show that the name decides, including its case.
    const Case cases[] = {
        {"bomb", [&] { manager->playSoundBomb(); }, {M::Bomb}},
        {"extra", [&] { manager->playSoundExtra(); }, {M::Extra}},
        {"killed", [&] { manager->playSoundKilled(); }, {M::Killed}},
        {"start", [&] { manager->playSoundStart(); }, {M::Start}},
        {"draw", [&] { manager->playSoundGameDraw(); }, {M::Draw}},
        {"win", [&] { manager->playSoundGameWin(); }, {M::Win}},
        {"time 0", [&] { manager->playSoundTime(0); }, {}},
        {"time 1", [&] { manager->playSoundTime(1); }, {M::Countdown1}},
        {"time 2", [&] { manager->playSoundTime(2); }, {M::Countdown2}},
        {"time 3", [&] { manager->playSoundTime(3); }, {M::Countdown3}},
        {"time 4", [&] { manager->playSoundTime(4); }, {}},
        {"joined", [&] { manager->playSoundPlayerJoined(); }, {M::PlayerJoined}},
        {"left", [&] { manager->playSoundPlayerLeft(); }, {M::PlayerLeft}},
        {"error", [&] { manager->playSoundError(); }, {M::Error}},
        {"info", [&] { manager->playSoundInfo(); }, {M::Info}},
        {"kick", [&] { manager->playSoundKick(); }, {M::Kick}},
        {"hurry", [&] { manager->playSoundHurryUp(); }, {M::HurryUp}},
        {"sent", [&] { manager->playSoundMessageSent(); }, {M::MessageSent}},
        {"received", [&] { manager->playSoundMessageReceived(); }, {M::MessageReceived}},
        {"bounce", [&] { manager->playSoundBombBounce(); }, {M::Bounce}},
        {"shake", [&] { manager->playSoundBoxShake(); }, {M::Shake}},
        {"revealed", [&] { manager->playSoundExtraRevealed(); }, {M::ExtraRevealed}},
        {"mushroom", [&] { manager->playSoundExtraMushroom(); }, {M::ExtraMushroom}},
        {"invisible", [&] { manager->playSoundExtraInvisible(); }, {M::ExtraInvisible}},
        {"invulnerable", [&] { manager->playSoundExtraInvulnerable(); }, {M::ExtraInvulnerable}},
        {"skull auto bomb", [&] { manager->playSkullSound(Constants::SkullAutoBomb); }, {}},
        {"skull mushroom", [&] { manager->playSkullSound(Constants::SkullMushroom); }, {M::ExtraMushroom}},
        {"skull invisible", [&] { manager->playSkullSound(Constants::SkullInvisible); }, {M::ExtraInvisible}},
        {"skull invulnerable", [&] { manager->playSkullSound(Constants::SkullInvulnerable); },
            {M::ExtraInvulnerable}},
        {"skull cured", [&] { manager->playSkullSound(Constants::SkullCured); }, {}},
        {"over a button", [&] { manager->playSoundMouseOver("p", "button_start_active"); }, {M::MouseOver}},
        {"over Button", [&] { manager->playSoundMouseOver("p", "Button"); }, {}},
        {"over a slider", [&] { manager->playSoundMouseOver("p", "slider"); }, {}},
        {"first page change", [&] { manager->playSoundMouseClick("p"); }, {}},
        {"second page change", [&] { manager->playSoundMouseClick("p"); }, {M::MouseClick}},
        {"third page change", [&] { manager->playSoundMouseClick("q"); }, {M::MouseClick}},
    };
    // Each effect's id equals its enum number when all files are present.
    for (int i = 0; i < SoundManager::EffectCount; ++i)
        EXPECT_EQ(manager->effectId(SoundManager::Effect(i)), i);
    for (const Case &c : cases) {
        c.call();
        EXPECT_EQ(played(), c.effects) << c.what;
    }
}

TEST_F(SoundManagerTest, InstalledAsTheClientsSoundEvents)
{
    EXPECT_EQ(SoundEvents::instance(), manager);
    SoundEvents::instance()->playSoundTime(3);
    EXPECT_EQ(played(), std::vector<int>{SoundManager::Countdown3});
}

// The tick borrows the mouse-over effect. That effect is long and still playing when the second
// call comes, so no new channel is started.
TEST_F(SoundManagerTest, TickOnlyWhileNoEffectPlays)
{
    manager->playSoundTick();
    EXPECT_EQ(played(), std::vector<int>{SoundManager::MouseOver});
    manager->playSoundTick();
    EXPECT_EQ(played(), std::vector<int>{});
}

TEST_F(SoundManagerTest, VolumesComeFromTheOptionsAndTheirDefaults)
{
    EXPECT_FLOAT_EQ(manager->volumeMusic(), 0.8f);
    EXPECT_FLOAT_EQ(manager->volumeSfx(), 0.6f);
    manager->setVolumeMusicToDefault();
    manager->setVolumeSfxToDefault();
    EXPECT_FLOAT_EQ(manager->volumeMusic(), 0.3f);
    EXPECT_FLOAT_EQ(manager->volumeSfx(), 0.4f);
    manager->setVolumeSfx(1.0f);
    manager->playSoundBomb();
    // The bomb is the first sound of the test and so has channel 0. The guard is released at the
    // end of the body, before the fixture's destructor deletes the manager.
    std::lock_guard<std::recursive_mutex> guard(AudioMixer::instance()->lock());
    EXPECT_EQ(AudioMixer::instance()->channel(0)->leftVolume, 255);
}

// Muting one side is checked against the other, so a toggle that reached the wrong player, or both
// of them, would show.
TEST_F(SoundManagerTest, MuteTogglesReachTheirPlayer)
{
    manager->toggleMuteSfx();
    EXPECT_TRUE(manager->isSfxMuted());
    EXPECT_FALSE(manager->isMusicMuted());
    manager->toggleMuteMusic();
    EXPECT_TRUE(manager->isMusicMuted());
    manager->toggleMuteSfx();
    manager->toggleMuteMusic();
    EXPECT_FALSE(manager->isSfxMuted());
    EXPECT_FALSE(manager->isMusicMuted());
}

TEST_F(SoundManagerTest, FadeFollowsTheClockAndFinishesOnce)
{
    qint64 now = 1000;
    manager->setClock([&] { return now; });
    manager->setVolumeMusic(0.8f);
    QSignalSpy finished(manager, &SoundManager::fadeOutFinished);
    manager->fadeOut(1000);
    struct Step { qint64 at; float volume; };
    // The volume falls in a straight line from its value at the start of the fade: at 1250 a
    // quarter of the 1000 has passed, so 0.8 * 0.75 = 0.6, and at 1900 a tenth is left, 0.08. The
    // loop does not process events, so the fade's timer cannot fire between the steps and each
    // update is made by hand.
    const Step steps[] = {{1000, 0.8f}, {1250, 0.6f}, {1500, 0.4f}, {1900, 0.08f}, {2000, 0.0f}};
    for (const Step &s : steps) {
        now = s.at;
        manager->updateFadeOut();
        EXPECT_NEAR(manager->volumeMusic(), s.volume, 1e-4) << s.at;
        // The next step is what tells the two fades apart: had the second one, of length 100,
        // taken over here, the volume would be 0 at 1900 instead of 0.08.
        if (s.at == 1500) {
            // A second fade while one runs changes nothing.
            manager->fadeOut(100);
            manager->updateFadeOut();
            EXPECT_NEAR(manager->volumeMusic(), 0.4f, 1e-4);
        }
    }
    EXPECT_EQ(finished.count(), 1);
    // The timer has stopped: a new fade may start, from where the last one ended.
    now = 5000;
    // A timer that was still running could fire here, and the count would then rise above one.
    QCoreApplication::processEvents();
    EXPECT_EQ(finished.count(), 1);
    // This fade starts from silence, so the volume has nowhere to go, yet it must still report its
    // end once its 10 have passed.
    manager->fadeOut(10);
    now = 5010;
    manager->updateFadeOut();
    EXPECT_EQ(finished.count(), 2);
}

// No clock is injected here, so real time and the event loop drive the fade. The end is compared
// exactly, because the last update has to set the volume to zero and not merely come close.
TEST_F(SoundManagerTest, FadeRunsOnItsTimer)
{
    manager->setVolumeMusic(0.5f);
    QSignalSpy finished(manager, &SoundManager::fadeOutFinished);
    manager->fadeOut(100);
    ASSERT_TRUE(waitFor([&] { return finished.count() == 1; }));
    EXPECT_EQ(manager->volumeMusic(), 0.0f);
}

TEST_F(SoundManagerTest, PlaylistHoldsTheMusicFilesInNameOrderCaseIgnored)
{
    ASSERT_NE(manager->playlist(), nullptr);
    EXPECT_EQ(manager->playlist()->files(), QStringList({"A.mp3", "b.mp3"}));
    QSignalSpy playing(manager, &SoundManager::musicPlaying);
    // Each step waits for its announcement before the next call, since the track's artist, album
    // and title are known only once it has been loaded.
    manager->playMusic();
    ASSERT_TRUE(waitFor([&] { return playing.count() == 1; }));
    EXPECT_EQ(playing[0][0].toString(), "Fuseling");
    EXPECT_EQ(playing[0][1].toString(), "Fuseling Arena");
    EXPECT_EQ(playing[0][2].toString(), "Left");
    manager->playNextTrack();
    ASSERT_TRUE(waitFor([&] { return playing.count() == 2; }));
    EXPECT_EQ(playing[1][2].toString(), "Mono");
    manager->playPreviousTrack();
    ASSERT_TRUE(waitFor([&] { return playing.count() == 3; }));
    EXPECT_EQ(playing[2][2].toString(), "Left");
}

TEST_F(SoundManagerTest, RestartStopsThenPlaysTheNextTrackAtTheStoredVolume)
{
    QSignalSpy playing(manager, &SoundManager::musicPlaying);
    manager->playMusic();
    ASSERT_TRUE(waitFor([&] { return playing.count() == 1; }));
    // A fade of length zero has to be complete at its first update, without dividing by that
    // length.
    manager->fadeOut(0);
    manager->updateFadeOut();
    EXPECT_EQ(manager->volumeMusic(), 0.0f);
    manager->restartMusic(20);
    {
        // The silence must be there as soon as restartMusic returns, before its delay of 20 has
        // passed. The braces release the lock before the wait below; holding it there would keep
        // the mixer from other threads while the next track loads.
        std::lock_guard<std::recursive_mutex> guard(AudioMixer::instance()->lock());
        EXPECT_EQ(AudioMixer::instance()->channel(0)->leftVolume, 0);
    }
    ASSERT_TRUE(waitFor([&] { return playing.count() == 2; }));
    // "Mono" is the second track, so the restart moves on and does not repeat "Left". The volume
    // returns to the 0.8 that stood before the fade.
    EXPECT_EQ(playing[1][2].toString(), "Mono");
    EXPECT_FLOAT_EQ(manager->volumeMusic(), 0.8f);
    // Only that one announcement brings the volume back.
    manager->setVolumeMusic(0.1f);
    manager->playNextTrack();
    ASSERT_TRUE(waitFor([&] { return playing.count() == 3; }));
    EXPECT_FLOAT_EQ(manager->volumeMusic(), 0.1f);
}

TEST_F(SoundManagerTest, TheMusicPlaysShuffledAsTheOptionsSay)
{
    struct Case {
        bool shuffle, firstOnly, shuffledAfterwards;
    };
    // First-track-only shuffling picks the first track at random, then plays in order.
    const Case cases[] = {{true, false, true}, {false, false, false}, {false, true, false}, {true, true, false}};
    // The rows run on one manager: the first leaves shuffle on, and the second has to switch it
    // off again. The state is read right after playMusic without waiting for a track, so it must
    // be settled inside that call. With both options set, playing only the first track at random
    // wins.
    for (const Case &c : cases) {
        SoundOptions o = options();
        o.shuffleMusic = c.shuffle;
        o.shuffle1stTrackOnly = c.firstOnly;
        manager->setOptions(o);
        manager->playMusic();
        EXPECT_EQ(manager->playlist()->isShuffled(), c.shuffledAfterwards) << c.shuffle << c.firstOnly;
    }
}

TEST(SoundManagerWithoutDevice, WarnsAndRunsSilently)
{
    SoundRoot root;
    root.writeEffect("bomb", 100, 100, 0, false);
    qputenv("SDL_AUDIODRIVER", "no-such-output");
    ::testing::internal::CaptureStderr();
    // Capture is already on at this point, so the warning is caught whether it is printed while
    // the manager is created or when it starts.
    SoundManager *manager = SoundManager::instance();
    manager->start();
    manager->playSoundBomb();
    manager->playMusic();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("SoundManager::SoundManager: sound device initialized failed!"), std::string::npos);
    // The bomb's sample still gets its id without a device, so loading does not depend on the
    // output. Playing it adds no channel to the mixer.
    EXPECT_EQ(manager->effectId(SoundManager::Bomb), 0);
    EXPECT_FALSE(manager->device()->isRunning());
    EXPECT_EQ(AudioMixer::instance()->channelCount(), 0);
    delete manager;
}
