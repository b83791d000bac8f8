// The menu's pages from [pages], page changes and the menu fade, without drawing.
#include "FakeClock.h"
#include "MenuFiles.h"
#include "tests/common/MessageCapture.h"
#include "RecordingDevice.h"

#include "engine/render/TexturePool.h"
#include "menu/Menu.h"
#include "menu/MenuDrawable.h"
#include "menu/MenuMouseCursor.h"
#include "menu/MenuPage.h"
#include "menu/MenuPageFadeAnimation.h"
#include "menu/MenuPageItem.h"
#include "menu/MenuWorkflow.h"

#include <QFile>
#include <QKeyEvent>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {

LayerSpec button(const std::string &name, int left, int top)
{
    // The corners are left, top, right and bottom, so button(name, 100, 100) covers x 100 to 200
    // and y 100 to 150. That is why the tests point at (150, 120).
    return LayerSpec{name, left, top, left + 100, top + 50};
}

// Gives each test its own directory of page files, a recording device and a clock moved by hand. A
// test first writes the [pages] list, then builds a Menu or a MenuDrawable that reads it, and
// moves the clock itself when a page fade has to progress.
class MenuTest : public ::testing::Test
{
protected:
    MenuTest()
        : clock(50.0f)
    {
        // The five pages hold the same two layers in the same place, so one point hits button_go
        // on whichever page takes the input. The page name in a signal is then what tells the
        // pages apart.
        for (const char *page : {"main", "options", "zfirst", "old_background", "new_background"})
            dir.writePage(QString("data/menus/%1.psd").arg(page),
                          {button("button_go_inactive", 100, 100), button("button_go_active", 100, 100)}, 320, 200);
    }
    // This body runs after the test's own menus are gone but before the members are destroyed, so
    // the device still exists when the queued textures are deleted.
    ~MenuTest() override { TexturePool::instance()->deletePendingTextures(); }

    void writePages(const QString &pages, const QString &groups = QString())
    {
        // The groups follow the page lines directly, so the page text must end in a newline.
        // Without it the first group header would become part of the last page's value.
        dir.writeIni("[pages]\n" + pages + groups);
    }

    QStringList pageNames(const Menu &menu) const
    {
        QStringList names;
        for (MenuPage *page : menu)
            names << page->getName();
        return names;
    }

    // Ends a running page change as the frames after 785 ms would.
    void finishFades(MenuDrawable &drawable)
    {
        // One millisecond past the 785 ms, so both fades are over at their next step.
        clock.advanceMs(786);
        // A page change starts two animations, one for each page, and both have to be stepped
        // before the change counts as finished.
        drawable.fadeOutAnimation()->animate();
        drawable.fadeInAnimation()->animate();
    }

    MenuDirectory dir;
    RecordingDevice device;
    FakeClock clock;
};

// The state letter of a thread of this process, from its stat line.
char threadState(pid_t tid)
{
    QFile stat(QString("/proc/self/task/%1/stat").arg(tid));
    if (!stat.open(QIODevice::ReadOnly))
        return '?';
    const QByteArray line = stat.readAll();
    // The command name stands in parentheses and may itself contain spaces or a closing
    // parenthesis, so the search runs from the end. In "12 (menu) S 1" the last ')' is at index 8
    // and the state letter two further on, at 10.
    const int after = line.lastIndexOf(')');
    // A line that is cut short gives '?', as a file that can't be opened does. It differs from
    // 'S', so the waiting caller simply asks again.
    return after >= 0 && after + 2 < line.size() ? line[after + 2] : '?';
}

// The letters in front of the keys fix the load order. c_new is third by key, yet it loads last
// because it is the later of the two background pages.
const QString fourPages = "a_main=data/menus/main.psd\nb_old=data/menus/old_background.psd\n"
                          "c_new=data/menus/new_background.psd\nd_options=data/menus/options.psd\n";

