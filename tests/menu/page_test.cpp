// Pages built from layer names and menu.ini, and their routing of mouse and keys.
#include "tests/common/MessageCapture.h"
#include "PageFixture.h"

#include "engine/image/PSDLayerRecord.h"
#include "engine/render/PSDLayer.h"
#include "menu/MenuPageBackgroundItem.h"
#include "menu/MenuPageButtonItem.h"
#include "menu/MenuPageCheckBoxItem.h"
#include "menu/MenuPageComboBoxItem.h"
#include "menu/MenuPageEditableComboBoxItem.h"
#include "menu/MenuPageLabelItem.h"
#include "menu/MenuPageListItem.h"
#include "menu/MenuPagePixmapItem.h"
#include "menu/MenuPageScrollImageItem.h"
#include "menu/MenuPageScrollbar.h"
#include "menu/MenuPageSliderItem.h"
#include "menu/MenuPageTextEditItem.h"

#include <QSignalSpy>

namespace {

const char *className(MenuPageItem *item)
{
    // A missing item becomes "none", so the tables can expect absence in the same way as a class
    // name.
    return item ? item->metaObject()->className() : "none";
}

// Signals of a page in the order they came.
class SignalLog : public QObject
{
public:
    // Attach this after loadPage to leave out what loading may send. The log is the context object
    // of the connections, so they end with it or with the page, whichever goes first.
    explicit SignalLog(MenuPage &page)
    {
        connect(&page, &MenuPage::actionRequest, this,
                [this](const QString &p, const QString &a) { lines << "action " + p + " " + a; });
        connect(&page, &MenuPage::actionKeyPressed, this, [this](const QString &p, const QString &n, int key) {
            // The key is written in hexadecimal: Qt::Key_A appears as 41 and Qt::Key_Return as
            // 1000004.
            lines << "key " + p + " " + n + " " + QString::number(key, 16);
        });
        connect(&page, &MenuPage::layerFocussed, this,
                [this](const QString &p, const QString &n) { lines << "focus " + p + " " + n; });
    }
    QStringList lines;
};

using MenuPageTest = PageFixture;

TEST_F(MenuPageTest, LayerNamesChooseTheItemClassAndTheNameItIsFoundUnder)
{
    int y = 0;
    // Each call moves 60 down before placing a layer 50 high, so no two layers overlap. A braced
    // list is evaluated from left to right, so the rows follow the order of the names.
    auto at = [&y](const std::string &name) { return layerAt(name, 10, (y += 60), 100, 50); };
    auto page = loadPage({
        at("button_start_inactive"), at("button_start_active"), at("buttons_row"), at("Button_row"),
        at("  label_version  "), at("lineedit_nick"), at("checkbox_sound_no"), at("checkbox_sound_yes"),
        at("background_main_active"), at("pixmap_logo"), at("table_games_main"), at("table_games_scroll_up"),
        at("table_games_scroll_down"), at("table_games_scrollbar"), at("table_games_scroll_slider"),
        at("slider_music_bar"), at("slider_music"), at("slider_music_icons"), at("image_scroll_credits"),
        at("image_scroll_credits_cliprect"), at("combobox_level_table_gradient"),
        at("editablecombobox_host_table_gradient"), at("plain_picture"), at("unused_x"), at("x"),
    });
    struct Case {
        const char *key;
        const char *className;
    };
    // The start of the name picks the class and is case sensitive: "buttons_row" is a button,
    // "Button_row" a plain item. Spaces around a name are dropped, and so are state endings such
    // as _inactive, _no and _gradient. The full name of a joined layer, like button_start_active,
    // finds nothing.
    const Case cases[] = {
        {"button_start", "MenuPageButtonItem"},
        {"buttons_row", "MenuPageButtonItem"},
        {"Button_row", "MenuPageItem"},
        {"label_version", "MenuPageLabelItem"},
        {"lineedit_nick", "MenuPageTextEditItem"},
        {"checkbox_sound", "MenuPageCheckBoxItem"},
        {"background_main", "MenuPageBackgroundItem"},
        {"pixmap_logo", "MenuPagePixmapItem"},
        {"table_games_main", "MenuPageListItem"},
        {"table_games_scroll_up", "MenuPageItem"},
        {"table_games_scroll_down", "MenuPageItem"},
        {"table_games_scrollbar", "MenuPageItem"},
        {"table_games_scroll_slider", "MenuPageScrollbar"},
        {"slider_music_bar", "MenuPageItem"},
        {"slider_music", "MenuPageSliderItem"},
        {"slider_music_icons", "MenuPageItem"},
        {"image_scroll_credits", "MenuPageScrollImageItem"},
        {"combobox_level_table", "MenuPageComboBoxItem"},
        {"editablecombobox_host_table", "MenuPageEditableComboBoxItem"},
        {"plain_picture", "MenuPageItem"},
        {"x", "MenuPageItem"},
        {"unused_x", "none"},
        {"button_start_active", "none"},
        {"image_scroll_credits_cliprect", "none"},
    };
    for (const Case &c : cases)
        EXPECT_STREQ(className(page->getItemByName(c.key)), c.className) << c.key;
    // The 25 layers make 21 items. The second button layer, the second check box layer and the
    // clip rectangle join items that exist already, and unused_x makes none, though its layer is
    // kept.
    EXPECT_EQ(page->layers().count(), 25);
    // One item per control, in the place of its first layer; "unused_" layers make none.
    EXPECT_EQ(page->items().count(), 21);
    EXPECT_EQ(page->items().first(), page->getItemByName("button_start"));
    EXPECT_EQ(page->items().last(), page->getItemByName("x"));
    const int slider = int(page->items().indexOf(page->getItemByName("slider_music")));
    // The slider's bar is an item of its own and stays directly in front of the slider, as in the
    // layer list.
    EXPECT_EQ(page->items().at(slider - 1), page->getItemByName("slider_music_bar"));
}

TEST_F(MenuPageTest, InteractiveFlagsFollowTheClass)
{
    auto page = loadPage({layerAt("button_a_inactive", 0, 0), layerAt("x", 0, 100), layerAt("table_t_main", 0, 200),
                          layerAt("table_t_scroll_up", 0, 300), layerAt("table_t_scrollbar", 0, 400),
                          layerAt("label_l", 0, 500), layerAt("pixmap_p", 0, 600)});
    struct Case {
        const char *key;
        bool interactive;
    };
    // table_t_scroll_up and table_t_scrollbar are of the same plain class as x, yet they are
    // interactive, so for these parts the name matters as well.
    const Case cases[] = {{"button_a", true},       {"x", false},      {"table_t_main", true},
                          {"table_t_scroll_up", true}, {"table_t_scrollbar", true}, {"label_l", false},
                          {"pixmap_p", false}};
    for (const Case &c : cases)
        EXPECT_EQ(page->getItemByName(c.key)->isInteractive(), c.interactive) << c.key;
}

TEST_F(MenuPageTest, ButtonLayersJoinOneItemWhoseActionComesFromItsBaseName)
{
    auto page = loadPage({layerAt("button_start_inactive", 10, 10), layerAt("button_start_active", 20, 20),
                          layerAt("button_start", 30, 30)},
                         "button_start=game_start\n");
    // The item is found and its action looked up under button_start, the name without the state
    // ending. The third layer carries just that name and must not displace the two state layers.
    auto *button = item<MenuPageButtonItem>(*page, "button_start");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->actionName(), "game_start");
    ASSERT_NE(button->getInactiveLayer(), nullptr);
    ASSERT_NE(button->getActiveLayer(), nullptr);
    EXPECT_STREQ(button->getInactiveLayer()->record()->name(), "button_start_inactive");
    EXPECT_STREQ(button->getActiveLayer()->record()->name(), "button_start_active");
}

