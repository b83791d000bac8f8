// The generated menu pages through the real menu on a 1920 x 1080 GL window,
// with the project's menu.ini: each page over the background in its colour,
// captions that light up under the pointer and typed text inside its field.
// The pictures are saved beside the log.
#include "MenuWindow.h"

#include "engine/render/GLDevice.h"
#include "engine/render/TexturePool.h"
#include "menu/Menu.h"
#include "menu/MenuDrawable.h"
#include "menu/MenuMouseCursor.h"
#include "menu/MenuPage.h"
#include "menu/MenuPageBackgroundItem.h"
#include "menu/MenuPageComboBoxItem.h"
#include "menu/MenuPageLabelItem.h"
#include "menu/MenuPageTextEditItem.h"

#include <QDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Pixels of a bright caption (or typed text) in a box.
int brightPixels(const QImage &picture, const QRect &box)
{
    int count = 0;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            // Blue is left out, so yellowish text counts as well as white.
            if (red(picture, x, y) > 225 && green(picture, x, y) > 200)
                ++count;
        }
    }
    return count;
}

// Opens the window on the project's own pages and moves a clock by hand, so that each picture is
// taken at a known point of a fade. A test calls open first, since the menu and the cursor do not
// exist before it.
class MenuPagePictures : public ::testing::Test
{
protected:
    MenuPagePictures()
        : window(1920, 1080)
        , previous(QDir::currentPath())
    {
        // The menu's files are named relative to the source directory; previous has already stored
        // the old one.
        QDir::setCurrent(FUSELING_SOURCE_DIR);
    }

    ~MenuPagePictures() override
    {
        // The menu and the cursor are freed by hand while the context is current. Left to the
        // members' own destruction they would go after doneCurrent, when their GL objects could no
        // longer be deleted.
        window.makeCurrent();
        cursor.reset();
        menu.reset();
        TexturePool::instance()->deletePendingTextures();
        window.doneCurrent();
        QDir::setCurrent(previous);
    }

    void open()
    {
        // Both need the window's device, so they are made in the start callback, and the lines
        // after open() rely on it having run.
        window.setOnStart([this] {
            menu = std::make_unique<MenuDrawable>(window.device());
            cursor = std::make_unique<MenuMouseCursor>(window.device(), true);
        });
        ASSERT_TRUE(window.open());
        menu->setVisible(true);
        // The menu fades in over 1.6 seconds: the first frame starts the fade and the second, two
        // seconds later, lies past its end.
        frameAt(1.0f);
        frameAt(3.0f);
        ASSERT_EQ(menu->menuAlpha(), 1.0f);
    }

    QImage frameAt(float seconds)
    {
        clockTime = seconds;
        window.setClock(seconds);
        return window.frame();
    }

    // Shows a page and lets the change and any colour change finish.
    QImage show(const QString &file, int colour)
    {
        menu->pageChangeRequest("data/menus/" + file + ".psd");
        // The background item is expected first on its page. value(0) gives null for an empty
        // page, and the cast passes that on.
        auto *background = qobject_cast<MenuPageBackgroundItem *>(
            menu->getMenu()->getPageByName("data/menus/background.psd")->items().value(0));
        EXPECT_NE(background, nullptr);
        if (background)
            background->setBackgroundColor(BackgroundColor(colour));
        // frameAt moves clockTime, so the steps add up: from 3.0 the frames fall at 3.1, 4.1 and
        // 5.6. The last is 2.5 seconds after the first, beyond the 785 ms of a page change and the
        // 2000 ms of a colour change.
        frameAt(clockTime + 0.1f);
        frameAt(clockTime + 1.0f);
        return frameAt(clockTime + 1.5f);
    }

    void save(const QImage &picture, const QString &suffix)
    {
        // The picture belongs beside the log in the starting directory, while the menu needs the
        // source directory again afterwards.
        QDir::setCurrent(previous);
        savePicture(picture, suffix);
        QDir::setCurrent(FUSELING_SOURCE_DIR);
    }

    MenuPage *page(const QString &file) { return menu->getMenu()->getPageByName("data/menus/" + file + ".psd"); }

    MenuWindow window;
    QString previous;
    float clockTime = 0.0f;
    std::unique_ptr<MenuDrawable> menu;
    std::unique_ptr<MenuMouseCursor> cursor;
};

