/*
 * Builds the three options pages from shared parts. Each public method starts with frame(), which
 * returns a page holding the title, panel, tabs and marker, then appends its own controls and the
 * bottom buttons through the add helpers. Layers stack in the order they are added, so sockets
 * come before lights, bars before knobs, and drop-down lists after whatever they may cover. The
 * painting callbacks work in coordinates that start at 0, 0 in their own layer, while the
 * rectangles given to PageArt are page coordinates.
 */
#include "tools/menuassets/OptionsPages.h"

#include "tools/menuassets/IconArt.h"
#include "tools/menuassets/PageArt.h"
#include "tools/textfit/TextFit.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace {

const QColor panelFill(8, 14, 40, 170);
const QColor panelBorder(80, 110, 170, 160);
const QColor lit(255, 214, 60);
const QPoint hatCentre(1130, 560);

// The corner radius is half the height of the inset box, so a square box gives a circle and a wide
// one a pill: 60 by 60 becomes a disc of 56, and 150 by 44 a bar of 146 by 40 with round ends.
// With an empty text pixelSize is not used and may be 0.
void litDisc(QPainter &p, const QRectF &box, const QString &text, int pixelSize)
{
    p.setPen(QPen(QColor(120, 70, 0), 3));
    p.setBrush(lit);
    p.drawRoundedRect(box.adjusted(2, 2, -2, -2), box.height() / 2 - 2, box.height() / 2 - 2);
    if (!text.isEmpty()) {
        p.setPen(QColor(40, 20, 0));
        p.setFont(PageArt::font(pixelSize));
        // The check gets the painter, so the font must be set before it, and its box, flags and
        // text must stay the same as those of the drawing call below.
        TextFit::check(p, box, Qt::AlignCenter, text, 0);
        p.drawText(box, Qt::AlignCenter, text);
    }
}

}

// The value of current is also the index of its tab, so the order of the Tab enum and that of the
// tabs array must match. The page is returned by value for the caller to add to.
PsdWriter OptionsPages::frame(Tab current)
{
    PsdWriter page(1920, 1080);
    PageArt::addTitle(&page, "OPTIONS");
    page.addLayer(PageArt::panel("panel_options", QRect(100, 250, 1720, 670), panelFill, panelBorder));
    const char *tabs[][2] = {{"button_video", "VIDEO"}, {"button_audio", "AUDIO"}, {"button_controls", "CONTROLS"}};
    for (int i = 0; i < 3; ++i)
        PageArt::addButton(&page, tabs[i][0], QRect(100 + 330 * i, 160, 310, 72), tabs[i][1], 34);
    // The marker is 250 wide under a 310 wide button, so 30 pixels are left at either side: for
    // AudioTab the button starts at 430 and the marker at 100 + 330 + 30 = 460. It fills the gap
    // between the buttons' bottom at 232 and the panel's top at 250.
    page.addLayer(PageArt::painted("tab_marker", QRect(100 + 330 * current + 30, 234, 250, 8),
                                   [](QPainter &p, const QRect &r) {
                                       p.setPen(Qt::NoPen);
                                       p.setBrush(PageArt::accent);
                                       p.drawRoundedRect(QRectF(r), 4, 4);
                                   }));
    return page;
}

void OptionsPages::addButtons(PsdWriter *page)
{
    PageArt::addButton(page, "button_default", QRect(100, 950, 340, 84), "DEFAULTS");
    PageArt::addButton(page, "button_cancel", QRect(1070, 950, 340, 84), "CANCEL");
    PageArt::addButton(page, "button_ok", QRect(1480, 950, 340, 84), "OK");
}

