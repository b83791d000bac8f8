/*
 * Builds a working menu out of generated pages and drives it without a user. The page functions at
 * the top describe the layers of each page, the constructor writes them to disk before the menu
 * loads them, and the workflow is attached last. From then on a page request only lands in a
 * signal spy, and nothing changes until the test calls show() or followRequest(). Teardown runs
 * the other way round and ends with the textures the menu gave up.
 */
#include "GameMenuFixture.h"

#include "client/FuselingClient.h"
#include "engine/render/TexturePool.h"
#include "menu/MenuPageItem.h"

#include <QCoreApplication>
#include <QFile>

#include <string>
#include <vector>

namespace {

constexpr int PageWidth = 640;
constexpr int PageHeight = 360;

// Lays the layers out on a grid of 40 x 20 cells; pairs named for the active
// and the inactive state share a cell.
class Layout
{
public:
    // A layer takes one cell whatever its size, so a table of 200 x 100 is overlapped by the cells
    // that follow. A row holds sixteen cells: the last starts at x = 600, then x becomes 640, and
    // as 640 + 40 exceeds the width the next layer starts a new row. With advance false the cursor
    // stays, and the next layer gets the same corner.
    void add(const std::string &name, int width = 36, int height = 16, bool advance = true)
    {
        layers.push_back(LayerSpec{name, x, y, x + width, y + height});
        if (!advance)
            return;
        x += 40;
        if (x + 40 > PageWidth) {
            x = 0;
            y += 20;
        }
    }
    // The inactive layer leaves the cursor in place and the active one moves it on, so both get
    // the same rectangle.
    void button(const std::string &base)
    {
        add(base + "_inactive", 36, 16, false);
        add(base + "_active");
    }
    // Adds the list, then the value part, then the button, so the list's layer comes before the
    // value part it is joined with. The prefix "combobox_time" with "label" gives
    // combobox_time_table_gradient, combobox_time_label and the two layers of
    // combobox_time_button.
    void comboBox(const std::string &prefix, const std::string &value)
    {
        add(prefix + "_table_gradient", 36, 60);
        add(prefix + "_" + value);
        button(prefix + "_button");
    }
    std::vector<LayerSpec> layers;

private:
    int x = 0;
    int y = 0;
};

std::vector<LayerSpec> mainPage()
{
    Layout l;
    for (const char *b : {"button_single", "button_multi", "button_options", "button_about", "button_quit"})
        l.button(b);
    l.add("lineedit_nick");
    l.comboBox("editablecombobox_host", "lineedit");
    for (const char *name : {"led_green", "led_orange", "label_version"})
        l.add(name);
    return l.layers;
}

std::vector<LayerSpec> selectPage()
{
    Layout l;
    l.add("table_games_main", 200, 100);
    for (const char *name : {"label_server_games", "label_server_players", "label_selected_level_players",
                             "label_selected_level_time", "label_current_round", "label_final_round",
                             "bomb_extra_visible", "flame_extra_visible", "speed_extra_visible", "kick_extra_visible",
                             "skull_extra_visible", "pixmap_level_preview_castle", "pixmap_level_preview_mansion",
                             "pixmap_level_preview_space", "pixmap_level_preview_pirateship"})
        l.add(name);
    for (const char *b : {"button_join", "button_create", "button_back"})
        l.button(b);
    return l.layers;
}

std::vector<LayerSpec> createPage()
{
    Layout l;
    l.add("lineedit_name");
    for (const char *box : {"checkbox_bomb", "checkbox_flame", "checkbox_speedup", "checkbox_kick", "checkbox_skull"}) {
        l.add(std::string(box) + "_yes");
        l.add(std::string(box) + "_no");
    }
    for (const char *name : {"pixmap_preview_castle", "pixmap_preview_mansion", "pixmap_preview_space"})
        l.add(name);
    l.button("button_ok");
    l.button("button_cancel");
    for (const char *combo : {"combobox_time", "combobox_rounds", "combobox_maxplayers", "combobox_bots",
                              "combobox_level"})
        l.comboBox(combo, "label");
    return l.layers;
}

std::vector<LayerSpec> loungePage()
{
    Layout l;
    l.add("table_lounge_main", 200, 100);
    l.add("lineedit_say");
    for (const char *b : {"button_start", "button_ready", "button_leave"})
        l.button(b);
    l.add("label_games_counter");
    l.add("boundinct_rect_after_n_matches", 80, 16);
    // Ten slots of seven layers and the seven cells before them make 77 cells, which fill five
    // rows. The patterns go through QString for its arg(): "label_p%1_wins" becomes
    // "label_p3_wins" for the third slot.
    for (int n = 1; n <= 10; ++n) {
        for (const char *pattern : {"label_p%1", "label_p%1_wins", "label_rank_%1", "p%1_box_active",
                                    "p%1_leader_icon", "p%1_box_type", "p%1_icon"})
            l.add(QString::fromLatin1(pattern).arg(n).toStdString());
    }
    return l.layers;
}

// The options pages call this first, so these six buttons lie in the same cells on each of them.
void optionsButtons(Layout &l)
{
    for (const char *b : {"button_ok", "button_cancel", "button_video", "button_audio", "button_controls",
                          "button_default"})
        l.button(b);
}

std::vector<LayerSpec> videoPage()
{
    Layout l;
    optionsButtons(l);
    for (const char *combo : {"combobox_resolution", "combobox_display", "combobox_antialiasing"})
        l.comboBox(combo, "label");
    // The bar goes in before its knob, because later layers are drawn on top.
    l.add("slider_brightness_bar", 200, 16);
    l.add("slider_brightness", 20, 16);
    return l.layers;
}

std::vector<LayerSpec> audioPage()
{
    Layout l;
    optionsButtons(l);
    for (const char *slider : {"slider_music", "slider_game"}) {
        l.add(std::string(slider) + "_bar", 200, 16);
        l.add(slider, 20, 16);
    }
    return l.layers;
}

std::vector<LayerSpec> controlsPage()
{
    Layout l;
    optionsButtons(l);
    for (const char *name :
         {"lineedit_keyboard_up", "lineedit_keyboard_down", "lineedit_keyboard_left", "lineedit_keyboard_right",
          "lineedit_keyboard_bomb", "label_controller_name", "controller_analog_1_outline",
          "controller_analog_1_active", "controller_analog_2_outline", "controller_analog_2_active",
          "label_controller_center", "label_controller_top", "label_controller_top_right", "label_controller_right",
          "label_controller_bottom_right", "label_controller_bottom", "label_controller_bottom_left",
          "label_controller_left", "label_controller_top_left", "label_controller_button_a",
          "label_controller_button_b", "label_controller_button_x", "label_controller_button_y",
          "label_controller_button_shoulder_l", "label_controller_button_shoulder_r",
          "label_controller_button_start", "label_controller_button_back"})
        l.add(name);
    return l.layers;
}

std::vector<LayerSpec> aboutPage()
{
    Layout l;
    l.add("image_scroll_credits_cliprect", 200, 100);
    // Three times as high as the clip window above, so there is something to scroll.
    l.add("image_scroll_credits", 200, 300);
    l.button("button_back");
    return l.layers;
}

std::vector<LayerSpec> backgroundPage()
{
    Layout l;
    for (const char *name : {"background_main_gradient_default", "background_main_gradient_red",
                             "background_main_gradient_green", "background_main_active"})
        l.add(name);
    return l.layers;
}

} // namespace

