// The pictures the build wrote, read back: no layer that holds a text has ink on
// its own edge, where the text would have been cut.
#include "engine/image/Image.h"
#include "engine/image/PSD.h"
#include "engine/image/PSDLayerRecord.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The layer's pixels on its outermost rows and columns that carry ink.
int inkOnEdge(const PSDLayerRecord &layer)
{
    // The image is dereferenced unchecked, so the caller has to rule out a null one first, as the
    // test below does.
    const Image &image = *layer.image();
    const int w = layer.width(), h = layer.height();
    int inked = 0;
    for (int y = 0; y < h; ++y) {
        const unsigned *row = image.scanline(y);
        for (int x = 0; x < w; ++x) {
            // One condition covers all four sides, so a corner counts once: a 4 x 3 layer has 10
            // edge pixels. Alpha is the top byte, and faint antialiased ink counts like solid ink.
            const bool edge = x == 0 || y == 0 || x == w - 1 || y == h - 1;
            inked += edge && (row[x] >> 24) != 0;
        }
    }
    return inked;
}

// A picture by its path below the data directory, with the rule that tells from a layer's name
// whether it holds text.
struct Document {
    const char *file;
    std::function<bool(const QString &)> holdsText;
};

bool any(const QString &)
{
    return true;
}

TEST(WrittenTexts, NoTextLayerHasInkOnItsEdge)
{
    // The names are captured by value because the returned lambda outlives the argument.
    const auto named = [](QStringList names) { return [names](const QString &n) { return names.contains(n); }; };
    const auto captions = [](const QString &n) { return n.startsWith("caption") || n == "title"; };
    const auto ranks = [](const QString &n) { return n.startsWith('p') && n.endsWith("-rank"); };
    const Document documents[] = {
        {"game/rounds.psd", any},
        {"menus/countdown.psd", any},
        {"game/help.psd", named({"keys"})},
        {"game/loading.psd", named({"loading-text"})},
        {"game/results.psd", ranks},
        {"logo/logo.psd", named({"tessalander", "outcast"})},
        {"menus/mainmenu.psd", captions},
        {"menus/selectgame.psd", captions},
        {"menus/creategame.psd", captions},
        {"menus/lounge.psd", captions},
        {"menus/options_video.psd", captions},
        {"menus/options_audio.psd", captions},
        {"menus/options_controls.psd", captions},
        {"menus/about.psd", captions},
    };
    for (const Document &d : documents) {
        SCOPED_TRACE(d.file);
        PSD psd;
        // A picture that fails to load ends the whole test, so the documents after it are not
        // looked at.
        ASSERT_TRUE(psd.load((QString(FUSELING_DATA_DIR "/") + d.file).toUtf8().constData()));
        int texts = 0;
        for (int i = 0; i < psd.layerCount(); ++i) {
            const PSDLayerRecord &layer = *psd.layer(i);
            if (!d.holdsText(layer.name()))
                continue;
            ++texts;
            ASSERT_NE(layer.image(), nullptr) << layer.name();
            EXPECT_EQ(inkOnEdge(layer), 0) << layer.name();
        }
        // Without this count, a renamed layer would match no rule and the picture would pass with
        // nothing checked.
        EXPECT_GT(texts, 0);
    }
}

} // namespace
