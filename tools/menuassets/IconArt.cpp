/*
 * Draws the game's small symbols with vector shapes. Every measure is a fraction of the box passed
 * in, so an icon scales to any size and stretches if the box is not square. Shapes are painted
 * back to front, with later ones covering earlier ones. The drawing methods set the pen and brush
 * they need but do not restore them, so a caller must set its own before painting on. extra()
 * combines several of the others on a disc, and figure() takes its body colour from
 * playerColour().
 */
#include "tools/menuassets/IconArt.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {

// Squeezes brightness into 40 to 167, so black turns dark grey and white a middle grey. The alpha
// is fixed at 150, whatever the given colour had.
QColor grey(const QColor &c)
{
    const int v = qGray(c.rgb()) / 2 + 40;
    return QColor(v, v, v, 150);
}

}

// Numbers start at 1, and others are clamped instead of reading outside the table: 0 gives white
// and 11 gives orange.
QColor IconArt::playerColour(int playerColour)
{
    // White, black, red, green, blue, silver, gold, purple, cyan, orange.
    static const QRgb colours[10] = {0xf4f4f4, 0x262626, 0xff1b1b, 0x51fb07, 0x0072ff,
                                     0xb8c2cc, 0xfdba02, 0x9b30ff, 0x00e5ff, 0xff6000};
    return QColor(colours[qBound(1, playerColour, 10) - 1]);
}

// The body colour's alpha carries over to the fuse, so a greyed bomb is translucent throughout.
void IconArt::bomb(QPainter &p, const QRectF &box, const QColor &body)
{
    // The ball sits low and to the left, ending at 78% of the width and starting at 28% of the
    // height, which leaves the upper right for the fuse.
    const QRectF ball(box.left() + box.width() * 0.12, box.top() + box.height() * 0.28, box.width() * 0.66,
                      box.height() * 0.66);
    // The gradient's centre is moved up and to the left of the ball's, which reads as light from
    // that side.
    QRadialGradient shine(ball.center() - QPointF(ball.width() * 0.18, ball.height() * 0.18), ball.width() * 0.6);
    shine.setColorAt(0, body.lighter(190));
    shine.setColorAt(1, body);
    p.setPen(Qt::NoPen);
    p.setBrush(shine);
    p.drawEllipse(ball);
    // The neck starts 6% of the box height above the ball and reaches as far into it, so no gap
    // shows at the curved edge.
    p.setBrush(body.darker(140));
    p.drawRect(QRectF(ball.center().x() + ball.width() * 0.12, ball.top() - box.height() * 0.06,
                      box.width() * 0.14, box.height() * 0.12));
    QPainterPath fuse;
    fuse.moveTo(ball.center().x() + ball.width() * 0.2, ball.top() - box.height() * 0.04);
    fuse.quadTo(box.right() - box.width() * 0.2, box.top() + box.height() * 0.05, box.right() - box.width() * 0.1,
                box.top() + box.height() * 0.12);
    p.setPen(QPen(QColor(200, 170, 110, body.alpha()), box.width() * 0.05));
    // An open path is still filled when a brush is set, so the brush has to go before the fuse is
    // drawn.
    p.setBrush(Qt::NoBrush);
    p.drawPath(fuse);
}

void IconArt::flame(QPainter &p, const QRectF &box, const QColor &outer, const QColor &inner)
{
    // Draws one tongue, scaled from the middle of its base, so that tongues of different scales
    // stand on the same point. In a box 100 high the base is at 92, and the tips are at 6.5 for
    // scale 0.9 and about 39.8 for 0.55.
    auto tongue = [&](double scale, const QColor &c) {
        const double w = box.width() * scale, h = box.height() * scale;
        const double cx = box.center().x(), bottom = box.bottom() - box.height() * 0.08;
        QPainterPath path;
        // Starts at the tip, runs down the right side to the base, up the left side to a lower
        // second point, and through a dip back to the tip.
        path.moveTo(cx, bottom - h * 0.95);
        path.cubicTo(cx + w * 0.55, bottom - h * 0.55, cx + w * 0.45, bottom, cx, bottom);
        path.cubicTo(cx - w * 0.45, bottom, cx - w * 0.55, bottom - h * 0.45, cx - w * 0.1, bottom - h * 0.7);
        path.cubicTo(cx - w * 0.05, bottom - h * 0.5, cx + w * 0.05, bottom - h * 0.6, cx, bottom - h * 0.95);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawPath(path);
    };
    // The outer tongue has to come first, or it would cover the inner one.
    tongue(0.9, outer);
    tongue(0.55, inner);
}

