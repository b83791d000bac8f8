// The music display's line wrap, its schedule and its slide, on a fake clock.
#include "FakeClock.h"

#include "audio/SoundManager.h"
#include "engine/render/TimerHandler.h"
#include "game/effects/MusicPlayerDrawable.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(MusicWrap, WholeWordsUpToTwentyCharactersOnTheFirstLine)
{
    // A word moves to the second line when it would take the first past 20 characters, and the
    // rest follows it, even words that would still fit. "The Very Long Song" has 18 and " Title"
    // would make 24. An overlong first word leaves the first line empty, and the second line has
    // no limit.
    const struct
    {
        const char *track;
        const char *line1;
        const char *line2;
    } cases[] = {
        {"Short Title", "Short Title", ""},
        {"Exactly twenty chars", "Exactly twenty chars", ""},
        {"ab cd efg hij klmno pqrst", "ab cd efg hij klmno", "pqrst"},
        {"aaa bbb ccc ddd eeee fff", "aaa bbb ccc ddd eeee", "fff"},
        {"The Very Long Song Title Here", "The Very Long Song", "Title Here"},
        {"Supercalifragilisticexpialidocious", "", "Supercalifragilisticexpialidocious"},
        {"Supercalifragilisticexpialidocious and more", "", "Supercalifragilisticexpialidocious and more"},
        {"", "", ""},
    };
    for (const auto &c : cases) {
        QString line1, line2;
        MusicPlayerDrawable::wrap(QString::fromLatin1(c.track), &line1, &line2);
        EXPECT_EQ(line1.toStdString(), c.line1) << c.track;
        EXPECT_EQ(line2.toStdString(), c.line2) << c.track;
        EXPECT_LE(line1.length(), MusicPlayerDrawable::LineLength);
    }
}

class MusicDisplay : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // SDL picks its audio driver when audio is opened, so the variable has to be set before
        // the sound manager is made.
        qputenv("SDL_AUDIODRIVER", "dummy");
        sound = SoundManager::instance();
    }
    static void TearDownTestSuite() { delete sound; }
    void SetUp() override
    {
        // The sound manager is shared by the whole suite, so mute and volume would carry over from
        // one test to the next, such as the zero volume set further down.
        if (sound->isMusicMuted())
            sound->toggleMuteMusic();
        sound->setVolumeMusic(0.5f);
    }
    // Advances the frame clock and runs a frame's timers and animation.
    void frameAt(float seconds)
    {
        // The order matters: timers read the new time, and a timer that falls due starts the slide
        // before animate() runs, so the slide shows in that same frame. One second is 62.5 frame
        // units, which makes 13 s 812.5.
        clock.setNow(seconds);
        TimerHandler::instance()->update();
        display.animate(seconds * 62.5f);
    }

    static SoundManager *sound;
    // Declared before the display, so the fake time is in place when the display is made.
    FakeClock clock{10.0f};
    MusicPlayerDrawable display{nullptr};
};

SoundManager *MusicDisplay::sound = nullptr;

TEST_F(MusicDisplay, StartsInvisibleAndIdle)
{
    EXPECT_FALSE(display.isVisible());
    EXPECT_FALSE(display.isPending());
    EXPECT_EQ(display.progress(), 0.0f);
    EXPECT_EQ(display.rightEdge(), -1);
}

