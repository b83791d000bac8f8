// The nine generated menu pages, loaded through menu.ini with the real page
// builder: every item the game's menus look up exists with its class, the
// layers come in the orders the builder joins and draws them in, the pictures
// show what they stand for, and menu.ini sizes every text item.
#include "FakeClock.h"
#include "RecordingDevice.h"

#include "engine/image/Image.h"
#include "engine/image/PSD.h"
#include "engine/image/PSDLayerRecord.h"
#include "engine/render/PSDLayer.h"
#include "engine/render/TexturePool.h"
#include "menu/MenuPage.h"
#include "menu/MenuPageBackgroundItem.h"
#include "menu/MenuPageButtonItem.h"
#include "menu/MenuPageCheckBoxItem.h"
#include "menu/MenuPageComboBoxItem.h"
#include "menu/MenuPageEditableComboBoxItem.h"
#include "menu/MenuPageLabelItem.h"
#include "menu/MenuPageListItem.h"
#include "menu/MenuPageScrollImageItem.h"
#include "menu/MenuPageScrollbar.h"
#include "menu/MenuPageSliderItem.h"
#include "menu/MenuPageTextEditItem.h"

#include <QDir>
#include <QRect>
#include <QSettings>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// Names without folder or extension; pagePath() adds both.
const char *const pageFiles[] = {"mainmenu", "selectgame", "creategame", "lounge", "options_video",
                                 "options_audio", "options_controls", "about", "background"};

// The result must match the entry in menu.ini letter for letter, since page() finds the key of a
// page by comparing the two strings: "lounge" has to give "data/menus/lounge.psd".
QString pagePath(const QString &file)
{
    return "data/menus/" + file + ".psd";
}

// Made from position and size, because QRect counts its right edge as left + width - 1. Code that
// needs the edge just past the layer adds the width to left() and does not use right().
QRect rect(const PSDLayerRecord *r)
{
    return QRect(r->left, r->top, r->width(), r->height());
}

// Luminance of the brightest share of a layer's visible pixels.
double brightest(const Image &image, double share)
{
    // Collects the luminance of the pixels that are more than half opaque, sorts it and averages
    // the top end. With 150 such pixels and a share of 0.03 the start index is 145.5 cut to 145,
    // so the five brightest count. The share has to be above 0, or nothing would be left to divide
    // by.
    std::vector<double> values;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const unsigned p = image.scanline(y)[x];
            // Alpha is the top byte, followed by red, green and blue. The three weights add up to
            // 1, so the result stays between 0 and 255.
            if ((p >> 24) > 128)
                values.push_back(0.299 * ((p >> 16) & 0xFF) + 0.587 * ((p >> 8) & 0xFF) + 0.114 * (p & 0xFF));
        }
    }
    // A layer with no visible pixel counts as black, which also avoids a division by zero.
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const size_t from = size_t(double(values.size()) * (1.0 - share));
    double sum = 0.0;
    for (size_t i = from; i < values.size(); ++i)
        sum += values[i];
    return sum / double(values.size() - from);
}

// Each page is loaded on first use, as the menu loads it: under its key of
// [pages], with its own group of menu.ini.
class MenuPages : public ::testing::Test
{
protected:
    // Runs once for all tests of the class. The paths used below are relative, so the working
    // directory moves to the source tree first, and the device has to exist before the first page
    // is loaded because it records the pixels which uploaded() reads back.
    static void SetUpTestSuite()
    {
        previous = new QString(QDir::currentPath());
        QDir::setCurrent(FUSELING_SOURCE_DIR);
        device = new RecordingDevice;
        clock = new FakeClock(1.0f);
    }

    // The pages go first, as they hold the textures. The pool then releases what they gave up,
    // which has to happen before the device is deleted.
    static void TearDownTestSuite()
    {
        qDeleteAll(*loaded());
        // qDeleteAll() deletes the pages but leaves their pointers in the map, so the map is
        // emptied as well.
        loaded()->clear();
        TexturePool::instance()->deletePendingTextures();
        delete clock;
        delete device;
        QDir::setCurrent(*previous);
        delete previous;
    }