void IconArt::speedup(QPainter &p, const QRectF &box, const QColor &colour)
{
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    // Two equal arrows pointing right. In a box 100 wide they span 18 to 62 and 50 to 94. The
    // shift of 32 is more than the band's width of 14, so a gap of 18 stays between them.
    for (int i = 0; i < 2; ++i) {
        const double x = box.left() + box.width() * (0.18 + 0.32 * i);
        QPainterPath chevron;
        chevron.moveTo(x, box.top() + box.height() * 0.2);
        chevron.lineTo(x + box.width() * 0.3, box.center().y());
        chevron.lineTo(x, box.bottom() - box.height() * 0.2);
        chevron.lineTo(x + box.width() * 0.14, box.bottom() - box.height() * 0.2);
        chevron.lineTo(x + box.width() * 0.44, box.center().y());
        chevron.lineTo(x + box.width() * 0.14, box.top() + box.height() * 0.2);
        chevron.closeSubpath();
        p.drawPath(chevron);
    }
}

void IconArt::kick(QPainter &p, const QRectF &box, const QColor &colour)
{
    // A boot and the speed lines behind it.
    const double w = box.width(), h = box.height(), x = box.left(), y = box.top();
    // The shaft is on the left and the toe points right; the curve forms the instep between them.
    QPainterPath boot;
    boot.moveTo(x + w * 0.38, y + h * 0.15);
    boot.lineTo(x + w * 0.62, y + h * 0.15);
    boot.lineTo(x + w * 0.62, y + h * 0.55);
    boot.quadTo(x + w * 0.9, y + h * 0.58, x + w * 0.9, y + h * 0.75);
    boot.lineTo(x + w * 0.9, y + h * 0.85);
    boot.lineTo(x + w * 0.38, y + h * 0.85);
    boot.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(boot);
    // The lines have round ends, which add half the pen's width. They stop at 28% of the width,
    // short of the heel at 38%.
    p.setPen(QPen(colour, w * 0.05, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 3; ++i)
        p.drawLine(QPointF(x + w * 0.08, y + h * (0.35 + 0.17 * i)), QPointF(x + w * 0.28, y + h * (0.35 + 0.17 * i)));
}

void IconArt::skull(QPainter &p, const QRectF &box, const QColor &colour)
{
    const double w = box.width(), h = box.height(), x = box.left(), y = box.top();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    // The head reaches down to 70% of the height and the jaw starts at 56%, so the two join into
    // one shape.
    p.drawEllipse(QRectF(x + w * 0.18, y + h * 0.12, w * 0.64, h * 0.58));
    p.drawRoundedRect(QRectF(x + w * 0.32, y + h * 0.56, w * 0.36, h * 0.28), w * 0.06, w * 0.06);
    // Eyes and the gaps between the teeth are painted over the bone in near black, with the bone's
    // alpha so that they fade along with it.
    p.setBrush(QColor(10, 10, 16, colour.alpha()));
    p.drawEllipse(QRectF(x + w * 0.3, y + h * 0.34, w * 0.15, h * 0.16));
    p.drawEllipse(QRectF(x + w * 0.55, y + h * 0.34, w * 0.15, h * 0.16));
    p.drawRect(QRectF(x + w * 0.42, y + h * 0.68, w * 0.04, h * 0.14));
    p.drawRect(QRectF(x + w * 0.54, y + h * 0.68, w * 0.04, h * 0.14));
}

// A dimmed icon has the same shapes as a normal one; only the colours pass through grey().
void IconArt::extra(QPainter &p, const QRectF &box, Constants::ExtraType kind, bool dimmed)
{
    auto tone = [&](const QColor &c) { return dimmed ? grey(c) : c; };
    // The pen is as wide as this inset, and half of it lies outside the disc's edge, so the ring
    // stays within the box.
    const QRectF disc = box.adjusted(box.width() * 0.04, box.height() * 0.04, -box.width() * 0.04,
                                     -box.height() * 0.04);
    QRadialGradient glow(disc.center(), disc.width() * 0.5);
    glow.setColorAt(0, tone(QColor(70, 90, 150, 230)));
    glow.setColorAt(1, tone(QColor(16, 24, 56, 230)));
    p.setPen(QPen(tone(QColor(150, 190, 255)), box.width() * 0.04));
    p.setBrush(glow);
    p.drawEllipse(disc);
    // Keeps the symbol inside the ring. A box of 100 gives a disc of 92 and an inner box of about
    // 62.6.
    const QRectF inner = disc.adjusted(disc.width() * 0.16, disc.height() * 0.16, -disc.width() * 0.16,
                                       -disc.height() * 0.16);
    // There is no default case: a kind not listed leaves an empty disc.
    switch (kind) {
    case Constants::ExtraBomb: bomb(p, inner, tone(QColor(40, 40, 52))); break;
    case Constants::ExtraFlame: flame(p, inner, tone(QColor(255, 100, 20)), tone(QColor(255, 220, 80))); break;
    case Constants::ExtraSpeedup: speedup(p, inner, tone(QColor(90, 240, 120))); break;
    case Constants::ExtraKick: kick(p, inner, tone(QColor(230, 140, 60))); break;
    case Constants::ExtraSkull: skull(p, inner, tone(QColor(235, 235, 220))); break;
    }
}

// The middle point rises to 12% of the height, above the outer two at 25%, and the base is
// slightly narrower than the points.
void IconArt::crown(QPainter &p, const QRectF &box)
{
    const double w = box.width(), h = box.height(), x = box.left(), y = box.top();
    QPainterPath path;
    path.moveTo(x + w * 0.08, y + h * 0.8);
    path.lineTo(x + w * 0.04, y + h * 0.25);
    path.lineTo(x + w * 0.3, y + h * 0.5);
    path.lineTo(x + w * 0.5, y + h * 0.12);
    path.lineTo(x + w * 0.7, y + h * 0.5);
    path.lineTo(x + w * 0.96, y + h * 0.25);
    path.lineTo(x + w * 0.92, y + h * 0.8);
    path.closeSubpath();
    p.setPen(QPen(QColor(120, 70, 0), w * 0.05));
    p.setBrush(QColor(255, 205, 40));
    p.drawPath(path);
    // The jewel is drawn without the crown's brown outline.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(230, 40, 60));
    p.drawEllipse(QPointF(x + w * 0.5, y + h * 0.6), w * 0.08, w * 0.08);
}

void IconArt::typing(QPainter &p, const QRectF &box)
{
    const double w = box.width(), h = box.height(), x = box.left(), y = box.top();
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(x + w * 0.04, y + h * 0.08, w * 0.92, h * 0.64), w * 0.2, w * 0.2);
    QPainterPath tail;
    // The tail starts at 66% of the height, inside the bubble that ends at 72%, so the shapes
    // overlap and can merge.
    tail.moveTo(x + w * 0.25, y + h * 0.66);
    tail.lineTo(x + w * 0.18, y + h * 0.95);
    tail.lineTo(x + w * 0.48, y + h * 0.66);
    tail.closeSubpath();
    p.setPen(QPen(QColor(20, 40, 70), w * 0.05));
    p.setBrush(QColor(240, 248, 255));
    // Uniting the paths first gives one outline around both; drawn separately, a border would cut
    // the tail off from the bubble.
    p.drawPath(bubble.united(tail));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 60, 110));
    // The dots stand at 30, 50 and 70% of the width, level with the middle of the bubble.
    for (int i = 0; i < 3; ++i)
        p.drawEllipse(QPointF(x + w * (0.3 + 0.2 * i), y + h * 0.4), w * 0.07, w * 0.07);
}

