// The menu layer, its pages and the pointer on a real GL window: pictures read
// back at set frame times and saved beside the log.
#include "MenuFiles.h"
#include "MenuWindow.h"

#include "engine/image/PSDLayerRecord.h"
#include "engine/render/Drawable.h"
#include "engine/render/FrameBuffer.h"
#include "engine/render/GLDevice.h"
#include "engine/render/PSDLayer.h"
#include "engine/render/ShaderPool.h"
#include "engine/render/TexturePool.h"
#include "menu/Menu.h"
#include "menu/MenuDrawable.h"
#include "menu/MenuMouseCursor.h"
#include "menu/MenuPage.h"
#include "menu/MenuPageBackgroundItem.h"
#include "menu/MenuPageButtonItem.h"
#include "menu/MenuPageComboBoxItem.h"
#include "menu/MenuPageLabelItem.h"
#include "menu/MenuPageListItem.h"
#include "menu/MenuPageTextEditItem.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

constexpr int Width = 480;
constexpr int Height = 270;
constexpr uint32_t Red = 0xFFFF0000u;
constexpr uint32_t Green = 0xFF00FF00u;
constexpr uint32_t Blue = 0xFF0000C8u;

LayerSpec box(const std::string &name, int left, int top, int w, int h, uint32_t color)
{
    return LayerSpec{name, left, top, left + w, top + h, color};
}

// The blue background page under every page, its pattern transparent.
std::vector<LayerSpec> backgroundLayers()
{
    return {box("background_main_gradient_red", 0, 0, Width, Height, Red),
            box("background_main_gradient_green", 0, 0, Width, Height, Green),
            box("background_main_gradient", 0, 0, Width, Height, Blue),
            box("background_main_active", 0, 0, 16, 16, 0x00000000u)};
}

class MenuPictures : public ::testing::Test
{
protected:
    explicit MenuPictures(int width = Width, int height = Height)
        : window(width, height)
    {
        // The shader pool reads its files from the working directory.
        QFile::link(FUSELING_DATA_DIR "/shaders", dir.path() + "/data/shaders");
    }

    ~MenuPictures() override
    {
        window.makeCurrent();
        cursor.reset();
        menu.reset();
        TexturePool::instance()->deletePendingTextures();
        window.doneCurrent();
    }

    // Writes the pages, opens the window with the menu and shows it fully;
    // beforeMenu makes the drawables registered ahead of the menu.
    void open(const std::vector<std::pair<QString, std::vector<LayerSpec>>> &pages, const QString &groups = QString(),
              const std::function<void()> &beforeMenu = {})
    {
        QString ini = "[pages]\nz_background=data/menus/background.psd\n";
        dir.writePage("data/menus/background.psd", background, Width, Height);
        for (const auto &page : pages) {
            dir.writePage("data/menus/" + page.first + ".psd", page.second, Width, Height);
            ini += page.first + "=data/menus/" + page.first + ".psd\n";
        }
        dir.writeIni(ini + groups);
        window.setOnStart([this, beforeMenu] {
            if (beforeMenu)
                beforeMenu();
            menu = std::make_unique<MenuDrawable>(window.device());
            cursor = std::make_unique<MenuMouseCursor>(window.device(), false);
        });
        ASSERT_TRUE(window.open());
        menu->setVisible(true);
        frameAt(1.0f);
        frameAt(3.0f);
        ASSERT_EQ(menu->menuAlpha(), 1.0f);
    }

    QImage frameAt(float seconds)
    {
        window.setClock(seconds);
        return window.frame();
    }

    // Beside the test's log, not in the page directory that goes with the test.
    void save(const QImage &picture, const QString &suffix = QString())
    {
        QDir::setCurrent(dir.previousPath());
        savePicture(picture, suffix);
        QDir::setCurrent(dir.path());
    }

    MenuPage *page(const QString &name) { return menu->getMenu()->getPageByName("data/menus/" + name + ".psd"); }

    std::vector<LayerSpec> background = backgroundLayers();
    MenuDirectory dir;
    MenuWindow window;
    std::unique_ptr<MenuDrawable> menu;
    std::unique_ptr<MenuMouseCursor> cursor;
};

