// The rounds banner: which labels each round shows, and its slide across the screen.
#include "ClientFixture.h"
#include "OverlayWindow.h"

#include "engine/image/PSDLayerRecord.h"
#include "engine/render/PSDLayer.h"
#include "game/overlays/RoundsDrawable.h"
#include "server/protocol/JoinGameResponsePacket.h"
#include "server/protocol/ListGamesResponsePacket.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Centred on the screen: 560 + 400 = 960 and 440 + 100 = 540.
const QRect Banner(560, 440, 800, 200);

class RoundsOnGL : public ClientFixture
{
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(window.open([this](RenderDevice *device) { rounds = new RoundsDrawable(device); }));
    }

    void TearDown() override
    {
        delete rounds;
        ClientFixture::TearDown();
    }

    // Lists a game with the given round counts and joins it. The list comes first because the join
    // refers to its game by id. A failed assertion here leaves only this helper, and the calling
    // test runs on.
    void joinGameOf(int roundsPlayed, int total)
    {
        const GameInformation game(1, 2, 10, "coding", "level-castle", 1, 143, 31, 180, roundsPlayed, roundsPlayed,
                                   total);
        receive(new ListGamesResponsePacket({game}, false));
        receive(new JoinGameResponsePacket(true, 1, 1, "coder", Constants::ColorGreen));
        ASSERT_NE(client->currentGame(), nullptr);
    }

    OverlayWindow window;
    RoundsDrawable *rounds = nullptr;
};

TEST_F(RoundsOnGL, EachRoundShowsItsNumberAndTheLastTheFinalRoundLabel)
{
    // The number shown is one more than the rounds played, and the last round gets the final label
    // instead. Numbers above 5 fall back to r1: with 5 of 8 played, round 6 shows r1. Games of one
    // round or none have no layers.
    const struct {
        int rounds, played;
        QStringList layers;
    } cases[] = {
        {3, 0, {"round_label", "r1"}}, {3, 1, {"round_label", "r2"}}, {3, 2, {"finalround_label"}},
        {8, 4, {"round_label", "r5"}}, {8, 5, {"round_label", "r1"}}, {8, 6, {"round_label", "r1"}},
        {8, 7, {"finalround_label"}},  {1, 0, {}},                    {0, 0, {}},
    };
    for (const auto &c : cases) {
        QStringList names;
        for (const PSDLayer *layer : rounds->bannerLayers(c.rounds, c.played))
            names.append(layer->record()->name());
        EXPECT_EQ(names, c.layers) << c.played << " of " << c.rounds;
    }
}

TEST_F(RoundsOnGL, TheBannerEntersFromTheLeftRestsCentredAndLeavesToTheRight)
{
    // 1 is off to the left, 0 centred and -1 off to the right. The slide in follows a cosine over
    // two seconds: at 0.5 s, (1 + cos 45°) / 2 = 0.85355. It rests from 2 to 4 s and leaves as the
    // mirror image by 6 s.
    const struct {
        float s, b;
    } cases[] = {{0, 1}, {0.5f, 0.85355f}, {1, 0.5f}, {2, 0}, {3, 0}, {4, 0}, {5, -0.5f}, {5.5f, -0.85355f}, {6, -1}, {7, -1}};
    for (const auto &c : cases)
        EXPECT_NEAR(RoundsDrawable::bannerPosition(c.s), c.b, 1e-4f) << c.s;

    joinGameOf(1, 3);
    window.frameAt(10.0f);
    rounds->showGame();
    EXPECT_TRUE(rounds->isVisible());
    window.frameAt(10.0f);
    const QImage entering = window.frameAt(10.5f);
    const QImage centred = window.frameAt(13.0f);
    const QImage gone = window.frameAt(17.0f);
    window.save(entering, "entering");
    window.save(centred, "centred");
    // Half a second in, the banner is still 85 percent of its way from the centre and has not
    // reached the middle.
    EXPECT_EQ(changedPixels(entering, Banner), 0);
    EXPECT_GT(changedPixels(centred, Banner), 5000);
    // Centred: as much of it left of the middle as right of it.
    const int left = changedPixels(centred, QRect(0, 440, 960, 200));
    const int right = changedPixels(centred, QRect(960, 440, 960, 200));
    EXPECT_NEAR(double(left) / double(left + right), 0.5, 0.15);
    EXPECT_EQ(changedPixels(gone, QRect(0, 440, 1920, 200)), 0);
    // The slide is over after 6 s, but the banner counts as visible for 8, until 18.0 on this
    // clock.
    EXPECT_TRUE(rounds->isVisible());
    window.frameAt(18.1f);
    EXPECT_FALSE(rounds->isVisible());
}

