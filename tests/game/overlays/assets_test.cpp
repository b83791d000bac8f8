// The overlay documents that the build writes, read back: sizes, names, rectangles, hidden flags.
#include "engine/image/Image.h"
#include "engine/image/PSD.h"
#include "engine/image/PSDLayerRecord.h"

#include <QImage>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Loads the overlay documents from the data directory and compares them with layouts written out
// by hand, so a moved, renamed or re-hidden layer fails here. Each test builds a list of expected
// layers and hands it to a helper that opens the document and looks every layer up by name. Where
// stacking order or the full set of layers matters, a second helper returns the names by index for
// an exact comparison. Two plain pictures are checked by size and a few pixels. Nothing is shared
// between tests, as each helper call loads its own copy.
struct Expected {
    std::string name;
    int left, top, width, height;
    bool visible;
};

std::string path(const char *file)
{
    // The macro has to be a string literal, since it is joined to the slash at compile time.
    return std::string(FUSELING_DATA_DIR "/") + file;
}

// Lookup by name leaves order and extra layers unchecked; names() covers those. A failed ASSERT
// leaves only this helper, so the calling test goes on to its next document.
void expectLayers(const char *file, int width, int height, const std::vector<Expected> &layers)
{
    SCOPED_TRACE(file);
    PSD psd;
    ASSERT_TRUE(psd.load(path(file).c_str()));
    EXPECT_EQ(psd.width(), width);
    EXPECT_EQ(psd.height(), height);
    for (const Expected &e : layers) {
        const PSDLayerRecord *record = psd.findLayer(e.name.c_str());
        ASSERT_NE(record, nullptr) << e.name;
        EXPECT_EQ(record->left, e.left) << e.name;
        EXPECT_EQ(record->top, e.top) << e.name;
        EXPECT_EQ(record->width(), e.width) << e.name;
        EXPECT_EQ(record->height(), e.height) << e.name;
        EXPECT_EQ(record->isVisible(), e.visible) << e.name;
        // Only the presence of a picture is checked, not its pixels.
        ASSERT_NE(record->image(), nullptr) << e.name;
    }
}

// ASSERT macros need a void function, so a failed load gives an empty list, which then differs
// from the names the caller expects.
std::vector<std::string> names(const char *file)
{
    PSD psd;
    std::vector<std::string> list;
    if (!psd.load(path(file).c_str()))
        return list;
    for (int i = 0; i < psd.layerCount(); ++i)
        list.push_back(psd.layer(i)->name());
    return list;
}

TEST(OverlayAssets, TheHudNamesEveryLayerItDrawsAndHidesThoseDrawnByName)
{
    std::vector<Expected> layers;
    // All ten player icons share one rectangle.
    for (int n = 1; n <= 10; ++n)
        layers.push_back({"player_icon_" + std::to_string(n), 1800, 30, 100, 80, false});
    for (const char *skull : {"red-skull", "blue-skull", "purple-skull", "all-skull", "green-skull", "gold-skull"})
        layers.push_back({skull, 30, 990, 64, 64, false});
    layers.push_back({"time", 540, 40, 170, 60, false});
    layers.push_back({"time-panel-orb", 450, 30, 80, 80, false});
    // Centred in its panel: 465 + 25 and 450 + 40 both give 490 across, 45 + 25 and 30 + 40 both
    // give 70 down.
    layers.push_back({"time-orb", 465, 45, 50, 50, false});
    layers.push_back({"music-mute-icon", 1850, 1010, 48, 48, false});
    layers.push_back({"sfx-mute-icon", 1790, 1010, 48, 48, false});
    layers.push_back({"progressbar-middle", 110, 1010, 300, 24, false});
    // Overlaps the end of the middle piece, which reaches 110 + 300 = 410, and shares its centre
    // line at y 1022.
    layers.push_back({"progressbar-start", 404, 1004, 16, 36, false});
    layers.push_back({"top-shade", 0, 0, 1920, 160, true});
    expectLayers("game/gameui.psd", 1920, 1080, layers);

    const QImage orb(QString::fromStdString(path("game/game_orb.png")));
    // Fatal, because the reads below go as far as column 255 and row 3.
    ASSERT_EQ(orb.size(), QSize(256, 4));
    EXPECT_EQ(qGreen(orb.pixel(0, 0)), 255);
    EXPECT_EQ(qRed(orb.pixel(255, 0)), 255);
    EXPECT_EQ(qGreen(orb.pixel(255, 3)), 0);
}

