// The sound manager where the options switch the music off.
#include "SoundRoot.h"

#include "audio/SoundManager.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

// With music switched off there is no playlist, each music call does nothing, and start prints the
// warning exactly once.
TEST(SoundManagerWithoutMusic, HasNoPlaylistAndSaysSoOnceAtStart)
{
    SoundRoot root;
    // A track is present, so the missing playlist comes from the option and not from an empty
    // directory.
    root.copyMusic("mono_44k.mp3", "a.mp3");
    qputenv("SDL_AUDIODRIVER", "dummy");
    SoundManager *manager = SoundManager::instance();
    SoundOptions options;
    options.music = false;
    manager->setOptions(options);
    EXPECT_EQ(manager->playlist(), nullptr);
    ::testing::internal::CaptureStderr();
    manager->start();
    QSignalSpy playing(manager, &SoundManager::musicPlaying);
    manager->playMusic();
    manager->playNextTrack();
    manager->playPreviousTrack();
    manager->restartMusic(0);
    EXPECT_FALSE(waitFor([&] { return playing.count() > 0; }, 200));
    const std::string err = ::testing::internal::GetCapturedStderr();
    const std::string warning = "FuselingClient::initPlaylist: playlist not initialized";
    const size_t at = err.find(warning);
    ASSERT_NE(at, std::string::npos);
    // Searching from one character past the first match finds only a second copy of the warning.
    EXPECT_EQ(err.find(warning, at + 1), std::string::npos);
    delete manager;
}
