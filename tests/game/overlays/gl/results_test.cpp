// The results screen at the end of a round of a real network client on loopback:
// the winner or a draw, the ranking by score, the points counting up, the fades.
#include "ClientFixture.h"
#include "OverlayWindow.h"
#include "tests/common/WaitCeiling.h"

#include "audio/SoundManager.h"
#include "client/GameStateMachine.h"
#include "engine/render/FrameBuffer.h"
#include "game/overlays/GameWinDrawable.h"
#include "server/common/PlayerStats.h"
#include "server/protocol/CountdownPacket.h"
#include "server/protocol/GameStatsPacket.h"
#include "server/protocol/JoinGameResponsePacket.h"
#include "server/protocol/ListGamesResponsePacket.h"
#include "server/protocol/PlayerKilledPacket.h"
#include "server/world/PlayerInfo.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Builds the totals through the counting methods, one call for each win, kill, death and extra,
// while the seconds are added in one go. Mind the order of the arguments: seconds come before
// extras.
PlayerStats stats(int wins, int kills, int deaths, int seconds, int extras)
{
    PlayerStats s;
    for (int i = 0; i < wins; ++i)
        s.incrementWins();
    for (int i = 0; i < kills; ++i)
        s.incrementKills();
    for (int i = 0; i < deaths; ++i)
        s.incrementDeaths();
    for (int i = 0; i < extras; ++i)
        s.incrementExtras();
    s.addSurvivalSeconds(seconds);
    return s;
}

// The rectangle of the n-th table row (from 1), clear of the panel's rounded corners.
QRect row(int n)
{
    // Rows are 70 pixels apart: row 1 is probed from y = 320 and row 3 from y = 460. The probe
    // covers 600 pixels, so a count above 50 asks for only a small part of it.
    return QRect(580, 300 + (n - 1) * 70 + 20, 30, 20);
}

TEST(ResultsScore, CountsWinsKillsExtrasAndTimeButNotDeaths)
{
    // A win is worth 50 and a kill 1, while deaths cost nothing. In the first case 2 * 50 + 3
    // makes 103, and four extras with 100 seconds bring the other 4. Three or four seconds alone
    // are too few for a point.
    const struct {
        PlayerStats totals;
        int score;
    } cases[] = {
        {stats(2, 3, 0, 100, 4), 107}, {stats(1, 0, 0, 0, 0), 50}, {stats(0, 4, 0, 0, 0), 4},
        {stats(0, 0, 7, 0, 0), 0},     {stats(0, 0, 0, 3, 0), 0},  {stats(0, 0, 0, 4, 0), 0},
        {stats(0, 0, 0, 40, 0), 1},    {stats(5, 0, 0, 0, 0), 250},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GameWinDrawable::score(c.totals), c.score) << c.score;
}

TEST(ResultsScore, FadesOfTheScreenHeadlineAndBlur)
{
    // The headline fades in over the first 500 ms and out between 6500 and 7000. Only then does
    // the whole screen fade, over the last 1000 ms, so at 7500 it stands at half.
    const struct {
        float ms, screen, headline;
    } cases[] = {{0, 1, 0}, {250, 1, 0.5f}, {500, 1, 1}, {6500, 1, 1}, {6750, 1, 0.5f},
                 {7000, 1, 0},   {7500, 0.5f, 0},   {8000, 0, 0}, {9000, 0, 0}};
    for (const auto &c : cases) {
        EXPECT_NEAR(GameWinDrawable::screenAlpha(c.ms), c.screen, 1e-5f) << c.ms;
        EXPECT_NEAR(GameWinDrawable::headlineAlpha(c.ms), c.headline, 1e-5f) << c.ms;
    }
    // In all four cases the first argument is the time divided by 16. The results fit half of it,
    // capped at 200 and multiplied by the screen's alpha: 468.75 / 2 is over the cap, and 200 *
    // 0.5 gives 100.
    EXPECT_NEAR(GameWinDrawable::blurRadius(100.0f, 1600.0f), 50.0f, 1e-4f);
    EXPECT_NEAR(GameWinDrawable::blurRadius(437.5f, 7000.0f), 200.0f, 1e-4f);
    EXPECT_NEAR(GameWinDrawable::blurRadius(468.75f, 7500.0f), 100.0f, 1e-4f);
    EXPECT_NEAR(GameWinDrawable::blurRadius(500.0f, 8000.0f), 0.0f, 1e-4f);
}

