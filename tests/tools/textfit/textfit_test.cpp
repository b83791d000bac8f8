// A text is refused where its ink would be cut: by its box, or with its outline by its picture's edge.
#include "tools/textfit/TextFit.h"

#include <QFontDatabase>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// The family is registered once, on the first call, and kept in a static. Hinting is off so that
// glyph widths follow the pixel size and are not fitted to whole pixels; the limits in the cases
// below are close enough for that to matter.
QFont boldFont(int pixelSize)
{
    static const QString family =
        QFontDatabase::applicationFontFamilies(QFontDatabase::addApplicationFont(FUSELING_FONT_FILE)).value(0);
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setBold(true);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// One text in one box: the box is in the picture's coordinates, and fits says whether the text
// must be accepted there.
struct Case {
    const char *what;
    QSize picture;
    QRect box;
    const char *text;
    int pixelSize;
    int flags;
    bool fits;
};

// Returns the reason for a refusal, empty when the text fits. All cases share the last argument,
// 2, so they differ just in picture, box, text, size and flags.
QString misfit(const Case &c)
{
    QImage picture(c.picture, QImage::Format_ARGB32);
    QPainter painter(&picture);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    painter.setFont(boldFont(c.pixelSize));
    return TextFit::misfit(painter, c.box, c.flags, c.text, 2);
}

TEST(TextFit, ATextIsRefusedWhereItsBoxOrItsPictureWouldCutIt)
{
    const int centred = Qt::AlignCenter;
    const int left = Qt::AlignLeft | Qt::AlignVCenter;
    // The cases separate the two limits. The narrow column runs from 470 to 1050 in a picture 1080
    // wide, so its box refuses the text and not the picture's edge. The JOYSTICK cases turn on
    // Qt::TextDontClip, which lifts the box's limit but leaves the picture's.
    const Case cases[] = {
        {"the old final round banner", {1000, 200}, {0, 0, 1000, 200}, "FINAL ROUND", 150, centred, false},
        {"a banner wide enough", {1200, 200}, {0, 0, 1200, 200}, "FINAL ROUND", 150, centred, true},
        {"inside its box, but its outline on the picture's edge", {600, 200}, {0, 0, 600, 200}, "ROUND", 150, centred,
            false},
        {"a column too narrow in a wide picture", {1080, 56}, {470, 0, 580, 56}, "mute or unmute the sound effects", 34,
            left, false},
        {"a column wide enough", {1200, 56}, {480, 0, 680, 56}, "mute or unmute the sound effects", 32, left, true},
        {"a hook left of a box that cuts it", {600, 48}, {4, 0, 592, 48}, "JOYSTICK", 30, left, false},
        {"a hook left of a box that does not cut", {600, 48}, {6, 0, 588, 48}, "JOYSTICK", 30, left | Qt::TextDontClip,
            true},
        {"an uncut text still ends at its picture", {200, 48}, {6, 0, 188, 48}, "JOYSTICK BUTTONS", 30,
            left | Qt::TextDontClip, false},
        {"no ink", {10, 10}, {0, 0, 10, 10}, "", 30, centred, true},
    };
    for (const Case &c : cases) {
        const QString why = misfit(c);
        EXPECT_EQ(why.isEmpty(), c.fits) << c.what << ": " << qPrintable(why);
        // A refusal must also tell its reader which text and which box: the narrow column has to
        // report "box 580 x 56 at (470, 0)".
        if (!c.fits) {
            EXPECT_TRUE(why.contains(QString("\"%1\"").arg(c.text))) << qPrintable(why);
            EXPECT_TRUE(why.contains(QString("box %1 x %2 at (%3, %4)")
                                         .arg(c.box.width())
                                         .arg(c.box.height())
                                         .arg(c.box.left())
                                         .arg(c.box.top())))
                << qPrintable(why);
        }
    }
}

// The refusal is state kept between static calls. This test needs none pending when it starts, and
// shows that a later text that fits does not clear an earlier refusal, while taking it does.
TEST(TextFit, ARefusalIsKeptUntilItIsTaken)
{
    QImage picture(1000, 200, QImage::Format_ARGB32);
    QPainter painter(&picture);
    painter.setFont(boldFont(150));
    EXPECT_TRUE(TextFit::check(painter, QRectF(0, 0, 1000, 200), Qt::AlignCenter, "FINAL", 2));
    EXPECT_FALSE(TextFit::takeRefusal());
    EXPECT_FALSE(TextFit::check(painter, QRectF(0, 0, 1000, 200), Qt::AlignCenter, "FINAL ROUND", 2));
    EXPECT_TRUE(TextFit::check(painter, QRectF(0, 0, 1000, 200), Qt::AlignCenter, "FINAL", 2));
    EXPECT_TRUE(TextFit::takeRefusal());
    EXPECT_FALSE(TextFit::takeRefusal());
}

// The box is where the ink is looked for: a text drawn at its box's own place.
TEST(TextFit, TheInkIsFoundWhereTheTextIsDrawn)
{
    // The second box is moved by whole pixels, so antialiasing falls the same way and the bounds
    // must match exactly. The centre is expected at 400 / 2 = 200 and 60 / 2 = 30; the height gets
    // the wider tolerance because Qt centres the line, with its room for descenders, and not the
    // ink of the capitals.
    const QFont font = boldFont(40);
    const QRect at0 = TextFit::inkedBounds(font, QPainter::Antialiasing, QRectF(0, 0, 400, 60), Qt::AlignCenter, "HI");
    const QRect moved =
        TextFit::inkedBounds(font, QPainter::Antialiasing, QRectF(100, 30, 400, 60), Qt::AlignCenter, "HI");
    ASSERT_FALSE(at0.isEmpty());
    EXPECT_EQ(moved, at0.translated(100, 30));
    EXPECT_NEAR(at0.center().x(), 200, 3);
    EXPECT_NEAR(at0.center().y(), 30, 6);
    EXPECT_TRUE(TextFit::inkedBounds(font, 0, QRectF(0, 0, 400, 60), Qt::AlignCenter, "").isEmpty());
}

} // namespace