TEST_F(MenuTest, PagesLoadInKeyOrderWithTheLaterBackgroundLast)
{
    // Z_first is written last but expected first, which shows that the keys decide the order and
    // not the lines of the file.
    writePages(fourPages + "Z_first=data/menus/zfirst.psd\n");
    Menu menu;
    // The constructor alone registers the menu as the instance, before a page is loaded.
    EXPECT_EQ(Menu::instance(), &menu);
    menu.loadPages();
    EXPECT_EQ(pageNames(menu), (QStringList{"data/menus/zfirst.psd", "data/menus/main.psd",
                                            "data/menus/old_background.psd", "data/menus/options.psd",
                                            "data/menus/new_background.psd"}));
    // Upper case sorts first.
    ASSERT_NE(menu.getCurrentPage(), nullptr);
    EXPECT_EQ(menu.getCurrentPage()->getName(), "data/menus/zfirst.psd");
    // Both b_old and c_new name background pages. The later key wins, while the old background
    // stays an ordinary page at its place in key order.
    EXPECT_EQ(menu.getBackground()->getName(), "data/menus/new_background.psd");
    EXPECT_EQ(menu.getBackground()->key(), "c_new");
    for (MenuPage *page : menu)
        EXPECT_EQ(page->isActive(), page == menu.getCurrentPage()) << page->getName().toStdString();
    // Index 1 is the main page. The ini has no [a_main] group here, so its button is found but has
    // an empty action name.
    EXPECT_EQ(menu.at(1)->getItemByName("button_go")->actionName(), "");
}

TEST_F(MenuTest, PagesReadAheadLoadOnceAndAMenuMayGoBeforeLoadingThem)
{
    // The read of this page waits in open() until the FIFO gets a writer.
    const QString blocked = dir.path() + "/data/menus/blocked.psd";
    // mkfifo needs an existing parent directory, which the fixture has made by writing its pages
    // there.
    ASSERT_EQ(mkfifo(blocked.toLocal8Bit().constData(), 0600), 0);
    writePages(fourPages + "e_blocked=data/menus/blocked.psd\n");
    {
        // Held by pointer so that the moment of destruction can be chosen, while the read is still
        // stuck.
        auto unloaded = std::make_unique<Menu>();
        unloaded->readPages();
        // The kernel's thread id names the entry under /proc/self/task. It must be taken here, as
        // it is this thread that will sleep in the destructor.
        const pid_t tid = pid_t(syscall(SYS_gettid));
        std::atomic<bool> gone{false};
        // Writers come only once this thread sleeps, in the destructor's wait for
        // the read; a destructor that does not wait frees the page under the read.
        std::thread writer([&] {
            while (threadState(tid) != 'S')
                std::this_thread::yield();
            // Goes on until the destructor has returned, because a single attempt may come at a
            // moment when no reader has the FIFO open.
            while (!gone) {
                // With O_NONBLOCK, opening a FIFO for writing fails at once when there is no
                // reader, so this loop can't hang. When it succeeds, the reader's open() returns,
                // and closing the descriptor gives it an end of file.
                const int fd = open(blocked.toLocal8Bit().constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0)
                    close(fd);
                std::this_thread::yield();
            }
        });
        unloaded.reset();
        // Set only after reset() has returned. The join must follow before the scope ends, since
        // the writer uses gone by reference and destroying a joinable std::thread terminates the
        // program.
        gone = true;
        writer.join();
    }
    // Takes the FIFO off the list again. Nobody writes to it any more, so the next menu would wait
    // for it forever.
    writePages(fourPages);
    Menu menu;
    menu.readPages();
    // The second call must not add pages: the list expected below still has four names.
    menu.readPages();
    // Reading ahead puts nothing into the menu. The pages appear in it with loadPages.
    EXPECT_TRUE(menu.isEmpty());
    menu.loadPages();
    EXPECT_EQ(pageNames(menu), (QStringList{"data/menus/main.psd", "data/menus/old_background.psd",
                                            "data/menus/options.psd", "data/menus/new_background.psd"}));
}

