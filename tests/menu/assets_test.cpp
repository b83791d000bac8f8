// The committed menu.ini, the generated pointer and the fixture page.
#include "FakeClock.h"
#include "RecordingDevice.h"

#include "engine/image/Image.h"
#include "engine/image/PSD.h"
#include "engine/image/PSDLayerRecord.h"
#include "engine/render/TexturePool.h"
#include "menu/Menu.h"
#include "menu/MenuPage.h"
#include "menu/MenuPageItem.h"

#include <QDir>
#include <QFile>
#include <QSettings>

#include <gtest/gtest.h>

namespace {

const QString iniPath = FUSELING_SOURCE_DIR "/data/menus/menu.ini";

// The letter in front of each key sets the page order, so renaming a key can move its page.
TEST(MenuAssets, MenuIniListsTheNinePagesInTheirStartOrder)
{
    QSettings settings(iniPath, QSettings::IniFormat);
    settings.beginGroup("pages");
    const QStringList keys = settings.childKeys();
    const QStringList expected = {"a_mainmenu",         "b_selectgame",   "c_creategame",
                                  "d_lounge",           "e_options_video", "f_options_audio",
                                  "g_options_controls", "h_about",        "z_background"};
    EXPECT_EQ(keys, expected);
    // mid(2) drops the letter and the underscore: b_selectgame must point to
    // data/menus/selectgame.psd.
    for (const QString &key : expected)
        EXPECT_EQ(settings.value(key).toString(), "data/menus/" + key.mid(2) + ".psd") << key.toStdString();
}

TEST(MenuAssets, PagesStartFocusedOnTheirFieldsAndTheMainPageTabsBetweenItsTwo)
{
    QSettings settings(iniPath, QSettings::IniFormat);
    struct Case {
        const char *group;
        const char *focus;
    };
    const Case cases[] = {{"a_mainmenu", "lineedit_nick"}, {"c_creategame", "lineedit_name"}, {"d_lounge", "lineedit_say"}};
    for (const Case &c : cases)
        EXPECT_EQ(settings.value(QString(c.group) + "/default").toString(), c.focus) << c.group;
    // Commas in an unquoted ini value make QSettings return a list. Empty entries count too, so
    // the list must hold four entries with the last two empty.
    EXPECT_EQ(settings.value("a_mainmenu/tabindices").toStringList(),
              (QStringList{"lineedit_nick", "editablecombobox_host_lineedit", "", ""}));
    EXPECT_EQ(settings.value("d_lounge/lineedit_say_max_length").toInt(), 79);
}

// Goes from each scale key to the sizes that must stand beside it, so a text item added to the ini
// with a scale is checked without a change here.
TEST(MenuAssets, EveryTextItemHasItsScaleAndSizes)
{
    QSettings settings(iniPath, QSettings::IniFormat);
    int scales = 0;
    for (const QString &key : settings.allKeys()) {
        if (key.endsWith("_scale")) {
            ++scales;
            const float scale = settings.value(key).toFloat();
            EXPECT_GE(scale, 0.1f) << key.toStdString();
            EXPECT_LE(scale, 0.2f) << key.toStdString();
        }
        // Drops the group for the tests on the item's name: d_lounge/lineedit_say_scale becomes
        // lineedit_say_scale.
        const QString base = key.section('/', 1);
        if (base.startsWith("lineedit") && base.endsWith("_scale")) {
            // Cuts the six characters of "_scale" but keeps the group, so
            // d_lounge/lineedit_say_scale leads to d_lounge/lineedit_say_max_length.
            const QString item = key.chopped(6);
            EXPECT_GT(settings.value(item + "_max_length").toInt(), 0) << item.toStdString();
            EXPECT_GT(settings.value(item + "_field_width").toInt(), 0) << item.toStdString();
        }
        // Covers the tables and also the lists of combo boxes:
        // c_creategame/combobox_level_table_scale asks for
        // c_creategame/combobox_level_table_row_height, while combobox_level_label_scale asks for
        // nothing.
        if ((base.startsWith("table") || base.endsWith("_table_scale")) && base.endsWith("_scale"))
            EXPECT_GT(settings.value(key.chopped(6) + "_row_height").toInt(), 0) << key.toStdString();
    }
    // QSettings gives an empty key list for a file that does not exist, and the loop above would
    // then pass without checking anything.
    EXPECT_GT(scales, 60);
    // The loop sees only scales that exist; these items are named so that a scale left out is
    // noticed as well.
    for (const char *item : {"a_mainmenu/label_version", "b_selectgame/table_games", "d_lounge/table_lounge",
                             "d_lounge/label_p10_wins", "g_options_controls/lineedit_keyboard_bomb",
                             "c_creategame/combobox_level_table", "c_creategame/combobox_level_label",
                             "e_options_video/combobox_antialiasing_table", "a_mainmenu/editablecombobox_host_lineedit"})
        EXPECT_TRUE(settings.contains(QString(item) + "_scale")) << item;
}

TEST(MenuAssets, NoValueHoldsASemicolon)
{
    // Reads the raw text because QSettings ends an unquoted value at a semicolon, so the cut would
    // not show in the value it returns. Lines that start with one are comments and are skipped.
    QFile file(iniPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    for (const QString &line : lines) {
        if (!line.startsWith(';'))
            EXPECT_FALSE(line.contains(';')) << line.toStdString();
    }
}

TEST(MenuAssets, TheMenuStartsOnTheMainPageWithTheBackgroundLast)
{
    const QString previous = QDir::currentPath();
    // The page paths in menu.ini are relative to the source directory.
    QDir::setCurrent(FUSELING_SOURCE_DIR);
    {
        // Declared before the menu so that it is destroyed after it; the block ends both before
        // the old directory comes back.
        RecordingDevice device;
        Menu menu;
        menu.loadPages();
        ASSERT_EQ(menu.count(), 9);
        EXPECT_EQ(menu.getCurrentPage()->getName(), "data/menus/mainmenu.psd");
        EXPECT_EQ(menu.getBackground(), menu.last());
        EXPECT_EQ(menu.last()->getName(), "data/menus/background.psd");
        TexturePool::instance()->deletePendingTextures();
    }
    QDir::setCurrent(previous);
}

TEST(MenuAssets, PointerHasItsThreeLayersWithTheArrowTipAtTheOrigin)
{
    PSD cursor;
    ASSERT_TRUE(cursor.load(FUSELING_SOURCE_DIR "/data/cursors/cursor_small.psd"));
    EXPECT_EQ(cursor.width(), 64);
    EXPECT_EQ(cursor.height(), 64);
    PSDLayerRecord *arrow = cursor.findLayer("default");
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->left, 0);
    EXPECT_EQ(arrow->top, 0);
    const Image &pixels = *arrow->image();
    // The top byte of a pixel is its alpha. In the second row the left end must be visible and the
    // right end clear, as in an arrow whose tip is at the top left.
    EXPECT_NE(pixels.scanline(1)[0] >> 24, 0u);
    EXPECT_EQ(pixels.scanline(1)[arrow->width() - 1] >> 24, 0u);
    EXPECT_NE(cursor.findLayer("clicked"), nullptr);
    PSDLayerRecord *busy = cursor.findLayer("busy");
    ASSERT_NE(busy, nullptr);
    // The busy sign lies right of and below the tip, not at the origin like the arrow.
    EXPECT_GT(busy->left, 0);
    EXPECT_GT(busy->top, 0);
}

TEST(MenuAssets, FixturePageBuildsEveryKindOfItem)
{
    RecordingDevice device;
    FakeClock clock(1.0f);
    MenuPage page;
    page.setKey("fixture");
    page.setFileName(FUSELING_MENU_FIXTURE);
    page.load();
    EXPECT_EQ(page.width(), 1920);
    EXPECT_EQ(page.height(), 1080);
    QStringList classes;
    // Collects each run-time class once, however many items share it. MenuPageItem in the list
    // below therefore stands for items made from the base class itself.
    for (MenuPageItem *item : page.items()) {
        const QString name = item->metaObject()->className();
        if (!classes.contains(name))
            classes << name;
    }
    // Sorted so that the order of the layers in the fixture does not matter.
    classes.sort();
    EXPECT_EQ(classes, (QStringList{"MenuPageBackgroundItem", "MenuPageButtonItem", "MenuPageCheckBoxItem",
                                    "MenuPageComboBoxItem", "MenuPageEditableComboBoxItem", "MenuPageItem",
                                    "MenuPageLabelItem", "MenuPageListItem", "MenuPagePixmapItem",
                                    "MenuPageScrollImageItem", "MenuPageScrollbar", "MenuPageSliderItem",
                                    "MenuPageTextEditItem"}));
    EXPECT_EQ(page.getItemByName("unused_x"), nullptr);
    EXPECT_NE(page.getItemByName("Button_row"), nullptr);
    EXPECT_NE(page.getItemByName("label_version"), nullptr);
    TexturePool::instance()->deletePendingTextures();
}

}
