// Help bubbles: the queue of notices, their pages, and the bubble sliding in at a corner.
#include "OverlayWindow.h"

#include "audio/SoundManager.h"
#include "client/base/HelpElement.h"
#include "client/base/HelpManager.h"
#include "engine/image/PSD.h"
#include "engine/image/PSDLayerRecord.h"
#include "game/overlays/GameHelpDrawable.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class HelpOnGL : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SoundManager::instance();
        ASSERT_TRUE(window.open([this](RenderDevice *device) { help = new GameHelpDrawable(device); }));
        help->setVisible(true);
        clock = 1.0f;
        window.frameAt(clock);
    }

    void TearDown() override { delete help; }

    void post(const QString &page, const QString &message, Constants::HelpSeverity severity, int delay,
              Constants::HelpLocation location = Constants::LocationTopRight)
    {
        HelpManager::instance()->addMessage(page, message, severity, location, delay);
    }

    // The message of the bubble on screen, empty when none.
    QString onScreen() const
    {
        const QList<HelpElement *> &queue = help->queue();
        return !queue.isEmpty() && queue.first()->isShown() ? queue.first()->message() : QString();
    }

    // Frames of 100 ms for that many milliseconds; the messages seen on screen, each once, in order.
    QStringList run(float ms)
    {
        QStringList seen;
        for (float t = 0.0f; t < ms; t += 100.0f) {
            clock += 0.1f;
            window.advanceTo(clock);
            const QString now = onScreen();
            if (!now.isEmpty() && (seen.isEmpty() || seen.last() != now))
                seen.append(now);
        }
        return seen;
    }

    OverlayWindow window;
    GameHelpDrawable *help = nullptr;
    float clock = 0.0f;
};

TEST_F(HelpOnGL, DelayedNoticesShowInTurnAndAnErrorPostedMeanwhileFollowsTheBubbleOnScreen)
{
    // An error, or information without delay, is urgent: it follows the bubble on screen.
    const struct {
        Constants::HelpSeverity severity;
        const char *message;
    } urgent[] = {{Constants::SeverityError, "broken"}, {Constants::SeverityInformation, "right now"}};
    for (const auto &u : urgent) {
        post("", "first", Constants::SeverityInformation, 100);
        post("", "second", Constants::SeverityInformation, 100);
        EXPECT_EQ(run(500), QStringList({"first"})) << u.message;
        post("", u.message, u.severity, 0);
        // The first keeps its full 8 s, then the urgent one, then the second.
        EXPECT_EQ(run(26000), QStringList({"first", u.message, "second"})) << u.message;
        EXPECT_TRUE(help->queue().isEmpty()) << u.message;
    }
}

TEST_F(HelpOnGL, ANoticeForAnotherPageIsDroppedAndPagesCompareWithoutCase)
{
    help->pageChanged("options");
    post("main", "for the main page", Constants::SeverityInformation, 0);
    post("", "anywhere", Constants::SeverityInformation, 50);
    post("OPTIONS", "for the options page", Constants::SeverityInformation, 50);
    EXPECT_EQ(run(20000), QStringList({"anywhere", "for the options page"}));
}

// Held, the bubbles start nothing that is due; a bubble already up stays.
TEST_F(HelpOnGL, NoBubbleStartsWhileHeld)
{
    help->setHeld(true);
    post("", "waits", Constants::SeverityInformation, 0);
    EXPECT_TRUE(run(3000).isEmpty());
    help->setHeld(false);
    EXPECT_EQ(run(500), QStringList({"waits"}));
    help->setHeld(true);
    EXPECT_EQ(run(500), QStringList({"waits"}));
    help->setHeld(false);
    EXPECT_EQ(run(10000), QStringList({"waits"}));
    EXPECT_TRUE(help->queue().isEmpty());
}

// LEAVE takes the lounge's bubble away with the lounge; a bubble for every page stays.
TEST_F(HelpOnGL, ABubbleOnScreenGoesWithItsPage)
{
    const QRect bubble(1440, 100, 480, 180);
    const struct {
        const char *page;
        bool stays;
    } cases[] = {{"data/menus/lounge.psd", false}, {"", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.page);
        help->pageChanged("data/menus/lounge.psd");
        post(c.page, "Matches played;and more", Constants::SeverityInformation, 0);
        window.frameAt(clock);
        clock += 4.0f;
        EXPECT_GT(changedPixels(window.frameAt(clock), bubble), 10000);
        help->pageChanged("data/menus/gamelist.psd");
        clock += 0.1f;
        const QImage after = window.frameAt(clock);
        window.save(after, c.stays ? "stays" : "gone");
        EXPECT_EQ(changedPixels(after, bubble) > 10000, c.stays);
        EXPECT_EQ(help->queue().isEmpty(), !c.stays);
        clock += 10.0f;
        window.frameAt(clock);
        ASSERT_TRUE(help->queue().isEmpty());
    }
}