    static QMap<QString, MenuPage *> *loaded()
    {
        static QMap<QString, MenuPage *> pages;
        return &pages;
    }

    // Loads a page once and shares it among the tests, so a state that one test sets on an item is
    // still there for the next. The map owns the page until the suite is torn down.
    static MenuPage *page(const QString &file)
    {
        const QString path = pagePath(file);
        // value() gives a null pointer for a path that is not in the map, which leads on to the
        // loading below.
        if (MenuPage *found = loaded()->value(path))
            return found;
        QSettings ini("data/menus/menu.ini", QSettings::IniFormat);
        ini.beginGroup("pages");
        QString key;
        // Searches the group backwards, from the value to its key. If two keys named the same
        // file, the last one in the list would be used.
        for (const QString &k : ini.childKeys()) {
            if (ini.value(k).toString() == path)
                key = k;
        }
        EXPECT_FALSE(key.isEmpty()) << path.toStdString();
        auto *p = new MenuPage;
        // load() takes no arguments, so the key and the file name have to be set before it is
        // called.
        p->setKey(key);
        p->setFileName(path);
        p->load();
        loaded()->insert(path, p);
        return p;
    }

    // The page's own records; only a combo box's list changes its height, to its rows.
    static PSD *records(const QString &file) { return page(file); }

    // The pixels a layer's quad uploaded: the page keeps no other copy of them.
    static Image uploaded(const PSDLayer *quad)
    {
        // The texture id is the index into the device's list of textures, so the quad must have
        // uploaded its picture to this device already.
        const RecordingDevice::TextureRecord &texture = device->textures.at(int(quad->textureId()));
        Image image(texture.width, texture.height, Image::Fill::None);
        // Copies the whole picture through the pointer to the first row, which needs rows that
        // follow one another without gaps. Each pixel is overwritten, so the image is made without
        // a fill.
        std::copy(texture.pixels.begin(), texture.pixels.end(), image.scanline(0));
        return image;
    }

    // Gives the first layer of that name, or -1. The index is also the place in the drawing order,
    // a lower one lying further down, and it fits layers() of the same page too. Names are trimmed
    // before they are compared.
    static int recordIndex(const QString &file, const QString &name)
    {
        PSD *psd = records(file);
        for (int i = 0; i < psd->layerCount(); ++i) {
            if (QString::fromLatin1(psd->layer(i)->name()).trimmed() == name)
                return i;
        }
        return -1;
    }

    // Items of a derived class are included, because qobject_cast accepts them as well.
    template <class T>
    static QList<T *> itemsOf(MenuPage *page)
    {
        QList<T *> out;
        for (MenuPageItem *item : page->items()) {
            if (T *t = qobject_cast<T *>(item))
                out << t;
        }
        return out;
    }

    static QString *previous;
    static RecordingDevice *device;
    static FakeClock *clock;
};

QString *MenuPages::previous = nullptr;
RecordingDevice *MenuPages::device = nullptr;
FakeClock *MenuPages::clock = nullptr;

// One row of the list that the first test goes through. The class is the exact name from the
// item's meta object, not that of a base class.
struct Expected {
    QString page;
    QString name;
    QString className;
};

