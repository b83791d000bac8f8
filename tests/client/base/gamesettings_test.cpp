// The settings singleton on a fresh working directory. It is made once per
// process, so everything about its first use lives in this one case.
#include "SettingsFile.h"

#include "client/base/AudioSettings.h"
#include "client/base/ControllerSettings.h"
#include "client/base/LoginSettings.h"
#include "client/base/VideoSettings.h"

#include <QFile>
#include <QVariantMap>

#include <gtest/gtest.h>

namespace {
// Entries 4 and 6 hold the same colour under two keys. The test compares whole maps, so both must
// be there.
const QVariantMap standardColormap = {
    {"1", "#ffffff"}, {"2", "#0e0e0e"}, {"3", "#ff1b1b"}, {"4", "#51fb07"}, {"5", "#0072ff"},
    {"6", "#51fb07"}, {"7", "#8c8c8c"}, {"8", "#fdba02"}, {"9", "#00e5ff"}, {"10", "#ff6000"}};
}

TEST(GameSettings, FirstUseWritesOnlyTheColoursAndSaveOptionsWritesTheOptionGroups)
{
    // The directory must be in place before the first instance() call, because the settings path
    // is relative to the working directory.
    TemporaryWorkingDirectory directory;
    ASSERT_FALSE(QFile::exists("data/game.ini"));

    GameSettings *settings = GameSettings::instance();
    EXPECT_EQ(GameSettings::instance(), settings);
    ASSERT_TRUE(QFile::exists("data/game.ini"));
    // The other groups give their defaults from memory: the width reads 1024 below although no
    // such key is in the file.
    EXPECT_EQ(storedKeys(), QStringList{"style/colormap"});
    EXPECT_EQ(storedValue("style/colormap").toMap(), standardColormap);
    EXPECT_EQ(settings->video()->width(), 1024);
    EXPECT_EQ(settings->controller()->keyBomb(), int(Qt::Key_Space));

    settings->audio()->setVolumeMusic(0.25f);
    settings->video()->setWidth(800);
    settings->controller()->setAnalogueAxis1(3);
    // The nick is set so that a login group written by saveOptions() would show up in the key loop
    // below.
    settings->login()->setNick("alice");
    settings->saveOptions();

    EXPECT_EQ(storedValue("audio/volume_music").toString(), "0.25");
    EXPECT_EQ(storedValue("video/width").toInt(), 800);
    EXPECT_EQ(storedValue("controller/analogueaxis1").toInt(), 3);
    // saveOptions() leaves these groups out, so a changed nick or a create-game choice needs its
    // own group's save().
    for (const QString &key : storedKeys()) {
        EXPECT_FALSE(key.startsWith("logindata/")) << qPrintable(key);
        EXPECT_FALSE(key.startsWith("creategame")) << qPrintable(key);
        EXPECT_FALSE(key.startsWith("development/")) << qPrintable(key);
    }
}
