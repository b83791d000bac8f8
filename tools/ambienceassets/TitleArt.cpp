/*
 * Paints the title and player layers with QPainter and gathers them in documents of 1920 x 1080.
 * Each layer goes through painted, which gives a callback a clear image of the layer's size and
 * copies the pixels out, so callbacks draw from the layer's own corner and not the document's.
 * loadFont has to succeed before logo is called, because the words take their family from what it
 * stored; player draws no text.
 */
#include "tools/ambienceassets/TitleArt.h"

#include <QFont>
#include <QFontDatabase>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <functional>

namespace TitleArt {

namespace {

// Shared by all words; loadFont sets it, and leaves it alone when it fails.
QString family;

QFont font(int pixelSize)
{
    QFont f(family);
    f.setPixelSize(pixelSize);
    f.setBold(true);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

PsdWriter::Layer painted(const std::string &name, const QRect &rect, const std::function<void(QPainter &)> &paint,
                         bool hidden)
{
    QImage image(rect.width(), rect.height(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixels are read.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        paint(painter);
    }
    PsdWriter::Layer layer;
    layer.name = name;
    layer.left = rect.left();
    layer.top = rect.top();
    // QRect::right() is the last column inside, one less than the edge needed here: a rectangle at
    // 20 with a width of 680 ends at 700, while right() gives 699.
    layer.right = rect.left() + rect.width();
    layer.bottom = rect.top() + rect.height();
    layer.hidden = hidden;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        layer.pixels.insert(layer.pixels.end(), row, row + image.width());
    }
    return layer;
}

// A word filled with a warm gradient under a dark rim.
PsdWriter::Layer word(const std::string &name, const QRect &rect, const QString &text)
{
    return painted(name, rect, [&](QPainter &p) {
        QPainterPath path;
        // The size of 100 is just a start, since the outline is scaled to the layer afterwards.
        path.addText(0, 0, font(100), text);
        // The word fills the layer but for a margin for its rim.
        const QRectF box = path.boundingRect();
        // The smaller ratio keeps the word's proportions and fits both ways. The margin is 8 on
        // each side, and the rim needs 3 of it, half the pen's width.
        const qreal fit = qMin((rect.width() - 16) / box.width(), (rect.height() - 16) / box.height());
        path = QTransform::fromScale(fit, fit).map(path);
        const QRectF fitted = path.boundingRect();
        // Takes off the path's own offset as well, because text added at (0, 0) stands on its
        // baseline and lies mostly above it.
        path.translate((rect.width() - fitted.width()) / 2 - fitted.left(),
                       (rect.height() - fitted.height()) / 2 - fitted.top());
        QLinearGradient fill(0, 0, 0, rect.height());
        fill.setColorAt(0.0, QColor(255, 236, 150));
        fill.setColorAt(0.55, QColor(255, 150, 40));
        fill.setColorAt(1.0, QColor(190, 60, 20));
        p.setPen(QPen(QColor(40, 10, 0, 230), 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // The rim is drawn first and the fill then covers its inner half, so the letters keep
        // their full shape.
        p.drawPath(path);
        p.fillPath(path, fill);
    }, false);
}

// A hidden layer that matters for its name and rectangle: the rectangle keeps its full size
// although just a 4 x 4 corner is painted.
PsdWriter::Layer anchor(const std::string &name, const QRect &rect)
{
    return painted(name, rect, [](QPainter &p) { p.fillRect(QRect(0, 0, 4, 4), QColor(255, 255, 255, 255)); }, true);
}

} // namespace

bool loadFont(const QString &fontFile)
{
    const int id = QFontDatabase::addApplicationFont(fontFile);
    // A file that cannot be loaded gives -1.
    if (id < 0)
        return false;
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty())
        return false;
    family = families.first();
    return true;
}

PsdWriter logo()
{
    PsdWriter psd(1920, 1080);
    psd.addLayer(word("tessalander", QRect(20, 260, 680, 130), "TESSALANDER"));
    // Under the first word: the right half of the main menu is its login panel,
    // and the word's sway must stay clear of it.
    psd.addLayer(word("outcast", QRect(180, 450, 520, 130), "OUTCAST"));
    return psd;
}

PsdWriter player()
{
    PsdWriter psd(1920, 1080);
    psd.addLayer(painted(
        "panel", QRect(0, 820, 700, 200),
        [](QPainter &p) {
            QLinearGradient fill(0, 0, 700, 0);
            fill.setColorAt(0.0, QColor(10, 20, 40, 230));
            fill.setColorAt(1.0, QColor(20, 40, 80, 190));
            p.setPen(QPen(QColor(140, 190, 255, 220), 4));
            p.setBrush(fill);
            // Starts 30 pixels left of the layer, so the left corners and border are cut off and
            // the panel seems to come from the screen's edge. The right end at 696 leaves 4
            // pixels, enough for half the pen's width.
            p.drawRoundedRect(QRectF(-30, 4, 726, 192), 24, 24);
            // The panel slides in from the left, slowly at first: its leading end
            // carries a note, so what shows of it before the texts is never blank.
            p.setPen(QPen(Qt::white, 8, Qt::SolidLine, Qt::FlatCap));
            p.setBrush(Qt::white);
            p.drawEllipse(QRectF(622, 118, 30, 22));
            p.drawLine(QPointF(648, 128), QPointF(648, 52));
            p.drawLine(QPointF(648, 56), QPointF(672, 76));
        },
        false));
    // The anchors lie within the panel's rectangle, 0 to 700 across and 820 to 1020 down; moving
    // the panel means moving them too.
    psd.addLayer(anchor("artist_name", QRect(42, 830, 500, 44)));
    psd.addLayer(anchor("album_name", QRect(40, 885, 500, 34)));
    psd.addLayer(anchor("track_name_line_1", QRect(40, 925, 540, 34)));
    psd.addLayer(anchor("track_name_line_2", QRect(40, 962, 540, 34)));
    return psd;
}

} // namespace TitleArt
