/*
 * Builds the main menu page, with its controls in one panel at the right. document() adds the
 * panel first so that the controls lie over it, and addLights() fills the strip between the
 * server's host box and the buttons. Heights inside the panel are counted from panelTop, so
 * changing it moves panel and contents together, while the version line keeps its fixed place
 * below.
 */
#include "tools/menuassets/MainMenuPage.h"

#include "tools/menuassets/IconArt.h"
#include "tools/menuassets/PageArt.h"

#include <QPainter>

namespace {

const int column = 1340;
const int columnWidth = 460;
// A hint bubble slides in at the top right from y 100 and wobbles to about
// y 290, and the logo's sparkles fly down to about y 250: the panel starts below both.
const int panelTop = 300;

}

void MainMenuPage::addLights(PsdWriter *page)
{
    struct Light {
        const char *name;
        const char *socket;
        const char *caption;
        const char *text;
        QColor colour;
        int left;
    };
    const Light lights[] = {
        {"led_green", "led_socket_green", "caption_connected", "CONNECTED", QColor(60, 255, 90), column},
        {"led_orange", "led_socket_orange", "caption_hosting", "HOSTING", QColor(255, 150, 30), column + 250}};
    for (const Light &l : lights) {
        // Socket and lamp share one box and the lit picture comes later, so hiding the lit layer
        // leaves the unlit one in view.
        const QRect lamp(l.left, panelTop + 270, 40, 40);
        page->addLayer(PageArt::painted(
            l.socket, lamp, [&](QPainter &p, const QRect &r) { IconArt::light(p, r, l.colour, false); }));
        page->addLayer(
            PageArt::caption(l.caption, QRect(l.left + 44, panelTop + 270, 200, 40), l.text, 24, PageArt::dimText));
        page->addLayer(
            PageArt::painted(l.name, lamp, [&](QPainter &p, const QRect &r) { IconArt::light(p, r, l.colour, true); }));
    }
}

PsdWriter MainMenuPage::document()
{
    PsdWriter page(1920, 1080);
    page.addLayer(PageArt::panel(
        "panel_login", QRect(1300, panelTop, 540, 700), QColor(8, 14, 40, 170), QColor(80, 110, 170, 160)));
    page.addLayer(PageArt::caption(
        "caption_nick", QRect(column, panelTop + 16, columnWidth, 44), "NICKNAME", 28, PageArt::dimText));
    const QRect nick(column, panelTop + 60, columnWidth, 64);
    page.addLayer(PageArt::field("field_nick", nick));
    page.addLayer(PageArt::area("lineedit_nick", nick));
    page.addLayer(PageArt::caption(
        "caption_server", QRect(column, panelTop + 134, columnWidth, 44), "SERVER", 28, PageArt::dimText));
    addLights(&page);
    const char *buttons[][2] = {{"button_single", "SINGLE"}, {"button_multi", "MULTI"}, {"button_options", "OPTIONS"},
        {"button_about", "ABOUT"}, {"button_quit", "QUIT"}};
    // The first button starts at 622. With 68 high buttons at steps of 74 the fifth runs from 918
    // to 986, just inside the panel, which ends at 1000.
    int top = panelTop + 322;
    for (const auto &b : buttons) {
        PageArt::addButton(&page, b[0], QRect(column, top, columnWidth, 68), b[1], 42);
        top += 74;
    }
    // The 72 taken off the width are the 8 pixel gap and the 64 wide arrow button, so the open
    // list is 460 wide again. Its four rows of 40 reach from 478 to 638, past the first button's
    // top at 622.
    PageArt::addCombo(
        &page, "editablecombobox_host", "lineedit", QRect(column, panelTop + 178, columnWidth - 72, 64), 4, 40);
    page.addLayer(PageArt::area("label_version", QRect(1320, 1020, 520, 44)));
    return page;
}