TEST_F(MenuTest, PagesAreFoundByExactNameElseTheLastPage)
{
    writePages(fourPages);
    Menu menu;
    menu.loadPages();
    struct Case {
        const char *name;
        const char *found;
    };
    // The last three names miss by case, by a trailing space and by being empty. They get the page
    // at the end of the list, which is the new background and not the start page.
    const Case cases[] = {{"data/menus/main.psd", "data/menus/main.psd"},
                          {"data/menus/options.psd", "data/menus/options.psd"},
                          {"data/menus/old_background.psd", "data/menus/old_background.psd"},
                          {"DATA/menus/main.psd", "data/menus/new_background.psd"},
                          {"data/menus/main.psd ", "data/menus/new_background.psd"},
                          {"", "data/menus/new_background.psd"}};
    for (const Case &c : cases)
        EXPECT_EQ(menu.getPageByName(c.name)->getName(), c.found) << c.name;

    // This menu never loads its pages, so there is no last page to fall back on and the lookup
    // gives null. Input without a current page must pass quietly too.
    Menu empty;
    EXPECT_EQ(empty.getPageByName("data/menus/main.psd"), nullptr);
    EXPECT_EQ(empty.getCurrentPage(), nullptr);
    empty.mousePressed(1, 1);
    empty.keyPressed(Qt::Key_A, "a");
}

TEST_F(MenuTest, PageSignalsReachTheMenuAndInputGoesToTheCurrentPage)
{
    // The groups are named after the page keys, not the files, so the same button has the action
    // "start" on one page and "apply" on the other.
    writePages(fourPages, "[a_main]\nbutton_go=start\n[d_options]\nbutton_go=apply\n");
    Menu menu;
    menu.loadPages();
    QSignalSpy actions(&menu, &Menu::actionRequest);
    QSignalSpy focussed(&menu, &Menu::layerFocussed);
    menu.mouseMoved(150, 120);
    menu.mousePressed(150, 120);
    ASSERT_EQ(focussed.count(), 1);
    EXPECT_EQ(focussed.at(0).at(0).toString(), "data/menus/main.psd");
    // One press sends two requests, first with the layer name and then with the action name. The
    // action of the first press is therefore at index 1, that of the second press at index 3.
    ASSERT_EQ(actions.count(), 2);
    EXPECT_EQ(actions.at(1).at(1).toString(), "start");
    // Set on the menu directly, the new page takes input at once. The fade and its blocking belong
    // to MenuDrawable.
    menu.setCurrentPage(menu.getPageByName("data/menus/options.psd"));
    menu.mousePressed(150, 120);
    ASSERT_EQ(actions.count(), 4);
    EXPECT_EQ(actions.at(3).at(0).toString(), "data/menus/options.psd");
    EXPECT_EQ(actions.at(3).at(1).toString(), "apply");
}