class ResultsOnGL : public ClientFixture
{
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(window.open([this](RenderDevice *device) { results = new GameWinDrawable(device); }));
        // Creating the frame buffer needs a current GL context, and so does releasing it in
        // TearDown().
        window.makeCurrent();
        target = std::make_unique<FrameBuffer>(1920, 1080, 0, 0);
        window.doneCurrent();
        window.setFrameTarget(target.get());
        // The join responses refer to game 1, so the list containing it has to arrive first.
        receive(new ListGamesResponsePacket({listedGame(1, 1)}, false));
        receive(new JoinGameResponsePacket(true, 1, 1, "coder", Constants::ColorGreen));
        receive(new JoinGameResponsePacket(true, 1, 2, "bob", Constants::ColorRed));
        receive(new JoinGameResponsePacket(true, 1, 5, "eve", Constants::ColorWhite));
        receive(new CountdownPacket(CountdownPacket::ShowRound));
        GameStateMachine::instance()->setState(Constants::GameRunning);
        const PlayerStats none;
        // The second list holds the totals that are ranked: player 1 has 50 points, player 2 has
        // 250 and player 5 has 4.
        receive(new GameStatsPacket({1, 2, 5}, {none, none, none},
                                    {stats(1, 0, 0, 0, 0), stats(5, 0, 0, 0, 0), stats(0, 4, 0, 0, 0)}));
    }

    void TearDown() override
    {
        // The window holds a plain pointer to the target and must let go of it before the buffer
        // is destroyed.
        window.setFrameTarget(nullptr);
        window.makeCurrent();
        target.reset();
        window.doneCurrent();
        delete results;
        ClientFixture::TearDown();
    }

    OverlayWindow window;
    std::unique_ptr<FrameBuffer> target;
    GameWinDrawable *results = nullptr;
};

TEST_F(ResultsOnGL, TheLastOneStandingWinsAndEverybodyIsRankedByScoreWithPointsCountingUp)
{
    // With 2 and 5 dead, player 1 is the last one alive and wins the round, although player 2
    // leads the table by total score.
    receive(new PlayerKilledPacket(2, 1, 0, 1.0f));
    receive(new PlayerKilledPacket(5, 1, 0, 1.0f));
    // The screen's time runs from this frame, so a frame at 3.0 shows it two seconds in.
    window.frameAt(1.0f);
    GameStateMachine::instance()->setState(Constants::GameStopped);
    ASSERT_TRUE(results->isVisible());
    EXPECT_FALSE(results->isDraw());
    EXPECT_EQ(results->headline(), "coder wins!");
    ASSERT_EQ(results->ranking().size(), 3);
    const int order[3] = {2, 1, 5};
    const int scores[3] = {250, 50, 4};
    for (int n = 0; n < 3; ++n) {
        EXPECT_EQ(results->ranking()[n].id, order[n]) << n;
        EXPECT_EQ(results->ranking()[n].score, scores[n]) << n;
    }
    window.frameAt(1.0f);
    EXPECT_EQ(results->shownPoints(0), 0);
    const QImage picture = window.frameAt(3.0f);
    window.save(picture);
    // Points count up by one every 16 ms, each row stopping at its own score: 2000 / 16 = 125 for
    // the first row, while 50 and 4 were reached long before. The full 250 takes 4000 ms, which is
    // the frame at 5.0.
    EXPECT_EQ(results->shownPoints(0), 125);
    EXPECT_EQ(results->shownPoints(1), 50);
    EXPECT_EQ(results->shownPoints(2), 4);
    window.frameAt(5.0f);
    EXPECT_EQ(results->shownPoints(0), 250);
    // Three rows with their backgrounds and rank images; the rest stay hidden.
    for (int n = 1; n <= 10; ++n) {
        if (n <= 3)
            EXPECT_GT(changedPixels(picture, row(n)), 50) << n;
        else
            EXPECT_EQ(changedPixels(picture, row(n)), 0) << n;
    }
    // The screen fades out by 8 s and hides itself.
    window.frameAt(8.9f);
    EXPECT_TRUE(results->isVisible());
    window.frameAt(9.05f);
    EXPECT_FALSE(results->isVisible());
}

// The first frame with sound in the disk output, in seconds from its start; -1 when silent.
double firstSound(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened yet counts as silence, so the caller can keep polling until the
    // output appears.
    if (!file.open(QIODevice::ReadOnly))
        return -1.0;
    const QByteArray bytes = file.readAll();
    const auto *samples = reinterpret_cast<const qint16 *>(bytes.constData());
    // Samples are 16-bit and interleaved in pairs, two for each frame, at 44100 frames a second:
    // index 44100 is frame 22050, or 0.5 s. The bound skips a half-written last frame, and an
    // empty file falls through to -1.
    for (qsizetype i = 0; i + 1 < bytes.size() / 2; i += 2) {
        if (samples[i] != 0 || samples[i + 1] != 0)
            return double(i / 2) / 44100.0;
    }
    return -1.0;
}

