/*
 * Builds the game list page as named layers at fixed places on a canvas of 1920 by 1080.
 * document() makes the writer and passes it to addList(), addDetails() and addExtras(), which
 * append to it in turn, and then adds the buttons. The order of the calls is the order of the
 * layers, so a panel is added before the things that stand on it. Positions are page coordinates,
 * while the painting functions work from the rectangle they are handed.
 */
#include "tools/menuassets/SelectGamePage.h"

#include "menu/pages/ExtraPageLayers.h"
#include "tools/menuassets/IconArt.h"
#include "tools/menuassets/PageArt.h"
#include "tools/menuassets/PreviewArt.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// Both panels of the page share these colours; an alpha of 170 out of 255 lets about a third of
// the background through.
const QColor panelFill(8, 14, 40, 170);
const QColor panelBorder(80, 110, 170, 160);

PsdWriter::Layer scrollArrow(const char *name, const QRect &rect, bool up)
{
    return PageArt::painted(name, rect, [up](QPainter &p, const QRect &r) {
        p.setPen(QPen(QColor(90, 110, 150, 220), 2));
        p.setBrush(QColor(20, 34, 70, 230));
        p.drawRoundedRect(QRectF(r).adjusted(1, 1, -1, -1), 8, 8);
        const double w = r.width(), h = r.height();
        QPainterPath arrow;
        // The points count from zero and not from r's corner, so r must start at the layer's own
        // origin. In a 44 pixel box the upward arrow has its base at 28 and its tip at 14; the
        // downward one is its mirror image.
        arrow.moveTo(w * 0.25, up ? h * 0.64 : h * 0.36);
        arrow.lineTo(w * 0.75, up ? h * 0.64 : h * 0.36);
        arrow.lineTo(w * 0.5, up ? h * 0.32 : h * 0.68);
        arrow.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(PageArt::dimText);
        p.drawPath(arrow);
    });
}

}

void SelectGamePage::addList(PsdWriter *page)
{
    page->addLayer(PageArt::panel("frame_games", QRect(100, 170, 1010, 730), panelFill, panelBorder));
    page->addLayer(PageArt::caption("caption_games", QRect(130, 186, 800, 44), "GAMES ON THIS SERVER", 28,
                                    PageArt::dimText));
    page->addLayer(PageArt::area("table_games_main", QRect(130, 240, 900, 630)));
    // The scroll column matches the table's height, 240 to 870: the arrows take 240 to 284 and 826
    // to 870, and the track 290 to 820 between them, with gaps of six. Moving one part means
    // moving the others.
    page->addLayer(scrollArrow("table_games_scroll_up", QRect(1044, 240, 44, 44), true));
    page->addLayer(scrollArrow("table_games_scroll_down", QRect(1044, 826, 44, 44), false));
    page->addLayer(PageArt::painted("table_games_scrollbar", QRect(1044, 290, 44, 530), [](QPainter &p,
                                                                                             const QRect &r) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 150));
        p.drawRoundedRect(QRectF(r).adjusted(12, 2, -12, -2), 8, 8);
    }));
    // The thumb is painted at the top of the track with the same left edge and width. Its inset of
    // 6 makes it 32 wide, against 20 for the track's visible groove.
    page->addLayer(PageArt::painted("table_games_scroll_slider", QRect(1044, 290, 44, 100),
                                    [](QPainter &p, const QRect &r) {
                                        p.setPen(QPen(QColor(170, 225, 255), 2));
                                        p.setBrush(QColor(60, 130, 220));
                                        p.drawRoundedRect(QRectF(r).adjusted(6, 2, -6, -2), 10, 10);
                                    }));
}