// Names that follow no pattern are written out, and the loops below add the families. These are
// names of items, not of layers: a button is listed once without its state, and a combo box under
// the name that ends in "_table". The lounge's start and ready buttons come from both parts and
// are simply looked up twice.
std::vector<Expected> lookedUpItems()
{
    std::vector<Expected> out = {
        {"mainmenu", "lineedit_nick", "MenuPageTextEditItem"},
        {"mainmenu", "editablecombobox_host_table", "MenuPageEditableComboBoxItem"},
        {"mainmenu", "editablecombobox_host_lineedit", "MenuPageTextEditItem"},
        {"mainmenu", "led_green", "MenuPageItem"},
        {"mainmenu", "led_orange", "MenuPageItem"},
        {"mainmenu", "label_version", "MenuPageLabelItem"},
        {"selectgame", "table_games_main", "MenuPageListItem"},
        {"selectgame", "table_games_scroll_slider", "MenuPageScrollbar"},
        {"about", "image_scroll_credits", "MenuPageScrollImageItem"},
        {"lounge", "table_lounge_main", "MenuPageListItem"},
        {"lounge", "lineedit_say", "MenuPageTextEditItem"},
        {"lounge", "button_start", "MenuPageButtonItem"},
        {"lounge", "button_ready", "MenuPageButtonItem"},
        {"lounge", "label_games_counter", "MenuPageLabelItem"},
        {"lounge", "boundinct_rect_after_n_matches", "MenuPageItem"},
        {"creategame", "lineedit_name", "MenuPageTextEditItem"},
        {"options_video", "slider_brightness", "MenuPageSliderItem"},
        {"options_audio", "slider_music", "MenuPageSliderItem"},
        {"options_audio", "slider_game", "MenuPageSliderItem"},
        {"options_controls", "label_controller_name", "MenuPageLabelItem"},
    };
    const struct {
        const char *page;
        QStringList buttons;
    } buttons[] = {{"mainmenu", {"single", "multi", "options", "about", "quit"}},
                   {"selectgame", {"join", "create", "back"}},
                   {"creategame", {"ok", "cancel"}},
                   {"lounge", {"start", "ready", "leave"}},
                   {"options_video", {"ok", "cancel", "video", "audio", "controls", "default"}},
                   {"options_audio", {"ok", "cancel", "video", "audio", "controls", "default"}},
                   {"options_controls", {"ok", "cancel", "video", "audio", "controls", "default"}},
                   {"about", {"back"}}};
    // Puts "button_" in front of each short name, so "join" on the game list becomes
    // "button_join".
    for (const auto &b : buttons) {
        for (const QString &name : b.buttons)
            out.push_back({b.page, "button_" + name, "MenuPageButtonItem"});
    }
    for (const char *label : {"label_server_games", "label_server_players", "label_selected_level_players",
                              "label_selected_level_time", "label_current_round", "label_final_round"})
        out.push_back({"selectgame", label, "MenuPageLabelItem"});
    for (const char *extra : {"bomb", "flame", "speed", "kick", "skull"})
        out.push_back({"selectgame", QString(extra) + "_extra_visible", "MenuPageItem"});
    for (const char *level : {"castle", "mansion", "space", "pirateship"})
        out.push_back({"selectgame", QString("pixmap_level_preview_") + level, "MenuPagePixmapItem"});
    // For "bots" this gives "combobox_bots_table", the item that stands for the whole box.
    for (const char *combo : {"maxplayers", "bots", "level", "rounds", "time"})
        out.push_back({"creategame", QString("combobox_%1_table").arg(combo), "MenuPageComboBoxItem"});
    for (const char *extra : {"bomb", "flame", "speedup", "kick", "skull"})
        out.push_back({"creategame", QString("checkbox_") + extra, "MenuPageCheckBoxItem"});
    // The create page is asked for three previews, while the game list above is asked for a
    // fourth, the pirate ship.
    for (const char *level : {"castle", "mansion", "space"})
        out.push_back({"creategame", QString("pixmap_preview_") + level, "MenuPagePixmapItem"});
    for (int n = 1; n <= 10; ++n) {
        out.push_back({"lounge", QString("label_p%1").arg(n), "MenuPageLabelItem"});
        out.push_back({"lounge", QString("label_p%1_wins").arg(n), "MenuPageLabelItem"});
        // Named like a label, so the grammar makes it one; the lounge only shows and hides it.
        out.push_back({"lounge", QString("label_rank_%1").arg(n), "MenuPageLabelItem"});
        for (const char *part : {"box_active", "leader_icon", "box_type", "icon"})
            out.push_back({"lounge", QString("p%1_%2").arg(n).arg(part), "MenuPageItem"});
    }
    for (const char *combo : {"resolution", "display", "antialiasing"})
        out.push_back({"options_video", QString("combobox_%1_table").arg(combo), "MenuPageComboBoxItem"});
    for (const char *key : {"up", "down", "left", "right", "bomb"})
        out.push_back({"options_controls", QString("lineedit_keyboard_") + key, "MenuPageTextEditItem"});
    // Two sticks with two markers each, from "controller_analog_1_outline" to
    // "controller_analog_2_active".
    for (int stick = 1; stick <= 2; ++stick) {
        for (const char *part : {"outline", "active"})
            out.push_back({"options_controls", QString("controller_analog_%1_%2").arg(stick).arg(part),
                           "MenuPageItem"});
    }
    for (const char *hat : {"center", "top", "top_right", "right", "bottom_right", "bottom", "bottom_left", "left",
                            "top_left", "button_a", "button_b", "button_x", "button_y", "button_shoulder_l",
                            "button_shoulder_r", "button_start", "button_back"})
        out.push_back({"options_controls", QString("label_controller_") + hat, "MenuPageLabelItem"});
    return out;
}

