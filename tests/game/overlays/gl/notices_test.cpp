// The hotkey sheet's fades and the loading sign's pulse.
#include "OverlayWindow.h"

#include "game/overlays/HotkeyDrawable.h"
#include "game/overlays/LoadingDrawable.h"

#include <gtest/gtest.h>

namespace {

const QRect Sheet(360, 80, 1200, 920);
// The sign's lower right corner sits 15 pixels from the right and bottom edges of the 1920 by 1080
// picture.
const QRect Sign(1905 - 300, 1065 - 80, 300, 80);

class NoticesOnGL : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(window.open([this](RenderDevice *device) {
            hotkeys = new HotkeyDrawable(device);
            loading = new LoadingDrawable(device);
        }));
    }

    void TearDown() override
    {
        // Both go before the window, which is a member and outlives TearDown(). If the window
        // never opened they are still null, and deleting null does nothing.
        delete hotkeys;
        delete loading;
    }

    OverlayWindow window;
    HotkeyDrawable *hotkeys = nullptr;
    LoadingDrawable *loading = nullptr;
};

TEST_F(NoticesOnGL, F1FadesTheSheetInAndASecondPressFadesItOutFromFullStrength)
{
    window.frameAt(1.0f);
    EXPECT_EQ(changedPixels(window.frameAt(1.0f), Sheet), 0);
    hotkeys->showHotkeys();
    EXPECT_TRUE(hotkeys->isVisible());
    window.frameAt(1.25f);
    // A quarter of a second gives half the strength, so the fade takes 0.5 s and is complete by
    // the frame at 1.6.
    EXPECT_NEAR(hotkeys->fade(), 0.5f, 1e-3f);
    const QImage shown = window.frameAt(1.6f);
    window.save(shown, "shown");
    EXPECT_EQ(hotkeys->fade(), 1.0f);
    EXPECT_GT(changedPixels(shown, Sheet), 20000);

    // Twice in quick succession: the second press fades out from full opacity.
    hotkeys->showHotkeys();
    // Showing turns false at the press, while visible stays true until the fade-out is over.
    EXPECT_FALSE(hotkeys->isShowing());
    EXPECT_EQ(hotkeys->fade(), 1.0f);
    // A press during the fade-out changes nothing.
    window.frameAt(1.7f);
    hotkeys->showHotkeys();
    EXPECT_FALSE(hotkeys->isShowing());
    // 0.1 s into the fade-out leaves 1 - 0.1 / 0.5 = 0.8. It began at 1.6 and so ends at 2.1, just
    // before the check at 2.15.
    EXPECT_NEAR(hotkeys->fade(), 0.8f, 1e-3f);
    EXPECT_GT(changedPixels(window.frameAt(1.95f), Sheet), 0);
    EXPECT_TRUE(hotkeys->isVisible());
    window.advanceTo(2.15f);
    EXPECT_FALSE(hotkeys->isVisible());
    EXPECT_EQ(changedPixels(window.frameAt(2.3f), Sheet), 0);
}

TEST_F(NoticesOnGL, TheLoadingSignShowsExactlyWhileALevelLoadsAndPulsesEverySecond)
{
    // setVisible() has no say in either direction: only loadingStarted() and loadingStopped()
    // switch the sign.
    loading->setVisible(true);
    EXPECT_FALSE(loading->isVisible());
    EXPECT_EQ(changedPixels(window.frameAt(3.9f), Sign), 0);
    loading->loadingStarted();
    EXPECT_TRUE(loading->isVisible());
    const QImage bright = window.frameAt(3.95f);
    const QImage faint = window.frameAt(4.05f);
    window.save(bright, "bright");
    EXPECT_GT(changedPixels(bright, Sign), 5000);
    // The strength is the fraction of the current second, so it drops from 0.95 to 0.05 as the
    // clock passes 4.0.
    EXPECT_LT(changedPixels(faint, Sign), changedPixels(bright, Sign) / 4);
    loading->setVisible(false);
    EXPECT_TRUE(loading->isVisible());
    loading->loadingStopped();
    EXPECT_EQ(changedPixels(window.frameAt(4.9f), Sign), 0);

    const struct {
        float seconds, alpha;
    } cases[] = {{0.0f, 0.0f}, {0.25f, 0.25f}, {3.99f, 0.99f}, {4.0f, 0.0f}, {12.5f, 0.5f}};
    for (const auto &c : cases)
        EXPECT_NEAR(LoadingDrawable::alphaAt(c.seconds), c.alpha, 1e-3f) << c.seconds;
}

} // namespace
