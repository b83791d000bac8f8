/*
 * Paints a level picture as flat shapes placed by fractions of the given box, so a scene scales
 * with it, while the moon, star sizes, line widths and corner radii stay in pixels. level() clips
 * the painter to a rounded box, runs one scene function and then strokes the frame. A scene starts
 * with sky(), which covers the whole box, and works from back to front, so moving a step changes
 * what hides what. The scenes leave their own pen and brush set, and level() undoes that with save
 * and restore.
 */
#include "tools/menuassets/PreviewArt.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

void PreviewArt::sky(QPainter &p, const QRect &box, const QColor &top, const QColor &bottom)
{
    // QRect::bottom() is top plus height minus one, so the last colour falls on the lowest pixel
    // row.
    QLinearGradient shade(0, box.top(), 0, box.bottom());
    shade.setColorAt(0, top);
    shade.setColorAt(1, bottom);
    p.fillRect(box, shade);
}

// The box must be at least one pixel wide and high, since both sizes are divisors here. Four
// numbers are drawn per star, in the order x, y, radius, opacity; one more draw would move all the
// stars after it.
void PreviewArt::stars(QPainter &p, const QRect &box, int count, unsigned seed)
{
    // A fixed linear congruential sequence, so every run places the same stars.
    unsigned state = seed;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        // The low bits of such a sequence repeat after few steps, so the lowest eight are dropped
        // before the remainders are taken.
        return state >> 8;
    };
    p.setPen(Qt::NoPen);
    for (int i = 0; i < count; ++i) {
        const double x = box.left() + double(next() % unsigned(box.width()));
        const double y = box.top() + double(next() % unsigned(box.height()));
        // Remainders 0 to 99 give radii from 0.8 to 2.45 pixels; the opacity below runs from 120
        // to 249.
        const double r = 0.8 + double(next() % 100) / 60.0;
        p.setBrush(QColor(255, 255, 230, 120 + int(next() % 130)));
        p.drawEllipse(QPointF(x, y), r, r);
    }
}

void PreviewArt::castle(QPainter &p, const QRect &box)
{
    sky(p, box, QColor(18, 24, 70), QColor(120, 90, 150));
    stars(p, QRect(box.left(), box.top(), box.width(), box.height() / 2), 60, 7u);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(240, 240, 210));
    p.drawEllipse(QPointF(box.left() + box.width() * 0.8, box.top() + box.height() * 0.22), 26, 26);
    const double w = box.width(), h = box.height(), x = box.left(), ground = box.top() + h * 0.82;
    QPainterPath walls;
    walls.addRect(QRectF(x + w * 0.2, ground - h * 0.3, w * 0.6, h * 0.3));
    for (double tx : {0.14, 0.44, 0.74}) {
        walls.addRect(QRectF(x + w * tx, ground - h * 0.52, w * 0.12, h * 0.52));
        for (int k = 0; k < 3; ++k)
            walls.addRect(QRectF(x + w * (tx + 0.04 * k), ground - h * 0.57, w * 0.03, h * 0.06));
    }
    p.setBrush(QColor(36, 30, 52));
    p.drawPath(walls);
    p.setBrush(QColor(255, 200, 90));
    // A window starts 0.04 of the width right of its tower's left edge, 0.14 giving 0.18, so this
    // list must follow the tower list above.
    for (double tx : {0.18, 0.48, 0.78})
        p.drawRect(QRectF(x + w * tx, ground - h * 0.4, w * 0.03, h * 0.06));
    p.setBrush(QColor(235, 240, 250));
    p.drawRect(QRectF(x, ground, w, h - (ground - box.top())));
}

