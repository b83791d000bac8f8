// A newcomer's first evening, as a player's mouse and keyboard do it: the
// built game in an empty directory beside the built data/, on a display of
// its own, driven through the XTest extension and looked at after each step.
#include "MenuPlayer.h"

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

namespace {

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

class Newcomer : public ::testing::Test, protected MenuPlayer {
protected:
    // From the main menu to the audio page, with its picture once it shows what the step expects.
    QImage openAudio(const QString &step, const std::function<bool(const QImage &)> &shows)
    {
        const PageLayout main = page("mainmenu");
        click(main, "button_options_active");
        EXPECT_TRUE(game->waitForLine("action: button_options_active", EndMs));
        click(page("options_video"), "button_audio_active");
        return lookUntil(step, shows);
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