TEST(OverlayAssets, TheCountdownLiesBottomFirstAndTheBannerHasItsSevenLayers)
{
    EXPECT_EQ(names("menus/countdown.psd"),
              std::vector<std::string>({"countdown-3", "countdown-2", "countdown-1", "countdown-go"}));
    expectLayers("menus/countdown.psd", 1920, 1080, {{"countdown-3", 560, 290, 800, 500, true}});
    EXPECT_EQ(names("game/rounds.psd"),
              std::vector<std::string>({"round_label", "finalround_label", "r1", "r2", "r3", "r4", "r5"}));
    expectLayers("game/rounds.psd", 1920, 1080,
                 {{"round_label", 530, 440, 640, 200, true},
                  {"finalround_label", 360, 440, 1200, 200, true},
                  {"r5", 1180, 440, 180, 200, true}});
}

TEST(OverlayAssets, TheChatBarHelpBubbleHotkeysAndLoadingSign)
{
    // The margins are even: the name ends at 276, the input starts 16 further on at 292 and ends
    // at 1904, 16 short of the bar's right edge.
    expectLayers("game/messaging_bar.psd", 1920, 60,
                 {{"bar", 0, 0, 1920, 60, true},
                  {"chat_player_name", 16, 8, 260, 44, true},
                  {"lineedit_say", 292, 8, 1612, 44, true}});
    expectLayers("errorhandler/errorhandler.psd", 480, 180,
                 {{"sprite_info", 0, 0, 480, 180, false},
                  {"sprite_error", 0, 0, 480, 180, false},
                  {"error_bubble", 16, 16, 448, 148, false},
                  {"icon_info", 30, 30, 64, 64, false},
                  {"icon_error", 30, 30, 64, 64, false},
                  {"label_error_title", 110, 28, 300, 36, false},
                  {"text_offset_title", 110, 62, 4, 4, false},
                  {"text_offset_1", 110, 92, 4, 4, false},
                  {"text_offset_2", 110, 100, 4, 4, false},
                  {"text_offset_3", 110, 126, 4, 4, false}});
    expectLayers("game/help.psd", 1920, 1080,
                 {{"sheet", 360, 80, 1200, 920, true}, {"keys", 360, 80, 1200, 920, true}});
    expectLayers("game/loading.psd", 300, 80, {{"loading-panel", 0, 0, 300, 80, true}});
}

TEST(OverlayAssets, TheResultsTableHasTenHiddenRowsAndAnIconPerColour)
{
    std::vector<Expected> layers;
    for (int n = 1; n <= 10; ++n) {
        // Rows are 60 high with a gap of 10. Row 1 starts at 300 and row 10 at 930, ending at 990,
        // inside the panel's bottom edge of 1000.
        const int top = 300 + (n - 1) * 70;
        const std::string row = std::to_string(n);
        layers.push_back({"bar-bg-" + row, 520, top, 1010, 60, false});
        layers.push_back({"p" + row + "-rank", 560, top + 5, 60, 50, false});
        layers.push_back({"p" + row + "-name", 705, top + 25, 545, 25, false});
        layers.push_back({"p" + row + "-points", 1360, top + 10, 150, 40, false});
    }
    // The column from 635 to 685 fits between rank, ending at 620, and name, starting at 705. The
    // top of 0 belongs to no row.
    for (const char *icon : {"white-icon", "black-icon", "red-icon", "green-icon", "blue-icon", "silver-icon",
                             "gold-icon", "purple-icon", "cyan-icon", "orange-icon"})
        layers.push_back({icon, 635, 0, 50, 50, false});
    layers.push_back({"results-panel", 490, 270, 1070, 730, true});
    expectLayers("game/results.psd", 1920, 1080, layers);
}

TEST(OverlayAssets, TheArrowIsASquarePictureWithTransparency)
{
    Image arrow(path("game/arrow").c_str());
    // Both sizes are fatal, as the last read needs at least 41 rows and 33 columns.
    ASSERT_EQ(arrow.width(), 64);
    ASSERT_EQ(arrow.height(), 64);
    // The top byte of a pixel is its alpha: the corner is clear, a point near the middle opaque.
    EXPECT_EQ(arrow.scanline(0)[0] >> 24, 0u);
    EXPECT_EQ(arrow.scanline(40)[32] >> 24, 255u);
}

} // namespace