TEST_F(MenuPictures, UnusedLayersAreNeverDrawnAndPlainOnesAre)
{
    open({{"a_main", {box("x", 40, 40, 80, 60, Red), box("unused_x", 200, 40, 80, 60, Green),
                      box("Button_row", 40, 150, 80, 60, 0xFFFFFF00u)}}});
    const QImage picture = frameAt(3.1f);
    save(picture);
    EXPECT_GT(red(picture, 80, 70), 240);
    EXPECT_LT(blue(picture, 80, 70), 15);
    EXPECT_LT(green(picture, 240, 70), 15);
    EXPECT_NEAR(blue(picture, 240, 70), 200, 6);
    EXPECT_GT(red(picture, 80, 180), 240);
    EXPECT_GT(green(picture, 80, 180), 240);
    EXPECT_NEAR(blue(picture, 400, 240), 200, 6);
}

// Drawn before the menu and leaving the frame's clear as it found it.
class NothingDrawn : public Drawable
{
public:
    explicit NothingDrawn(RenderDevice *device)
        : Drawable(device, false)
    {
    }
    void initialize() override {}
    void paint() override {}
};

// At full alpha a page painted first is drawn straight into the scene target;
// after another drawable it reaches it by a framebuffer copy; with a scissor
// over the whole window it goes through the composite's program. All three
// give the same colours, and alpha one where the page's own is less.
TEST_F(MenuPictures, AnOpaquePageInPlaceOrCopiedGivesWhatTheCompositesProgramGives)
{
    std::unique_ptr<NothingDrawn> before;
    open({{"a_main", {box("x", 40, 30, 200, 100, 0x80FF8000u), box("y", 260, 120, 120, 90, 0x40FFFFFFu)}}}, QString(),
         [&] { before = std::make_unique<NothingDrawn>(window.device()); });
    FrameBuffer *scene = window.frameBuffer(0);
    FrameBuffer *composite = window.frameBuffer(1);
    ASSERT_EQ(scene->samples(), 1);
    ASSERT_EQ(composite->width(), scene->width());
    ASSERT_EQ(composite->height(), scene->height());
    const auto sceneAfterFrame = [&](bool scissor, bool menuFirst, const char *name) {
        before->setVisible(!menuFirst);
        window.makeCurrent();
        if (scissor) {
            glScissor(0, 0, Width, Height);
            glEnable(GL_SCISSOR_TEST);
        }
        window.doneCurrent();
        save(frameAt(4.0f), name);
        window.makeCurrent();
        EXPECT_EQ(bool(glIsEnabled(GL_SCISSOR_TEST)), scissor);
        glDisable(GL_SCISSOR_TEST);
        const QImage picture = readTexture(scene->colourTexture());
        window.doneCurrent();
        return picture;
    };
    const QImage copied = sceneAfterFrame(false, false, "copied");
    window.makeCurrent();
    const QImage page = readTexture(composite->colourTexture());
    // An in-place frame must not show what the last one left in the composite target.
    composite->bind();
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    composite->release();
    window.doneCurrent();
    const QImage inPlace = sceneAfterFrame(false, true, "in_place");
    const QImage drawn = sceneAfterFrame(true, true, "drawn");
    // Textures are read bottom row first.
    EXPECT_LT(qAlpha(page.pixel(100, Height - 60)), 250);
    EXPECT_EQ(qAlpha(copied.pixel(100, Height - 60)), 255);
    EXPECT_NEAR(qRed(copied.pixel(100, Height - 60)), 128, 8);
    EXPECT_EQ(differingPixels(copied, drawn), 0);
    EXPECT_EQ(differingPixels(inPlace, drawn), 0);
}

TEST_F(MenuPictures, PageChangeCrossFadesBothPagesOver785Ms)
{
    open({{"a_main", {box("x", 40, 40, 80, 60, Red)}}, {"b_options", {box("x", 300, 40, 80, 60, Green)}}});
    QSignalSpy active(menu.get(), &MenuDrawable::pageChangeActive);
    frameAt(10.0f);
    menu->pageChangeRequest("data/menus/b_options.psd");
    struct Step {
        float ms;
        int redLow, redHigh;
        int greenLow, greenHigh;
    };
    const Step steps[] = {{0, 250, 255, 0, 5}, {392, 35, 75, 160, 200}, {785, 0, 5, 250, 255}, {786, 0, 5, 250, 255}};
    for (const Step &step : steps) {
        const QImage picture = frameAt(10.0f + step.ms / 1000.0f);
        save(picture, QString::number(int(step.ms)));
        SCOPED_TRACE(step.ms);
        EXPECT_GE(red(picture, 80, 70), step.redLow);
        EXPECT_LE(red(picture, 80, 70), step.redHigh);
        EXPECT_GE(green(picture, 340, 70), step.greenLow);
        EXPECT_LE(green(picture, 340, 70), step.greenHigh);
    }
    EXPECT_FALSE(page("a_main")->isActive());
    EXPECT_TRUE(page("b_options")->isActive());
    ASSERT_EQ(active.count(), 2);
    EXPECT_FALSE(active.at(1).at(0).toBool());
    EXPECT_FALSE(menu->isInputBlocked());
}