TEST_F(MenuPageTest, AbsentKeysTakeTheirDefaultsAndPresentOnesAreRead)
{
    // Text that is no number is included on purpose: "abc" for a scale and "xyz" for an alpha.
    const QString ini = "label_b_scale=0.15\nlabel_b_font_name=outlined\nlabel_b_font_x_offset=4\n"
                        "label_b_font_y_offset=-3\nlabel_b_color=#102030\nlabel_b_alpha=128\n"
                        "label_b_field_width=12\n"
                        "lineedit_b_max_length=79\nlineedit_b_field_width=20\nlineedit_b_scale=abc\n"
                        "lineedit_b_input_regexp=[a-z]+\nlineedit_b_alpha=xyz\n"
                        "table_b_row_height=24\ntable_b_field_width=30\ntable_b_scale=0.1\n";
    // Each kind has an a without settings beside a b with them. The table keys begin with
    // "table_b" although the item is called table_b_main, so that ending is no part of the key.
    auto page = loadPage({layerAt("label_a", 0, 0), layerAt("label_b", 0, 60), layerAt("lineedit_a", 0, 120),
                          layerAt("lineedit_b", 0, 180), layerAt("table_a_main", 0, 240),
                          layerAt("table_b_main", 0, 300)},
                         ini);
    auto *labelA = item<MenuPageLabelItem>(*page, "label_a");
    auto *labelB = item<MenuPageLabelItem>(*page, "label_b");
    auto *editA = item<MenuPageTextEditItem>(*page, "lineedit_a");
    auto *editB = item<MenuPageTextEditItem>(*page, "lineedit_b");
    auto *tableA = item<MenuPageListItem>(*page, "table_a_main");
    auto *tableB = item<MenuPageListItem>(*page, "table_b_main");
    // Stops here if a lookup or a cast failed, as the lines below dereference these pointers.
    ASSERT_TRUE(labelA && labelB && editA && editB && tableA && tableB);

    // The defaults aren't all zero: an absent colour is white and an absent alpha is 255, so a
    // label without settings is opaque.
    EXPECT_EQ(labelA->scale(), 0.0f);
    EXPECT_EQ(labelA->fontName(), "default");
    EXPECT_EQ(labelA->color(), QColor("#FFFFFF"));
    EXPECT_EQ(labelA->alpha(), 255);
    EXPECT_EQ(labelA->maxChars(), 0);
    EXPECT_FLOAT_EQ(labelB->scale(), 0.15f);
    EXPECT_EQ(labelB->fontName(), "outlined");
    EXPECT_EQ(labelB->fontXOffset(), 4);
    EXPECT_EQ(labelB->fontYOffset(), -3);
    EXPECT_EQ(labelB->color(), QColor(0x10, 0x20, 0x30));
    EXPECT_EQ(labelB->alpha(), 128);
    EXPECT_EQ(labelB->maxChars(), 12);

    EXPECT_EQ(editA->getMaxLength(), 0);
    EXPECT_EQ(editA->fieldWidth(), 0);
    EXPECT_EQ(editA->scale(), 0.0f);
    EXPECT_EQ(editA->regExp().pattern(), "");
    EXPECT_EQ(editB->getMaxLength(), 79);
    EXPECT_EQ(editB->fieldWidth(), 20);
    EXPECT_EQ(editB->scale(), 0.0f);
    // A key that is present but unreadable gives 0 and not a default such as the 255 of label_a.
    // The scale above can't show this difference, because its default is 0 too.
    EXPECT_EQ(editB->alpha(), 0);
    // Stored, never applied to typing.
    EXPECT_EQ(editB->regExp().pattern(), "[a-z]+");

    EXPECT_EQ(tableA->rowHeight(), 0);
    EXPECT_EQ(tableA->fontName(), "default");
    EXPECT_EQ(tableB->rowHeight(), 24);
    EXPECT_EQ(tableB->fieldWidth(), 30);
    EXPECT_FLOAT_EQ(tableB->scale(), 0.1f);
}

