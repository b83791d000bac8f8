/*
 * Finds out whether a text can be drawn whole by drawing it on a transparent scratch image and
 * looking at which pixels it touched. misfit() compares that ink with the box and the painter's
 * device, and check() turns the answer into a bool. A refusal also sets a static flag that later
 * successes leave alone, so one takeRefusal() after many checks still reports it.
 */
#include "tools/textfit/TextFit.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>

#include <cstdio>

bool TextFit::s_refused = false;

namespace {

QString describe(const QRectF &r)
{
    return QString("%1 x %2 at (%3, %4)").arg(r.width()).arg(r.height()).arg(r.left()).arg(r.top());
}

} // namespace

QRect TextFit::inkedBounds(const QFont &font, int renderHints, const QRectF &box, int flags, const QString &text)
{
    const QRectF laidOut = QFontMetricsF(font).boundingRect(box, flags | Qt::TextDontClip, text);
    // Glyphs may reach past their advances: one em of room on every side.
    const qreal room = font.pixelSize();
    // toAlignedRect rounds outwards, so fractional edges lose no pixels.
    const QRect area = laidOut.united(box).adjusted(-room, -room, room, room).toAlignedRect();
    QImage scratch(area.size(), QImage::Format_ARGB32);
    scratch.fill(Qt::transparent);
    {
        QPainter p(&scratch);
        p.setRenderHints(QPainter::RenderHints(renderHints));
        // The area may start at negative coordinates, so its corner moves to the image's origin;
        // the return shifts the ink back.
        p.translate(-area.topLeft());
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(box, flags | Qt::TextDontClip, text);
    }
    QRect ink;
    for (int y = 0; y < scratch.height(); ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(scratch.constScanLine(y));
        for (int x = 0; x < scratch.width(); ++x) {
            // Even the faintest antialiased pixel counts as ink.
            if (qAlpha(row[x]) != 0)
                ink |= QRect(x, y, 1, 1);
        }
    }
    return ink.translated(area.topLeft());
}

QString TextFit::misfit(const QPainter &painter, const QRectF &box, int flags, const QString &text, int outline)
{
    const QRect ink = inkedBounds(painter.font(), int(painter.renderHints()), box, flags, text);
    if (ink.isEmpty())
        return QString();
    // The outline is added before the transform, so it scales with the text: at a scale of 2, an
    // outline of 3 reaches 6 device pixels.
    const QRectF onPicture = painter.transform().mapRect(QRectF(ink).adjusted(-outline, -outline, outline, outline));
    const QPaintDevice *device = painter.device();
    // On a 100 x 50 device this spans 1 to 99 across and 1 to 49 down.
    const QRectF inside = QRectF(0, 0, device->width(), device->height()).adjusted(1, 1, -1, -1);
    const bool clipped = !(flags & Qt::TextDontClip);
    // Unclipped text may leave its box, but the picture's edge limits it all the same.
    if ((!clipped || box.contains(QRectF(ink))) && inside.contains(onPicture))
        return QString();
    return QString("the text \"%1\" at %2 px does not fit its box %3 in a picture of %4 x %5: its ink covers %6")
        .arg(text)
        .arg(painter.font().pixelSize())
        .arg(describe(box))
        .arg(device->width())
        .arg(device->height())
        .arg(describe(QRectF(ink)));
}

bool TextFit::check(const QPainter &painter, const QRectF &box, int flags, const QString &text, int outline)
{
    const QString why = misfit(painter, box, flags, text, outline);
    if (why.isEmpty())
        return true;
    std::fprintf(stderr, "%s\n", qPrintable(why));
    s_refused = true;
    return false;
}

bool TextFit::takeRefusal()
{
    const bool refused = s_refused;
    s_refused = false;
    return refused;
}