TEST_F(MenuPictures, MenuFadesInOverOnePointSixSeconds)
{
    open({{"a_main", {box("x", 40, 40, 80, 60, Red)}}});
    menu->setVisible(false);
    frameAt(5.0f);
    frameAt(6.6f);
    ASSERT_FALSE(menu->isVisible());
    menu->setVisible(true);
    frameAt(7.0f);
    const QImage half = frameAt(7.8f);
    save(half, "half");
    EXPECT_NEAR(red(half, 80, 70), 128, 8);
    const QImage full = frameAt(8.6f);
    EXPECT_GT(red(full, 80, 70), 250);
}

TEST_F(MenuPictures, ButtonHighlightFadesOutWithinAbout294Ms)
{
    open({{"a_main", {box("button_b_inactive", 100, 100, 120, 60, 0xFF323232u),
                      box("button_b_active", 100, 100, 120, 60, 0xFFFFFFFFu)}}});
    auto *button = qobject_cast<MenuPageButtonItem *>(page("a_main")->getItemByName("button_b"));
    ASSERT_NE(button, nullptr);
    frameAt(4.0f);
    EXPECT_FALSE(button->isHighlightFading());
    struct Case {
        float ms;
        float alpha;
        bool fading;
        int grey;
    };
    const Case cases[] = {{0, 1.0f, true, 255}, {294, std::cos(1.47f), true, 70}, {499, std::cos(2.495f), false, 50},
                          {500, 0.0f, false, 50}};
    float t = 5.0f;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ms);
        menu->mouseMoved(150, 130);
        frameAt(t);
        menu->mouseMoved(400, 250);
        const QImage picture = frameAt(t + c.ms / 1000.0f);
        save(picture, QString::number(int(c.ms)));
        EXPECT_NEAR(button->highlightAlpha(), c.alpha, 2e-3f);
        EXPECT_EQ(button->isHighlightFading(), c.fading);
        EXPECT_NEAR(red(picture, 160, 130), c.grey, 6);
        t += 2.0f;
    }
}

TEST_F(MenuPictures, BackgroundColourChangeCrossFadesOver2000Ms)
{
    open({{"a_main", {box("x", 0, 0, 10, 10, Red)}}});
    auto *background = qobject_cast<MenuPageBackgroundItem *>(menu->getMenu()->getBackground()->getItemByName("background_main"));
    ASSERT_NE(background, nullptr);
    const QImage before = frameAt(4.0f);
    EXPECT_NEAR(blue(before, 300, 200), 200, 6);
    background->setBackgroundColor(BackgroundRed);
    const QImage half = frameAt(5.0f);
    save(half, "1000");
    EXPECT_NEAR(red(half, 300, 200), 64, 6);
    EXPECT_NEAR(blue(half, 300, 200), 100, 6);
    const QImage after = frameAt(6.0f);
    EXPECT_GT(red(after, 300, 200), 250);
    EXPECT_LT(blue(after, 300, 200), 5);
}

// A page with a gradient of its own over the blue background page: the
// background shows wherever that gradient is not opaque at full alpha.
struct OwnGradient {
    const char *name;
    LayerSpec gradient;
    // Halfway through a change to green: green at half alpha, then the red at half alpha over it.
    bool fading;
    int blue;
};

void PrintTo(const OwnGradient &c, std::ostream *os)
{
    *os << c.name;
}

LayerSpec halfOpaque(LayerSpec layer)
{
    layer.opacity = 128;
    return layer;
}

const OwnGradient ownGradients[] = {
    {"opaque", box("background_main_gradient", 0, 0, Width, Height, Red), false, 0},
    {"fading", box("background_main_gradient", 0, 0, Width, Height, Red), true, 50},
    {"narrow", box("background_main_gradient", 0, 0, Width / 2, Height, Red), false, 200},
    {"translucent", halfOpaque(box("background_main_gradient", 0, 0, Width, Height, Red)), false, 100},
};

