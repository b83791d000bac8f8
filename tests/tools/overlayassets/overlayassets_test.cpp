// The overlay generator run twice into fresh directories: the same files with the same bytes.
#include "AssetTool.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

bool runTool(const QString &dataDir)
{
    return AssetTool::run(OVERLAY_ASSETS_TOOL, {FUSELING_FONT_FILE, dataDir}, 120000) == 0;
}

TEST(OverlayAssets, EveryRunWritesTheSameBytes)
{
    QTemporaryDir first, second;
    ASSERT_TRUE(runTool(first.path()));
    ASSERT_TRUE(runTool(second.path()));
    const auto written = AssetTool::digests(first.path());
    // The overlay documents, the cup scene with its four maps, the winner's fourteen textures.
    EXPECT_EQ(written.size(), 28);
    EXPECT_TRUE(written.contains("/game/gameui.psd"));
    EXPECT_TRUE(written.contains("/cup/cup.kmh"));
    EXPECT_TRUE(written.contains("/winner/player_10.tga"));
    EXPECT_EQ(written, AssetTool::digests(second.path()));
}

} // namespace
