/*
 * Paints the in-game display as a 1920 by 1080 layered document, and a small green-to-red gradient
 * as a separate picture. Each layer goes through LayerArt, which hands the paint helpers a
 * rectangle that starts at (0, 0) and has the layer's size. The helpers therefore work in layer
 * coordinates, and the layer's own rectangle alone says where it stands on the screen. Layers are
 * added from the bottom up, and apart from the shade at the top they are stored hidden.
 */
#include "tools/overlayassets/HudArt.h"

#include "tools/overlayassets/LayerArt.h"
#include "tools/overlayassets/PlayerColours.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace {

// The HUD writes an icon's deaths and kills 40 pixels left and right of its
// middle and the next icon's a layer's width and 10 pixels further on: a
// layer 30 pixels wider than its 80-pixel badge keeps a small count and its
// neighbour's apart. Ten of them reach from 810 to 1900, so the clock and its
// orb stand left of them.
const QRect IconRect(1800, 30, 100, 80);
const int BadgeSide = 80;
// The clock's three parts fit together: the 50-pixel orb is inset 15 pixels in its 80-pixel panel,
// so both are centred on (490, 70), and the time's place begins 10 pixels right of the panel.
const QRect TimeRect(540, 40, 170, 60);
const QRect TimePanelRect(450, 30, 80, 80);
const QRect TimeOrbRect(465, 45, 50, 50);

void paintIcon(QPainter &p, const QRect &r, const QColor &colour)
{
    // Centres the badge in the layer: in the 100 by 80 IconRect it starts at (10, 0) and fills the
    // whole height.
    const QRectF badge((r.width() - BadgeSide) * 0.5, (r.height() - BadgeSide) * 0.5, BadgeSide, BadgeSide);
    p.setPen(QPen(QColor(0, 0, 0, 230), 4));
    p.setBrush(colour);
    // The pen is 4 wide and reaches 2 pixels beyond the ellipse. Without the inset the ring would
    // be cut at the layer's top and bottom, where the badge has no room to spare.
    p.drawEllipse(badge.adjusted(4, 4, -4, -4));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 90));
    p.drawEllipse(
        QRectF(badge.left() + BadgeSide * 0.25, badge.top() + BadgeSide * 0.15, BadgeSide * 0.3, BadgeSide * 0.2));
}

void paintSkull(QPainter &p, const QRect &r, const QColor &colour, bool rainbow)
{
    p.setPen(QPen(Qt::black, 3));
    if (rainbow) {
        // The gradient runs once round the centre, and red stands at both 0 and 1 so that no seam
        // shows where the circle closes.
        QConicalGradient gradient(r.center(), 0);
        gradient.setColorAt(0.0, Qt::red);
        gradient.setColorAt(0.33, Qt::green);
        gradient.setColorAt(0.66, Qt::blue);
        gradient.setColorAt(1.0, Qt::red);
        p.setBrush(gradient);
    } else {
        p.setBrush(colour);
    }
    // The parts are fractions of the layer, so the skull scales with it. The head ends at 0.70 of
    // the height and the jaw begins at 0.60, so the two overlap without a gap. The eyes come last,
    // as they must lie on top.
    p.drawEllipse(QRectF(r.width() * 0.12, r.height() * 0.08, r.width() * 0.76, r.height() * 0.62));
    p.drawRect(QRectF(r.width() * 0.3, r.height() * 0.6, r.width() * 0.4, r.height() * 0.3));
    p.setBrush(Qt::black);
    p.drawEllipse(QRectF(r.width() * 0.28, r.height() * 0.3, r.width() * 0.16, r.height() * 0.16));
    p.drawEllipse(QRectF(r.width() * 0.56, r.height() * 0.3, r.width() * 0.16, r.height() * 0.16));
}

// Draws the red bar that marks a sound as muted. It must come after the symbol, which would
// otherwise cover it. Ending 6 pixels from the corners keeps the round caps of the 5-wide pen
// inside the layer.
void paintStrike(QPainter &p, const QRect &r)
{
    p.setPen(QPen(QColor(230, 30, 30), 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(6, 6), QPointF(r.width() - 6, r.height() - 6));
}

void paintNote(QPainter &p, const QRect &r)
{
    p.setPen(QPen(Qt::white, 4));
    p.setBrush(Qt::white);
    // The note's head hangs from the layer's bottom while stem and flag start at a fixed height:
    // in a 48-pixel layer the head spans y 28 to 40 and the stem runs from 34 up to 8.
    p.drawEllipse(QRectF(8, r.height() - 20, 16, 12));
    p.drawLine(QPointF(23, r.height() - 14), QPointF(23, 8));
    p.drawLine(QPointF(23, 8), QPointF(38, 14));
    paintStrike(p, r);
}

void paintSpeaker(QPainter &p, const QRect &r)
{
    QPainterPath path;
    path.moveTo(6, 18);
    path.lineTo(16, 18);
    path.lineTo(28, 8);
    path.lineTo(28, 40);
    path.lineTo(16, 30);
    path.lineTo(6, 30);
    path.closeSubpath();
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(Qt::white);
    p.drawPath(path);
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock, so
    // this is the arc from -60 to +60 degrees, bulging away from the speaker.
    p.drawArc(QRectF(24, 14, 14, 20), -60 * 16, 120 * 16);
    paintStrike(p, r);
}

} // namespace