TEST_F(MenuPages, EveryItemTheMenusLookUpExistsWithItsClass)
{
    for (const Expected &e : lookedUpItems()) {
        MenuPageItem *item = page(e.page)->getItemByName(e.name);
        // Stops the test at the first missing item, since the lines below use the pointer.
        ASSERT_NE(item, nullptr) << e.page.toStdString() << ": " << e.name.toStdString();
        // Compares the exact class. A cast would not do, because an editable combo box also passes
        // as a plain one.
        EXPECT_EQ(QString(item->metaObject()->className()), e.className)
            << e.page.toStdString() << ": " << e.name.toStdString();
        EXPECT_NE(item->getCurrentLayerRecord(), nullptr) << e.name.toStdString();
    }
}

TEST_F(MenuPages, EveryPageIsAFullScreenWithAllItsLayersOnIt)
{
    // QRect::contains() accepts shared edges, so a layer that fills the whole screen passes.
    const QRect screen(0, 0, 1920, 1080);
    for (const char *file : pageFiles) {
        PSD *psd = records(file);
        EXPECT_EQ(psd->width(), 1920) << file;
        EXPECT_EQ(psd->height(), 1080) << file;
        // Without a layer the loop below would check nothing and the page would still pass.
        ASSERT_GT(psd->layerCount(), 0) << file;
        for (int i = 0; i < psd->layerCount(); ++i) {
            const QString name = psd->layer(i)->name();
            // A scrolling picture is taller than the window it scrolls in.
            if (!name.startsWith("image_scroll") || name.endsWith("_cliprect"))
                EXPECT_TRUE(screen.contains(rect(psd->layer(i)))) << file << ": " << name.toStdString();
            EXPECT_FALSE(name.startsWith("unused_")) << file;
        }
    }
}

TEST_F(MenuPages, BackgroundStartsWithTheDefaultGradientAndItsPatternWrapsWithoutSeam)
{
    PSD *psd = records("background");
    ASSERT_EQ(psd->layerCount(), 4);
    EXPECT_STREQ(psd->layer(0)->name(), "background_main_gradient_default");
    // value(0) gives null for a page without items, which the next line catches.
    auto *background = qobject_cast<MenuPageBackgroundItem *>(page("background")->items().value(0));
    ASSERT_NE(background, nullptr);
    ASSERT_NE(background->gradientLayer(0), nullptr);
    ASSERT_NE(background->gradientLayer(1), nullptr);
    ASSERT_NE(background->gradientLayer(2), nullptr);
    // The places in the item differ from the order of the layers: the default gradient is the
    // first layer of the file but sits in the third place here, after red and green.
    EXPECT_STREQ(background->gradientLayer(0)->record()->name(), "background_main_gradient_red");
    EXPECT_STREQ(background->gradientLayer(1)->record()->name(), "background_main_gradient_green");
    EXPECT_STREQ(background->gradientLayer(2)->record()->name(), "background_main_gradient_default");
    PSDLayer *pattern = background->getActiveLayer();
    ASSERT_NE(pattern, nullptr);
    EXPECT_STREQ(pattern->record()->name(), "background_main_active");
    // One repeat spans the screen, so the layer must cover it all.
    EXPECT_EQ(rect(pattern->record()), QRect(0, 0, 1920, 1080));
    const Image tile = uploaded(pattern);
    // Adds up how far two pixels lie apart in each of the four channels, from 0 for equal pixels
    // to 4 * 255 = 1020.
    auto difference = [&tile](int x0, int y0, int x1, int y1) {
        const unsigned a = tile.scanline(y0)[x0], b = tile.scanline(y1)[x1];
        double sum = 0;
        for (int shift : {0, 8, 16, 24})
            sum += std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF));
        return sum;
    };
    // When the pattern repeats, its last column lies next to its first and its last row next to
    // its first. The seam sums measure the step there; the inside sums measure the usual step
    // between neighbours at a few fixed places, averaged so that both cover the same number of
    // pixel pairs.
    double seamX = 0, insideX = 0, seamY = 0, insideY = 0;
    for (int y = 0; y < tile.height(); ++y) {
        seamX += difference(tile.width() - 1, y, 0, y);
        for (int x : {300, 700, 1111, 1500})
            insideX += difference(x, y, x + 1, y) / 4.0;
    }
    for (int x = 0; x < tile.width(); ++x) {
        seamY += difference(x, tile.height() - 1, x, 0);
        for (int y : {200, 501, 777})
            insideY += difference(x, y, x, y + 1) / 3.0;
    }
    // A tile of a single colour has no steps at all and would pass the seam checks without showing
    // anything, so some contrast is required first.
    EXPECT_GT(insideX, 0.0);
    // The seam may be half as strong again as an ordinary step, plus one unit for each row. With a
    // mean step of 4 inside the tile, the mean step at the seam may reach 1.5 * 4 + 1 = 7.
    EXPECT_LE(seamX, 1.5 * insideX + tile.height());
    EXPECT_LE(seamY, 1.5 * insideY + tile.width());
}

