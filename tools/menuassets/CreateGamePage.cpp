/*
 * Assembles the create-game page from two panels, with the settings on the left and the level
 * picture and extras on the right. The document adds panels first and the controls on them
 * afterwards, and leaves the combo boxes to the end because their lists overlap other controls.
 * Captions and combo boxes are driven by one table, and the extras by the list the menu itself
 * uses, so names and order have one source.
 */
#include "tools/menuassets/CreateGamePage.h"

#include "menu/pages/ExtraPageLayers.h"
#include "tools/menuassets/IconArt.h"
#include "tools/menuassets/PageArt.h"
#include "tools/menuassets/PreviewArt.h"

#include <QPainter>

namespace {

const QColor panelFill(8, 14, 40, 170);
const QColor panelBorder(80, 110, 170, 160);
const int rowHeight = 36;

// The name is the suffix of both the caption's and the combo box's layer name.
struct Combo {
    const char *name;
    const char *caption;
    int rows;
};
// Top to bottom; each list holds as many rows as the page offers at most.
const Combo combos[] = {{"level", "LEVEL", 3}, {"time", "TIME (MINUTES)", 4}, {"rounds", "ROUNDS", 5},
                        {"maxplayers", "MAX. PLAYERS", 9}, {"bots", "COMPUTER PLAYERS", 9}};

// Rows start 90 pixels apart, from 330 for the first to 690 for the fifth. The boxes are 64 high,
// which leaves 26 between them.
int comboTop(int index)
{
    return 330 + 90 * index;
}

}

void CreateGamePage::addExtras(PsdWriter *page)
{
    page->addLayer(PageArt::caption("caption_extras", QRect(1060, 664, 600, 44), "EXTRAS", 28, PageArt::dimText));
    int left = 1060;
    for (const ExtraPageLayers::Layers &e : ExtraPageLayers::all()) {
        // A step of 148 leaves 36 pixels between boxes. Five extras end at 1060 + 4 * 148 + 112 =
        // 1764, inside the panel's right edge at 1820; a seventh would not fit.
        const QRect box(left, 714, 112, 112);
        const std::string base = e.checkBox;
        // Both states fill the same box. The off state has a greyed icon and a cross, the on state
        // a coloured icon and a tick.
        page->addLayer(PageArt::painted(base + "_no", box, [&](QPainter &p, const QRect &r) {
            // The icon gives up 14 pixels at the right and bottom, so the mark in that corner
            // covers less of it.
            IconArt::extra(p, QRectF(r).adjusted(0, 0, -14, -14), e.type, true);
            IconArt::mark(p, QRectF(r.width() - 42, r.height() - 42, 40, 40), false);
        }));
        page->addLayer(PageArt::painted(base + "_yes", box, [&](QPainter &p, const QRect &r) {
            IconArt::extra(p, QRectF(r).adjusted(0, 0, -14, -14), e.type, false);
            IconArt::mark(p, QRectF(r.width() - 42, r.height() - 42, 40, 40), true);
        }));
        // The caption is 28 pixels wider than the box and starts 14 to its left, which centres it
        // below.
        page->addLayer(PageArt::caption(std::string("caption_") + e.checkBox, QRect(left - 14, 832, 140, 40), e.caption,
            22, PageArt::dimText, Qt::AlignCenter));
        left += 148;
    }
}

void CreateGamePage::addCombos(PsdWriter *page)
{
    // The count is written out here and in the loop below, so both must change with the table.
    for (int i = 0; i < 5; ++i)
        page->addLayer(PageArt::caption(std::string("caption_") + combos[i].name, QRect(140, comboTop(i), 350, 64),
                                        combos[i].caption, 26, PageArt::dimText));
    // From "bots" up to "level". A list of 9 rows is 324 pixels tall and reaches over several of
    // the rows below it.
    for (int i = 4; i >= 0; --i)
        PageArt::addCombo(page, std::string("combobox_") + combos[i].name, "label", QRect(500, comboTop(i), 368, 64),
                          combos[i].rows, rowHeight);
}

PsdWriter CreateGamePage::document()
{
    PsdWriter page(1920, 1080);
    PageArt::addTitle(&page, "CREATE A GAME");
    page.addLayer(PageArt::panel("panel_settings", QRect(100, 170, 880, 760), panelFill, panelBorder));
    page.addLayer(PageArt::panel("panel_level", QRect(1020, 170, 800, 760), panelFill, panelBorder));
    page.addLayer(PageArt::caption("caption_name", QRect(140, 186, 600, 44), "GAME NAME", 28, PageArt::dimText));
    // The drawn field and the text area share one rectangle, so the text lies on its frame.
    page.addLayer(PageArt::field("field_name", QRect(140, 232, 800, 64)));
    page.addLayer(PageArt::area("lineedit_name", QRect(140, 232, 800, 64)));
    page.addLayer(PageArt::caption("caption_level_preview", QRect(1060, 186, 600, 44), "LEVEL", 28,
                                   PageArt::dimText));
    // The index is cast to PreviewArt::Level, so the order of these names must match that
    // enumeration. All three pictures lie at the same place.
    const char *previews[] = {"pixmap_preview_castle", "pixmap_preview_mansion", "pixmap_preview_space"};
    for (int i = 0; i < 3; ++i) {
        page.addLayer(PageArt::painted(previews[i], QRect(1060, 236, 720, 405), [i](QPainter &p, const QRect &r) {
            PreviewArt::level(p, r, PreviewArt::Level(i));
        }));
    }
    addExtras(&page);
    PageArt::addButton(&page, "button_cancel", QRect(1070, 950, 340, 84), "CANCEL");
    PageArt::addButton(&page, "button_ok", QRect(1480, 950, 340, 84), "OK");
    addCombos(&page);
    return page;
}
