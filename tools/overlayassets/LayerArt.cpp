/*
 * Turns paint functions into document layers. The work is done by painted, which runs a painter on
 * a transparent image and copies the pixels into a layer; filled, text and panel are built on it.
 * The font family is shared state that loadFont sets and font reads, so it has to be loaded before
 * a text is painted. Texts are checked for fit while they are drawn, and save asks for the result
 * before it writes.
 */
#include "tools/overlayassets/LayerArt.h"

#include "tools/textfit/TextFit.h"

#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

QString LayerArt::s_family;

bool LayerArt::loadFont(const QString &fontFile)
{
    const int id = QFontDatabase::addApplicationFont(fontFile);
    if (id < 0)
        return false;
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty())
        return false;
    s_family = families.first();
    return true;
}

QFont LayerArt::font(int pixelSize)
{
    QFont f(s_family);
    // A size in pixels rather than points keeps the text independent of the screen's resolution.
    f.setPixelSize(pixelSize);
    f.setBold(true);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

PsdWriter::Layer LayerArt::painted(const std::string &name, const QRect &rect, const Painter &paint, bool hidden)
{
    QImage image(rect.width(), rect.height(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image's pixels are read below.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        paint(painter, QRect(0, 0, rect.width(), rect.height()));
    }
    PsdWriter::Layer layer;
    layer.name = name;
    layer.left = rect.left();
    layer.top = rect.top();
    // The right and bottom edges are exclusive. QRect::right() would be one less: for x 1800 and
    // width 100 it gives 1899, while the layer needs 1900.
    layer.right = rect.left() + rect.width();
    layer.bottom = rect.top() + rect.height();
    layer.hidden = hidden;
    layer.pixels.reserve(size_t(rect.width()) * size_t(rect.height()));
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        layer.pixels.insert(layer.pixels.end(), row, row + image.width());
    }
    return layer;
}

PsdWriter::Layer LayerArt::filled(const std::string &name, const QRect &rect, const QColor &colour, bool hidden)
{
    return painted(name, rect, [&](QPainter &p, const QRect &r) { p.fillRect(r, colour); }, hidden);
}

void LayerArt::outlinedText(QPainter &painter, const QRect &box, const QString &text, int pixelSize,
                            const QColor &colour, int flags)
{
    const int outline = 2;
    painter.setFont(font(pixelSize));
    // The check is told the outline's width too, since the outline reaches beyond the letters by
    // that much.
    TextFit::check(painter, box, flags, text, outline);
    painter.setPen(QColor(0, 0, 0, 200));
    // The steps are -2, 0 and 2 both ways, which gives nine dark copies around and under the text.
    // The coloured one must be drawn last to cover the middle.
    for (int dx = -outline; dx <= outline; dx += outline) {
        for (int dy = -outline; dy <= outline; dy += outline)
            painter.drawText(box.translated(dx, dy), flags, text);
    }
    painter.setPen(colour);
    painter.drawText(box, flags, text);
}

bool LayerArt::save(const PsdWriter &psd, const QString &path)
{
    if (TextFit::takeRefusal()) {
        std::fprintf(stderr, "overlayassets: %s not written, since a text would be cut\n", qPrintable(path));
        return false;
    }
    return psd.save(path.toStdString());
}

PsdWriter::Layer LayerArt::text(const std::string &name, const QRect &rect, const QString &text, int pixelSize,
                                const QColor &colour, bool hidden)
{
    return painted(
        name, rect,
        [&](QPainter &p, const QRect &r) { outlinedText(p, r, text, pixelSize, colour, Qt::AlignCenter); }, hidden);
}

PsdWriter::Layer LayerArt::panel(const std::string &name, const QRect &rect, const QColor &fill, bool hidden)
{
    return painted(
        name, rect,
        [&](QPainter &p, const QRect &r) {
            p.setPen(QPen(QColor(255, 255, 255, 160), 3));
            p.setBrush(fill);
            // The corner radius is a fifth of the shorter side: a 480 by 180 panel gets 36.
            const int radius = qMin(r.height(), r.width()) / 5;
            p.drawRoundedRect(QRectF(r).adjusted(2, 2, -2, -2), radius, radius);
        },
        hidden);
}