TEST_F(ResultsOnGL, TheWinSoundReachesTheSoundOutputHalfASecondAfterTheRoundEnds)
{
    // The deaths' own sounds come before the output starts.
    receive(new PlayerKilledPacket(2, 1, 0, 1.0f));
    receive(new PlayerKilledPacket(5, 1, 0, 1.0f));
    SoundManager *sound = SoundManager::instance();
    // Effects only: no music in the sound output.
    SoundOptions effectsOnly;
    effectsOnly.music = false;
    sound->setOptions(effectsOnly);
    QElapsedTimer clock;
    sound->start();
    // The clock starts together with the output, so its readings can be compared with positions in
    // the sound file.
    clock.start();
    // Without a loaded win effect the wait below could only time out, so this fails at once.
    ASSERT_GE(sound->effectId(SoundManager::Win), 0);
    QTest::qWait(300);
    const double end = double(clock.elapsed()) / 1000.0;
    GameStateMachine::instance()->setState(Constants::GameStopped);
    // The predicate stores each reading here and the wait's own result is dropped; the assertion
    // after it tells a timeout, which leaves -1, from a sound.
    double heard = -1.0;
    (void)QTest::qWaitFor([&] { return (heard = firstSound(window.workingDirectory() + "/sound.raw")) > 0.0; },
                          WaitCeiling);
    ASSERT_GT(heard, 0.0) << "nothing in the output";
    // Never before its half second; how late a loaded machine writes it is reported, not bounded.
    EXPECT_GT(heard - end, 0.35);
    RecordProperty("heard_after_ms", int((heard - end) * 1000.0));
}

TEST_F(ResultsOnGL, TwoSurvivorsOrNoneMakeADrawThatStillListsEverybody)
{
    // Killing 5 leaves players 1 and 2 alive; killing all three leaves nobody.
    const struct {
        QList<int> killed;
    } cases[] = {{{5}}, {{1, 2, 5}}};
    for (const auto &c : cases) {
        for (int id : c.killed)
            receive(new PlayerKilledPacket(id, 1, 0, 1.0f));
        GameStateMachine::instance()->setState(Constants::GameStopped);
        EXPECT_TRUE(results->isDraw());
        EXPECT_EQ(results->headline(), "draw game");
        EXPECT_EQ(results->ranking().size(), 3);
        // A new round has to be running before the next case, so that the stop is a change of
        // state again.
        receive(new CountdownPacket(CountdownPacket::ShowRound));
        GameStateMachine::instance()->setState(Constants::GameRunning);
    }
}

TEST_F(ResultsOnGL, TheTableOutlivesThePlayerRecordsThatLeaveDuringIt)
{
    receive(new PlayerKilledPacket(2, 1, 0, 1.0f));
    window.frameAt(1.0f);
    GameStateMachine::instance()->setState(Constants::GameStopped);
    window.frameAt(1.0f);
    // The ranking is taken when the round stops, so the table must go on drawing and counting
    // without the client's records.
    client->clearPlayerInfoMap();
    const QImage picture = window.frameAt(2.0f);
    EXPECT_GT(changedPixels(picture, row(3)), 50);
    // One second in, 1000 / 16 = 62.5 shows as 62.
    EXPECT_EQ(results->shownPoints(0), 62);
    EXPECT_EQ(results->shownPoints(2), 4);
}

TEST_F(ResultsOnGL, AStopAfterLeavingShowsNothing)
{
    client->clearGame();
    ASSERT_FALSE(client->isInGame());
    GameStateMachine::instance()->setState(Constants::GameStopped);
    EXPECT_FALSE(results->isVisible());
}

// A peer's colour outside the ten indexes no icon or winner texture, and its
// name is shown as typed, never read as a format.
TEST_F(ResultsOnGL, OddColoursAndFormatLikeNamesRankAsUsual)
{
    // Colours and names are changed before the stop, since the headline and ranking are made then.
    // Player 1 wins, so 11 tries the winner's texture too, and 0 tries the other side of the
    // range.
    client->playerInfo(1)->setColor(11);
    client->playerInfo(1)->setName("%s%n %x");
    client->playerInfo(5)->setColor(0);
    receive(new PlayerKilledPacket(2, 1, 0, 1.0f));
    receive(new PlayerKilledPacket(5, 1, 0, 1.0f));
    window.frameAt(1.0f);
    GameStateMachine::instance()->setState(Constants::GameStopped);
    ASSERT_TRUE(results->isVisible());
    EXPECT_EQ(results->headline(), "%s%n %x wins!");
    ASSERT_EQ(results->ranking().size(), 3);
    window.frameAt(1.0f);
    const QImage picture = window.frameAt(3.0f);
    window.save(picture);
    for (int n = 1; n <= 3; ++n)
        EXPECT_GT(changedPixels(picture, row(n)), 50) << n;
    EXPECT_EQ(changedPixels(picture, row(4)), 0);
}

} // namespace