TEST_F(MenuPages, ComboBoxPartsComeInTheOrderTheBuilderJoinsAndDrawsThem)
{
    // Each prefix keeps its last underscore, so "combobox_time_" with "table" or "button" added
    // gives the full name, and it can't match another box by accident.
    const struct {
        const char *file;
        QString prefix;
        bool editable;
    } combos[] = {{"mainmenu", "editablecombobox_host_", true},   {"creategame", "combobox_level_", false},
                  {"creategame", "combobox_time_", false},        {"creategame", "combobox_rounds_", false},
                  {"creategame", "combobox_maxplayers_", false},  {"creategame", "combobox_bots_", false},
                  {"options_video", "combobox_resolution_", false}, {"options_video", "combobox_display_", false},
                  {"options_video", "combobox_antialiasing_", false}};
    for (const auto &c : combos) {
        const QString table = c.prefix + "table";
        const std::string where = std::string(c.file) + ": " + table.toStdString();
        auto *combo = qobject_cast<MenuPageComboBoxItem *>(page(c.file)->getItemByName(table));
        ASSERT_NE(combo, nullptr) << where;
        const int gradient = recordIndex(c.file, table + "_gradient");
        const int value = recordIndex(c.file, c.prefix + (c.editable ? "lineedit" : "label"));
        ASSERT_GE(gradient, 0) << where;
        ASSERT_GE(value, 0) << where;
        // The five row pictures have to lie between the list's gradient and the value part: above
        // the first and below the second.
        for (const char *part : {"_bg_first", "_bg_default", "_bg_last", "_selected_item", "_focussed_item"}) {
            const int index = recordIndex(c.file, table + part);
            ASSERT_GE(index, 0) << where << part;
            EXPECT_LT(gradient, index) << where << part;
            EXPECT_LT(index, value) << where << part;
        }
        // Joined: the button opens the list and the value part shows the choice.
        ASSERT_NE(combo->getButton(), nullptr) << where;
        EXPECT_EQ(combo->getButton(), page(c.file)->getItemByName(c.prefix + "button")) << where;
        // The two kinds keep their value part in different places, a line edit in the editable box
        // and a label in the plain one.
        if (c.editable) {
            auto *editable = qobject_cast<MenuPageEditableComboBoxItem *>(combo);
            ASSERT_NE(editable, nullptr) << where;
            EXPECT_EQ(editable->getLineEdit(), page(c.file)->getItemByName(c.prefix + "lineedit")) << where;
        } else {
            EXPECT_EQ(combo->valueItem(), page(c.file)->getItemByName(c.prefix + "label")) << where;
        }
        // The open list is drawn over everything its rows cover.
        PSD *psd = records(c.file);
        // The list's layer is as tall as the most rows it offers.
        const PSDLayerRecord *area = psd->layer(gradient);
        // The record's height may have been changed to the rows the box holds now. The uploaded
        // picture keeps its full height, so position and width come from the record and the height
        // from the picture.
        const QRect list(area->left, area->top, area->width(), uploaded(page(c.file)->layers()[gradient]).height());
        // Finds the lowest layer of this box, which need not be the gradient.
        int first = gradient;
        for (int i = 0; i < psd->layerCount(); ++i) {
            if (QString(psd->layer(i)->name()).startsWith(c.prefix))
                first = std::min(first, i);
        }
        // Layers before the box's first one are drawn earlier, so the list covers them and they
        // may lie in its area. From there on a layer of something else would cut through the open
        // list.
        for (int i = first; i < psd->layerCount(); ++i) {
            const PSDLayerRecord *r = psd->layer(i);
            const QString name = r->name();
            // Another list is drawn only while it is open, and then this one is closed.
            const bool otherList = name.contains("combobox_") && name.contains("_table_");
            if (!name.startsWith(c.prefix) && !otherList)
                EXPECT_FALSE(rect(r).intersects(list)) << where << " lies under " << r->name();
        }
    }
}


