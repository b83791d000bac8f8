/*
 * Paints full-screen layers for the menu's backdrop: three colour variants of one shaded gradient,
 * then a faint line pattern. The gradients are opaque and differ only in name and colours, while
 * the pattern is mostly transparent and is added after them. All the layers cover the same 1920 x
 * 1080 area.
 */
#include "tools/menuassets/BackgroundPage.h"

#include "tools/menuassets/PageArt.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

namespace {

const QRect screen(0, 0, 1920, 1080);
// Divides both sides of the screen, so the whole layer wraps without a seam.
const int tile = 120;

}

// The three colours have to be opaque for the layer to hide what lies beneath it.
PsdWriter::Layer BackgroundPage::gradient(const char *name, const QColor &top, const QColor &middle,
                                          const QColor &bottom)
{
    return PageArt::painted(name, screen, [&](QPainter &p, const QRect &r) {
        QLinearGradient shade(0, 0, 0, r.height());
        shade.setColorAt(0, top);
        // The middle colour sits slightly below half height, at 594 of 1080 pixels.
        shade.setColorAt(0.55, middle);
        shade.setColorAt(1, bottom);
        p.fillRect(r, shade);
        // A weak white light over the gradient, centred left of and above the middle at (576,
        // 378). It fades to nothing at a radius of 1152 pixels.
        QRadialGradient glow(QPointF(r.width() * 0.3, r.height() * 0.35), r.width() * 0.6);
        glow.setColorAt(0, QColor(255, 255, 255, 40));
        glow.setColorAt(1, QColor(255, 255, 255, 0));
        p.fillRect(r, glow);
    });
}

PsdWriter::Layer BackgroundPage::pattern()
{
    return PageArt::painted("background_main_active", screen, [](QPainter &p, const QRect &r) {
        p.setBrush(Qt::NoBrush);
        // Whole tiles fill the screen exactly, 16 across and 9 down, so none is cut at an edge.
        for (int y = 0; y < r.height(); y += tile) {
            for (int x = 0; x < r.width(); x += tile) {
                p.setPen(QPen(QColor(255, 255, 255, 22), 2));
                // The four lines join the midpoints of the tile's sides into a diamond.
                // Neighbouring tiles share those midpoints, so the lines run on across tile
                // borders and from one screen edge to the opposite one.
                p.drawLine(QPointF(x, y + tile / 2), QPointF(x + tile / 2, y));
                p.drawLine(QPointF(x + tile / 2, y + tile), QPointF(x + tile, y + tile / 2));
                p.drawLine(QPointF(x, y + tile / 2), QPointF(x + tile / 2, y + tile));
                p.drawLine(QPointF(x + tile / 2, y), QPointF(x + tile, y + tile / 2));
                // Without this the dot in the middle would get the line pen as an outline.
                p.setPen(Qt::NoPen);
                p.setBrush(QColor(255, 255, 255, 46));
                p.drawEllipse(QPointF(x + tile / 2, y + tile / 2), 4, 4);
                p.setBrush(Qt::NoBrush);
            }
        }
    });
}

PsdWriter BackgroundPage::document()
{
    PsdWriter page(1920, 1080);
    page.addLayer(gradient("background_main_gradient_default", QColor(10, 16, 52), QColor(34, 22, 86),
                           QColor(6, 6, 24)));
    page.addLayer(gradient("background_main_gradient_red", QColor(70, 8, 16), QColor(120, 24, 30),
                           QColor(24, 2, 6)));
    page.addLayer(gradient("background_main_gradient_green", QColor(4, 50, 30), QColor(16, 96, 60),
                           QColor(2, 20, 12)));
    page.addLayer(pattern());
    return page;
}
