/*
 * Turns drawing callbacks into named layers and offers the shared parts of the pages on top of
 * that. The layer makers in this class all go through painted(), which runs the callback on a
 * transparent image and copies the pixels into a PsdWriter::Layer. The makers return one layer for
 * the caller to place, while the add methods append to the page themselves, often several layers
 * in a fixed order. The font family is shared static state: loadFont() has to succeed before text
 * is drawn, or font() does not use the intended typeface.
 */
#include "tools/menuassets/PageArt.h"

#include "tools/textfit/TextFit.h"

#include <QFontDatabase>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

const QColor PageArt::dimText(150, 166, 196);
const QColor PageArt::brightText(255, 236, 150);
const QColor PageArt::accent(90, 190, 255);

QString PageArt::s_family;

// Returns false if Qt cannot load the file or finds no family in it, and then leaves the family as
// it was. A file with several families counts with its first one. Qt's font database needs the GUI
// application object to exist.
bool PageArt::loadFont(const QString &fontFile)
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

// The size is in pixels, not points, so it does not depend on the image's resolution. Without
// hinting the letters keep their designed shapes instead of being fitted to the pixel grid.
QFont PageArt::font(int pixelSize)
{
    QFont f(s_family);
    f.setPixelSize(pixelSize);
    f.setBold(true);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

// The callback draws from 0, 0 whatever the layer's place on the page, and it is finished when
// this returns, so callbacks may capture locals by reference. The rectangle must not be empty,
// since an image without width or height is null and cannot be painted on.
PsdWriter::Layer PageArt::painted(const std::string &name, const QRect &rect, const Painter &paint)
{
    QImage image(rect.width(), rect.height(), QImage::Format_ARGB32);
    // A new QImage has undefined contents, so it must be cleared before anything half-transparent
    // is drawn.
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixels are read, so that all drawing has
        // reached the image.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        paint(painter, QRect(0, 0, rect.width(), rect.height()));
    }
    PsdWriter::Layer layer;
    layer.name = name;
    layer.left = rect.left();
    layer.top = rect.top();
    // Right and bottom lie one past the last pixel. QRect::right() gives the last pixel itself, so
    // it would be one short: for left 100 and width 1100 it is 1199, while the layer needs 1200.
    layer.right = rect.left() + rect.width();
    layer.bottom = rect.top() + rect.height();
    layer.packBits = true;
    layer.pixels.reserve(size_t(rect.width()) * size_t(rect.height()));
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        layer.pixels.insert(layer.pixels.end(), line, line + image.width());
    }
    return layer;
}

PsdWriter::Layer PageArt::area(const std::string &name, const QRect &rect)
{
    return painted(name, rect, [](QPainter &, const QRect &) {});
}

// Draws dark copies of the text shifted by -d, 0 and d in both directions, then the coloured text
// over them. The loops step by d, so it must stay above 0 or they would not end.
void PageArt::outlinedText(QPainter &painter, const QRect &box, const QString &text, int pixelSize,
                           const QColor &colour, int flags)
{
    painter.setFont(font(pixelSize));
    const int d = pixelSize >= 40 ? 3 : 2;
    TextFit::check(painter, box, flags, text, d);
    painter.setPen(QColor(0, 0, 0, 170));
    for (int dx = -d; dx <= d; dx += d) {
        for (int dy = -d; dy <= d; dy += d)
            painter.drawText(box.translated(dx, dy), flags, text);
    }
    painter.setPen(colour);
    painter.drawText(box, flags, text);
}

PsdWriter::Layer PageArt::caption(const std::string &name, const QRect &rect, const QString &text, int pixelSize,
                                  const QColor &colour, int flags)
{
    return painted(name, rect, [&](QPainter &p, const QRect &r) {
        // The layer is the caption's box: a first letter's hook may reach into the margin.
        outlinedText(p, r.adjusted(6, 0, -6, 0), text, pixelSize, colour, flags | Qt::TextDontClip);
    });
}

PsdWriter::Layer PageArt::panel(const std::string &name, const QRect &rect, const QColor &fill, const QColor &border)
{
    return painted(name, rect, [&](QPainter &p, const QRect &r) {
        QLinearGradient shade(0, 0, 0, r.height());
        shade.setColorAt(0, fill.lighter(130));
        shade.setColorAt(1, fill);
        p.setPen(QPen(border, 3));
        p.setBrush(shade);
        // A 3 pixel pen reaches 1.5 pixels beyond the shape's edge; the inset of 2 keeps the
        // border inside the layer.
        p.drawRoundedRect(QRectF(r).adjusted(2, 2, -2, -2), 18, 18);
    });
}

PsdWriter::Layer PageArt::field(const std::string &name, const QRect &rect)
{
    return painted(name, rect, [](QPainter &p, const QRect &r) {
        p.setPen(QPen(QColor(110, 140, 190, 200), 2));
        p.setBrush(QColor(4, 8, 20, 210));
        p.drawRoundedRect(QRectF(r).adjusted(1, 1, -1, -1), 8, 8);
        p.setPen(QPen(QColor(0, 0, 0, 160), 3));
        // A dark line just under the top edge makes the field look sunken.
        p.drawLine(QPointF(10, 5), QPointF(r.width() - 10, 5));
    });
}

void PageArt::addTitle(PsdWriter *page, const QString &text)
{
    page->addLayer(painted("title", QRect(100, 50, 1100, 100), [&](QPainter &p, const QRect &r) {
        // A first letter's hook, as in "J", reaches left of where the words start.
        outlinedText(p, r.adjusted(10, 0, 0, 0), text, 72, QColor(255, 255, 255),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip);
        // The line under the title is always 420 wide, whatever the length of the text.
        p.fillRect(QRect(4, r.height() - 8, 420, 5), accent);
    }));
}

