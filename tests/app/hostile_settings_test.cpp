// The built executable started on a data/game.ini whose every key holds a
// hostile text: it reaches its main menu and ends cleanly when closed.
#include "GameDataDirectory.h"
#include "GameProcess.h"
#include "WindowProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

// Builds one settings list from three tables, writes it to a game directory and runs the built
// game there on a virtual screen. Pinned keys get their own value, the others draw from the
// hostile ones through a running counter that goes on into the key map and the colour map. The
// test then follows the process from outside: a log line tells that the menu is up, the window
// probe finds the window, measures it and asks it to close. Exit code and error output are judged
// after the process has ended.
const char *const everyKey[] = {
    "development/skipmenu", "development/showsplash", "development/music", "development/level",
    "development/camerashakes", "development/camerafollowsplayer", "development/dryrun", "development/gamerecording",
    "development/showfps", "development/joysticksenabled", "audio/volume_music", "audio/volume_sfx",
    "audio/volume_music_default", "audio/volume_sfx_default", "audio/shuffle_music", "audio/shuffle_1st_track_only",
    "logindata/nick", "logindata/host", "logindata/player2", "logindata/player3", "logindata/player4",
    "logindata/player5", "logindata/player6", "logindata/player7", "logindata/player8", "logindata/player9",
    "logindata/player10", "video/width", "video/height", "video/resolution", "video/antialias", "video/fullscreen",
    "video/brightness", "video/vsync", "controller/analogueaxis1", "controller/analogueaxis2",
    "controller/analoguethreshold", "creategamesingle/gamename", "creategamesingle/levelindex",
    "creategamesingle/rounds", "creategamesingle/duration", "creategamesingle/maxplayers",
    "creategamesingle/botcount", "creategamesingle/extrabombs", "creategamesingle/extraflames",
    "creategamesingle/extrakicks", "creategamesingle/extraspeedups", "creategamesingle/extraskulls",
    "creategamesingle/dimension", "creategamemulti/gamename", "creategamemulti/levelindex",
    "creategamemulti/rounds", "creategamemulti/duration", "creategamemulti/maxplayers", "creategamemulti/botcount",
    "creategamemulti/extrabombs", "creategamemulti/extraflames", "creategamemulti/extrakicks",
    "creategamemulti/extraspeedups", "creategamemulti/extraskulls", "creategamemulti/dimension",
    "style/spherefragments_offset_x", "style/spherefragments_offset_y", "style/spherefragments_offset_z",
    "style/spherefragments_scale"};

// The draws below take the counter modulo 7, the length of this array: a value added here stays
// unused and one removed makes them read past the end unless that 7 changes too.
const QString hostileValues[] = {"-5", "0", "99999999999", "1e38", "nan", "text", QString(5000, QLatin1Char('9'))};

// The values that crashed the game, and a title that shows the frame rate so
// the window can be found; every other key takes the hostile values in turn.
const std::pair<const char *, QString> pinned[] = {
    {"video/width", "-5"},           {"video/height", "0"},         {"video/resolution", "nan"},
    {"video/antialias", "text"},     {"video/brightness", "1e38"},  {"audio/volume_music", "1e38"},
    {"development/showfps", "text"}, {"development/skipmenu", "-5"},
};

TEST(Executable, StartsToItsMainMenuOnHostileSettingsAndEndsCleanlyWhenClosed)
{
    SettingsValues values;
    int turn = 0;
    for (const char *key : everyKey) {
        // Compared by text, since equal literals in two arrays need not share an address.
        const auto pin = std::find_if(std::begin(pinned), std::end(pinned),
                                      [key](const auto &entry) { return qstrcmp(entry.first, key) == 0; });
        // A pinned key does not advance the counter: skipmenu is pinned, so showsplash takes "-5"
        // at turn 0, music "0" at turn 1, and joysticksenabled starts over with "-5" at turn 7.
        values.push_back({key, pin != std::end(pinned) ? pin->second : hostileValues[turn++ % 7]});
    }
    QVariantMap keys;
    QVariantMap colours;
    // The 57 keys without a pin leave the counter at 57, and 57 % 7 = 1, so action "1" takes "0"
    // and "16" takes "text".
    for (const char *action : {"1", "2", "4", "8", "16"})
        keys.insert(action, hostileValues[turn++ % 7]);
    for (int index = 1; index <= 10; ++index)
        colours.insert(QString::number(index), hostileValues[turn++ % 7]);
    values.push_back({"controller/keymap", keys});
    values.push_back({"style/colormap", colours});
    GameDataDirectory directory(values);
    ASSERT_TRUE(directory.isValid());
    // Declared before the process and the probe, so it is destroyed after both and they keep their
    // display to the end.
    VirtualScreen screen;
    ASSERT_FALSE(screen.display().isEmpty());
    GameProcess game(directory.path(), screen.display());
    ASSERT_TRUE(game.process().waitForStarted(5000));
    ASSERT_TRUE(game.waitForLine("pageChanged: main menu", 400000)) << game.errors().right(6000).toStdString();
    WindowProbe probe(screen.display());
    ASSERT_TRUE(poll([&] { return probe.find("Tessalander Outcast"); }, 120000));
    EXPECT_EQ(probe.size(), QSize(320, 180));
    probe.requestClose();
    ASSERT_TRUE(game.waitForExit(120000)) << game.errors().right(6000).toStdString();
    // Checked beside the exit code, which means nothing after a crash.
    EXPECT_EQ(game.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(game.process().exitCode(), 0) << game.errors().right(6000).toStdString();
    // The undefined behaviour sanitizer can report an error and let the program run on to exit
    // code 0, so the output is searched as well.
    EXPECT_FALSE(game.errors().contains("runtime error")) << game.errors().right(6000).toStdString();
    EXPECT_FALSE(game.errors().contains("Sanitizer")) << game.errors().right(6000).toStdString();
    // Each replaced value is told once.
    EXPECT_EQ(game.count("GameSettings: video/width = '-5'"), 1);
    EXPECT_EQ(game.count("GameSettings: audio/volume_music = '1e38'"), 1);
}

} // namespace