// Pixels of the banner's band that are neither background nor a layer's solid colour.
int smearedPixels(const QImage &picture)
{
    int smeared = 0;
    for (int y = 440; y < 640; ++y) {
        for (int x = 0; x < 1920; ++x) {
            const QRgb p = picture.pixel(x, y);
            // The brightest channel decides, so a strong colour is not taken for a dim one.
            // Smearing mixes layer and background into the levels between 30 and 150.
            const int level = std::max({qRed(p), qGreen(p), qBlue(p)});
            if (level > 30 && level < 150)
                ++smeared;
        }
    }
    return smeared;
}

TEST_F(RoundsOnGL, TheMovingBannerIsSmearedAlongItsPathAndSharpAtRest)
{
    // The results fit d * 0.15 * widest / width: 0.25 * 0.15 * 1000 / 600 = 0.0625. Narrower
    // layers thus get a larger value, and a width of 0 must give 0 instead of a division by zero.
    const struct {
        float d, widest, width, x;
    } cases[] = {{0.25f, 1000, 600, 0.0625f}, {-1, 1000, 1000, -0.15f}, {0, 1000, 180, 0}, {1, 1000, 0, 0}};
    for (const auto &c : cases)
        EXPECT_NEAR(RoundsDrawable::blurDirection(c.d, c.widest, c.width), c.x, 1e-5f) << c.width;

    joinGameOf(0, 3);
    window.frameAt(10.0f);
    rounds->showGame();
    window.frameAt(10.0f);
    // One second in is the middle of the slide, where the cosine moves fastest and the smear
    // should be plain.
    const QImage moving = window.frameAt(11.0f);
    const QImage resting = window.frameAt(13.0f);
    window.save(moving, "moving");
    EXPECT_GT(smearedPixels(moving), 3 * smearedPixels(resting));
}

// The last round's two words, whole: wider than their old layer, which cut both ends, and centred.
TEST_F(RoundsOnGL, TheFinalRoundBannerRestsWholeInTheMiddle)
{
    joinGameOf(2, 3);
    window.frameAt(10.0f);
    rounds->showGame();
    window.frameAt(10.0f);
    const QImage resting = window.frameAt(13.0f);
    window.save(resting, "final");
    // Starting values outside the picture: if no column has changed, right - left + 1 is -1920 and
    // the width check fails.
    int left = 1920, right = -1;
    for (int x = 0; x < 1920; ++x) {
        if (changedPixels(resting, QRect(x, 440, 1, 200)) > 0) {
            left = std::min(left, x);
            right = std::max(right, x);
        }
    }
    // Wider than the 800 pixels of the numbered rounds' probe, so the whole band is searched
    // column by column.
    EXPECT_GT(right - left + 1, 1100);
    EXPECT_NEAR((left + right) / 2.0, 960.0, 8.0);
}

TEST_F(RoundsOnGL, AOneRoundGameDrawsNothingThoughTheBannerRunsItsTime)
{
    joinGameOf(0, 1);
    window.frameAt(1.0f);
    rounds->showGame();
    window.frameAt(1.0f);
    // Three seconds in, a banner with layers would be resting in the middle. Here the layer list
    // is empty, yet the run still lasts its 8 s, from 1.0 to 9.0.
    EXPECT_EQ(changedPixels(window.frameAt(4.0f), QRect(0, 440, 1920, 200)), 0);
    window.frameAt(8.9f);
    EXPECT_TRUE(rounds->isVisible());
    window.frameAt(9.1f);
    EXPECT_FALSE(rounds->isVisible());
}

} // namespace
