// The playlist: order, shuffle cycles, and what reaches the stream player.
#include "AudioFiles.h"
#include "ManualDevice.h"
#include "SoundRoot.h"

#include "tests/common/MessageCapture.h"

#include "audio/Playlist.h"
#include "audio/StreamPlayer.h"

#include "engine/core/FileStream.h"
#include "server/common/Random.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QStringList>

#include <chrono>
#include <set>
#include <thread>

namespace {
// Checks which index the playlist moves to, in order and shuffled, and then what a real stream
// player gets from it. The order tests use invented file names and no player, so nothing has to be
// loaded. The player tests read fixture files through a search path and wait for the playing
// signal, since a track is announced some time after play or next returns.
QStringList names(int count)
{
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << QString("track%1.mp3").arg(i);
    return out;
}

class PlaylistTest : public ::testing::Test
{
protected:
    // Every message of the debug and warning channels while the test runs.
    MessageCapture messages;
};
}

TEST_F(PlaylistTest, SequentialOrderWrapsBothWays)
{
    Playlist playlist;
    playlist.setFiles(names(3));
    const int forward[] = {1, 2, 0, 1};
    for (int expected : forward) {
        playlist.next();
        EXPECT_EQ(playlist.currentIndex(), expected);
    }
    Playlist back;
    back.setFiles(names(3));
    back.previous();
    EXPECT_EQ(back.currentIndex(), 2);
    back.playPrevious();
    EXPECT_EQ(back.currentIndex(), 1);
    EXPECT_TRUE(messages.hasLine("Playlist: playing track2.mp3"));
}

// The index held at the start of a cycle counts as visited, so four calls of next must bring four
// new ones to cover all five files. The fifth call stays on the last file, which then opens the
// next cycle's set. The seed keeps the order the same on each run.
TEST_F(PlaylistTest, ShuffleVisitsEveryFileOncePerCycleThenReplaysTheLast)
{
    Random::seed(7);
    Playlist playlist;
    playlist.setFiles(names(5));
    playlist.setShuffle(true);
    for (int cycle = 0; cycle < 3; ++cycle) {
        std::set<int> seen{playlist.currentIndex()};
        for (int i = 0; i < 4; ++i) {
            playlist.next();
            EXPECT_TRUE(seen.insert(playlist.currentIndex()).second) << "cycle " << cycle << " step " << i;
        }
        // Every file is played: the one that just ended begins the next cycle.
        const int last = playlist.currentIndex();
        playlist.next();
        EXPECT_EQ(playlist.currentIndex(), last);
    }
}

TEST_F(PlaylistTest, EmptyListAndNoPlayerDoNothing)
{
    Playlist playlist;
    playlist.next();
    playlist.previous();
    playlist.play();
    playlist.setShuffle(true);
    // With no files there is nothing to choose from, and the index passed in comes back unchanged.
    EXPECT_EQ(playlist.randomIndex(3), 3);
    EXPECT_EQ(playlist.currentIndex(), 0);
    EXPECT_TRUE(messages.lines().isEmpty());
    // A buffer that never came leaves everything as it was.
    playlist.playBuffer(nullptr, 0);
    EXPECT_TRUE(messages.lines().isEmpty());
}

// The search path is shared by the whole process, so TearDown has to remove it for later tests.
// Destruction runs backwards through the members: playlist and device go before the player they
// were both given.
class PlaylistPlayerTest : public PlaylistTest
{
protected:
    void SetUp() override
    {
        PlaylistTest::SetUp();
        FileStream::addSearchPath(FUSELING_AUDIO_FIXTURES);
        manual.device().addSource(&player);
        playlist.setPlayer(&player);
    }
    void TearDown() override
    {
        FileStream::removeSearchPath(FUSELING_AUDIO_FIXTURES);
        PlaylistTest::TearDown();
    }

    StreamPlayer player;
    ManualDevice manual;
    Playlist playlist;
};

TEST_F(PlaylistPlayerTest, LoadedTrackAnnouncesItsTag)
{
    playlist.setFiles({"artists.mp3"});
    QSignalSpy playing(&playlist, &Playlist::playing);
    playlist.play();
    ASSERT_TRUE(waitFor([&] { return playing.count() == 1; }));
    EXPECT_EQ(playing[0][0].toString(), "Second");
    EXPECT_EQ(playing[0][1].toString(), "Album");
    EXPECT_EQ(playing[0][2].toString(), "Both");
    EXPECT_EQ(player.channelCount(), 1);
}

TEST_F(PlaylistPlayerTest, RefusedBufferIsLoggedAndTheTrackBeforePlaysOn)
{
    playlist.setFiles({"left_only.mp3", "random.mp3", "missing.mp3"});
    QSignalSpy playing(&playlist, &Playlist::playing);
    playlist.play();
    ASSERT_TRUE(waitFor([&] { return playing.count() == 1; }));
    playlist.next();
    ASSERT_TRUE(waitFor([&] { return playing.count() == 2; }));
    EXPECT_TRUE(messages.hasLine("Playlist: cannot play random.mp3"));
    // Announced all the same, with no tag.
    EXPECT_EQ(playing[1][2].toString(), "");
    EXPECT_EQ(player.channelCount(), 2);
    manual.playBlocks(40);
    const std::vector<int16_t> &out = manual.output().played();
    // The samples are interleaved, so the second to last one is the left side of the final frame.
    EXPECT_NE(out[out.size() - 2], 0);

    // A file that does not open changes nothing at all.
    playlist.next();
    // The wait is expected to run out: 300 ms without a third announcement. The log line is there
    // all the same, so it is written even when the file cannot be opened.
    EXPECT_FALSE(waitFor([&] { return playing.count() == 3; }, 300));
    EXPECT_TRUE(messages.hasLine("Playlist: playing missing.mp3"));
}

TEST_F(PlaylistPlayerTest, TrackAtItsEndMovesOnToTheNext)
{
    playlist.setFiles({"truncated.mp3", "mono_44k.mp3"});
    QSignalSpy playing(&playlist, &Playlist::playing);
    playlist.play();
    ASSERT_TRUE(waitFor([&] { return playing.count() == 1; }));
    // Blocks are played one at a time with event processing between them, so that the end of the
    // first track can lead to loading the second. The limit of 200 blocks keeps a track that never
    // ends from hanging the test.
    for (int i = 0; i < 200 && playing.count() < 2; ++i) {
        manual.playBlocks(1);
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(waitFor([&] { return playing.count() == 2; }));
    EXPECT_EQ(playing[1][2].toString(), "Mono");
    EXPECT_EQ(playlist.currentIndex(), 1);
}