// An unlit lamp is dark grey and does not use the colour at all.
void IconArt::light(QPainter &p, const QRectF &box, const QColor &colour, bool lit)
{
    const QRectF lamp = box.adjusted(box.width() * 0.2, box.height() * 0.2, -box.width() * 0.2,
                                     -box.height() * 0.2);
    // The halo fills the whole box and is drawn before the lamp, which covers its middle 60%.
    if (lit) {
        QRadialGradient halo(box.center(), box.width() * 0.5);
        halo.setColorAt(0, QColor(colour.red(), colour.green(), colour.blue(), 200));
        // Keeps the lamp's colour and drops only the alpha, so the halo fades out without changing
        // hue.
        halo.setColorAt(1, QColor(colour.red(), colour.green(), colour.blue(), 0));
        p.setPen(Qt::NoPen);
        p.setBrush(halo);
        p.drawEllipse(box);
    }
    QRadialGradient face(lamp.center() - QPointF(lamp.width() * 0.15, lamp.height() * 0.15), lamp.width() * 0.6);
    face.setColorAt(0, lit ? colour.lighter(170) : QColor(70, 70, 80));
    face.setColorAt(1, lit ? colour : QColor(25, 25, 32));
    p.setPen(QPen(QColor(0, 0, 0, 200), box.width() * 0.05));
    p.setBrush(face);
    p.drawEllipse(lamp);
}