class MenuOwnGradient : public MenuPictures, public ::testing::WithParamInterface<OwnGradient>
{
};

TEST_P(MenuOwnGradient, TheBackgroundPageShowsWhereThePagesGradientIsNotOpaque)
{
    const OwnGradient &c = GetParam();
    open({{"a_main",
           {box("background_main_gradient_green", 0, 0, Width, Height, Green), c.gradient,
            box("background_main_active", 0, 0, 16, 16, 0x00000000u)}}});
    auto *own = qobject_cast<MenuPageBackgroundItem *>(page("a_main")->getItemByName("background_main"));
    ASSERT_NE(own, nullptr);
    if (c.fading)
        own->setBackgroundColor(BackgroundGreen);
    const QImage picture = frameAt(4.0f);
    save(picture);
    EXPECT_NEAR(blue(picture, 400, 200), c.blue, 6);
}

INSTANTIATE_TEST_SUITE_P(Cases, MenuOwnGradient, ::testing::ValuesIn(ownGradients),
                         [](const ::testing::TestParamInfo<OwnGradient> &info) {
                             return std::string(info.param.name);
                         });

// Pages at half the window's size, so that the pointer's pixels are not lost.
class MenuPointer : public MenuPictures
{
protected:
    MenuPointer()
        : MenuPictures(2 * Width, 2 * Height)
    {
    }
};

TEST_F(MenuPointer, BusySignTurnsBesideThePointerWhileAPageChangeRuns)
{
    open({{"a_main", {box("x", 40, 40, 80, 60, Red)}}, {"b_options", {box("x", 300, 40, 80, 60, Green)}}});
    QObject::connect(menu.get(), &MenuDrawable::pageChangeActive, cursor.get(), &MenuMouseCursor::setBusy);
    cursor->setVisible(true);
    cursor->mouseMoved(800, 400);
    // The busy sign's centre lies at the pointer plus its offset and half its size.
    auto brightest = [](const QImage &picture) {
        int most = 0;
        for (int y = 211; y < 236; ++y)
            for (int x = 411; x < 436; ++x)
                most = std::max(most, green(picture, x, y));
        return most;
    };
    const QImage idle = frameAt(4.0f);
    EXPECT_LT(brightest(idle), 20);
    EXPECT_GT(red(idle, 403, 208), 240);
    EXPECT_GT(green(idle, 403, 208), 240);
    menu->pageChangeRequest("data/menus/b_options.psd");
    EXPECT_TRUE(cursor->isBusy());
    const QImage busy = frameAt(4.2f);
    save(busy);
    EXPECT_GT(brightest(busy), 100);
    frameAt(5.0f);
    EXPECT_FALSE(cursor->isBusy());
    EXPECT_LT(brightest(frameAt(5.1f)), 20);
}

TEST_F(MenuPictures, FixturePageWithEveryKindOfItem)
{
    QString groups = "[a_fixture]\nlabel_version_scale=0.15\nlineedit_nick_scale=0.15\nlineedit_nick_max_length=20\n"
                     "lineedit_nick_field_width=20\ntable_games_scale=0.12\ntable_games_row_height=30\n"
                     "combobox_level_table_scale=0.12\ncombobox_level_table_row_height=30\n"
                     "combobox_level_label_scale=0.15\ndefault=lineedit_nick\n";
    dir.writeIni("[pages]\na_fixture=" FUSELING_MENU_FIXTURE "\n" + groups);
    window.resize(960, 540);
    window.setOnStart([this] { menu = std::make_unique<MenuDrawable>(window.device()); });
    ASSERT_TRUE(window.open());
    MenuPage *fixture = menu->getMenu()->getCurrentPage();
    ASSERT_NE(fixture, nullptr);
    // The lists' row overlays go through the one shared program.
    EXPECT_NE(ShaderPool::shader("data/shaders/listhighlight-vert.glsl"), nullptr);
    qobject_cast<MenuPageLabelItem *>(fixture->getItemByName("label_version"))->setText("version 1.0");
    fixture->paste("Player");
    auto *games = qobject_cast<MenuPageListItem *>(fixture->getItemByName("table_games_main"));
    auto *level = qobject_cast<MenuPageComboBoxItem *>(fixture->getItemByName("combobox_level_table"));
    ASSERT_TRUE(games && level);
    for (const char *row : {"first game", "second game", "third game", "fourth game", "fifth game", "sixth game",
                            "seventh game"})
        games->addElement(row, Qt::white);
    for (const char *row : {"the castle", "the mansion", "space", "dummy"})
        level->addElement(row, Qt::white);
    level->setValue("the castle");
    level->setVisible();
    menu->setVisible(true);
    menu->mouseMoved(800, 230);
    frameAt(1.0f);
    frameAt(3.0f);
    const QImage picture = frameAt(3.5f);
    save(picture);
    // "unused_x" (100, 260) to (400, 300) shows the background, "Button_row" its own colour.
    EXPECT_LT(red(picture, 125, 140), 0x60);
    EXPECT_GT(red(picture, 125, 110), 0x70);
    EXPECT_GT(green(picture, 125, 110), 0x50);
    // Text of the label and the field.
    int bright = 0;
    for (int y = 190; y < 245; ++y)
        for (int x = 50; x < 200; ++x)
            bright = std::max(bright, green(picture, x, y));
    EXPECT_GT(bright, 200);
}