TEST_F(MenuTest, PageChangeFadesBothPagesAndDropsPressesUntilItEnds)
{
    writePages(fourPages, "[d_options]\nbutton_go=apply\n");
    MenuDrawable drawable(&device);
    drawable.initialize();
    Menu *menu = drawable.getMenu();
    EXPECT_EQ(drawable.menu(), menu);
    MenuPage *main = menu->getPageByName("data/menus/main.psd");
    MenuPage *options = menu->getPageByName("data/menus/options.psd");
    // Both signals write into one list, so their order is checked as well: the new name must come
    // before the change is reported active.
    QStringList log;
    QObject::connect(&drawable, &MenuDrawable::pageChanged, [&](const QString &p) { log << "changed " + p; });
    QObject::connect(&drawable, &MenuDrawable::pageChangeActive,
                     [&](bool a) { log << QString("active %1").arg(a); });
    QSignalSpy actions(menu, &Menu::actionRequest);
    QSignalSpy focussed(menu, &Menu::layerFocussed);

    // Hovers the button on the old page first, so that the page change has a focus to clear.
    drawable.mouseMoved(150, 120);
    drawable.pageChangeRequest("data/menus/options.psd");
    EXPECT_EQ(log, (QStringList{"changed data/menus/options.psd", "active 1"}));
    EXPECT_EQ(menu->getCurrentPage(), options);
    // Both pages stay active during the change, the old one with the fade-out and the new one with
    // the fade-in.
    EXPECT_TRUE(main->isActive());
    EXPECT_TRUE(options->isActive());
    EXPECT_EQ(main->animation(), drawable.fadeOutAnimation());
    EXPECT_EQ(options->animation(), drawable.fadeInAnimation());
    EXPECT_FALSE(main->getItemByName("button_go")->hasFocus());
    EXPECT_TRUE(drawable.isInputBlocked());

    drawable.mousePressed(150, 120, Qt::LeftButton);
    drawable.mouseReleased(nullptr);
    EXPECT_EQ(actions.count(), 0);
    // Moves are not blocked as presses are, and they already go to the new page. The first of the
    // two focus signals came from the old page, before the change.
    drawable.mouseMoved(151, 121);
    ASSERT_EQ(focussed.count(), 2);
    EXPECT_EQ(focussed.at(1).at(0).toString(), "data/menus/options.psd");
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, "\t");
    drawable.keyPressEvent(&tab);

    finishFades(drawable);
    // The end of the fade-out deactivates the old page. Each page also lets go of its animation,
    // and presses are accepted again.
    EXPECT_FALSE(main->isActive());
    EXPECT_EQ(main->animation(), nullptr);
    EXPECT_TRUE(options->isActive());
    EXPECT_EQ(options->animation(), nullptr);
    EXPECT_FALSE(drawable.isInputBlocked());
    EXPECT_EQ(log.last(), "active 0");
    // The unmoved pointer hovers what lies under it on the new page.
    EXPECT_TRUE(options->getItemByName("button_go")->hasFocus());
    drawable.mousePressed(151, 121, Qt::LeftButton);
    ASSERT_EQ(actions.count(), 2);
    EXPECT_EQ(actions.at(1).at(1).toString(), "apply");
}

TEST_F(MenuTest, RequestingTheCurrentPageFadesItInAgain)
{
    writePages(fourPages);
    MenuDrawable drawable(&device);
    drawable.initialize();
    MenuPage *main = drawable.getMenu()->getCurrentPage();
    QSignalSpy changed(&drawable, &MenuDrawable::pageChanged);
    drawable.pageChangeRequest("data/menus/main.psd");
    EXPECT_EQ(changed.count(), 1);
    // The same page is both the old and the new one here. It must end up with the fade-in, or it
    // would fade away and be deactivated.
    EXPECT_EQ(main->animation(), drawable.fadeInAnimation());
    main->animation()->animate();
    // The first step comes with no time passed and sets the alpha to 0, so the fade starts from
    // fully transparent even on a page that was already showing.
    EXPECT_EQ(drawable.fadeInAnimation()->getAlpha(), 0.0f);
    // Only the page's own animation is stepped; the started fade-out belongs to no page.
    clock.advanceMs(786);
    main->animation()->animate();
    EXPECT_EQ(main->animation(), nullptr);
    EXPECT_TRUE(main->isActive());
    EXPECT_FALSE(drawable.isInputBlocked());
}

TEST_F(MenuTest, AChangeDuringAChangeLeavesOnlyItsTwoPagesShown)
{
    // The key is in lower case this time, so main stays the first page and the changes start from
    // it.
    writePages(fourPages + "e_zfirst=data/menus/zfirst.psd\n");
    MenuDrawable drawable(&device);
    drawable.initialize();
    Menu *menu = drawable.getMenu();
    drawable.pageChangeRequest("data/menus/options.psd");
    // 300 ms is well short of 785 ms, so main is still fading out when the second request comes.
    clock.advanceMs(300);
    drawable.pageChangeRequest("data/menus/zfirst.psd");
    int shown = 0;
    for (MenuPage *page : *menu)
        shown += page->isActive() ? 1 : 0;
    // The two are options, now on its way out, and zfirst. Main is dropped at once, although its
    // own fade had not ended.
    EXPECT_EQ(shown, 2);
    EXPECT_FALSE(menu->getPageByName("data/menus/main.psd")->isActive());
    finishFades(drawable);
    for (MenuPage *page : *menu)
        EXPECT_EQ(page->isActive(), page->getName() == "data/menus/zfirst.psd") << page->getName().toStdString();
}