void IconArt::figure(QPainter &p, const QRectF &box, int playerColour)
{
    // The number is clamped in playerColour(), so one out of range still gives a figure.
    const QColor body = IconArt::playerColour(playerColour);
    const double w = box.width(), h = box.height(), x = box.left(), y = box.top();
    const QRectF head(x + w * 0.1, y + h * 0.14, w * 0.8, h * 0.72);
    QRadialGradient shine(head.center() - QPointF(w * 0.14, h * 0.14), w * 0.55);
    shine.setColorAt(0, body.lighter(150));
    shine.setColorAt(1, body.darker(130));
    p.setPen(QPen(QColor(0, 0, 0, 220), w * 0.05));
    p.setBrush(shine);
    p.drawEllipse(head);
    // The fuse on top marks it as one of the game's figures.
    p.setBrush(QColor(60, 50, 40));
    // Still uses the head's dark outline pen. The fuse ends at 16% of the height, just below the
    // top of the head at 14%, so it appears attached.
    p.drawRect(QRectF(x + w * 0.44, y + h * 0.04, w * 0.12, h * 0.12));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255));
    p.drawEllipse(QRectF(x + w * 0.28, y + h * 0.36, w * 0.16, h * 0.2));
    p.drawEllipse(QRectF(x + w * 0.56, y + h * 0.36, w * 0.16, h * 0.2));
    p.setBrush(QColor(10, 10, 10));
    // The pupils sit slightly right of and below the centres of the eyes.
    p.drawEllipse(QRectF(x + w * 0.33, y + h * 0.42, w * 0.08, h * 0.1));
    p.drawEllipse(QRectF(x + w * 0.61, y + h * 0.42, w * 0.08, h * 0.1));
}

void IconArt::mark(QPainter &p, const QRectF &box, bool on)
{
    // Half of this pen lies outside the box. For a box of 40 that is 1.6 pixels, so a caller must
    // leave about 2 free around it to avoid clipping.
    p.setPen(QPen(QColor(0, 0, 0, 200), box.width() * 0.08));
    p.setBrush(on ? QColor(40, 200, 70) : QColor(200, 40, 40));
    p.drawEllipse(box);
    p.setPen(QPen(QColor(255, 255, 255), box.width() * 0.14, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const double w = box.width(), h = box.height(), x = box.left(), y = box.top();
    if (on) {
        // drawPolyline strokes the tick's two strokes without filling or closing them, so the
        // green brush plays no part.
        p.drawPolyline(QPolygonF({QPointF(x + w * 0.26, y + h * 0.52), QPointF(x + w * 0.44, y + h * 0.7),
                                  QPointF(x + w * 0.76, y + h * 0.32)}));
    } else {
        p.drawLine(QPointF(x + w * 0.32, y + h * 0.32), QPointF(x + w * 0.68, y + h * 0.68));
        p.drawLine(QPointF(x + w * 0.68, y + h * 0.32), QPointF(x + w * 0.32, y + h * 0.68));
    }
}