TEST_F(MenuPages, GamesTableScrollPartsFollowItTrackBeforeThumb)
{
    const int table = recordIndex("selectgame", "table_games_main");
    const int track = recordIndex("selectgame", "table_games_scrollbar");
    const int thumb = recordIndex("selectgame", "table_games_scroll_slider");
    // The table stands on the left of the comparisons below, where -1 would pass, so it is checked
    // by itself. The chain table < track < thumb then also proves that the track and the thumb
    // exist.
    ASSERT_GE(table, 0);
    for (const char *arrow : {"table_games_scroll_up", "table_games_scroll_down"})
        EXPECT_LT(table, recordIndex("selectgame", arrow)) << arrow;
    EXPECT_LT(table, track);
    EXPECT_LT(track, thumb);
    auto *scrollbar = qobject_cast<MenuPageScrollbar *>(page("selectgame")->getItemByName("table_games_scroll_slider"));
    ASSERT_NE(scrollbar, nullptr);
    const QRect trackRect = rect(records("selectgame")->layer(track));
    // The scrollbar is looked up by the name of its thumb but must have taken its range from the
    // track's layer.
    EXPECT_EQ(scrollbar->trackTop(), trackRect.top());
    EXPECT_EQ(scrollbar->trackHeight(), trackRect.height());
    // A thumb as high as its track would have no way to go.
    EXPECT_LT(rect(records("selectgame")->layer(thumb)).height(), trackRect.height());
}

TEST_F(MenuPages, ButtonCaptionsAreDimUntilHoveredAndBrightThen)
{
    // Counts the buttons compared, so that a page whose buttons were not found cannot pass
    // unnoticed.
    int checked = 0;
    for (const char *file : pageFiles) {
        for (MenuPageButtonItem *button : itemsOf<MenuPageButtonItem>(page(file))) {
            PSDLayer *active = button->getActiveLayer();
            PSDLayer *inactive = button->getInactiveLayer();
            ASSERT_NE(active, nullptr) << file;
            ASSERT_NE(inactive, nullptr) << file;
            const std::string name = inactive->record()->name();
            // Both states cover the same rectangle, so a button does not jump when it is hovered.
            EXPECT_EQ(rect(active->record()), rect(inactive->record())) << file << ": " << name;
            // Only the brightest 3 percent of the pixels are compared, as a caption fills a small
            // part of its layer and an average over all of it would mostly measure the button's
            // face. The hovered state has to be more than 40 of 255 levels brighter.
            EXPECT_GT(brightest(uploaded(active), 0.03), brightest(uploaded(inactive), 0.03) + 40.0)
                << file << ": " << name;
            ++checked;
        }
    }
    // Five on the main page, three on the game list, two on the create page, three in
    // the lounge, six on each options page, one on the credits and one per combo box.
    EXPECT_EQ(checked, 5 + 3 + 2 + 3 + 18 + 1 + 9);
}