TEST_F(MenuPageTest, TabIndicesNumberOnlyTheNamesThatExist)
{
    auto page = loadPage({layerAt("lineedit_a", 0, 0), layerAt("lineedit_b", 0, 100), layerAt("lineedit_c", 0, 200)},
                         "tabindices=lineedit_c,nothing,lineedit_a,,\n");
    EXPECT_EQ(page->getItemByName("lineedit_c")->tabIndex(), 0);
    // The unknown name and the empty entries use up no number, so lineedit_a gets 1 and not 2. A
    // field that isn't listed keeps -1.
    EXPECT_EQ(page->getItemByName("lineedit_a")->tabIndex(), 1);
    EXPECT_EQ(page->getItemByName("lineedit_b")->tabIndex(), -1);
    EXPECT_EQ(page->getItemByName("nothing"), nullptr);
    // Asked twice, to show that the first failed lookup leaves no entry behind that the second
    // would find.
    EXPECT_EQ(page->getItemByName("nothing"), nullptr);
}

TEST_F(MenuPageTest, DefaultItemIsFocusedActivatedAndShowsItsActiveLayer)
{
    auto page = loadPage({layerAt("lineedit_a", 0, 0), layerAt("lineedit_nick", 0, 100)}, "default=lineedit_nick\n");
    auto *nick = item<MenuPageTextEditItem>(*page, "lineedit_nick");
    ASSERT_NE(nick, nullptr);
    EXPECT_EQ(page->focusedItem(), nick);
    EXPECT_TRUE(nick->hasFocus());
    // The default item is more than marked: a text field is in editing at once, so typing works
    // without a click.
    EXPECT_TRUE(nick->isEditing());

    // A default that names no item leaves the page without a focused item.
    auto without = loadPage({layerAt("lineedit_a", 0, 0)}, "default=nothing\n");
    EXPECT_EQ(without->focusedItem(), nullptr);
}

