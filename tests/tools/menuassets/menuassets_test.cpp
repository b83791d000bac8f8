// The menu asset tool writes the same bytes on every run and fails loudly
// without its font.
#include "AssetTool.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Returns the tool's exit code, or -1 if it did not finish normally within 300 seconds.
int runTool(const QString &font, const QString &dir)
{
    return AssetTool::run(MENU_ASSETS_TOOL, {font, dir + "/data", dir + "/fixture.psd"}, 300000);
}

TEST(MenuAssetsTool, TwoRunsWriteTheSameBytes)
{
    QTemporaryDir first, second;
    ASSERT_EQ(runTool(FUSELING_FONT_FILE, first.path()), 0);
    ASSERT_EQ(runTool(FUSELING_FONT_FILE, second.path()), 0);
    const QMap<QString, QByteArray> a = AssetTool::digests(first.path());
    const QStringList expected = {"/data/cursors/cursor_small.psd", "/data/menus/about.psd",
                                  "/data/menus/background.psd",     "/data/menus/creategame.psd",
                                  "/data/menus/lounge.psd",         "/data/menus/mainmenu.psd",
                                  "/data/menus/options_audio.psd",  "/data/menus/options_controls.psd",
                                  "/data/menus/options_video.psd",  "/data/menus/selectgame.psd",
                                  "/fixture.psd"};
    // Map keys come out sorted, so the expected list must be in that order too. Comparing whole
    // lists also catches an extra file.
    EXPECT_EQ(a.keys(), expected);
    // The keys are paths below each root, which makes two different temporary directories
    // comparable.
    EXPECT_EQ(a, AssetTool::digests(second.path()));
}

TEST(MenuAssetsTool, AMissingFontFailsAndWritesNoPage)
{
    QTemporaryDir dir;
    // Exactly 1 is the tool's own failure code; a crash, a timeout or a failed start would give -1
    // and not pass for a clean refusal.
    EXPECT_EQ(runTool(dir.path() + "/no-such-font.ttf", dir.path()), 1);
    EXPECT_FALSE(QFile::exists(dir.path() + "/data/menus/mainmenu.psd"));
}

}