TEST_F(HelpOnGL, ABubbleSlidesInFromTheRightEdgeAndOutAgain)
{
    const struct {
        float t, width, x;
    } cases[] = {{0, 400, 1920}, {500, 400, 1637.16f}, {1000, 400, 1520}, {5000, 400, 1520},
                 {7500, 400, 1637.16f}, {8000, 400, 1920}, {8500, 400, 1920}};
    for (const auto &c : cases)
        EXPECT_NEAR(GameHelpDrawable::bodyX(c.t, c.width, true), c.x, 0.05f) << c.t;
    EXPECT_EQ(GameHelpDrawable::bodyX(500, 400, false), 0.0f);

    post("", "two parts;second line", Constants::SeverityInformation, 0);
    window.frameAt(clock);
    const float start = clock;
    const QImage sliding = window.frameAt(start + 0.5f);
    window.save(sliding, "sliding");
    // The body of width 480 with its growth of one pixel.
    const int edge = int(1920.0f - 480.0f * 0.70711f) - 1;
    EXPECT_EQ(changedPixels(sliding, QRect(edge - 12, 150, 8, 60)), 0);
    EXPECT_GT(changedPixels(sliding, QRect(edge + 4, 150, 8, 60)), 400);

    const QImage shown = window.frameAt(start + 4.0f);
    window.save(shown, "shown");
    const QColor paper = meanColour(shown, 1920 - 480 + 300, 100 + 150, 1);
    const int left = 1920 - 480 + 110;
    EXPECT_GT(changedPixels(shown, QRect(left, 100 + 62 - 24, 200, 22), paper), 30) << "title";
    EXPECT_GT(changedPixels(shown, QRect(left, 100 + 100 - 18, 200, 18), paper), 30) << "line 1";
    EXPECT_GT(changedPixels(shown, QRect(left, 100 + 126 - 18, 200, 18), paper), 30) << "line 2";
    EXPECT_EQ(changedPixels(shown, QRect(left, 100 + 152 - 16, 200, 14), paper), 0) << "line 3";

    const QImage gone = window.frameAt(start + 8.05f);
    EXPECT_EQ(changedPixels(gone, QRect(1440, 100, 480, 180)), 0);
}

// From its first frame to its last the bubble moves as one piece: wherever its
// body stands, the frame stands on it, 16 pixels in, with the title on the frame.
TEST_F(HelpOnGL, ABubbleSlidesInAndOutWhole)
{
    post("", "Matches played;and more", Constants::SeverityInformation, 0);
    window.frameAt(clock);
    const float start = clock;
    const int row = 100 + 150;
    const QColor paper(250, 250, 245);
    int frames = 0;
    for (const float t : {0.05f, 0.1f, 0.2f, 0.4f, 0.7f, 0.95f, 4.0f, 7.2f, 7.5f, 7.8f, 7.95f}) {
        SCOPED_TRACE(t);
        const QImage picture = window.frameAt(start + t);
        int left = 1920;
        while (left > 0 && changedPixels(picture, QRect(left - 1, row, 1, 1)) > 0)
            --left;
        if (left >= 1920 - 20)
            continue;
        ++frames;
        window.save(picture, QString::number(t));
        const int paperEnd = std::min(left + 16 + 448, 1920) - 1;
        for (const int x : {left + 24, (left + 24 + paperEnd) / 2, paperEnd - 2}) {
            if (x < paperEnd) {
                EXPECT_LE(colourDistance(QColor(picture.pixel(x, row)), paper), 12) << "paper at " << x - left;
            }
        }
        EXPECT_LE(colourDistance(QColor(picture.pixel(left + 6, row)), QColor(30, 110, 160)), 40) << "body";
        if (left + 110 + 200 < 1920) {
            EXPECT_GT(changedPixels(picture, QRect(left + 110, 100 + 62 - 24, 200, 22), paper), 30) << "title";
        }
    }
    EXPECT_GE(frames, 8);
}

// The menu hints come at the top right: all its life, wobble and all, the
// bubble leaves the main page's first field, its caption and its frame clear.
TEST_F(HelpOnGL, AHintBubbleLeavesTheMainPagesNickFieldClear)
{
    PSD page;
    ASSERT_TRUE(page.load(FUSELING_SOURCE_DIR "/data/menus/mainmenu.psd"));
    QRect nick;
    for (const char *name : {"caption_nick", "field_nick", "lineedit_nick"}) {
        const PSDLayerRecord *layer = page.findLayer(name);
        ASSERT_NE(layer, nullptr) << name;
        nick |= QRect(layer->left, layer->top, layer->width(), layer->height());
    }
    help->pageChanged("data/menus/mainmenu.psd");
    post("data/menus/mainmenu.psd", "Type your name;and the server's;then press MULTI", Constants::SeverityInformation,
         0);
    window.frameAt(clock);
    const float start = clock;
    int drawn = 0, covered = 0;
    for (float t = 0.0f; t < 8.0f; t += 0.04f) {
        const QImage picture = window.frameAt(start + t);
        drawn = std::max(drawn, changedPixels(picture, QRect(1440, 100, 480, 180)));
        covered += changedPixels(picture, nick);
        if (t > 1.04f && t < 1.08f)
            window.save(picture, "wobbling");
    }
    EXPECT_GT(drawn, 10000);
    EXPECT_EQ(covered, 0);
}

TEST_F(HelpOnGL, AnErrorAtTheBottomLeftShowsTheErrorBody)
{
    post("", "oops", Constants::SeverityError, 0, Constants::LocationBottomLeft);
    window.frameAt(clock);
    const QImage picture = window.frameAt(clock + 3.0f);
    window.save(picture);
    // The error body (dark red border area) at the bottom left, from y 980.
    const QColor body = meanColour(picture, 8, 980 + 90, 1);
    EXPECT_GT(body.red(), 120);
    EXPECT_LT(body.green(), 60);
    EXPECT_EQ(changedPixels(picture, QRect(0, 900, 480, 70)), 0);
}

} // namespace