TEST_F(MenuPageTest, HitAreaExcludesTheLayerEdges)
{
    auto page = loadPage({layerAt("button_b_inactive", 100, 200, 50, 20), layerAt("button_b_active", 100, 200, 50, 20)});
    auto *button = page->getItemByName("button_b");
    struct Case {
        int x, y;
        bool hit;
    };
    // The layer reaches from 100 to 150 across and from 200 to 220 down. A hit lies strictly
    // between the edges, so x runs from 101 to 149 and y from 201 to 219.
    const Case cases[] = {{100, 210, false}, {101, 210, true}, {149, 210, true}, {150, 210, false},
                          {120, 200, false}, {120, 201, true}, {120, 219, true}, {120, 220, false}};
    for (const Case &c : cases) {
        // Leaves the button before each case, so that the flag can't be left over from the case
        // before.
        page->mouseMoved(0, 0);
        page->mouseMoved(c.x, c.y);
        EXPECT_EQ(button->hasFocus(), c.hit) << c.x << "," << c.y;
    }
}

TEST_F(MenuPageTest, HoverReportsTheInactiveLayerOnceAndLeavingClearsTheFocus)
{
    auto page = loadPage({layerAt("button_b_inactive", 100, 100), layerAt("button_b_active", 100, 100)});
    SignalLog log(*page);
    page->mouseMoved(150, 120);
    // The second move stays on the same button and must not report it again. The log below has a
    // single line for both.
    page->mouseMoved(151, 121);
    EXPECT_EQ(log.lines, QStringList{"focus data/menus/page.psd button_b_inactive"});
    EXPECT_TRUE(page->getItemByName("button_b")->hasFocus());
    page->mouseMoved(500, 500);
    EXPECT_FALSE(page->getItemByName("button_b")->hasFocus());
}

TEST_F(MenuPageTest, ClickOnAButtonReportsItsLayerThenItsAction)
{
    auto page = loadPage({layerAt("button_start_inactive", 100, 100), layerAt("button_start_active", 100, 100)},
                         "button_start=start_game\n");
    SignalLog log(*page);
    page->mouseMoved(150, 120);
    page->mousePressed(150, 120);
    // Hovering names the inactive layer, pressing the active one. The layer name comes before the
    // configured action, so a receiver gets two requests for one click.
    EXPECT_EQ(log.lines, (QStringList{"focus data/menus/page.psd button_start_inactive",
                                      "action data/menus/page.psd button_start_active",
                                      "action data/menus/page.psd start_game"}));
    // A press also makes the button the focused item, the one that gets the keys. Hovering alone
    // is kept in a separate flag.
    EXPECT_EQ(page->focusedItem(), page->getItemByName("button_start"));
}

