// An overlay document that holds a cut text is not written.
#include "tools/overlayassets/LayerArt.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(LayerArt, ADocumentWithACutTextIsNotWrittenAndTheNextWholeOneIs)
{
    ASSERT_TRUE(LayerArt::loadFont(FUSELING_FONT_FILE));
    QTemporaryDir dir;
    const QColor gold(255, 215, 90);
    // The same text at the same size in two boxes centred on 960, one 1000 wide and one 1200. The
    // cut one goes first, so the second also shows that a refusal does not carry over to the next
    // document.
    const struct {
        const char *file;
        QRect rect;
        bool written;
    } cases[] = {{"cut.psd", QRect(460, 440, 1000, 200), false}, {"whole.psd", QRect(360, 440, 1200, 200), true}};
    for (const auto &c : cases) {
        PsdWriter psd(1920, 1080);
        psd.addLayer(LayerArt::text("finalround_label", c.rect, "FINAL ROUND", 150, gold));
        const QString path = dir.filePath(c.file);
        EXPECT_EQ(LayerArt::save(psd, path), c.written) << c.file;
        EXPECT_EQ(QFile::exists(path), c.written) << c.file;
    }
}

} // namespace