TEST_F(MenuPagePictures, EveryPageIsDrawnOverTheBackgroundInItsColour)
{
    open();
    // show casts these numbers to BackgroundColor, so their order has to match that enum.
    enum { Red, Green, Default };
    const struct {
        const char *file;
        int colour;
        bool titled;
    } pages[] = {{"selectgame", Green, true},    {"creategame", Green, true},     {"lounge", Red, true},
                 {"options_video", Default, true}, {"options_audio", Default, true}, {"options_controls", Default, true},
                 {"about", Default, true},       {"mainmenu", Default, false}};
    // The menu starts on mainmenu, which comes last here so that each entry is a real page change.
    for (const auto &p : pages) {
        SCOPED_TRACE(p.file);
        const QImage picture = show(p.file, p.colour);
        save(picture, p.file);
        ASSERT_EQ(menu->getMenu()->getCurrentPage()->getName(), QString("data/menus/%1.psd").arg(p.file));
        // The margin left of every page's panels shows the background's gradient.
        const int r = red(picture, 40, 600), g = green(picture, 40, 600), b = blue(picture, 40, 600);
        // Compares the channels with each other instead of with fixed values, which leaves room
        // for the shades of the gradient.
        if (p.colour == Red) {
            EXPECT_GT(r, g + 30);
            EXPECT_GT(r, b + 30);
        } else if (p.colour == Green) {
            EXPECT_GT(g, r + 30);
            EXPECT_GT(g, b + 10);
        } else {
            EXPECT_GT(b, r + 10);
            EXPECT_GT(b, g + 10);
        }
        // The white title, top left, on every page but the main one, which leaves room for the logo.
        int white = 0;
        for (int y = 60; y < 140; ++y) {
            // The comparison adds one for each pixel with all three channels above 240.
            for (int x = 110; x < 700; ++x)
                white += red(picture, x, y) > 240 && green(picture, x, y) > 240 && blue(picture, x, y) > 240;
        }
        if (p.titled)
            EXPECT_GT(white, 1500);
        else
            EXPECT_EQ(white, 0);
    }
}

TEST_F(MenuPagePictures, MainPageCaptionLightsUnderThePointer)
{
    open();
    const QRect single(1340, 622, 460, 68);
    menu->mouseMoved(200, 900);
    const QImage away = frameAt(4.0f);
    // The centre of the caption's box: 1340 + 460 / 2 and 622 + 68 / 2.
    menu->mouseMoved(1570, 656);
    const QImage hovered = frameAt(4.1f);
    save(away, "away");
    save(hovered, "hovered");
    EXPECT_EQ(brightPixels(away, single), 0);
    EXPECT_GT(brightPixels(hovered, single), 800);
    // The pointer's arrow is drawn at the pointer.
    cursor->mouseMoved(1000, 300);
    const QImage pointer = frameAt(4.2f);
    // Three pixels right of the tip and twelve below it, inside the arrow. A sum above 600 out of
    // 765 means a nearly white pixel.
    EXPECT_GT(red(pointer, 1003, 312) + green(pointer, 1003, 312) + blue(pointer, 1003, 312), 600);
}

TEST_F(MenuPagePictures, TypedTextLiesInsideItsField)
{
    open();
    const struct {
        const char *file;
        const char *item;
        QRect field;
    } fields[] = {{"mainmenu", "lineedit_nick", QRect(1340, 360, 460, 64)},
                  {"mainmenu", "editablecombobox_host_lineedit", QRect(1340, 478, 388, 64)},
                  {"creategame", "lineedit_name", QRect(140, 232, 800, 64)},
                  {"lounge", "lineedit_say", QRect(1010, 852, 810, 64)},
                  {"options_controls", "lineedit_keyboard_bomb", QRect(390, 740, 440, 64)}};
    for (const auto &f : fields) {
        SCOPED_TRACE(f.item);
        auto *edit = qobject_cast<MenuPageTextEditItem *>(page(f.file)->getItemByName(f.item));
        ASSERT_NE(edit, nullptr);
        // The text has 22 characters and is cut to what the field accepts, so a short field is
        // tested at its full length.
        edit->setText(QString("Wide Player 1234567890").left(edit->getMaxLength()));
        // 2 is Default in the enum of the first test, which is local to it.
        const QImage picture = show(f.file, 2);
        save(picture, f.item);
        // The strips checked around the field stay clear of its edge. For lineedit_nick, with rows
        // 360 to 423, they cover rows 320 to 355 above and 427 to 462 below, and columns 1800 to
        // 1811 on the right. Bright pixels there would be text that has left the field.
        const QRect around = f.field.adjusted(-12, -40, 12, 40);
        const int inside = brightPixels(picture, f.field.adjusted(4, 4, -4, -4));
        EXPECT_GT(inside, 300);
        EXPECT_EQ(brightPixels(picture, QRect(around.left(), around.top(), around.width(), 36)), 0);
        EXPECT_EQ(brightPixels(picture, QRect(around.left(), f.field.bottom() + 4, around.width(), 36)), 0);
        EXPECT_EQ(brightPixels(picture, QRect(f.field.right() + 1, f.field.top(), 12, f.field.height())), 0);
        // mainmenu comes up twice, and the second picture should hold only the text of its own
        // field.
        edit->setText(QString());
    }
}

}
