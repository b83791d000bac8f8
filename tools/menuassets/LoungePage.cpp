/*
 * Builds the lounge page as a stack of named layers on a 1920 by 1080 page. document() creates the
 * writer and hands it by pointer to the helpers, which append layers painted by PageArt. A later
 * layer lies over an earlier one, so the order of the calls decides what covers what.
 */
#include "tools/menuassets/LoungePage.h"

#include "tools/menuassets/IconArt.h"
#include "tools/menuassets/PageArt.h"

#include <QPainter>

namespace {

const QColor panelFill(8, 14, 40, 170);
const QColor panelBorder(80, 110, 170, 160);
const int slotLeft = 100;
const int slotWidth = 760;
const int slotHeight = 64;
const int iconLeft = slotLeft + 76;

// Slots count from 1. A step of 76 leaves 12 pixels between slots of 64: slot 1 starts at 170 and
// slot 10 at 170 + 76 * 9 = 854, so the last one ends at 918, above the buttons at 950.
int slotTop(int slot)
{
    return 170 + 76 * (slot - 1);
}

// Puts n in place of %1 without padding, so "p%1_icon" with 10 gives "p10_icon".
std::string numbered(const char *pattern, int n)
{
    return QString::fromLatin1(pattern).arg(n).toStdString();
}

}

void LoungePage::addSlot(PsdWriter *page, int slot)
{
    const int top = slotTop(slot);
    const QRect box(slotLeft, top, slotWidth, slotHeight);
    page->addLayer(PageArt::panel(numbered("slot_frame_%1", slot), box, QColor(8, 14, 40, 110),
                                  QColor(80, 110, 170, 90)));
    page->addLayer(PageArt::panel(numbered("p%1_box_active", slot), box, QColor(24, 50, 110, 220),
                                  QColor(130, 180, 255, 220)));
    page->addLayer(PageArt::caption(numbered("label_rank_%1", slot), QRect(slotLeft + 8, top + 8, 64, 48),
                                    QString::number(slot) + ".", 30, slot <= 3 ? PageArt::brightText : PageArt::dimText,
                                    Qt::AlignRight | Qt::AlignVCenter));
    // Name, wins, crown and bubble follow from left to right without overlap. The rank's box ends
    // at 172 and the name starts at 246, which leaves room for the 64 wide icon at 176.
    page->addLayer(PageArt::area(numbered("label_p%1", slot), QRect(slotLeft + 146, top + 8, 430, 48)));
    page->addLayer(PageArt::field(numbered("label_p%1_wins", slot), QRect(slotLeft + 588, top + 8, 76, 48)));
    page->addLayer(PageArt::painted(numbered("p%1_leader_icon", slot), QRect(slotLeft + 672, top + 12, 40, 40),
                                    [](QPainter &p, const QRect &r) { IconArt::crown(p, r); }));
    page->addLayer(PageArt::painted(numbered("p%1_box_type", slot), QRect(slotLeft + 716, top + 12, 40, 40),
                                    [](QPainter &p, const QRect &r) { IconArt::typing(p, r); }));
}

void LoungePage::addChat(PsdWriter *page)
{
    page->addLayer(PageArt::panel("frame_chat", QRect(900, 170, 920, 664), panelFill, panelBorder));
    page->addLayer(PageArt::area("table_lounge_main", QRect(920, 186, 880, 632)));
    page->addLayer(PageArt::caption("caption_say", QRect(900, 852, 110, 64), "SAY", 28, PageArt::dimText));
    // The say line takes two layers on one box: the drawn frame and, over it, an empty one that
    // carries just a name and a position.
    page->addLayer(PageArt::field("field_say", QRect(1010, 852, 810, 64)));
    page->addLayer(PageArt::area("lineedit_say", QRect(1010, 852, 810, 64)));
}

void LoungePage::addCounter(PsdWriter *page)
{
    page->addLayer(PageArt::caption("caption_matches", QRect(1300, 80, 380, 56), "MATCHES PLAYED", 28,
                                    PageArt::dimText, Qt::AlignRight | Qt::AlignVCenter));
    page->addLayer(PageArt::field("boundinct_rect_after_n_matches", QRect(1700, 76, 120, 64)));
    page->addLayer(PageArt::area("label_games_counter", QRect(1700, 76, 120, 64)));
}

PsdWriter LoungePage::document()
{
    PsdWriter page(1920, 1080);
    PageArt::addTitle(&page, "LOUNGE");
    for (int slot = 1; slot <= 10; ++slot)
        addSlot(&page, slot);
    // Each icon is moved onto its player's slot; they start on the first one.
    for (int colour = 1; colour <= 10; ++colour) {
        // The layer is 72 high, 4 pixels more than the slot at either end, but the figure itself
        // is drawn into the middle 64.
        page.addLayer(PageArt::painted(numbered("p%1_icon", colour), QRect(iconLeft, slotTop(1) - 4, 64, 72),
                                       [colour](QPainter &p, const QRect &r) {
                                           IconArt::figure(p, QRectF(r).adjusted(0, 4, 0, -4), colour);
                                       }));
    }
    addChat(&page);
    addCounter(&page);
    PageArt::addButton(&page, "button_leave", QRect(100, 950, 340, 84), "LEAVE");
    PageArt::addButton(&page, "button_start", QRect(1070, 950, 340, 84), "START");
    PageArt::addButton(&page, "button_ready", QRect(1480, 950, 340, 84), "READY");
    return page;
}
