// A newcomer's first evening, as a player's mouse and keyboard do it: the
// built game in an empty directory beside the built data/, on a display of
// its own, driven through the XTest extension and looked at after each step.
#include "GameDataDirectory.h"
#include "GameProcess.h"
#include "PageLayout.h"
#include "WindowProbe.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QSettings>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>

namespace {

const QSize window(1024, 576);
// Where the pointer waits between clicks: plain background on every page.
const QPoint corner(6, 6);

// The mean colour of a patch, to tell the menu background's tints apart.
QColor meanColour(const QImage &picture, const QRect &patch)
{
    qint64 r = 0, g = 0, b = 0, n = 0;
    for (int y = patch.top(); y <= patch.bottom(); y += 2) {
        for (int x = patch.left(); x <= patch.right(); x += 2) {
            const QRgb pixel = picture.pixel(x, y);
            r += qRed(pixel);
            g += qGreen(pixel);
            b += qBlue(pixel);
            ++n;
        }
    }
    return n ? QColor(int(r / n), int(g / n), int(b / n)) : QColor();
}

int brightest(const QImage &picture, const QRect &patch)
{
    int best = 0;
    for (int y = patch.top(); y <= patch.bottom(); ++y) {
        for (int x = patch.left(); x <= patch.right(); ++x)
            best = std::max(best, qGray(picture.pixel(x, y)));
    }
    return best;
}

// The pixels of light text in a patch: a caption, a name, a typed line.
int lightPixels(const QImage &picture, const QRect &patch)
{
    int n = 0;
    for (int y = patch.top(); y <= patch.bottom(); ++y) {
        for (int x = patch.left(); x <= patch.right(); ++x)
            n += qGray(picture.pixel(x, y)) > 170 ? 1 : 0;
    }
    return n;
}

// Typed text is white, while the title's drifting words are orange.
int whitePixels(const QImage &picture, const QRect &patch)
{
    int n = 0;
    for (int y = patch.top(); y <= patch.bottom(); ++y) {
        for (int x = patch.left(); x <= patch.right(); ++x) {
            const QRgb p = picture.pixel(x, y);
            n += std::min({qRed(p), qGreen(p), qBlue(p)}) > 170 ? 1 : 0;
        }
    }
    return n;
}

// The middle of the slider's gold knob along its blue bar; -1 without one.
int knobColumn(const QImage &picture, const QRect &bar)
{
    const int y = bar.center().y();
    int first = -1, last = -1;
    for (int x = bar.left(); x <= bar.right(); ++x) {
        const QRgb pixel = picture.pixel(x, y);
        if (qRed(pixel) > qBlue(pixel) + 60) {
            first = first < 0 ? x : first;
            last = x;
        }
    }
    return first < 0 ? -1 : (first + last) / 2;
}

// The game's white arrow drawn at the corner.
bool pointerInCorner(const QImage &picture)
{
    if (picture.isNull())
        return false;
    int n = 0;
    for (int y = corner.y(); y < corner.y() + 24; ++y) {
        for (int x = corner.x(); x < corner.x() + 16; ++x) {
            const QRgb p = picture.pixel(x, y);
            n += std::min({qRed(p), qGreen(p), qBlue(p)}) > 200 ? 1 : 0;
        }
    }
    return n > 30;
}

bool greenish(const QColor &c)
{
    return c.green() > c.red() + 8 && c.green() > c.blue();
}

bool reddish(const QColor &c)
{
    return c.red() > c.green() + 8 && c.red() > c.blue();
}

class Newcomer : public ::testing::Test {
protected:
    Newcomer()
        : directory({})
    {
    }