TEST_F(MenuPageTest, ReturnOnTheFocusedItemReportsAnActionThenTheKey)
{
    auto page = loadPage({layerAt("button_start_inactive", 100, 100), layerAt("button_start_active", 100, 100)},
                         "default=button_start\n");
    SignalLog log(*page);
    // The default setting has made the button the focused item, so no mouse is needed. Return acts
    // like a press and is then still passed on as a key, while A is passed on as a key alone.
    page->keyPressed(Qt::Key_Return, "\r");
    page->keyPressed(Qt::Key_A, "a");
    EXPECT_EQ(log.lines, (QStringList{"action data/menus/page.psd button_start_active",
                                      "key data/menus/page.psd button_start_active 1000004",
                                      "key data/menus/page.psd button_start_active 41"}));
}

TEST_F(MenuPageTest, KeysWithoutAFocusedItemGoNowhere)
{
    // With no default and no click before, there is no focused item for a key to go to.
    auto page = loadPage({layerAt("button_b_inactive", 100, 100)});
    SignalLog log(*page);
    page->keyPressed(Qt::Key_Return, "\r");
    page->keyPressed(Qt::Key_Tab, "\t");
    EXPECT_TRUE(log.lines.isEmpty());
}

TEST_F(MenuPageTest, TabTakesTheFirstItemWithAGreaterIndexInItemOrder)
{
    // The tab order runs against the item order, so that the two can be told apart. The unknown
    // name is skipped, which leaves c with 0, b with 1 and a with 2.
    auto page = loadPage({layerAt("button_a_inactive", 0, 0), layerAt("button_a_active", 0, 0),
                          layerAt("button_b_inactive", 0, 100), layerAt("button_b_active", 0, 100),
                          layerAt("button_c_inactive", 0, 200), layerAt("button_c_active", 0, 200)},
                         "tabindices=button_c,unknown,button_b,button_a\ndefault=button_c\n");
    MenuPageItem *a = page->getItemByName("button_a");
    MenuPageItem *b = page->getItemByName("button_b");
    MenuPageItem *c = page->getItemByName("button_c");
    ASSERT_EQ(a->tabIndex(), 2);
    ASSERT_EQ(b->tabIndex(), 1);
    ASSERT_EQ(c->tabIndex(), 0);
    struct Case {
        MenuPageItem *from;
        MenuPageItem *to;
    };
    // From c, with index 0, both others are greater and a is taken because it comes first among
    // the items, although b has the nearer index. No index is greater than 2, so a goes back to c.
    // From b, only a is greater.
    const Case cases[] = {{c, a}, {a, c}, {b, a}};
    for (const Case &step : cases) {
        // A click picks the starting item. The points lie one pixel inside each button, as the
        // edge itself is no hit.
        page->mousePressed(1, step.from == a ? 1 : step.from == b ? 101 : 201);
        ASSERT_EQ(page->focusedItem(), step.from);
        page->keyPressed(Qt::Key_Tab, "\t");
        EXPECT_EQ(page->focusedItem(), step.to);
    }
}

TEST_F(MenuPageTest, TabWithoutTabIndicesKeepsTheFocusAndSaysSo)
{
    auto page = loadPage({layerAt("lineedit_a", 0, 0)}, "default=lineedit_a\n");
    // Captures from here on, so the message found below comes from the Tab and not from loading.
    MessageCapture messages;
    page->keyPressed(Qt::Key_Tab, "\t");
    EXPECT_EQ(page->focusedItem(), page->getItemByName("lineedit_a"));
    EXPECT_TRUE(messages.contains("MenuPage::tabPressed: nothing to focus"));
}