// Pages of 480 x 270 on a window of 256 x 144: the layers are resampled.
class MenuScaled : public MenuPictures
{
protected:
    MenuScaled()
        : MenuPictures(256, 144)
    {
        // Larger than the page on every side, so that it still covers the page once moved.
        LayerSpec gradient = box("background_main_gradient", -20, -10, Width + 40, Height + 20, 0);
        for (int y = gradient.top; y < gradient.bottom; ++y)
            for (int x = gradient.left; x < gradient.right; ++x)
                gradient.pixels.push_back(0xFF000000u | uint32_t(x * 37 & 255) << 16 | uint32_t(y * 53 & 255) << 8
                                          | uint32_t((x ^ y) & 255));
        background[2] = gradient;
        // In the same place, so that only the layer tells the two apart.
        background[0] = box("background_main_gradient_red", -20, -10, Width + 40, Height + 20, Red);
    }

    // The gradient drawn straight into a buffer of the window's size, filtered
    // through its mips and unblended, as the menu draws an opaque layer.
    QImage drawnStraight(PSDLayer *layer)
    {
        window.makeCurrent();
        QImage picture;
        {
            FrameBuffer target(window.width(), window.height(), 1, FrameBufferNoDepth);
            FrameBuffer::push(&target);
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            glOrtho(0, Width, Height, 0, -1, 1);
            glMatrixMode(GL_MODELVIEW);
            glLoadIdentity();
            glDisable(GL_BLEND);
            glDisable(GL_DEPTH_TEST);
            glBindTexture(GL_TEXTURE_2D, layer->textureId());
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            layer->draw(0.0f, 0.0f, 1.0f);
            FrameBuffer::pop();
            picture = readTexture(target.colourTexture());
        }
        window.doneCurrent();
        return picture;
    }

    // The page as the menu drew it at the given time: opaque, and painted
    // first, it is drawn straight into the scene target.
    QImage pageAt(float seconds)
    {
        frameAt(seconds);
        window.makeCurrent();
        const QImage picture = readTexture(window.frameBuffer(0)->colourTexture());
        window.doneCurrent();
        return picture;
    }
};

// Drawn once and copied from then on, the gradient still shows each pixel as
// drawing it afresh would, and shows the new one once the layer, its colour or
// its place changes.
TEST_F(MenuScaled, AnOpaqueGradientShowsWhatDrawingItAfreshShows)
{
    open({{"a_main", {box("unused_x", 0, 0, 10, 10, Red)}}});
    auto *item = qobject_cast<MenuPageBackgroundItem *>(menu->getMenu()->getBackground()->getItemByName("background_main"));
    ASSERT_NE(item, nullptr);
    PSDLayer *gradient = item->gradientLayer(BackgroundDefault);
    ASSERT_NE(gradient, nullptr);
    const QImage first = pageAt(4.0f);
    save(first);
    const QImage straight = drawnStraight(gradient);
    EXPECT_EQ(first, straight);
    EXPECT_EQ(pageAt(4.1f), straight);

    item->setBackgroundColor(BackgroundRed);
    const QImage red = pageAt(7.0f);
    EXPECT_EQ(red.pixel(100, 70), 0xFFFF0000u);
    item->setBackgroundColor(BackgroundDefault);
    pageAt(8.0f);
    EXPECT_EQ(pageAt(10.0f), straight);

    gradient->record()->move(10, 5);
    const QImage moved = pageAt(10.1f);
    save(moved, "moved");
    EXPECT_NE(moved, straight);
    EXPECT_EQ(moved, drawnStraight(gradient));
}

}