    // Each page's file is read once: the test looks its layers up at every step.
    const PageLayout &page(const char *name)
    {
        auto found = layouts.find(name);
        if (found == layouts.end())
            found = layouts.emplace(name, PageLayout(directory.path() + "/data/menus/" + name + ".psd", window)).first;
        return found->second;
    }
    // The built game in the temporary directory, up to its settled main menu.
    void start()
    {
        game = std::make_unique<GameProcess>(directory.path(), screen.display());
        ASSERT_TRUE(game->waitForLine("pageChanged: main menu", StartUpMs)) << game->errors().toStdString();
        probe = std::make_unique<WindowProbe>(screen.display());
        ASSERT_TRUE(poll([&] { return probe->find("Tessalander Outcast"); }, EndMs));
        ASSERT_TRUE(probe->hasInput());
        ASSERT_EQ(probe->size(), window);
        mainMenus = 1;
    }
    // The window's picture, saved beside the log as the step's PNG.
    QImage look(const QString &step)
    {
        const QImage picture = probe->grab();
        savePictureBesideLog(picture, step);
        return picture;
    }
    // The window's picture once it shows what the step expects, or the last one looked at
    // when that never comes: a busy machine draws late, so no fixed pause stands for it.
    QImage lookUntil(const QString &step, const std::function<bool(const QImage &)> &shows)
    {
        QImage picture;
        poll(
            [&] {
                picture = probe->grab();
                return shows(picture);
            },
            EndMs);
        savePictureBesideLog(picture, step);
        return picture;
    }
    // Waits until the background outside the page's controls has the tint.
    bool waitForTint(const std::function<bool(const QColor &)> &tint, const QString &step)
    {
        const bool seen = poll([&] { return tint(meanColour(probe->grab(), QRect(4, 4, 40, 40))); }, EndMs);
        look(step);
        return seen;
    }
    // The menu drops a press while a page changes or the menu fades in, and a busy machine
    // stretches both. The window draws the pointer where the game has followed it, so a
    // press is sent once the pointer has left the corner, and once it is drawn back there
    // the game has handled the press: its log tells whether a layer took it, else it is
    // pressed again.
    void pressUntilTaken(const QString &layer, const QPoint &at, const std::function<bool()> &press)
    {
        const QString taken = QStringLiteral("layer: '%1'").arg(layer);
        const int before = game->count(taken);
        const bool done = poll(
            [&] {
                if (probe->movePointer(at.x(), at.y()) && poll([&] { return !pointerInCorner(probe->grab()); }, EndMs)
                    && press() && probe->movePointer(corner.x(), corner.y()))
                    poll([&] { return game->count(taken) > before || pointerInCorner(probe->grab()); }, EndMs);
                return game->count(taken) > before;
            },
            EndMs);
        ASSERT_TRUE(done) << layer.toStdString() << "\n" << game->errors().toStdString();
    }
    void click(const PageLayout &layout, const char *layer)
    {
        const QPoint at = layout.centre(layer);
        ASSERT_FALSE(at.isNull()) << layer;
        pressUntilTaken(QLatin1String(layer), at, [&] { return probe->click(at.x(), at.y()); });
    }
    void waitForMainMenu()
    {
        ++mainMenus;
        ASSERT_TRUE(poll([&] { return game->count("pageChanged: main menu") >= mainMenus; }, EndMs))
            << game->errors().toStdString();
    }
    // Opens a combo box on the create page by its arrow and picks a row of its list.
    void choose(const char *combo, int row, const QString &step)
    {
        const PageLayout create = page("creategame");
        const QString prefix = QStringLiteral("combobox_%1_").arg(QLatin1String(combo));
        const QRect first = create.rect(prefix + "table_bg_first");
        ASSERT_FALSE(first.isEmpty()) << combo;
        const QPoint arrow = create.centre(prefix + "button_active");
        ASSERT_FALSE(arrow.isNull()) << combo;
        // The pointer stays on the list: leaving it would close it.
        ASSERT_TRUE(probe->click(arrow.x(), arrow.y())) << combo;
        QThread::msleep(600);
        look(step);
        const int y = first.top() + first.height() * row + first.height() / 2;
        ASSERT_TRUE(probe->click(first.center().x(), y)) << combo;
        QThread::msleep(600);
    }
    // From the main menu to the audio page, with its picture once it shows what the step expects.
    QImage openAudio(const QString &step, const std::function<bool(const QImage &)> &shows)
    {
        const PageLayout main = page("mainmenu");
        click(main, "button_options_active");
        EXPECT_TRUE(game->waitForLine("action: button_options_active", EndMs));
        click(page("options_video"), "button_audio_active");
        return lookUntil(step, shows);
    }
    void quit()
    {
        click(page("mainmenu"), "button_quit_active");
        ASSERT_TRUE(game->waitForExit(EndMs)) << game->errors().toStdString();
        EXPECT_EQ(game->process().exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(game->process().exitCode(), 0);
    }
    QVariant stored(const char *key) const
    {
        return QSettings(directory.gameIni(), QSettings::IniFormat).value(QLatin1String(key));
    }

    // The nick and server fields, and the most white text each shows while empty: the title's
    // words swing over the server field and back every few seconds.
    void measureEmptyFields()
    {
        const PageLayout &main = page("mainmenu");
        nickField = main.rect("lineedit_nick");
        hostField = main.rect("editablecombobox_host_lineedit");
        ASSERT_FALSE(nickField.isEmpty());
        ASSERT_FALSE(hostField.isEmpty());
        poll(
            [&] {
                const QImage picture = probe->grab();
                emptyNick = std::max(emptyNick, whitePixels(picture, nickField));
                emptyHost = std::max(emptyHost, whitePixels(picture, hostField));
                return false;
            },
            3000);
    }
    // A nick and a server typed, then SINGLE, which logs in and stores both: the green create page.
    void typeNickAndServerThenSingle()
    {
        const PageLayout &main = page("mainmenu");
        click(main, "lineedit_nick");
        ASSERT_TRUE(probe->type("newbie"));
        click(main, "editablecombobox_host_lineedit");
        ASSERT_TRUE(probe->type("arenahost"));
        QThread::msleep(300);
        look("02_typed");
        click(main, "button_single_active");
        ASSERT_TRUE(game->waitForLine("action: button_single_active", EndMs));
        ASSERT_TRUE(waitForTint(greenish, "03_create")) << game->errors().toStdString();
    }
    void expectNickAndServerStored()
    {
        EXPECT_EQ(stored("logindata/nick").toString(), "newbie");
        EXPECT_EQ(stored("logindata/host").toString(), "arenahost");
        QFile history(directory.path() + "/history.tq");
        ASSERT_TRUE(history.open(QIODevice::ReadOnly | QIODevice::Text));
        EXPECT_EQ(history.readAll(), "arenahost\n");
    }

    GameDataDirectory directory;
    VirtualScreen screen;
    std::unique_ptr<GameProcess> game;
    std::unique_ptr<WindowProbe> probe;
    int mainMenus = 0;
    std::map<std::string, PageLayout> layouts;
    QRect nickField, hostField;
    int emptyNick = 0, emptyHost = 0;
};

TEST_F(Newcomer, PlaysARoundFromTheMenus)
{
    ASSERT_TRUE(directory.isValid());
    ASSERT_FALSE(screen.display().isEmpty());
    ASSERT_NO_FATAL_FAILURE(start());

    // Main menu: background, the SINGLE caption and the pointer.
    const PageLayout main = page("mainmenu");
    ASSERT_TRUE(main.isValid());
    probe->movePointer(900, 60);
    const QRect single = main.rect("button_single_inactive");
    ASSERT_FALSE(single.isEmpty());
    QImage picture = lookUntil("01_main", [&](const QImage &p) { return brightest(p, single) > 120; });
    EXPECT_GT(brightest(picture, single), 120);
    probe->movePointer(880, 500);
    // The pointer is drawn where it is.
    const QRect pointed(890, 50, 30, 30);
    const QImage moved =
        lookUntil("01_main_pointer_moved", [&](const QImage &p) { return p.copy(pointed) != picture.copy(pointed); });
    EXPECT_NE(moved.copy(pointed), picture.copy(pointed));

    ASSERT_NO_FATAL_FAILURE(typeNickAndServerThenSingle());
    // Once the name field takes a click, the page's change is over and its lists open.
    ASSERT_NO_FATAL_FAILURE(click(page("creategame"), "lineedit_name"));

    // One computer player, one round, chosen in the lists; OK: the red lounge.
    ASSERT_NO_FATAL_FAILURE(choose("bots", 1, "04_bots_list"));
    ASSERT_NO_FATAL_FAILURE(choose("rounds", 0, "05_rounds_list"));
    look("06_create_chosen");
    const PageLayout create = page("creategame");
    click(create, "button_ok_active");
    ASSERT_TRUE(game->waitForLine("GameMenuInterfaceCreate::createGame():", EndMs));
    EXPECT_EQ(game->count("rounds: 1,"), 1) << game->errors().toStdString();
    EXPECT_EQ(game->count("bots: 1\n"), 1) << game->errors().toStdString();
    ASSERT_TRUE(waitForTint(reddish, "07_lounge_fading_in")) << game->errors().toStdString();
    const PageLayout lounge = page("lounge");
    picture = look("07_lounge");
    EXPECT_GT(lightPixels(picture, lounge.rect("label_p1")), 30);
    EXPECT_GT(brightest(picture, lounge.rect("p1_leader_icon")), 120);
    EXPECT_GT(brightest(picture, lounge.rect("button_start_active")), 120);
    // The computer player takes the second slot about a second later, and no other comes.
    ASSERT_TRUE(poll([&] { return game->count("Server::processLoginRequest") >= 2; }, EndMs))
        << game->errors().toStdString();
    picture = lookUntil("08_lounge_bot", [&](const QImage &p) { return lightPixels(p, lounge.rect("label_p2")) > 30; });
    EXPECT_GT(lightPixels(picture, lounge.rect("label_p2")), 30);
    EXPECT_EQ(lightPixels(picture, lounge.rect("label_p3")), 0);

    // START: the countdown, then the round.
    click(lounge, "button_start_active");
    ASSERT_TRUE(game->waitForLine("FuselingClient::data: game 1 started", StartUpMs)) << game->errors().toStdString();
    EXPECT_TRUE(game->waitForLine("FuselingClient::processCountdown: left:", EndMs));
    QThread::msleep(1000);
    look("09_round");
    // A bomb under the own feet, and no step away: the bot wins.
    QElapsedTimer sincePress;
    sincePress.start();
    ASSERT_TRUE(probe->pressKey("space"));
    ASSERT_TRUE(game->waitForLine("stopped, all rounds finished: 1", StartUpMs)) << game->errors().toStdString();
    QThread::msleep(2000);
    picture = look("10_results");
    EXPECT_FALSE(reddish(meanColour(picture, QRect(4, 4, 40, 40))));
    // Seven seconds after the stop the lounge is back. The stop comes 1.5 s after the death at
    // the earliest; counted from before the press, a late look at the log can only count more.
    ASSERT_TRUE(waitForTint(reddish, "11_lounge_fading_in"));
    EXPECT_GT(sincePress.elapsed(), 1500 + 6000);
    picture =
        lookUntil("12_lounge_again", [&](const QImage &p) { return lightPixels(p, lounge.rect("label_p1")) > 30; });
    EXPECT_GT(lightPixels(picture, lounge.rect("label_p1")), 30);

    // LEAVE: the main menu.
    click(lounge, "button_leave_active");
    ASSERT_TRUE(game->waitForLine("action: button_leave_active", EndMs));
    ASSERT_NO_FATAL_FAILURE(waitForMainMenu());
    look("13_main_again");

    // QUIT ends the program with 0, the nick and the server stored.
    ASSERT_NO_FATAL_FAILURE(quit());
    expectNickAndServerStored();
}

// The first evening stores the nick and the server at SINGLE's login and the silent music at the audio
// page's OK; the next evening in the same directory finds all three.
TEST_F(Newcomer, FindsNickVolumeAndServerKeptTheNextTime)
{
    ASSERT_TRUE(directory.isValid());
    ASSERT_FALSE(screen.display().isEmpty());
    ASSERT_NO_FATAL_FAILURE(start());

    ASSERT_NO_FATAL_FAILURE(measureEmptyFields());
    ASSERT_NO_FATAL_FAILURE(typeNickAndServerThenSingle());
    // CANCEL: back to the main menu, where the evening goes on.
    ASSERT_NO_FATAL_FAILURE(click(page("creategame"), "button_cancel_active"));
    ASSERT_NO_FATAL_FAILURE(waitForMainMenu());

    // Options, Audio: the music knob from the middle, where the default puts it, to the bar's left end; OK.
    const PageLayout audio = page("options_audio");
    const QRect knob = audio.rect("slider_music");
    const QRect bar = audio.rect("slider_music_bar");
    ASSERT_FALSE(knob.isEmpty());
    ASSERT_FALSE(bar.isEmpty());
    const auto atLeftEnd = [&](const QImage &p) {
        const int at = knobColumn(p, bar);
        return at >= bar.left() && at < bar.left() + knob.width();
    };
    QImage picture = openAudio(
        "14_audio", [&](const QImage &p) { return std::abs(knobColumn(p, bar) - bar.center().x()) <= knob.width(); });
    EXPECT_NEAR(knobColumn(picture, bar), bar.center().x(), knob.width());
    ASSERT_NO_FATAL_FAILURE(pressUntilTaken("slider_music", bar.center(),
        [&] { return probe->drag(bar.center().x(), bar.center().y(), bar.left(), bar.center().y()); }));
    picture = lookUntil("15_audio_dragged", atLeftEnd);
    EXPECT_LT(knobColumn(picture, bar), bar.left() + knob.width());
    click(audio, "button_ok_active");
    ASSERT_NO_FATAL_FAILURE(waitForMainMenu());
    EXPECT_LT(stored("audio/volume_music").toFloat(), 0.01f);
    EXPECT_FLOAT_EQ(stored("audio/volume_sfx").toFloat(), 0.5f);

    ASSERT_NO_FATAL_FAILURE(quit());
    ASSERT_NO_FATAL_FAILURE(expectNickAndServerStored());

    // The next evening in the same directory, before the first hint covers the nick: the nick, the server
    // and the silent music are still there.
    ASSERT_NO_FATAL_FAILURE(start());
    look("16_main_next_time");
    // As soon as a busy machine draws them.
    const auto shows = [&](const QRect &field, int empty) {
        return poll([&] { return whitePixels(probe->grab(), field) > empty + 40; }, EndMs);
    };
    EXPECT_TRUE(shows(nickField, emptyNick)) << "the nick";
    EXPECT_TRUE(shows(hostField, emptyHost)) << "the server";
    picture = openAudio("17_audio_next_time", atLeftEnd);
    EXPECT_LT(knobColumn(picture, bar), bar.left() + knob.width());
    EXPECT_GE(knobColumn(picture, bar), bar.left());
    click(audio, "button_cancel_active");
    ASSERT_NO_FATAL_FAILURE(waitForMainMenu());
    ASSERT_NO_FATAL_FAILURE(quit());
    EXPECT_LT(stored("audio/volume_music").toFloat(), 0.01f);
}

} // namespace