TEST_F(MenuPageTest, TabOntoAFieldStartsEditingAndEndsTheOldOne)
{
    auto page = loadPage({layerAt("lineedit_a", 0, 0), layerAt("lineedit_b", 0, 100)},
                         "tabindices=lineedit_a,lineedit_b\ndefault=lineedit_a\n");
    auto *a = item<MenuPageTextEditItem>(*page, "lineedit_a");
    auto *b = item<MenuPageTextEditItem>(*page, "lineedit_b");
    page->keyPressed(Qt::Key_Tab, "\t");
    // Tab has to end editing on the field it leaves as well as start it on the next, or two fields
    // would be in editing at once.
    EXPECT_FALSE(a->isEditing());
    EXPECT_TRUE(b->isEditing());
    // Tab leaves the hover flags alone.
    EXPECT_TRUE(a->hasFocus());
    EXPECT_FALSE(b->hasFocus());
}

TEST_F(MenuPageTest, ClickOnEmptySpaceEndsEditingAndClearsTheFocus)
{
    auto page = loadPage({layerAt("lineedit_a", 0, 0)}, "default=lineedit_a\n");
    auto *a = item<MenuPageTextEditItem>(*page, "lineedit_a");
    SignalLog log(*page);
    // The point lies outside the field, so the click finds no item. The field loses both its
    // editing state and its place as the focused item.
    page->mousePressed(1000, 1000);
    EXPECT_FALSE(a->isEditing());
    EXPECT_EQ(page->focusedItem(), nullptr);
    // With nothing focused the letter is dropped: the field stays empty and no key signal is
    // logged.
    page->keyPressed(Qt::Key_A, "a");
    EXPECT_EQ(a->getText(), "");
    EXPECT_TRUE(log.lines.isEmpty());
}

TEST_F(MenuPageTest, ClickOnAFieldEmitsNoActionButTypingReachesIt)
{
    auto page = loadPage({layerAt("lineedit_a", 0, 0)}, "lineedit_a_max_length=5\n");
    SignalLog log(*page);
    // There is no move before this press, so no focus line is expected. A click on a field gives
    // it the keys but, unlike one on a button, requests no action.
    page->mousePressed(10, 10);
    page->keyPressed(Qt::Key_H, "h");
    page->paste("ey");
    EXPECT_EQ(item<MenuPageTextEditItem>(*page, "lineedit_a")->getText(), "hey");
    // 48 is Qt::Key_H in hexadecimal. The pasted text reaches the field without a signal of its
    // own.
    EXPECT_EQ(log.lines, QStringList{"key data/menus/page.psd lineedit_a 48"});
}

TEST_F(MenuPageTest, HiddenInteractiveItemsStillTakeHoverAndClicks)
{
    auto page = loadPage({layerAt("button_b_inactive", 100, 100), layerAt("button_b_active", 100, 100)},
                         "button_b=go\n");
    page->getItemByName("button_b")->setVisible(false);
    SignalLog log(*page);
    page->mouseMoved(150, 120);
    page->mousePressed(150, 120);
    // The three lines are one focus and two actions, the same as for a visible button. Hiding an
    // item takes it out of sight, not out of the input routing.
    EXPECT_EQ(log.lines.count(), 3);
}

TEST_F(MenuPageTest, AnOpenDropDownTakesEveryClick)
{
    auto page = loadPage({layerAt("combobox_level_table_gradient", 500, 500, 200, 100),
                          layerAt("combobox_level_button_inactive", 500, 400, 50, 50),
                          layerAt("combobox_level_label", 600, 400, 100, 50),
                          layerAt("button_other_inactive", 100, 100)},
                         "combobox_level_table_row_height=20\n");
    auto *combo = item<MenuPageComboBoxItem>(*page, "combobox_level_table");
    ASSERT_NE(combo, nullptr);
    // With a row height of 20 and the list starting at y 500, castle covers 500 to 520, mansion
    // 520 to 540 and space 540 to 560.
    for (const char *row : {"castle", "mansion", "space"})
        combo->addElement(row);
    SignalLog log(*page);
    // This point is on the combo box's button layer, and pressing it opens the list. The visible
    // state of the item is that of the list.
    page->mousePressed(510, 410);
    ASSERT_TRUE(combo->isVisible());
    // Level with the second row but far beside the list: the list takes it.
    page->mousePressed(150, 525);
    EXPECT_FALSE(combo->isVisible());
    // The row comes from the height alone: (525 - 500) / 20 gives 1, which is mansion. The x of
    // 150 lies far left of the list, which starts at 500, and plays no part.
    EXPECT_EQ(combo->getValue(), "mansion");
    // std::as_const keeps the range loop from detaching the list, that is from making a copy of
    // shared data.
    for (const QString &line : std::as_const(log.lines))
        EXPECT_FALSE(line.contains("button_other")) << line.toStdString();
}

