// The page kit checks every text it draws: a cut one is refused, so the page is not written.
#include "tools/menuassets/PageArt.h"
#include "tools/textfit/TextFit.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

TEST(PageArt, CaptionsTitlesAndButtonsThatWouldBeCutAreRefused)
{
    ASSERT_TRUE(PageArt::loadFont(FUSELING_FONT_FILE));
    // Drops any refusal left by earlier drawing, so the first case answers for itself alone.
    TextFit::takeRefusal();
    // Each drawing is held as a function and runs in the loop, directly before its refusal is
    // read. The first two cases differ only in width, 460 against 120, so the refusal of the
    // second comes from the missing room.
    const struct {
        const char *what;
        std::function<void()> draw;
        bool refused;
    } cases[] = {
        {"a caption", [] { PageArt::caption("caption", QRect(0, 0, 460, 44), "NICKNAME", 28, PageArt::dimText); },
            false},
        {"a long caption", [] { PageArt::caption("caption", QRect(0, 0, 120, 44), "NICKNAME", 28, PageArt::dimText); },
            true},
        {"a caption starting with a hook",
            [] { PageArt::caption("caption", QRect(0, 0, 600, 48), "JOYSTICK", 30, PageArt::dimText); }, false},
        {"a title",
            [] {
                PsdWriter page(1920, 1080);
                PageArt::addTitle(&page, "JOIN A GAME");
            },
            false},
        {"a narrow button",
            [] {
                PsdWriter page(1920, 1080);
                PageArt::addButton(&page, "button_options", QRect(0, 0, 160, 70), "OPTIONS", 42);
            },
            true},
    };
    for (const auto &c : cases) {
        // Taking the refusal also resets it; otherwise the accepted case after a refused one would
        // fail.
        c.draw();
        EXPECT_EQ(TextFit::takeRefusal(), c.refused) << c.what;
    }
}

} // namespace