TEST_F(MenuPages, CheckBoxesSlidersAndCreditsHaveAllTheirParts)
{
    for (MenuPageCheckBoxItem *box : itemsOf<MenuPageCheckBoxItem>(page("creategame"))) {
        // The current layer follows the state, so each state is set first and its layer read after
        // that. The page is shared, so the boxes stay unchecked for the tests that follow.
        box->setChecked(true);
        PSDLayer *on = box->getCurrentLayer();
        box->setChecked(false);
        PSDLayer *off = box->getCurrentLayer();
        ASSERT_NE(on, nullptr);
        ASSERT_NE(off, nullptr);
        EXPECT_TRUE(QString(on->record()->name()).endsWith("_yes")) << on->record()->name();
        EXPECT_TRUE(QString(off->record()->name()).endsWith("_no")) << off->record()->name();
        EXPECT_EQ(rect(on->record()), rect(off->record()));
    }
    const struct {
        const char *file;
        const char *slider;
    } sliders[] = {{"options_video", "slider_brightness"}, {"options_audio", "slider_music"},
                   {"options_audio", "slider_game"}};
    for (const auto &s : sliders) {
        auto *slider = qobject_cast<MenuPageSliderItem *>(page(s.file)->getItemByName(s.slider));
        ASSERT_NE(slider, nullptr) << s.slider;
        const int bar = recordIndex(s.file, QString(s.slider) + "_bar");
        ASSERT_GE(bar, 0) << s.slider;
        const QRect barRect = rect(records(s.file)->layer(bar));
        EXPECT_EQ(slider->minimumX(), barRect.left()) << s.slider;
        // The right end is the edge just past the bar: a bar at 100 that is 200 wide ends at 300,
        // where QRect::right() would give 299.
        EXPECT_EQ(slider->maximumX(), barRect.left() + barRect.width()) << s.slider;
        // The knob is drawn over its bar and has room to travel.
        EXPECT_LT(bar, recordIndex(s.file, s.slider)) << s.slider;
        // The bar has to be wider than four knobs laid side by side.
        EXPECT_GT(barRect.width(), 4 * slider->getActiveLayer()->getWidth()) << s.slider;
    }
    auto *credits = qobject_cast<MenuPageScrollImageItem *>(page("about")->getItemByName("image_scroll_credits"));
    ASSERT_NE(credits, nullptr);
    ASSERT_NE(credits->clipRect(), nullptr);
    // For this item the inactive layer is the window and the active layer is the picture that
    // moves behind it. Both start at the same corner.
    const QRect window = rect(credits->getInactiveLayer()->record());
    const QRect picture = rect(credits->getActiveLayer()->record());
    EXPECT_EQ(picture.top(), window.top());
    EXPECT_EQ(picture.left(), window.left());
    EXPECT_GT(picture.height(), 2 * window.height());
}