TEST_F(MenuTest, WithoutPagesAChangeDoesNothingAndSaysSo)
{
    // The group is present but empty, so there is neither a current page nor a last page to fall
    // back on.
    dir.writeIni("[pages]\n");
    MenuDrawable drawable(&device);
    drawable.initialize();
    QSignalSpy changed(&drawable, &MenuDrawable::pageChanged);
    MessageCapture messages;
    drawable.pageChangeRequest("data/menus/main.psd");
    drawable.announceCurrentPage();
    EXPECT_EQ(changed.count(), 0);
    EXPECT_FALSE(drawable.isInputBlocked());
    EXPECT_TRUE(messages.contains("MenuDrawable::pageChangeRequest: no page to change to 'data/menus/main.psd'"));
}

TEST_F(MenuTest, AnnounceNamesTheStartPage)
{
    writePages(fourPages);
    MenuDrawable drawable(&device);
    drawable.initialize();
    QSignalSpy changed(&drawable, &MenuDrawable::pageChanged);
    // The start page becomes current without a page change, so its name has to be announced
    // separately. The spy is attached after initialize and counts just this call.
    drawable.announceCurrentPage();
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toString(), "data/menus/main.psd");
}

TEST_F(MenuTest, MenuFadesInAndOutOverAHundredTimeUnits)
{
    writePages(fourPages);
    MenuDrawable drawable(&device);
    drawable.initialize();
    QSignalSpy visible(&drawable, &MenuDrawable::visible);
    ASSERT_FALSE(drawable.isVisible());
    // The menu counts as visible from here on, while its alpha is still 0. The visible signal
    // waits for the end of the fade.
    drawable.setVisible(true);
    EXPECT_TRUE(drawable.isVisible());
    EXPECT_TRUE(drawable.isInputBlocked());
    struct Step {
        float t;
        float alpha;
        int emitted;
    };
    // The first animate after a show fades by nothing; a repeated time changes nothing.
    const Step in[] = {{1000, 0.0f, 0}, {1050, 0.5f, 0}, {1050, 0.5f, 0}, {1099, 0.99f, 0}, {1100, 1.0f, 1},
                       {1200, 1.0f, 1}};
    // Each step adds the elapsed time divided by 100. From 1000 to 1050 gives 0.5, and at 1100 the
    // alpha reaches 1 and the signal comes once; 1200 neither raises the alpha nor repeats it.
    for (const Step &step : in) {
        drawable.animate(step.t);
        EXPECT_NEAR(drawable.menuAlpha(), step.alpha, 1e-4f) << step.t;
        EXPECT_EQ(visible.count(), step.emitted) << step.t;
    }
    EXPECT_TRUE(visible.at(0).at(0).toBool());
    EXPECT_FALSE(drawable.isInputBlocked());

    drawable.setVisible(false);
    // A menu that is fading out is still visible. From the last time, 1200, to 1250 it loses 0.5.
    EXPECT_TRUE(drawable.isVisible());
    drawable.animate(1250);
    EXPECT_NEAR(drawable.menuAlpha(), 0.5f, 1e-4f);
    // Shown again halfway out: back in from there.
    drawable.setVisible(true);
    // The menu had not gone, so time runs on from 1250 and the 20 units count in full: 0.5 + 0.2 =
    // 0.7.
    drawable.animate(1270);
    EXPECT_NEAR(drawable.menuAlpha(), 0.7f, 1e-4f);
    drawable.animate(1300);
    EXPECT_EQ(drawable.menuAlpha(), 1.0f);
    // The interrupted fade-out sends no signal, so the second one again says true.
    ASSERT_EQ(visible.count(), 2);
    EXPECT_TRUE(visible.at(1).at(0).toBool());

    drawable.setVisible(false);
    drawable.animate(1400);
    EXPECT_FALSE(drawable.isVisible());
    ASSERT_EQ(visible.count(), 3);
    EXPECT_FALSE(visible.at(2).at(0).toBool());
    EXPECT_FALSE(drawable.isInputBlocked());
}