PsdWriter::Layer PageArt::buttonFace(const std::string &name, const QRect &rect, const QString &text, int pixelSize,
                                     bool active)
{
    return painted(name, rect, [&](QPainter &p, const QRect &r) {
        QLinearGradient shade(0, 0, 0, r.height());
        if (active) {
            shade.setColorAt(0, QColor(70, 150, 240, 235));
            shade.setColorAt(1, QColor(20, 60, 150, 235));
            p.setPen(QPen(QColor(170, 225, 255), 4));
        } else {
            shade.setColorAt(0, QColor(30, 44, 80, 200));
            shade.setColorAt(1, QColor(10, 16, 36, 200));
            p.setPen(QPen(QColor(90, 110, 150, 200), 3));
        }
        p.setBrush(shade);
        // The radius is 3 less than half the shape's height, so the ends are almost round: at
        // height 84 the shape is 78 high with a radius of 36.
        p.drawRoundedRect(QRectF(r).adjusted(3, 3, -3, -3), r.height() / 2 - 6, r.height() / 2 - 6);
        outlinedText(p, r, text, pixelSize, active ? brightText : dimText, Qt::AlignCenter);
    });
}

// Both states share one box and differ only in their suffix; the active one is added last and lies
// on top.
void PageArt::addButton(PsdWriter *page, const std::string &base, const QRect &rect, const QString &text,
                        int pixelSize)
{
    page->addLayer(buttonFace(base + "_inactive", rect, text, pixelSize, false));
    page->addLayer(buttonFace(base + "_active", rect, text, pixelSize, true));
}

PsdWriter::Layer PageArt::arrowButton(const std::string &name, const QRect &rect, bool active)
{
    return painted(name, rect, [&](QPainter &p, const QRect &r) {
        p.setPen(QPen(active ? QColor(170, 225, 255) : QColor(90, 110, 150, 200), 3));
        p.setBrush(active ? QColor(40, 110, 210, 235) : QColor(20, 30, 60, 210));
        p.drawRoundedRect(QRectF(r).adjusted(2, 2, -2, -2), 10, 10);
        // The triangle points down and is given in fractions of the box, so it scales with the
        // button: at 64 by 64 its tip is at 32, 42.24.
        const double w = r.width(), h = r.height();
        QPainterPath arrow;
        arrow.moveTo(w * 0.28, h * 0.38);
        arrow.lineTo(w * 0.72, h * 0.38);
        arrow.lineTo(w * 0.5, h * 0.66);
        arrow.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(active ? brightText : dimText);
        p.drawPath(arrow);
    });
}

PsdWriter::Layer PageArt::row(const std::string &name, const QRect &rect, const QColor &top, const QColor &bottom)
{
    return painted(name, rect, [&](QPainter &p, const QRect &r) {
        QLinearGradient shade(0, 0, 0, r.height());
        shade.setColorAt(0, top);
        shade.setColorAt(1, bottom);
        p.fillRect(r, shade);
        p.fillRect(QRect(0, r.height() - 1, r.width(), 1), QColor(255, 255, 255, 40));
    });
}

// The list starts at the value's own top edge and also spans the gap and the arrow button: a value
// of 628 by 64 gives 628 + 8 + 64 = 700. Each row picture is painted once, at the first row's
// place. The list's parts come first, so the button and the value lie over them.
void PageArt::addCombo(PsdWriter *page, const std::string &prefix, const std::string &valuePart, const QRect &value,
                       int rows, int rowHeight)
{
    const int buttonSide = value.height();
    const QRect list(value.left(), value.top(), value.width() + 8 + buttonSide, rows * rowHeight);
    const QRect firstRow(list.left(), list.top(), list.width(), rowHeight);
    const std::string table = prefix + "_table";
    // A line edit draws no picture of its own: its frame lies under the combo box.
    const bool editable = valuePart == "lineedit";
    // The name takes what follows the prefix's first underscore, so "editablecombobox_host" gives
    // "field_host". Without an underscore find() returns npos, adding 1 wraps to 0 and the whole
    // prefix is used.
    if (editable)
        page->addLayer(field("field_" + prefix.substr(prefix.find('_') + 1), value));
    page->addLayer(painted(table + "_gradient", list, [](QPainter &p, const QRect &r) {
        QLinearGradient shade(0, 0, 0, r.height());
        shade.setColorAt(0, QColor(255, 255, 255, 40));
        shade.setColorAt(1, QColor(0, 0, 0, 120));
        p.fillRect(r, shade);
    }));
    page->addLayer(row(table + "_bg_first", firstRow, QColor(40, 70, 130), QColor(22, 40, 84)));
    page->addLayer(row(table + "_bg_default", firstRow, QColor(22, 40, 84), QColor(22, 40, 84)));
    page->addLayer(row(table + "_bg_last", firstRow, QColor(22, 40, 84), QColor(12, 22, 50)));
    page->addLayer(row(table + "_selected_item", firstRow, QColor(120, 200, 255), QColor(60, 140, 230)));
    page->addLayer(row(table + "_focussed_item", firstRow, QColor(255, 230, 140), QColor(230, 180, 60)));
    // right() is the last pixel of the value, so 1 is added before the gap of 8: a value from 700
    // with width 628 ends at 1327 and the button starts at 1336.
    const QRect button(value.right() + 1 + 8, value.top(), buttonSide, buttonSide);
    page->addLayer(arrowButton(prefix + "_button_inactive", button, false));
    page->addLayer(arrowButton(prefix + "_button_active", button, true));
    // An editable value gets an empty layer here, as its frame was already added; any other value
    // part is itself the frame.
    page->addLayer(editable ? area(prefix + "_" + valuePart, value) : field(prefix + "_" + valuePart, value));
}