// Adds four layers under one base name: the caption, the bar, the icon and last the knob, which
// has the bare name and must lie over the bar. The parts are centred on top + 32, the middle of a
// 64 high row. With sun set the icon is a sun, otherwise a loudspeaker.
void OptionsPages::addSlider(PsdWriter *page, const std::string &name, const char *caption, int top, bool sun)
{
    page->addLayer(PageArt::caption("caption_" + name, QRect(160, top, 500, 64), caption, 28, PageArt::dimText));
    page->addLayer(PageArt::painted(name + "_bar", QRect(700, top + 22, 700, 20), [](QPainter &p, const QRect &r) {
        QLinearGradient shade(0, 0, r.width(), 0);
        shade.setColorAt(0, QColor(20, 40, 90));
        shade.setColorAt(1, QColor(90, 190, 255));
        p.setPen(QPen(QColor(0, 0, 0, 180), 2));
        p.setBrush(shade);
        p.drawRoundedRect(QRectF(r).adjusted(1, 1, -1, -1), 9, 9);
    }));
    page->addLayer(PageArt::painted(name + "_icons", QRect(1430, top, 140, 64), [sun](QPainter &p, const QRect &r) {
        p.setPen(QPen(PageArt::dimText, 4, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // The layer is 64 high, so the centre is 32, 32 and the icon uses the left 64 of the 140
        // pixels. The sun has a ring of radius 12 and eight rays, 45 degrees apart, from radius 18
        // to 26.
        const QPointF c(r.height() / 2.0, r.height() / 2.0);
        if (sun) {
            p.drawEllipse(c, 12, 12);
            for (int i = 0; i < 8; ++i) {
                const double a = i * M_PI / 4;
                p.drawLine(c + QPointF(18 * qCos(a), 18 * qSin(a)), c + QPointF(26 * qCos(a), 26 * qSin(a)));
            }
            return;
        }
        QPainterPath speaker;
        speaker.moveTo(6, 24);
        speaker.lineTo(18, 24);
        speaker.lineTo(32, 10);
        speaker.lineTo(32, 54);
        speaker.lineTo(18, 40);
        speaker.lineTo(6, 40);
        speaker.closeSubpath();
        p.setBrush(PageArt::dimText);
        p.setPen(Qt::NoPen);
        p.drawPath(speaker);
        p.setPen(QPen(PageArt::dimText, 4, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // Arc angles are in sixteenths of a degree, counted from three o'clock, so this spans 45
        // degrees to either side of it. The three waves have radii 10, 20 and 30 around 32, 32,
        // the front of the speaker; with half the pen's width the outermost ends at x 64.
        for (int i = 1; i <= 3; ++i)
            p.drawArc(QRectF(32 - 10 * i, 32 - 10 * i, 20 * i, 20 * i), -45 * 16, 90 * 16);
    }));
    // The knob is painted at the bar's left end. It is 56 high from top + 4 and the bar 20 high
    // from top + 22, so both have their middle at top + 32.
    page->addLayer(PageArt::painted(name, QRect(700, top + 4, 40, 56), [](QPainter &p, const QRect &r) {
        QLinearGradient shade(0, 0, r.width(), 0);
        shade.setColorAt(0, QColor(255, 240, 180));
        shade.setColorAt(1, QColor(230, 170, 40));
        p.setPen(QPen(QColor(60, 30, 0), 3));
        p.setBrush(shade);
        p.drawRoundedRect(QRectF(r).adjusted(2, 2, -2, -2), 8, 8);
    }));
}

PsdWriter OptionsPages::video()
{
    PsdWriter page = frame(VideoTab);
    // The third column is the number of rows in the drop-down list, kept as text so that it fits
    // the array and turned into a number below.
    const char *rows[][3] = {{"resolution", "RESOLUTION", "5"}, {"display", "DISPLAY", "2"},
                             {"antialiasing", "ANTIALIASING", "5"}};
    for (int i = 0; i < 3; ++i)
        page.addLayer(PageArt::caption(std::string("caption_") + rows[i][0], QRect(160, 300 + 110 * i, 500, 64),
                                       rows[i][1], 28, PageArt::dimText));
    addSlider(&page, "slider_brightness", "BRIGHTNESS", 700, true);
    addButtons(&page);
    // From the bottom up and after the slider, because an open list starts at its own box and
    // hangs down over what follows. The resolution list, 5 rows of 40, covers 300 to 500 and so
    // the display box at 410; the antialiasing list ends at 720 and reaches over the slider's
    // knob, which starts at 704. In the opposite order the lower controls would show through on
    // top.
    for (int i = 2; i >= 0; --i)
        PageArt::addCombo(&page, std::string("combobox_") + rows[i][0], "label", QRect(700, 300 + 110 * i, 628, 64),
                          QString(rows[i][2]).toInt(), 40);
    return page;
}

PsdWriter OptionsPages::audio()
{
    PsdWriter page = frame(AudioTab);
    addSlider(&page, "slider_music", "MUSIC", 360, false);
    addSlider(&page, "slider_game", "EFFECTS", 540, false);
    addButtons(&page);
    return page;
}

void OptionsPages::addKeys(PsdWriter *page)
{
    page->addLayer(PageArt::caption("caption_keyboard", QRect(160, 276, 600, 48), "KEYBOARD", 30, PageArt::dimText));
    const char *keys[][2] = {{"up", "UP"}, {"down", "DOWN"}, {"left", "LEFT"}, {"right", "RIGHT"}, {"bomb", "BOMB"}};
    for (int i = 0; i < 5; ++i) {
        const int top = 340 + 100 * i;
        page->addLayer(PageArt::caption(std::string("caption_key_") + keys[i][0], QRect(160, top, 220, 64),
                                        keys[i][1], 28, PageArt::dimText));
        // The frame is a picture; the empty layer over it on the same box has the line edit's
        // name. The five rows start at 340 and end at 804, inside the panel.
        page->addLayer(PageArt::field(std::string("field_key_") + keys[i][0], QRect(390, top, 440, 64)));
        page->addLayer(PageArt::area(std::string("lineedit_keyboard_") + keys[i][0], QRect(390, top, 440, 64)));
    }
}

void OptionsPages::addHat(PsdWriter *page)
{
    page->addLayer(PageArt::painted("controller_dpad", QRect(hatCentre.x() - 78, hatCentre.y() - 78, 156, 156),
                                    [](QPainter &p, const QRect &) {
                                        QPainterPath cross;
                                        cross.addRoundedRect(QRectF(52, 2, 52, 152), 10, 10);
                                        cross.addRoundedRect(QRectF(2, 52, 152, 52), 10, 10);
                                        p.setPen(QPen(QColor(0, 0, 0, 200), 3));
                                        p.setBrush(QColor(50, 56, 72));
                                        // The two bars overlap in the middle. A painter path fills
                                        // by the odd-even rule by default, which would leave that
                                        // square empty, and both outlines would cross it;
                                        // simplified() merges them into one outline first.
                                        p.drawPath(cross.simplified());
                                    }));
    struct Direction {
        const char *name;
        int dx, dy;
    };
    const Direction directions[] = {{"label_controller_center", 0, 0},       {"label_controller_top", 0, -1},
                                    {"label_controller_top_right", 1, -1},   {"label_controller_right", 1, 0},
                                    {"label_controller_bottom_right", 1, 1}, {"label_controller_bottom", 0, 1},
                                    {"label_controller_bottom_left", -1, 1}, {"label_controller_left", -1, 0},
                                    {"label_controller_top_left", -1, -1}};
    for (const Direction &d : directions) {
        // Each light is 40 wide and centred 52 pixels from the next, the width of a bar of the
        // cross. Since y grows downwards, dy -1 is up: the top right light has its corner at 1130
        // - 20 + 52 = 1162 and 560 - 20 - 52 = 488. The diagonal ones fall into the cross's open
        // corners.
        const QRect box(hatCentre.x() - 20 + 52 * d.dx, hatCentre.y() - 20 + 52 * d.dy, 40, 40);
        page->addLayer(PageArt::painted(d.name, box, [&](QPainter &p, const QRect &r) {
            QRadialGradient glow(QPointF(r.center()), r.width() / 2.0);
            // The colour is the same at all three stops and only its alpha falls to 0, so the glow
            // fades out at the rim without a dark edge.
            glow.setColorAt(0, lit);
            glow.setColorAt(0.6, QColor(lit.red(), lit.green(), lit.blue(), 200));
            glow.setColorAt(1, QColor(lit.red(), lit.green(), lit.blue(), 0));
            p.setPen(Qt::NoPen);
            p.setBrush(glow);
            p.drawEllipse(QRectF(r));
        }));
    }
}

void OptionsPages::addPadButtons(PsdWriter *page)
{
    struct Button {
        const char *key;
        const char *text;
        QRect box;
    };
    // The four round buttons form a diamond around 1650, 566, with each centre 64 pixels away from
    // it: "a" below, "b" right, "x" left and "y" above. Both loops read this table, so a socket
    // and its lit picture cannot drift apart.
    const Button buttons[] = {
        {"a", "A", QRect(1620, 600, 60, 60)},
        {"b", "B", QRect(1684, 536, 60, 60)},
        {"x", "X", QRect(1556, 536, 60, 60)},
        {"y", "Y", QRect(1620, 472, 60, 60)},
        {"shoulder_l", "L", QRect(1060, 386, 150, 44)},
        {"shoulder_r", "R", QRect(1594, 386, 150, 44)},
        {"back", "BACK", QRect(1290, 500, 110, 44)},
        {"start", "START", QRect(1420, 500, 110, 44)},
    };
    // The dim buttons first, so that a lit one covers its socket.
    for (const Button &b : buttons) {
        page->addLayer(PageArt::painted(std::string("controller_socket_") + b.key, b.box,
                                        [&](QPainter &p, const QRect &r) {
                                            p.setPen(QPen(QColor(0, 0, 0, 200), 3));
                                            p.setBrush(QColor(60, 66, 84));
                                            p.drawRoundedRect(QRectF(r).adjusted(2, 2, -2, -2), r.height() / 2 - 2,
                                                              r.height() / 2 - 2);
                                            p.setPen(PageArt::dimText);
                                            // The box's height picks the letter size: 28 for the
                                            // round buttons of 60 and 20 for the pills of 44. The
                                            // lit picture below uses the same rule, so the text
                                            // does not jump when a button lights up.
                                            p.setFont(PageArt::font(r.height() > 50 ? 28 : 20));
                                            TextFit::check(p, QRectF(r), Qt::AlignCenter, b.text, 0);
                                            p.drawText(QRectF(r), Qt::AlignCenter, b.text);
                                        }));
    }
    for (const Button &b : buttons) {
        page->addLayer(PageArt::painted(std::string("label_controller_button_") + b.key, b.box,
                                        [&](QPainter &p, const QRect &r) {
                                            litDisc(p, QRectF(r), b.text, r.height() > 50 ? 28 : 20);
                                        }));
    }
}

// The body has to come before the hat, the buttons and the sticks, as it would otherwise paint
// over them. The hat and the buttons have fixed page positions of their own, so moving the body
// alone would leave them behind.
void OptionsPages::addPad(PsdWriter *page)
{
    page->addLayer(PageArt::caption("caption_joystick", QRect(960, 276, 600, 48), "JOYSTICK", 30, PageArt::dimText));
    page->addLayer(PageArt::field("label_controller_name", QRect(960, 330, 820, 52)));
    page->addLayer(PageArt::painted("controller_body", QRect(1000, 400, 780, 480), [](QPainter &p, const QRect &r) {
        QPainterPath top, left, right;
        top.addRoundedRect(QRectF(40, 30, r.width() - 80, 250), 120, 120);
        left.addEllipse(QRectF(0, 120, 300, 340));
        right.addEllipse(QRectF(r.width() - 300, 120, 300, 340));
        // Uniting the bar and the two grips gives one shape, so the border runs around the whole
        // pad and the half-transparent fill is laid on once, without darker overlaps.
        const QPainterPath body = top.united(left).united(right);
        QLinearGradient shade(0, 0, 0, r.height());
        shade.setColorAt(0, QColor(40, 46, 64, 230));
        shade.setColorAt(1, QColor(16, 18, 28, 230));
        p.setPen(QPen(QColor(120, 140, 180, 200), 3));
        p.setBrush(shade);
        p.drawPath(body);
    }));
    addHat(page);
    addPadButtons(page);
    // Each stick is three layers around one centre, from large to small: the well of 120, the ring
    // of 88 and the lit marker of 52. Their names count from 1 while the loop counts from 0.
    const QPoint sticks[] = {QPoint(1280, 700), QPoint(1500, 700)};
    for (int i = 0; i < 2; ++i) {
        const QPoint c = sticks[i];
        page->addLayer(PageArt::painted("controller_stick_well_" + std::to_string(i + 1),
                                        QRect(c.x() - 60, c.y() - 60, 120, 120), [](QPainter &p, const QRect &r) {
                                            p.setPen(QPen(QColor(0, 0, 0, 200), 3));
                                            p.setBrush(QColor(10, 12, 20, 220));
                                            p.drawEllipse(QRectF(r).adjusted(3, 3, -3, -3));
                                        }));
        const std::string stick = "controller_analog_" + std::to_string(i + 1);
        page->addLayer(PageArt::painted(stick + "_outline", QRect(c.x() - 44, c.y() - 44, 88, 88),
                                        [](QPainter &p, const QRect &r) {
                                            p.setPen(QPen(QColor(150, 170, 210), 6));
                                            p.setBrush(QColor(60, 66, 84));
                                            p.drawEllipse(QRectF(r).adjusted(4, 4, -4, -4));
                                        }));
        page->addLayer(PageArt::painted(stick + "_active", QRect(c.x() - 26, c.y() - 26, 52, 52),
                                        [](QPainter &p, const QRect &r) { litDisc(p, QRectF(r), QString(), 0); }));
    }
}

PsdWriter OptionsPages::controls()
{
    PsdWriter page = frame(ControlsTab);
    addKeys(&page);
    addPad(&page);
    addButtons(&page);
    return page;
}