TEST_F(MenuPageTest, UnFocusAllItemsKeepsTheFocusedItem)
{
    auto page = loadPage({layerAt("lineedit_a", 0, 0)}, "default=lineedit_a\nlineedit_a_max_length=5\n");
    page->unFocusAllItems();
    // The hover flag is gone, but the field is still the page's focused item, so the keys that
    // follow reach it.
    EXPECT_FALSE(page->getItemByName("lineedit_a")->hasFocus());
    page->keyPressed(Qt::Key_Z, "z");
    page->keyPressed(Qt::Key_Left, "");
    page->keyPressed(Qt::Key_X, "x");
    // The text is "x" and not "xz", so Left does not simply step back and let x go in front of the
    // z.
    EXPECT_EQ(item<MenuPageTextEditItem>(*page, "lineedit_a")->getText(), "x");
}

TEST_F(MenuPageTest, AMissingFileGivesAnEmptyPage)
{
    // The ini still names a default item for the page, which must be passed over when the page has
    // no items.
    dir.writeIni("[a_page]\ndefault=button_a\n");
    MenuPage page;
    page.setKey("a_page");
    page.setFileName("data/menus/none.psd");
    page.load();
    EXPECT_TRUE(page.items().isEmpty());
    EXPECT_TRUE(page.layers().isEmpty());
    EXPECT_EQ(page.focusedItem(), nullptr);
    // Input to a page without items has to pass without effect, just as a lookup for its default
    // does.
    page.mouseMoved(10, 10);
    page.mousePressed(10, 10);
    page.keyPressed(Qt::Key_Tab, "\t");
}

}

// The pixels reach the textures whole, and no copy of them stays behind.
TEST_F(MenuPageTest, LoadedLayersKeepTheirPixelsOnlyInTheirTextures)
{
    LayerSpec gradient = layerAt("background_main_gradient", 0, 0, 3, 2);
    // The six pixels fill 3 by 2 and differ from each other, so a swapped row or column would
    // show.
    gradient.pixels = {0xFF102030u, 0xFF405060u, 0xFF708090u, 0xFFA0B0C0u, 0xFFD0E0F0u, 0xFF010203u};
    LayerSpec button = layerAt("button_a", 10, 10, 2, 2);
    button.pixels = {0xFF336699u, 0x80405060u, 0x00FFFFFFu, 0x01020304u};
    const std::unique_ptr<MenuPage> page = loadPage({gradient, button});
    ASSERT_EQ(page->layers().count(), 2);
    // A pixel with alpha 0 arrives as plain 0, without the colour it had. The others are
    // unchanged, even at alpha 0x01, so the colours aren't multiplied by the alpha on the way.
    const std::vector<uint32_t> expected[2] = {gradient.pixels, {0xFF336699u, 0x80405060u, 0u, 0x01020304u}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        // The layer gives up its image once the texture holds the pixels, so the device's record
        // is the place left to compare.
        EXPECT_EQ(page->layer(i)->image(), nullptr);
        const auto texture = device.textures.find(int(page->layers()[i]->textureId()));
        // Must stop the test on a miss, because the lines below read through the iterator.
        ASSERT_NE(texture, device.textures.end());
        EXPECT_EQ(texture->second.width, page->layer(i)->width());
        EXPECT_EQ(std::vector<uint32_t>(texture->second.pixels.begin(), texture->second.pixels.end()), expected[i]);
    }
}