void PreviewArt::mansion(QPainter &p, const QRect &box)
{
    sky(p, box, QColor(10, 30, 30), QColor(60, 90, 70));
    stars(p, QRect(box.left(), box.top(), box.width(), box.height() / 3), 30, 11u);
    const double w = box.width(), h = box.height(), x = box.left(), ground = box.top() + h * 0.84;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 34, 30));
    p.drawRect(QRectF(x + w * 0.18, ground - h * 0.42, w * 0.64, h * 0.42));
    QPainterPath roof;
    roof.moveTo(x + w * 0.12, ground - h * 0.42);
    roof.lineTo(x + w * 0.5, ground - h * 0.72);
    roof.lineTo(x + w * 0.88, ground - h * 0.42);
    roof.closeSubpath();
    p.setBrush(QColor(70, 30, 30));
    p.drawPath(roof);
    for (int row = 0; row < 2; ++row) {
        for (int col = 0; col < 5; ++col) {
            // A window is dark where row plus column divides by three: columns 0 and 3 of the
            // upper row and column 2 of the lower, three of the ten.
            p.setBrush((row + col) % 3 ? QColor(250, 210, 110) : QColor(30, 40, 50));
            p.drawRect(QRectF(x + w * (0.23 + 0.115 * col), ground - h * (0.36 - 0.17 * row), w * 0.06, h * 0.1));
        }
    }
    p.setBrush(QColor(30, 60, 30));
    p.drawRect(QRectF(x, ground, w, h - (ground - box.top())));
}

void PreviewArt::space(QPainter &p, const QRect &box)
{
    sky(p, box, QColor(2, 2, 12), QColor(20, 10, 40));
    stars(p, box, 160, 23u);
    const QPointF centre(box.left() + box.width() * 0.62, box.top() + box.height() * 0.55);
    const double r = box.height() * 0.3;
    // The bright spot sits up and left of the centre. The far lower right rim lies about 1.57 r
    // from it, beyond the gradient's 1.4 r, and so takes the plain last colour.
    QRadialGradient planet(centre - QPointF(r * 0.4, r * 0.4), r * 1.4);
    planet.setColorAt(0, QColor(120, 200, 255));
    planet.setColorAt(1, QColor(20, 40, 120));
    p.setPen(Qt::NoPen);
    p.setBrush(planet);
    p.drawEllipse(centre, r, r);
    p.setPen(QPen(QColor(230, 200, 140, 200), 6));
    p.setBrush(Qt::NoBrush);
    // The ring is sized from the height alone: a box of 600 by 338 gives r 101.4 and a reach of
    // 172 to each side of x 372, which fits. In a much narrower box the clip would cut it.
    p.drawEllipse(centre, r * 1.7, r * 0.35);
}

void PreviewArt::pirateship(QPainter &p, const QRect &box)
{
    sky(p, box, QColor(250, 150, 80), QColor(250, 220, 150));
    const double w = box.width(), h = box.height(), x = box.left(), sea = box.top() + h * 0.7;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 40, 30));
    QPainterPath hull;
    hull.moveTo(x + w * 0.2, sea - h * 0.1);
    hull.lineTo(x + w * 0.8, sea - h * 0.1);
    hull.lineTo(x + w * 0.7, sea + h * 0.04);
    hull.lineTo(x + w * 0.3, sea + h * 0.04);
    hull.closeSubpath();
    p.drawPath(hull);
    p.drawRect(QRectF(x + w * 0.49, sea - h * 0.6, w * 0.02, h * 0.5));
    p.setBrush(QColor(245, 240, 225));
    p.drawRect(QRectF(x + w * 0.36, sea - h * 0.55, w * 0.26, h * 0.3));
    p.setBrush(QColor(30, 80, 140));
    // The sea comes last because the hull reaches 0.04 of the height below the waterline, and this
    // rectangle hides that part.
    p.drawRect(QRectF(x, sea, w, h - (sea - box.top())));
}

void PreviewArt::level(QPainter &p, const QRect &box, Level level)
{
    p.save();
    QPainterPath clip;
    clip.addRoundedRect(QRectF(box), 14, 14);
    // This replaces any clip the painter had, which restore() brings back. The frame is drawn
    // after that, so the clip does not trim its edge.
    p.setClipPath(clip);
    switch (level) {
    case Castle: castle(p, box); break;
    case Mansion: mansion(p, box); break;
    case Space: space(p, box); break;
    case Pirateship: pirateship(p, box); break;
    }
    p.restore();
    p.setPen(QPen(QColor(160, 200, 255), 4));
    p.setBrush(Qt::NoBrush);
    // Half of the four pixel pen falls outside the outline, so moving it in by two keeps the
    // stroke within the box.
    p.drawRoundedRect(QRectF(box).adjusted(2, 2, -2, -2), 14, 14);
}
