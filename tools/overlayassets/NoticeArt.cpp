/*
 * Builds three documents of notices: the message bubbles, the hotkey sheet and the loading sign.
 * Each function fills its own PsdWriter from the background up and hands it to LayerArt::save,
 * whose result write passes on, stopping at the first failure. The bubble's layers are stored
 * hidden, while those of the sheet and the loading sign are visible from the start.
 */
#include "tools/overlayassets/NoticeArt.h"

#include "tools/overlayassets/LayerArt.h"

#include <QPainter>

namespace {

// Draws a round badge with one mark in it. The mark's size follows the badge, two thirds of its
// height, so 42 pixels in a 64-pixel badge.
void paintBadge(QPainter &p, const QRect &r, const QColor &colour, const QString &mark)
{
    p.setPen(QPen(Qt::white, 4));
    p.setBrush(colour);
    // The inset of 3 leaves room for the outer half of the 4-wide white ring.
    p.drawEllipse(QRectF(r).adjusted(3, 3, -3, -3));
    LayerArt::outlinedText(p, r, mark, r.height() * 2 / 3, Qt::white, Qt::AlignCenter);
}

} // namespace

bool NoticeArt::write(const QString &dataDir)
{
    return writeBubble(dataDir + "/errorhandler/errorhandler.psd") && writeHotkeys(dataDir + "/game/help.psd")
        && writeLoading(dataDir + "/game/loading.psd");
}

bool NoticeArt::writeBubble(const QString &path)
{
    PsdWriter psd(480, 180);
    const QRect whole(0, 0, 480, 180);
    // The two backgrounds cover the same area, as the two icons below share one place, so one of
    // each is meant to be shown at a time.
    psd.addLayer(LayerArt::panel("sprite_info", whole, QColor(30, 110, 160, 235), true));
    psd.addLayer(LayerArt::panel("sprite_error", whole, QColor(170, 30, 30, 235), true));
    psd.addLayer(LayerArt::painted(
        "error_bubble", QRect(16, 16, 448, 148),
        [](QPainter &p, const QRect &r) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(250, 250, 245));
            p.drawRoundedRect(QRectF(r), 18, 18);
        },
        true));
    psd.addLayer(LayerArt::painted(
        "icon_info", QRect(30, 30, 64, 64),
        [](QPainter &p, const QRect &r) { paintBadge(p, r, QColor(14, 93, 131), "i"); }, true));
    psd.addLayer(LayerArt::painted(
        "icon_error", QRect(30, 30, 64, 64),
        [](QPainter &p, const QRect &r) { paintBadge(p, r, QColor(200, 20, 20), "!"); }, true));
    psd.addLayer(LayerArt::filled("label_error_title", QRect(110, 28, 300, 36), QColor(0, 0, 0, 0), true));
    // The alpha is 0, so the magenta never shows. These 4 by 4 layers serve by their positions,
    // not by their pixels.
    const QColor marker(255, 0, 255, 0);
    psd.addLayer(LayerArt::filled("text_offset_title", QRect(110, 62, 4, 4), marker, true));
    psd.addLayer(LayerArt::filled("text_offset_1", QRect(110, 92, 4, 4), marker, true));
    psd.addLayer(LayerArt::filled("text_offset_2", QRect(110, 100, 4, 4), marker, true));
    psd.addLayer(LayerArt::filled("text_offset_3", QRect(110, 126, 4, 4), marker, true));
    return LayerArt::save(psd, path);
}

bool NoticeArt::writeHotkeys(const QString &path)
{
    PsdWriter psd(1920, 1080);
    const QRect sheet(360, 80, 1200, 920);
    psd.addLayer(LayerArt::panel("sheet", sheet, QColor(10, 20, 40, 220)));
    // The layer has the sheet's rectangle, so the coordinates in here count from the sheet's
    // corner, not from the screen's.
    psd.addLayer(LayerArt::painted("keys", sheet, [](QPainter &p, const QRect &r) {
        LayerArt::outlinedText(p, QRect(0, 20, r.width(), 80), "Hotkeys", 60, QColor(255, 215, 90), Qt::AlignCenter);
        struct Row {
            const char *key;
            const char *action;
        };
        // The window's shortcuts, which work on every page and in a round.
        const Row shortcuts[] = {
            {"F1", "show or hide this sheet"},
            {"F2", "mute or unmute the music"},
            {"F3", "mute or unmute the sound effects"},
            {"F4", "show this computer's addresses"},
            {"F10", "abort the game (owner only)"},
            {"F11", "save the game's recording"},
            {"Page Down", "next track"},
            {"Page Up", "previous track"},
            {"Alt+Return", "full screen or window"},
            {"Shift+Plus", "one more local player, on a joystick"},
            {"Ctrl+V", "paste into a text field"},
        };
        const Row inRound[] = {
            {"Arrow keys", "move"},
            {"Space", "lay a bomb"},
            {"Return", "chat: start and send a line"},
            {"Tab", "show the players' names"},
            {"Escape", "leave the game"},
        };
        const int rowHeight = 46;
        // Keys are right-aligned up to x 440 and actions left-aligned from 480, which leaves a
        // gutter of 40 between the columns. The action column ends at 1160, as far from the right
        // edge as the keys start from the left.
        const auto write = [&](const Row &row, int y) {
            LayerArt::outlinedText(
                p, QRect(40, y, 400, rowHeight), row.key, 32, QColor(255, 255, 255), Qt::AlignRight | Qt::AlignVCenter);
            LayerArt::outlinedText(p, QRect(480, y, 680, rowHeight), row.action, 32, QColor(190, 210, 240),
                Qt::AlignLeft | Qt::AlignVCenter);
        };
        // The rows nearly fill the 920-pixel sheet: 11 shortcuts from 120 end at 626, the gap
        // moves on to 650, and 5 more rows end at 880. One further row would end at 926, past the
        // layer's edge, so adding one needs a taller sheet or lower rows.
        int y = 120;
        for (const Row &row : shortcuts) {
            write(row, y);
            y += rowHeight;
        }
        y += 24;
        for (const Row &row : inRound) {
            write(row, y);
            y += rowHeight;
        }
    }));
    return LayerArt::save(psd, path);
}

bool NoticeArt::writeLoading(const QString &path)
{
    PsdWriter psd(300, 80);
    psd.addLayer(LayerArt::panel("loading-panel", QRect(0, 0, 300, 80), QColor(10, 20, 40, 220)));
    // Panel and text share the whole document as their rectangle, so the centred text sits in the
    // panel's middle.
    psd.addLayer(LayerArt::text("loading-text", QRect(0, 0, 300, 80), "Loading...", 36, QColor(255, 255, 255)));
    return LayerArt::save(psd, path);
}
