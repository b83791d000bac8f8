// The main-menu logo's fade as the menu pages change.
#include "game/effects/GameLogoDrawable.h"

#include <gtest/gtest.h>

namespace {

class LogoFade : public ::testing::Test
{
protected:
    void at(float t) { logo.animate(t); }
    GameLogoDrawable logo{nullptr, true};
};

TEST_F(LogoFade, FullFromTheFirstFrameOnTheMainPage)
{
    EXPECT_FLOAT_EQ(logo.fade(), 1.0f);
    at(500.0f);
    EXPECT_FLOAT_EQ(logo.fade(), 1.0f);
    EXPECT_TRUE(logo.isOnMainPage());
}

TEST_F(LogoFade, LeavingAndReturningFadeOverEightyFrameUnits)
{
    // Leaving at 1000 sets a deadline at 1080 and the opacity is the time left over 80, so 1040
    // gives 0.5 and 1079 gives 1/80. Returning at 2000 runs the same 80 units upwards.
    const struct
    {
        float time;
        const char *page;
        float opacity;
    } steps[] = {
        {1000.0f, "data/menus/creategame.psd", 1.0f},
        {1040.0f, nullptr, 0.5f},
        {1079.0f, nullptr, 1.0f / 80.0f},
        {1080.0f, nullptr, 0.0f},
        {2000.0f, nullptr, 0.0f},
        {2000.0f, "data/menus/mainmenu.psd", 0.0f},
        {2040.0f, nullptr, 0.5f},
        {2080.0f, nullptr, 1.0f},
    };
    for (const auto &s : steps) {
        // The time goes first because a page change counts from the last animated time.
        at(s.time);
        if (s.page)
            logo.pageChanged(QString::fromLatin1(s.page));
        EXPECT_NEAR(logo.fade(), s.opacity, 1e-6f) << "time " << s.time;
    }
}

TEST_F(LogoFade, ReturningDuringTheFadeOutStartsAgainFromNothing)
{
    // At 1050 the fade out still has 30 of its 80 units left, but returning drops the opacity to 0
    // and the new fade runs from 1050 to 1130.
    at(1000.0f);
    logo.pageChanged("data/menus/options.psd");
    at(1050.0f);
    logo.pageChanged("data/menus/mainmenu.psd");
    EXPECT_NEAR(logo.fade(), 0.0f, 1e-6f);
    at(1090.0f);
    EXPECT_NEAR(logo.fade(), 0.5f, 1e-6f);
    at(1130.0f);
    EXPECT_NEAR(logo.fade(), 1.0f, 1e-6f);
}

TEST_F(LogoFade, OnlyTheExactMainPagePathCounts)
{
    // The path is compared exactly, so a trailing space, another case or a leading "./" counts as
    // leaving, and 40 units later the fade is half done.
    for (const char *page : {"data/menus/mainmenu.psd ", "data/menus/Mainmenu.psd", "./data/menus/mainmenu.psd",
                             "data/menus/mainmenu", ""}) {
        GameLogoDrawable other(nullptr, true);
        other.animate(100.0f);
        other.pageChanged(QString::fromLatin1(page));
        EXPECT_FALSE(other.isOnMainPage()) << "'" << page << "'";
        other.animate(140.0f);
        EXPECT_NEAR(other.fade(), 0.5f, 1e-6f) << "'" << page << "'";
    }
}

TEST_F(LogoFade, AnotherPageWhileAwayOrTheMainPageAgainSetsNoDeadline)
{
    at(100.0f);
    logo.pageChanged("data/menus/mainmenu.psd");
    EXPECT_FLOAT_EQ(logo.fade(), 1.0f);
    logo.pageChanged("data/menus/options.psd");
    // The deadline stays at 180 from the first change, which leaves 10 units at 170; counting anew
    // from 150 would leave 60.
    at(150.0f);
    logo.pageChanged("data/menus/lounge.psd");
    at(170.0f);
    EXPECT_NEAR(logo.fade(), 10.0f / 80.0f, 1e-6f);
}

} // namespace