TEST_F(MenuPages, LoungeSlotsAreDrawnUnderTheirIconsAndEveryColourIconIsItsOwnColour)
{
    // Becomes the highest index among the parts of all ten slots. Each icon is then compared with
    // this one number, so the icon of the first slot also has to lie above the parts of the tenth.
    int lastSlotPart = -1;
    for (int n = 1; n <= 10; ++n) {
        for (const QString &part : {QString("p%1_box_active"), QString("label_rank_%1"), QString("label_p%1"),
                                    QString("label_p%1_wins"), QString("p%1_leader_icon"), QString("p%1_box_type")})
            lastSlotPart = std::max(lastSlotPart, recordIndex("lounge", part.arg(n)));
        // The counter and the names are laid out on their own layers.
        EXPECT_LT(recordIndex("lounge", QString("p%1_box_active").arg(n)),
                  recordIndex("lounge", QString("label_p%1").arg(n)));
    }
    std::vector<std::array<double, 3>> colours;
    for (int colour = 1; colour <= 10; ++colour) {
        const int index = recordIndex("lounge", QString("p%1_icon").arg(colour));
        // Also catches a missing icon, whose -1 can't be above the slot parts, before the index is
        // used on layers().
        ASSERT_GT(index, lastSlotPart) << colour;
        const Image image = uploaded(page("lounge")->layers()[index]);
        // Sums of red, green and blue over a patch of 12 x 8 pixels, 96 in all. The patch sits
        // around the middle column at three quarters of the height: rows 26 to 33 in a picture 40
        // high. An icon must be at least 12 wide and 13 high to hold it.
        std::array<double, 3> sum = {0, 0, 0};
        int count = 0;
        // The middle of the figure's face, away from its eyes and outline.
        for (int y = image.height() * 3 / 4 - 4; y < image.height() * 3 / 4 + 4; ++y) {
            for (int x = image.width() / 2 - 6; x < image.width() / 2 + 6; ++x) {
                const unsigned p = image.scanline(y)[x];
                sum[0] += (p >> 16) & 0xFF;
                sum[1] += (p >> 8) & 0xFF;
                sum[2] += p & 0xFF;
                ++count;
            }
        }
        colours.push_back({sum[0] / count, sum[1] / count, sum[2] / count});
    }
    // Starts the inner loop behind the outer one, so each of the 45 pairs is compared once.
    for (size_t a = 0; a < colours.size(); ++a) {
        for (size_t b = a + 1; b < colours.size(); ++b) {
            // The straight distance between two mean colours. Red 200 against red 160, with green
            // and blue equal, is exactly 40 apart and still too close.
            const double d = std::hypot(colours[a][0] - colours[b][0], colours[a][1] - colours[b][1],
                                        colours[a][2] - colours[b][2]);
            EXPECT_GT(d, 40.0) << "icons of colours " << a + 1 << " and " << b + 1;
        }
    }
}

TEST_F(MenuPages, MenuIniSizesEveryTextItem)
{
    QSettings ini("data/menus/menu.ini", QSettings::IniFormat);
    int texts = 0;
    for (const char *file : pageFiles) {
        MenuPage *p = page(file);
        // Each page has its own group, named by its key, so the same item name can have other
        // sizes on another page.
        ini.beginGroup(p->key());
        // A missing key reads as 0 and so fails like a size of zero. The check looks in whichever
        // group is open, so it may be called only between beginGroup() and endGroup().
        auto require = [&](const QString &base, const char *key) {
            EXPECT_GT(ini.value(base + key).toDouble(), 0.0) << p->key().toStdString() << "/" << base.toStdString() << key;
        };
        for (MenuPageItem *item : p->items()) {
            // Entries in menu.ini go by the name of the layer. An item without an active layer
            // gets an empty name here, and if it is a text item it fails on its first key.
            PSDLayerRecord *record = item->getActiveLayer() ? item->getActiveLayer()->record() : nullptr;
            const QString name = record ? QString(record->name()).trimmed() : QString();
            if (qobject_cast<MenuPageComboBoxItem *>(item)) {
                // Keeps the name up to and including "table": in "combobox_time_table_gradient"
                // the match starts at 14, so the first 19 characters remain,
                // "combobox_time_table".
                const QString table = name.left(name.indexOf("table_gradient") + 5);
                require(table, "_scale");
                require(table, "_row_height");
                ++texts;
            } else if (qobject_cast<MenuPageListItem *>(item)) {
                // Works on a copy, because remove() changes the string it is called on.
                // "table_games_main" becomes "table_games", whose row height is then
                // "table_games_row_height".
                const QString table = QString(name).remove("_main");
                require(table, "_scale");
                require(table, "_row_height");
                require(table, "_field_width");
                ++texts;
            } else if (qobject_cast<MenuPageTextEditItem *>(item)) {
                require(name, "_scale");
                require(name, "_field_width");
                require(name, "_max_length");
                ++texts;
            } else if (qobject_cast<MenuPageLabelItem *>(item)) {
                require(name, "_scale");
                ++texts;
            }
        }
        // Without this the group of the next page would be opened inside this one and none of its
        // keys would be found.
        ini.endGroup();
    }
    // The loops check nothing when the casts match nothing, so a minimum number of text items is
    // required as well.
    EXPECT_GT(texts, 80);
}

}