TEST_F(MusicDisplay, SlidesInThreeSecondsAfterATrackStartsHoldsAndSlidesOut)
{
    display.showCurrentlyPlaying("Artist", "Album", "A Track");
    EXPECT_TRUE(display.isPending());
    EXPECT_EQ(display.trackLine1(), QStringLiteral("A Track"));
    // The clock starts at 10 s and the slide is due at 13 s, so at 12.9 s nothing has moved yet.
    frameAt(12.9f);
    EXPECT_FALSE(display.isVisible());
    EXPECT_FALSE(display.isFadingIn());
    // The slide takes 2 s in, holds for 5 s and takes 2 s out. The changes are sampled a
    // millisecond late, counted from the previous one (13 + 2, 15.001 + 5, 20.002 + 2), so
    // rounding cannot tip them. Half way in the progress is the sine cubed, about 0.354; half way
    // out it is the plain sine, about 0.707.
    const struct
    {
        float seconds;
        float progress;
        bool fadingIn, holding, fadingOut, visible;
    } frames[] = {
        {13.0f, 0.0f, true, false, false, true},
        {14.0f, std::pow(std::sin(3.14159265f / 4), 3.0f), true, false, false, true},
        {15.001f, 1.0f, false, true, false, true},
        {18.0f, 1.0f, false, true, false, true},
        {20.002f, 1.0f, false, false, true, true},
        {21.002f, std::sin(3.14159265f / 4), false, false, true, true},
        {22.003f, 0.0f, false, false, false, false},
    };
    for (const auto &f : frames) {
        frameAt(f.seconds);
        EXPECT_NEAR(display.progress(), f.progress, 1e-3f) << f.seconds << " s";
        EXPECT_EQ(display.isFadingIn(), f.fadingIn) << f.seconds << " s";
        EXPECT_EQ(display.isHolding(), f.holding) << f.seconds << " s";
        EXPECT_EQ(display.isFadingOut(), f.fadingOut) << f.seconds << " s";
        EXPECT_EQ(display.isVisible(), f.visible) << f.seconds << " s";
    }
    EXPECT_FALSE(display.isPending());
}

TEST_F(MusicDisplay, ATrackDuringTheSlideReplacesTheTextsWithoutRestartingIt)
{
    display.showCurrentlyPlaying("First", "One", "Opening");
    frameAt(13.0f);
    frameAt(14.0f);
    const float progress = display.progress();
    display.showCurrentlyPlaying("Second", "Two", "The Very Long Song Title Here");
    EXPECT_EQ(display.artist(), QStringLiteral("Second"));
    EXPECT_EQ(display.album(), QStringLiteral("Two"));
    EXPECT_EQ(display.trackLine1(), QStringLiteral("The Very Long Song"));
    EXPECT_EQ(display.trackLine2(), QStringLiteral("Title Here"));
    // A second frame at the same time would show a jump if the new track had restarted the slide.
    frameAt(14.0f);
    EXPECT_NEAR(display.progress(), progress, 1e-6f);
    // No second start three seconds later.
    frameAt(15.001f);
    // A second timer set at 14 s would have fired by now and begun a new slide; instead the first
    // one is holding at full.
    frameAt(17.5f);
    EXPECT_TRUE(display.isHolding());
    EXPECT_FLOAT_EQ(display.progress(), 1.0f);
}

TEST_F(MusicDisplay, MutedOrSilentMusicShowsAndSchedulesNothing)
{
    sound->toggleMuteMusic();
    display.showCurrentlyPlaying("Artist", "Album", "Muted");
    // The volume and mute checks come before the texts are stored, so the artist stays empty too.
    EXPECT_FALSE(display.isPending());
    EXPECT_TRUE(display.artist().isEmpty());
    sound->toggleMuteMusic();
    sound->setVolumeMusic(0.0f);
    display.showCurrentlyPlaying("Artist", "Album", "Silent");
    EXPECT_FALSE(display.isPending());
    // Ten seconds on, well past the three-second delay, a timer set by either call would have
    // shown the display.
    frameAt(20.0f);
    EXPECT_FALSE(display.isVisible());
    EXPECT_TRUE(display.trackLine1().isEmpty());
}

TEST_F(MusicDisplay, HidingItLeavesItVisible)
{
    display.setVisible(false);
    EXPECT_TRUE(display.isVisible());
    EXPECT_EQ(display.progress(), 0.0f);
}

TEST_F(MusicDisplay, TheSelfTestStartsTheSlideAtOnce)
{
    // No timer and no frame is needed here: the slide is under way when the call returns, with a
    // title long enough to fill the second line.
    display.showCurrentlyPlayingUnitTest();
    EXPECT_TRUE(display.isFadingIn());
    EXPECT_TRUE(display.isVisible());
    EXPECT_FALSE(display.artist().isEmpty());
    EXPECT_FALSE(display.trackLine2().isEmpty());
}

} // namespace