TEST_F(MenuTest, PressesDuringAMenuFadeAreDropped)
{
    writePages(fourPages, "[a_main]\nbutton_go=start\n");
    MenuDrawable drawable(&device);
    drawable.initialize();
    QSignalSpy actions(drawable.getMenu(), &Menu::actionRequest);
    drawable.setVisible(true);
    // The first step just sets the start time, so at 10 the fade has begun with alpha 0 and
    // presses are blocked. By 200 it is long over.
    drawable.animate(10);
    drawable.mouseMoved(150, 120);
    drawable.mousePressed(150, 120, Qt::LeftButton);
    EXPECT_EQ(actions.count(), 0);
    drawable.animate(200);
    drawable.mousePressed(150, 120, Qt::LeftButton);
    EXPECT_EQ(actions.count(), 2);
}

TEST(MenuWorkflowTest, PageChangedStoresAndAnnouncesTheName)
{
    QObject parent;
    MenuWorkflow workflow(&parent);
    QSignalSpy current(&workflow, &MenuWorkflow::currentPageChanged);
    workflow.initialize();
    // An action request must not touch the page name or announce a page. The count of one below
    // comes from pageChanged alone.
    workflow.actionRequest("data/menus/main.psd", "start");
    workflow.pageChanged("data/menus/options.psd");
    EXPECT_EQ(workflow.currentPageName(), "data/menus/options.psd");
    ASSERT_EQ(current.count(), 1);
    EXPECT_EQ(current.at(0).at(0).toString(), "data/menus/options.psd");
    EXPECT_EQ(workflow.pageInterface(), nullptr);
}

}

namespace {

TEST_F(MenuTest, PointerFlashIsAtMostNinePerThousandOfItsOpacityAndGoneAfter300Ms)
{
    dir.writePage("data/cursors/cursor_small.psd",
                  {LayerSpec{"default", 0, 0, 20, 30}, LayerSpec{"clicked", 0, 0, 24, 24, 0xFFFFFFFFu, 200},
                   LayerSpec{"busy", 34, 34, 58, 58}},
                  64, 64);
    MenuMouseCursor cursor(&device, false);
    cursor.initialize();
    const float opacity = 200.0f / 255.0f;
    // Before a press the full 300 ms count as left. 300 * 0.00003 is 0.009, and the layer's
    // opacity of 200/255 brings it down to about 0.00706.
    EXPECT_NEAR(cursor.clickAlpha(), opacity * 300.0f * 0.00003f, 1e-6f);
    cursor.mousePressed(10, 10, Qt::LeftButton);
    struct Step {
        float ms;
        int left;
    };
    // Elapsed time counts in whole milliseconds: 100.5 ms are taken as 100 and leave 200. The half
    // milliseconds keep float rounding from tipping a step over to its neighbour. Past 300 ms the
    // rest stays at 0 and doesn't go negative.
    const Step steps[] = {{0, 300}, {100.5f, 200}, {299.5f, 1}, {300.5f, 0}, {400, 0}};
    float elapsed = 0;
    for (const Step &step : steps) {
        // The clock moves by differences while the steps give the time since the press, so the
        // time already passed is subtracted.
        clock.advanceMs(step.ms - elapsed);
        elapsed = step.ms;
        EXPECT_NEAR(cursor.clickAlpha(), opacity * float(step.left) * 0.00003f, 1e-6f) << step.ms;
    }
}

TEST_F(MenuTest, PointerWithoutItsFileDrawsNothingAndFlashesNothing)
{
    MenuMouseCursor cursor(&device, true);
    // The fixture writes menu pages but no cursor file, so initialize finds nothing to load and a
    // press must leave the alpha at 0.
    cursor.initialize();
    cursor.mousePressed(10, 10, Qt::LeftButton);
    EXPECT_EQ(cursor.clickAlpha(), 0.0f);
}

}