GameMenuFixture::GameMenuFixture()
    : clock(100.0f)
{
    // The table holds functions, not finished lists, so the layers of a page are built only when
    // that page is written.
    const struct {
        const QString &page;
        std::vector<LayerSpec> (*layers)();
    } pages[] = {{GameMenuPages::Main, mainPage},         {GameMenuPages::Select, selectPage},
                 {GameMenuPages::Create, createPage},     {GameMenuPages::Lounge, loungePage},
                 {GameMenuPages::Video, videoPage},       {GameMenuPages::Audio, audioPage},
                 {GameMenuPages::Controls, controlsPage}, {GameMenuPages::About, aboutPage},
                 {GameMenuPages::Background, backgroundPage}};
    for (const auto &page : pages)
        dir.writePage(page.page, page.layers(), PageWidth, PageHeight);
    // QFile::copy() does not overwrite and returns false when the target exists, so a menu.ini
    // already in the directory has to go first.
    QFile::remove(dir.path() + "/data/menus/menu.ini");
    EXPECT_TRUE(QFile::copy(FUSELING_SOURCE_DIR "/data/menus/menu.ini", dir.path() + "/data/menus/menu.ini"));

    // loadPages() needs the page files and menu.ini on disk, so it comes after all the writing
    // above.
    menu = std::make_unique<Menu>();
    menu->loadPages();
    client = std::make_unique<FuselingClient>();
    workflow = std::make_unique<GameMenuWorkflow>(nullptr);
    menu->setMenuWorkflow(workflow.get());
    // Made last, so a request sent while the menu and the workflow are being set up is not counted
    // as the test's.
    pageRequests = std::make_unique<QSignalSpy>(workflow.get(), &MenuWorkflow::pageChangeRequest);
}

// The workflow goes first, while the client and the menu still exist. Deleting the menu leaves
// textures waiting in the pool, and these are released here because the device, a member, is
// destroyed only after this body.
GameMenuFixture::~GameMenuFixture()
{
    workflow.reset();
    client.reset();
    menu.reset();
    TexturePool::instance()->deletePendingTextures();
}

// A failed ASSERT leaves only this function, not the test that called it. The menu changes page
// before the flow is told, so the flow hears of a page that is already the current one.
void GameMenuFixture::show(const QString &page)
{
    MenuPage *found = menu->getPageByName(page);
    ASSERT_NE(found, nullptr);
    ASSERT_EQ(found->getName(), page);
    menu->setCurrentPage(found);
    workflow->pageChanged(page);
}

QStringList GameMenuFixture::requestedPages() const
{
    QStringList pages;
    for (const QList<QVariant> &request : *pageRequests)
        pages << request.at(0).toString();
    return pages;
}

// Only the last request counts; earlier ones are dropped with it. The list is cleared after
// show(), so a request made while the new page is announced is dropped as well.
bool GameMenuFixture::followRequest()
{
    if (pageRequests->isEmpty())
        return false;
    show(pageRequests->last().at(0).toString());
    pageRequests->clear();
    return true;
}

// An item that is missing also fails the test inside item(), so false from here without a failure
// means hidden.
bool GameMenuFixture::isVisible(const QString &page, const QString &name)
{
    MenuPageItem *found = item<MenuPageItem>(page, name);
    return found && found->isVisible();
}

void processEvents()
{
    // Handlers run by the first pass may queue deliveries of their own; the second pass gives
    // those a turn.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}