// The gradient is not attempted once the document has failed.
bool HudArt::write(const QString &dataDir)
{
    return writeDocument(dataDir + "/game/gameui.psd") && writeGradient(dataDir + "/game/game_orb.png");
}

bool HudArt::writeDocument(const QString &path)
{
    PsdWriter psd(1920, 1080);
    psd.addLayer(LayerArt::painted("top-shade", QRect(0, 0, 1920, 160), [](QPainter &p, const QRect &r) {
        QLinearGradient gradient(0, 0, 0, r.height());
        gradient.setColorAt(0.0, QColor(0, 0, 0, 150));
        gradient.setColorAt(1.0, QColor(0, 0, 0, 0));
        p.fillRect(r, gradient);
    }));
    for (int n = 1; n <= 10; ++n) {
        const QColor colour = PlayerColours::colour(n);
        // The ten icons share one rectangle, the rightmost place of the row, and differ in name
        // and colour. Capturing the loop's colour by reference works because painted runs the
        // painter before it returns.
        psd.addLayer(LayerArt::painted("player_icon_" + std::to_string(n), IconRect,
                                       [&](QPainter &p, const QRect &r) { paintIcon(p, r, colour); }, true));
    }
    // Filled with a fully transparent colour, so the layer shows nothing and carries just a name
    // and a place.
    psd.addLayer(LayerArt::filled("time", TimeRect, QColor(0, 0, 0, 0), true));
    psd.addLayer(LayerArt::painted(
        "time-panel-orb", TimePanelRect,
        [](QPainter &p, const QRect &r) {
            p.setPen(QPen(QColor(200, 200, 210), 6));
            p.setBrush(QColor(20, 20, 30, 200));
            p.drawEllipse(QRectF(r).adjusted(4, 4, -4, -4));
        },
        true));
    psd.addLayer(LayerArt::painted(
        "time-orb", TimeOrbRect,
        [](QPainter &p, const QRect &r) {
            // The bright centre sits up and left of the middle, at (20, 17.5) in the 50-pixel orb,
            // which makes the disc look like a lit ball. Past the radius of 30 the last grey goes
            // on.
            QRadialGradient gradient(r.width() * 0.4, r.height() * 0.35, r.width() * 0.6);
            gradient.setColorAt(0.0, QColor(255, 255, 255));
            gradient.setColorAt(1.0, QColor(200, 200, 200));
            p.setPen(Qt::NoPen);
            p.setBrush(gradient);
            p.drawEllipse(QRectF(r));
        },
        true));
    psd.addLayer(LayerArt::painted("music-mute-icon", QRect(1850, 1010, 48, 48), paintNote, true));
    psd.addLayer(LayerArt::painted("sfx-mute-icon", QRect(1790, 1010, 48, 48), paintSpeaker, true));
    const struct {
        const char *name;
        QColor colour;
    } skulls[] = {
        {"red-skull", QColor(230, 30, 30)},    {"blue-skull", QColor(40, 90, 240)},
        {"purple-skull", QColor(150, 50, 220)}, {"all-skull", QColor()},
        {"green-skull", QColor(60, 220, 60)},  {"gold-skull", QColor(250, 190, 10)},
    };
    // An entry without a colour, here "all-skull", has an invalid QColor, and that is what selects
    // the rainbow brush. The six skulls lie on the same spot.
    for (const auto &skull : skulls) {
        const bool rainbow = !skull.colour.isValid();
        const QColor colour = skull.colour;
        psd.addLayer(LayerArt::painted(skull.name, QRect(30, 990, 64, 64),
                                       [&](QPainter &p, const QRect &r) { paintSkull(p, r, colour, rainbow); },
                                       true));
    }
    psd.addLayer(LayerArt::painted(
        "progressbar-middle", QRect(110, 1010, 300, 24),
        [](QPainter &p, const QRect &r) {
            QLinearGradient gradient(0, 0, 0, r.height());
            gradient.setColorAt(0.0, QColor(255, 120, 120));
            gradient.setColorAt(1.0, QColor(160, 0, 0));
            p.fillRect(r, gradient);
        },
        true));
    // The knob overlaps the bar's right end, x 410, by 6 pixels and stands out 6 pixels above and
    // below it.
    psd.addLayer(LayerArt::painted(
        "progressbar-start", QRect(404, 1004, 16, 36),
        [](QPainter &p, const QRect &r) {
            p.setPen(QPen(Qt::black, 2));
            p.setBrush(QColor(255, 240, 200));
            p.drawRoundedRect(QRectF(r).adjusted(1, 1, -1, -1), 4, 4);
        },
        true));
    return LayerArt::save(psd, path);
}

bool HudArt::writeGradient(const QString &path)
{
    QImage image(256, 4, QImage::Format_RGB32);
    for (int x = 0; x < 256; ++x) {
        // Dividing by 255 rather than 256 lets the last column reach exactly 1, which is pure red
        // with no green left.
        const float f = float(x) / 255.0f;
        // Red rises while green stays full, then green falls while red stays full, so the middle
        // is a bright yellow. Column 64 gets red 128 and green 255, column 128 red 255 and green
        // 254. The 0.5 rounds to the nearest value.
        const int red = f < 0.5f ? int(f * 2.0f * 255.0f + 0.5f) : 255;
        const int green = f < 0.5f ? 255 : int((1.0f - f) * 2.0f * 255.0f + 0.5f);
        for (int y = 0; y < 4; ++y)
            image.setPixel(x, y, qRgb(red, green, 40));
    }
    return image.save(path, "PNG");
}