void SelectGamePage::addDetails(PsdWriter *page)
{
    page->addLayer(PageArt::panel("frame_details", QRect(1150, 170, 670, 740), panelFill, panelBorder));
    page->addLayer(PageArt::caption("caption_selected", QRect(1180, 264, 600, 44), "SELECTED GAME", 28,
                                    PageArt::dimText));
    // The row number becomes the PreviewArt::Level below, so the rows must keep the order of that
    // enum: row 2 is painted as Space.
    const char *previews[][2] = {{"pixmap_level_preview_castle", "castle"},
                                 {"pixmap_level_preview_mansion", "mansion"},
                                 {"pixmap_level_preview_space", "space"},
                                 {"pixmap_level_preview_pirateship", "pirateship"}};
    for (int i = 0; i < 4; ++i) {
        // The four pictures take the same rectangle and so lie on top of each other, told apart by
        // their layer names.
        page->addLayer(PageArt::painted(previews[i][0], QRect(1185, 314, 600, 338), [i](QPainter &p,
                                                                                          const QRect &r) {
            PreviewArt::level(p, r, PreviewArt::Level(i));
        }));
    }
    struct Value {
        // The name of the caption's layer; the words painted on it are in text, and label is the
        // name of the value box's layer.
        const char *caption;
        const char *text;
        QRect captionBox;
        const char *label;
        QRect box;
    };
    // A caption box is 44 high and starts six below its 56 high value box, which puts both on one
    // middle line: 196 + 22 and 190 + 28 are both 218.
    const Value values[] = {
        {"caption_server_games", "GAMES", QRect(1180, 196, 160, 44), "label_server_games", QRect(1340, 190, 110, 56)},
        {"caption_server_players", "PLAYERS", QRect(1480, 196, 180, 44), "label_server_players",
         QRect(1670, 190, 110, 56)},
        {"caption_selected_players", "PLAYERS", QRect(1180, 676, 170, 44), "label_selected_level_players",
         QRect(1350, 670, 130, 56)},
        {"caption_selected_time", "TIME", QRect(1510, 676, 110, 44), "label_selected_level_time",
         QRect(1630, 670, 150, 56)},
        {"caption_round", "ROUND", QRect(1180, 742, 170, 44), "label_current_round", QRect(1350, 736, 100, 56)},
        {"caption_round_of", "OF", QRect(1460, 742, 60, 44), "label_final_round", QRect(1530, 736, 100, 56)},
    };
    for (const Value &v : values) {
        page->addLayer(PageArt::caption(v.caption, v.captionBox, v.text, 26, PageArt::dimText));
        page->addLayer(PageArt::field(v.label, v.box));
    }
}

void SelectGamePage::addExtras(PsdWriter *page)
{
    // Boxes 80 wide at steps of 120 leave gaps of 40. Five fit into the details panel, which ends
    // at x 1820; a sixth would run from 1800 to 1880.
    int left = 1200;
    for (const ExtraPageLayers::Layers &e : ExtraPageLayers::all()) {
        const QRect box(left, 814, 80, 80);
        // The socket goes in before the shown layer with the same box, and only the last argument
        // of the drawing differs. Both lambdas capture by reference, so painted() has to run them
        // before it returns.
        page->addLayer(
            PageArt::painted(e.socket, box, [&](QPainter &p, const QRect &r) { IconArt::extra(p, r, e.type, true); }));
        page->addLayer(
            PageArt::painted(e.shown, box, [&](QPainter &p, const QRect &r) { IconArt::extra(p, r, e.type, false); }));
        left += 120;
    }
}

PsdWriter SelectGamePage::document()
{
    PsdWriter page(1920, 1080);
    PageArt::addTitle(&page, "JOIN A GAME");
    addList(&page);
    addDetails(&page);
    addExtras(&page);
    // The row of buttons starts below both panels, which end at 900 and 910, and its outer edges,
    // 100 and 1820, line up with theirs.
    PageArt::addButton(&page, "button_back", QRect(100, 950, 340, 84), "BACK");
    PageArt::addButton(&page, "button_create", QRect(1070, 950, 340, 84), "CREATE");
    PageArt::addButton(&page, "button_join", QRect(1480, 950, 340, 84), "JOIN");
    return page;
}
