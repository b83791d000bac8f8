// Each settings group constructed on a fixture "data/game.ini" of its own.
#include "SettingsFile.h"
#include "tests/common/FullDisk.h"
#include "tests/common/MessageCapture.h"

#include "client/base/AudioSettings.h"
#include "client/base/ControllerSettings.h"
#include "client/base/CreateGameSettings.h"
#include "client/base/DevelopmentSettings.h"
#include "client/base/LoginSettings.h"
#include "client/base/StyleSettings.h"
#include "client/base/VideoSettings.h"
#include "server/common/Constants.h"

#include <QDir>
#include <QFile>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <string>

namespace {
// Makes a group and reads the settings file in the current working directory, so a
// TemporaryWorkingDirectory has to exist first. The arguments go to the constructor; only
// CreateGameSettings takes one here, its single-player flag.
template <class Group, class... Arguments>
std::unique_ptr<Group> loaded(Arguments... arguments)
{
    auto group = std::make_unique<Group>(arguments...);
    group->load();
    return group;
}

// Each action is one bit: 1 up, 2 down, 4 left, 8 right and 16 the bomb key.
const QMap<int, int> standardKeymap = {
    {1, Qt::Key_Up}, {2, Qt::Key_Down}, {4, Qt::Key_Left}, {8, Qt::Key_Right}, {16, Qt::Key_Space}};
}

TEST(SettingsGroups, AFileWithOnlyTheColoursGivesEveryDefault)
{
    TemporaryWorkingDirectory directory;
    // Loading the style group writes the standard colours into a file that has none. The object is
    // dropped at once, and only the key it left behind matters here.
    loaded<GameSettings::StyleSettings>();
    ASSERT_EQ(storedKeys(), QStringList{"style/colormap"});

    auto development = loaded<GameSettings::DevelopmentSettings>();
    EXPECT_FALSE(development->skipMenu());
    EXPECT_TRUE(development->showSplash());
    EXPECT_TRUE(development->music());
    EXPECT_EQ(development->level(), "castle");
    EXPECT_TRUE(development->cameraShakes());
    EXPECT_TRUE(development->cameraFollowsPlayer());
    EXPECT_FALSE(development->dryRun());
    EXPECT_FALSE(development->gameRecording());
    EXPECT_TRUE(development->showFps());
    EXPECT_TRUE(development->joysticksEnabled());

    auto audio = loaded<GameSettings::AudioSettings>();
    EXPECT_FLOAT_EQ(audio->volumeMusic(), 0.5f);
    EXPECT_FLOAT_EQ(audio->volumeSfx(), 0.5f);
    EXPECT_FLOAT_EQ(audio->volumeMusicDefault(), 0.5f);
    EXPECT_FLOAT_EQ(audio->volumeSfxDefault(), 0.5f);
    EXPECT_TRUE(audio->shuffleMusic());
    EXPECT_FALSE(audio->shuffle1stTrackOnly());

    auto login = loaded<GameSettings::LoginSettings>();
    EXPECT_EQ(login->nick(), "");
    EXPECT_EQ(login->host(), "");
    // Index 0 is the second player, so the nine names run from "player2" to "player10". An index
    // outside 0 to 8 gives an empty text.
    for (int n = 0; n < 9; ++n)
        EXPECT_EQ(login->playerNick(n), QString("player%1").arg(n + 2));
    EXPECT_EQ(login->playerNick(9), "");
    EXPECT_EQ(login->playerNick(-1), "");

    auto video = loaded<GameSettings::VideoSettings>();
    EXPECT_EQ(video->width(), 1024);
    EXPECT_EQ(video->height(), 576);
    EXPECT_EQ(video->resolution(), 1);
    EXPECT_EQ(video->antialias(), 1);
    EXPECT_FALSE(video->fullscreen());
    EXPECT_FLOAT_EQ(video->brightness(), 0.5f);
    EXPECT_TRUE(video->vsync());

    auto controller = loaded<GameSettings::ControllerSettings>();
    EXPECT_EQ(controller->keymap(), standardKeymap);
    // The codes are spelled out as numbers, so the getters are checked against Qt's values
    // independently of the map above.
    EXPECT_EQ(controller->keyUp(), 0x01000013);
    EXPECT_EQ(controller->keyDown(), 0x01000015);
    EXPECT_EQ(controller->keyLeft(), 0x01000012);
    EXPECT_EQ(controller->keyRight(), 0x01000014);
    EXPECT_EQ(controller->keyBomb(), 0x20);
    EXPECT_EQ(controller->analogueAxis1(), 0);
    EXPECT_EQ(controller->analogueAxis2(), 1);
    EXPECT_EQ(controller->analogueThreshold(), 3200);

    for (bool single : {true, false}) {
        auto game = loaded<GameSettings::CreateGameSettings>(single);
        EXPECT_EQ(game->isSingle(), single);
        EXPECT_EQ(game->gameName(), "Default");
        EXPECT_EQ(game->levelIndex(), 0);
        EXPECT_EQ(game->rounds(), 1);
        EXPECT_EQ(game->duration(), 3);
        EXPECT_EQ(game->maxPlayers(), 5);
        // The bot count is the one default here that depends on the mode: four bots in a
        // single-player game and none in a multiplayer one.
        EXPECT_EQ(game->botCount(), single ? 4 : 0);
        EXPECT_TRUE(game->hasExtra(Constants::ExtraBomb));
        EXPECT_TRUE(game->hasExtra(Constants::ExtraFlame));
        EXPECT_FALSE(game->hasExtra(Constants::ExtraKick));
        EXPECT_FALSE(game->hasExtra(Constants::ExtraSpeedup));
        EXPECT_FALSE(game->hasExtra(Constants::ExtraSkull));
        EXPECT_EQ(game->dimension(), 143);
    }

    auto style = loaded<GameSettings::StyleSettings>();
    EXPECT_FLOAT_EQ(style->sphereFragmentsOffsetX(), 0.0f);
    EXPECT_FLOAT_EQ(style->sphereFragmentsOffsetY(), 0.35f);
    EXPECT_FLOAT_EQ(style->sphereFragmentsOffsetZ(), 0.0f);
    EXPECT_FLOAT_EQ(style->sphereFragmentsScale(), 0.65f);
    const char *const colours[] = {"#ffffff", "#0e0e0e", "#ff1b1b", "#51fb07", "#0072ff",
                                   "#51fb07", "#8c8c8c", "#fdba02", "#00e5ff", "#ff6000"};
    // Colour indexes start at 1 and the array at 0, hence the shift by one.
    for (int index = 1; index <= 10; ++index)
        EXPECT_EQ(style->color(index).name(), colours[index - 1]) << index;
    // Every group has been loaded by now, and none has written its defaults to the file.
    EXPECT_EQ(storedKeys(), QStringList{"style/colormap"});
}

TEST(SettingsGroups, AVolumeThatIsNoNumberIsOneHalf)
{
    struct Case { QVariant stored; float volume; };
    // "0" must stay 0.0, so a failed conversion cannot be told by a zero result. The invalid
    // QVariant stands for a key that is not in the file at all.
    const Case cases[] = {{"abc", 0.5f}, {"", 0.5f}, {"0.8", 0.8f}, {"0", 0.0f}, {QVariant(), 0.5f}};
    for (const Case &c : cases) {
        TemporaryWorkingDirectory directory;
        if (c.stored.isValid())
            writeSettings({{"audio/volume_music", c.stored}, {"audio/volume_sfx_default", c.stored}});
        // One of the two keys is a current volume and the other a default volume. Both follow the
        // same rule when read.
        auto audio = loaded<GameSettings::AudioSettings>();
        EXPECT_FLOAT_EQ(audio->volumeMusic(), c.volume) << qPrintable(c.stored.toString());
        EXPECT_FLOAT_EQ(audio->volumeSfxDefault(), c.volume) << qPrintable(c.stored.toString());
    }
}

TEST(SettingsGroups, StoredKeymapReplacesOnlyTheFiveActions)
{
    struct Case { const char *name; QVariant stored; QMap<int, int> keymap; };
    QMap<int, int> bombOnB = standardKeymap;
    bombOnB[16] = 0x42;
    QMap<int, int> upOnW = standardKeymap;
    upOnW[1] = 0x57;
    // Actions and keys are stored as decimal text: "66" is 0x42, the B key, and "87" is 0x57, W. A
    // bad or foreign entry is skipped by itself, so in the fifth row W still takes effect beside
    // the unknown action 32.
    const Case cases[] = {
        {"bomb on B", QVariantMap{{"16", "66"}}, bombOnB},
        {"action no number", QVariantMap{{"x", "66"}}, standardKeymap},
        {"key no number", QVariantMap{{"16", "B"}}, standardKeymap},
        {"sixth action", QVariantMap{{"32", "66"}}, standardKeymap},
        {"sixth action beside a good one", QVariantMap{{"32", "66"}, {"1", "87"}}, upOnW},
        {"no map", QVariant("16=66"), standardKeymap},
    };
    for (const Case &c : cases) {
        TemporaryWorkingDirectory directory;
        writeSettings({{"controller/keymap", c.stored}});
        auto controller = loaded<GameSettings::ControllerSettings>();
        EXPECT_EQ(controller->keymap(), c.keymap) << c.name;
        EXPECT_EQ(controller->keyBomb(), c.keymap.value(16)) << c.name;
    }
}

TEST(SettingsGroups, KeymapLoadedBesideAForeignActionIsSavedAgain)
{
    TemporaryWorkingDirectory directory;
    writeSettings({{"controller/keymap", QVariantMap{{"32", "66"}}}});
    auto controller = loaded<GameSettings::ControllerSettings>();
    // Action 32 was dropped on loading, so the map has the five known actions again and passes the
    // size check that save() makes.
    QMap<int, int> keymap = controller->keymap();
    keymap[8] = 0x44;
    controller->setKeymap(keymap);
    controller->save();

    const QVariantMap stored = storedValue("controller/keymap").toMap();
    // All five actions are written, not just the changed one, and the foreign "32" is gone from
    // the file. 0x44 becomes "68", and Up, 0x01000013, becomes "16777235".
    EXPECT_EQ(stored, (QVariantMap{{"1", "16777235"}, {"2", "16777237"}, {"4", "16777234"},
                                   {"8", "68"}, {"16", "32"}}));
}

TEST(SettingsGroups, AKeymapOfAnotherSizeIsNotSaved)
{
    TemporaryWorkingDirectory directory;
    const QVariantMap before = {{"1", "87"}};
    writeSettings({{"controller/keymap", before}});
    auto controller = loaded<GameSettings::ControllerSettings>();
    QMap<int, int> keymap = controller->keymap();
    // With four entries left the keymap is no longer complete, so save() leaves the stored one
    // untouched. The rest of the group is still written, as the axis shows.
    keymap.remove(16);
    controller->setKeymap(keymap);
    controller->setAnalogueAxis2(4);
    controller->save();

    EXPECT_EQ(storedValue("controller/keymap").toMap(), before);
    EXPECT_EQ(storedValue("controller/analogueaxis2").toInt(), 4);
}

TEST(SettingsGroups, ColourOfEachIndex)
{
    TemporaryWorkingDirectory directory;
    writeSettings({{"style/colormap",
                    QVariantMap{{"1", "nonsense"}, {"2", "#123456"}, {"4", "red"}, {"11", "#ffffff"},
                                {"x", "#ffffff"}, {"5", ""}}}});
    auto style = loaded<GameSettings::StyleSettings>();
    struct Case { int index; QColor color; };
    // Text that names no colour gives the standard one, as for 1. An index missing from a stored
    // map gives black, as for 3 and 10. Empty text means no colour, as for 5, and an index outside
    // 1 to 10 gives none even if the file holds one, as for 11.
    const Case cases[] = {
        {0, QColor()}, {1, QColor("#ffffff")}, {2, QColor("#123456")}, {3, QColor(Qt::black)},
        {4, QColor("#ff0000")}, {5, QColor()}, {10, QColor(Qt::black)}, {11, QColor()}, {-1, QColor()},
    };
    for (const Case &c : cases) {
        // Validity is compared first because an invalid QColor also gives "#000000" as its name
        // and would pass for black.
        EXPECT_EQ(style->color(c.index).isValid(), c.color.isValid()) << c.index;
        if (c.color.isValid()) {
            EXPECT_EQ(style->color(c.index).name(), c.color.name()) << c.index;
        }
    }
    // A stored map is left as it is.
    EXPECT_EQ(storedValue("style/colormap").toMap().value("1"), "nonsense");
}

TEST(SettingsGroups, DefaultColoursOutsideTheTableAreInvalid)
{
    TemporaryWorkingDirectory directory;
    auto style = loaded<GameSettings::StyleSettings>();
    // The table of standard colours covers 1 to 10; the indexes just outside it give an invalid
    // colour rather than black.
    EXPECT_FALSE(style->color(0).isValid());
    EXPECT_FALSE(style->color(11).isValid());
    EXPECT_EQ(style->color(6).name(), "#51fb07");
}

TEST(SettingsGroups, AudioResetIgnoresTheStoredDefaults)
{
    TemporaryWorkingDirectory directory;
    writeSettings({{"audio/volume_music_default", "0.8"}, {"audio/volume_sfx_default", "0.3"},
                   {"audio/volume_music", "0.1"}, {"audio/volume_sfx", "0.9"}});
    auto audio = loaded<GameSettings::AudioSettings>();
    // reset() goes back to the built-in 0.5, not to the default volumes of the file, 0.8 and 0.3.
    // Those two keep their loaded values.
    audio->reset();
    EXPECT_FLOAT_EQ(audio->volumeMusic(), 0.5f);
    EXPECT_FLOAT_EQ(audio->volumeSfx(), 0.5f);
    EXPECT_FLOAT_EQ(audio->volumeMusicDefault(), 0.8f);
    EXPECT_FLOAT_EQ(audio->volumeSfxDefault(), 0.3f);
    // reset() changes the object only; the file keeps its old volume until save() is called.
    EXPECT_EQ(storedValue("audio/volume_music").toString(), "0.1");
}

TEST(SettingsGroups, VideoResetKeepsVsync)
{
    TemporaryWorkingDirectory directory;
    writeSettings({{"video/width", 800}, {"video/height", 600}, {"video/resolution", 2},
                   {"video/antialias", 4}, {"video/fullscreen", true}, {"video/brightness", "0.7"},
                   {"video/vsync", false}});
    auto video = loaded<GameSettings::VideoSettings>();
    // Every stored value differs from its standard one, so a value that reset() passes over would
    // show. Only vsync keeps what was loaded, and the file still holds the old width.
    video->reset();
    EXPECT_EQ(video->width(), 1024);
    EXPECT_EQ(video->height(), 576);
    EXPECT_EQ(video->resolution(), 1);
    EXPECT_EQ(video->antialias(), 1);
    EXPECT_FALSE(video->fullscreen());
    EXPECT_FLOAT_EQ(video->brightness(), 0.5f);
    EXPECT_FALSE(video->vsync());
    EXPECT_EQ(storedValue("video/width").toInt(), 800);
}

TEST(SettingsGroups, ControllerResetRestoresKeysAndAxes)
{
    TemporaryWorkingDirectory directory;
    writeSettings({{"controller/keymap", QVariantMap{{"16", "66"}}}, {"controller/analogueaxis1", 2},
                   {"controller/analogueaxis2", 3}, {"controller/analoguethreshold", 100}});
    auto controller = loaded<GameSettings::ControllerSettings>();
    // The whole keymap is replaced, so the stored B for the bomb gives way to Space, and the axes
    // and the threshold return to their standards.
    controller->reset();
    EXPECT_EQ(controller->keymap(), standardKeymap);
    EXPECT_EQ(controller->analogueAxis1(), 0);
    EXPECT_EQ(controller->analogueAxis2(), 1);
    EXPECT_EQ(controller->analogueThreshold(), 3200);
}

TEST(SettingsGroups, VideoAssignCopiesEveryValue)
{
    TemporaryWorkingDirectory directory;
    writeSettings({{"video/width", 800}, {"video/height", 600}, {"video/resolution", 2},
                   {"video/antialias", 4}, {"video/fullscreen", true}, {"video/brightness", "0.7"},
                   {"video/vsync", false}});
    auto stored = loaded<GameSettings::VideoSettings>();
    GameSettings::VideoSettings copy;
    // The copy is not loaded itself, so its values can only come from assign(). Unlike reset(),
    // assign() takes vsync along.
    copy.assign(*stored);
    EXPECT_EQ(copy.width(), 800);
    EXPECT_EQ(copy.height(), 600);
    EXPECT_EQ(copy.resolution(), 2);
    EXPECT_EQ(copy.antialias(), 4);
    EXPECT_TRUE(copy.fullscreen());
    EXPECT_FLOAT_EQ(copy.brightness(), 0.7f);
    EXPECT_FALSE(copy.vsync());
}

namespace {
// Where keepWarning puts its lines; null while no Warnings object lives. A Qt message handler is a
// plain function and cannot carry state of its own.
QStringList *warnings = nullptr;

// While installed it takes the place of the previous handler, so messages of other types are
// dropped and not printed.
void keepWarning(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtWarningMsg && warnings)
        warnings->append(message);
}

// The warnings written while it lives; the settings load on one thread.
struct Warnings
{
    // The target is set before the handler goes in and cleared after the handler is gone, so no
    // warning meets a half-made state. Only one object may live at a time: the end of an inner one
    // would set the shared pointer to null and the outer one would collect nothing more.
    Warnings()
    {
        warnings = &lines;
        previous = qInstallMessageHandler(keepWarning);
    }
    ~Warnings()
    {
        qInstallMessageHandler(previous);
        warnings = nullptr;
    }
    QStringList lines;
    QtMessageHandler previous;
};

// The kind decides how a stored text is read: as a switch, a whole number, a real number or plain
// text. expected() and acceptedAsItStands() each have a branch for every kind, and a new kind
// needs both.
enum Kind { Flag, Whole, Real, Text };

// A key, what it holds, its standard value and its range (for text, the longest it may be).
struct Key
{
    std::string key;
    Kind kind;
    // For a flag 0 is off and 1 is on. Text keys leave it at 0, since their standard value is not
    // used.
    double standard;
    double low;
    double high;
    // Loads the key's group afresh on each call and returns this one value, so the file has to be
    // written before the call.
    std::function<QVariant()> read;
};

// Turns a getter into a reader for the table. The group is loaded inside the lambda, not when the
// table is built, because the file to read does not exist by then. The QVariant keeps the getter's
// own type, which expected() has to match.
template <class Group, class Value>
std::function<QVariant()> reading(Value (Group::*getter)() const)
{
    return [getter] {
        const auto group = loaded<Group>();
        return QVariant::fromValue(((*group).*getter)());
    };
}

// The same for CreateGameSettings, whose constructor needs to know which of the two modes to load.
template <class Value>
std::function<QVariant()> creating(bool single, Value (GameSettings::CreateGameSettings::*getter)() const)
{
    return [single, getter] {
        const auto group = loaded<GameSettings::CreateGameSettings>(single);
        return QVariant::fromValue(((*group).*getter)());
    };
}

// The extras need a reader of their own because hasExtra() takes the extra as an argument and so
// does not fit creating().
std::function<QVariant()> creatingExtra(bool single, int type)
{
    return [single, type] { return QVariant(loaded<GameSettings::CreateGameSettings>(single)->hasExtra(type)); };
}

// The table behind the hostile-value test. A new setting needs a row here to be covered by it. The
// colours, the keymap and the field size are not single values within a range, and other cases
// check them.
std::vector<Key> everyKey()
{
    using D = GameSettings::DevelopmentSettings;
    using A = GameSettings::AudioSettings;
    using L = GameSettings::LoginSettings;
    using V = GameSettings::VideoSettings;
    using C = GameSettings::ControllerSettings;
    using G = GameSettings::CreateGameSettings;
    using S = GameSettings::StyleSettings;
    std::vector<Key> keys = {
        {"development/skipmenu", Flag, 0, 0, 0, reading(&D::skipMenu)},
        {"development/showsplash", Flag, 1, 0, 0, reading(&D::showSplash)},
        {"development/music", Flag, 1, 0, 0, reading(&D::music)},
        {"development/level", Text, 0, 0, 64, reading(&D::level)},
        {"development/camerashakes", Flag, 1, 0, 0, reading(&D::cameraShakes)},
        {"development/camerafollowsplayer", Flag, 1, 0, 0, reading(&D::cameraFollowsPlayer)},
        {"development/dryrun", Flag, 0, 0, 0, reading(&D::dryRun)},
        {"development/gamerecording", Flag, 0, 0, 0, reading(&D::gameRecording)},
        {"development/showfps", Flag, 1, 0, 0, reading(&D::showFps)},
        {"development/joysticksenabled", Flag, 1, 0, 0, reading(&D::joysticksEnabled)},
        {"development/idleseconds", Whole, 60, 1, 3600, reading(&D::idleSeconds)},
        {"audio/volume_music", Real, 0.5, 0, 1, reading(&A::volumeMusic)},
        {"audio/volume_sfx", Real, 0.5, 0, 1, reading(&A::volumeSfx)},
        {"audio/volume_music_default", Real, 0.5, 0, 1, reading(&A::volumeMusicDefault)},
        {"audio/volume_sfx_default", Real, 0.5, 0, 1, reading(&A::volumeSfxDefault)},
        {"audio/shuffle_music", Flag, 1, 0, 0, reading(&A::shuffleMusic)},
        {"audio/shuffle_1st_track_only", Flag, 0, 0, 0, reading(&A::shuffle1stTrackOnly)},
        {"logindata/nick", Text, 0, 0, 32, reading(&L::nick)},
        {"logindata/host", Text, 0, 0, 253, reading(&L::host)},
        {"video/width", Whole, 1024, 320, 3840, reading(&V::width)},
        {"video/height", Whole, 576, 180, 2160, reading(&V::height)},
        {"video/resolution", Whole, 1, 1, 8, reading(&V::resolution)},
        {"video/antialias", Whole, 1, 1, 16, reading(&V::antialias)},
        {"video/fullscreen", Flag, 0, 0, 0, reading(&V::fullscreen)},
        {"video/brightness", Real, 0.5, 0, 1, reading(&V::brightness)},
        {"video/vsync", Flag, 1, 0, 0, reading(&V::vsync)},
        {"controller/analogueaxis1", Whole, 0, 0, 255, reading(&C::analogueAxis1)},
        {"controller/analogueaxis2", Whole, 1, 0, 255, reading(&C::analogueAxis2)},
        {"controller/analoguethreshold", Whole, 3200, 0, 32767, reading(&C::analogueThreshold)},
        {"style/spherefragments_offset_x", Real, 0, -2, 2, reading(&S::sphereFragmentsOffsetX)},
        {"style/spherefragments_offset_y", Real, 0.35, -2, 2, reading(&S::sphereFragmentsOffsetY)},
        {"style/spherefragments_offset_z", Real, 0, -2, 2, reading(&S::sphereFragmentsOffsetZ)},
        {"style/spherefragments_scale", Real, 0.65, 0.01, 4, reading(&S::sphereFragmentsScale)},
    };
    // Player names are counted from 2 in the file and from 0 in playerNick(), hence n - 2. The
    // number is captured by value, as the reader runs long after the loop has ended.
    for (int n = 2; n <= 10; ++n) {
        keys.push_back({"logindata/player" + std::to_string(n), Text, 0, 0, 32,
                        [n] { return QVariant(loaded<L>()->playerNick(n - 2)); }});
    }
    for (bool single : {true, false}) {
        // Both modes share the same ranges and differ in the key's prefix, the group loaded and
        // the standard bot count.
        const auto add = [&](const char *name, Kind kind, double standard, double low, double high,
                             std::function<QVariant()> read) {
            keys.push_back({std::string(single ? "creategamesingle/" : "creategamemulti/") + name, kind, standard, low,
                            high, read});
        };
        add("gamename", Text, 0, 0, 64, creating(single, &G::gameName));
        add("levelindex", Whole, 0, 0, 2, creating(single, &G::levelIndex));
        add("rounds", Whole, 1, 1, 5, creating(single, &G::rounds));
        add("duration", Whole, 3, 2, 7, creating(single, &G::duration));
        add("maxplayers", Whole, 5, 2, 10, creating(single, &G::maxPlayers));
        add("botcount", Whole, single ? 4 : 0, 0, 9, creating(single, &G::botCount));
        add("extrabombs", Flag, 1, 0, 0, creatingExtra(single, Constants::ExtraBomb));
        add("extraflames", Flag, 1, 0, 0, creatingExtra(single, Constants::ExtraFlame));
        add("extrakicks", Flag, 0, 0, 0, creatingExtra(single, Constants::ExtraKick));
        add("extraspeedups", Flag, 0, 0, 0, creatingExtra(single, Constants::ExtraSpeedup));
        add("extraskulls", Flag, 0, 0, 0, creatingExtra(single, Constants::ExtraSkull));
    }
    return keys;
}

const QString longText = QString(5000, QLatin1Char('9'));
// Each text strains a different step: below a range, at its edge, a real number where a whole one
// is wanted, beyond an int, not finite, not a number, and far too long.
const QString hostileValues[] = {"-5", "0", "1e38", "99999999999", "nan", "text", longText};

// What a key holds after reading the hostile text; for text keys the text as kept.
QVariant expected(const Key &key, const QString &stored)
{
    bool ok = false;
    const double number = stored.toDouble(&ok);
    // Taken before the switch because the whole-number branch reuses ok. The check for a finite
    // number matters for "nan", which converts without an error but cannot be clamped.
    const bool finite = ok && std::isfinite(number);
    switch (key.kind) {
    case Flag:
        // Of the hostile texts only "0" is a proper flag; the others give the standard value, even
        // "-5".
        return stored == "0" ? false : key.standard != 0;
    case Whole: {
        // Read as 64 bits, so 99999999999 is a number too large for its range and not a failed
        // conversion. For the video width it becomes 3840 and "-5" becomes 320, while "1e38" and
        // "text" are no whole numbers and give 1024.
        const qlonglong whole = stored.toLongLong(&ok);
        return ok ? int(std::clamp<qlonglong>(whole, qlonglong(key.low), qlonglong(key.high))) : int(key.standard);
    }
    case Real:
        // A finite number is clamped, so "1e38" makes a volume 1. Without a finite number the
        // standard value counts, as for "nan" and "text".
        return finite ? float(std::clamp(number, key.low, key.high)) : float(key.standard);
    case Text:
        // Text is shortened, not refused: the 5000 nines leave 32 in a nick and 64 in a game name.
        return stored.left(int(key.high));
    }
    return QVariant();
}

// The hostile text is a value of the key's kind within its range.
bool acceptedAsItStands(const Key &key, const QString &stored)
{
    // Tells whether a warning is due. It has to agree with expected(): a text that is clamped,
    // replaced or cut there must come out false here. A standard value that happens to equal the
    // clamped one makes no difference.
    bool ok = false;
    switch (key.kind) {
    case Flag:
        return stored == "0";
    case Whole: {
        const qlonglong whole = stored.toLongLong(&ok);
        return ok && whole >= key.low && whole <= key.high;
    }
    case Real: {
        const double number = stored.toDouble(&ok);
        return ok && std::isfinite(number) && number >= key.low && number <= key.high;
    }
    case Text:
        return stored.size() <= key.high;
    }
    return false;
}
} // namespace

TEST(SettingsGroups, EveryKeyTakesAHostileValueWithinItsRangeOrItsStandardWithOneWarning)
{
    for (const Key &key : everyKey()) {
        for (const QString &stored : hostileValues) {
            // Shortened to twelve characters, or a failure would print all 5000 nines.
            const std::string label = key.key + " = " + qPrintable(stored.left(12));
            const QString name = QString::fromStdString(key.key);
            TemporaryWorkingDirectory directory;
            // The file is written before the capture begins, so only warnings from loading are
            // counted. It holds this one key, so no other key can cause a warning.
            writeSettings({{name, stored}});
            Warnings warned;
            const QVariant read = key.read();
            const QVariant wanted = expected(key, stored);
            // Floats are compared with a tolerance, since a value such as 0.35 goes through a
            // double on one side.
            if (key.kind == Real)
                EXPECT_FLOAT_EQ(read.toFloat(), wanted.toFloat()) << label;
            else
                EXPECT_EQ(read, wanted) << label;
            // The " = " after the name keeps keys apart that begin alike, such as
            // audio/volume_music and audio/volume_music_default.
            const QStringList about = warned.lines.filter(name + " = ");
            EXPECT_EQ(about.size(), acceptedAsItStands(key, stored) ? 0 : 1) << label << "\n" << qPrintable(warned.lines.join('\n'));
        }
    }
}

TEST(SettingsGroups, AKeymapEntryThatIsNoKeyAndAFieldSizeThatIsNoneGiveTheStandardOnes)
{
    TemporaryWorkingDirectory directory;
    // Three of the four keys are no usable codes and cost one warning each. Their actions keep the
    // standard key, while action 8 takes 66.
    writeSettings({{"controller/keymap", QVariantMap{{"1", "-5"}, {"2", "text"}, {"4", "99999999999"}, {"8", "66"}}},
                   {"creategamesingle/dimension", 200}, {"creategamemulti/dimension", 323}});
    Warnings warned;
    QMap<int, int> keymap = standardKeymap;
    keymap[8] = 66;
    EXPECT_EQ(loaded<GameSettings::ControllerSettings>()->keymap(), keymap);
    EXPECT_EQ(warned.lines.filter("controller/keymap").size(), 3);
    // 200 is replaced by the standard 143 with a warning, whereas 323 is taken as it stands. Field
    // sizes are not clamped to a nearby value.
    EXPECT_EQ(loaded<GameSettings::CreateGameSettings>(true)->dimension(), 143);
    EXPECT_EQ(loaded<GameSettings::CreateGameSettings>(false)->dimension(), 323);
    EXPECT_EQ(warned.lines.filter("creategamesingle/dimension").size(), 1);
    EXPECT_EQ(warned.lines.filter("creategamemulti/dimension").size(), 0);
}

namespace {
// Every key of the table holds its text in the file, and no key outside it
// but those given as already there.
void expectStoredExactly(const std::vector<std::pair<QString, QString>> &table)
{
    QStringList keys;
    for (const auto &[key, text] : table) {
        keys.append(key);
        EXPECT_EQ(storedValue(key).toString(), text) << qPrintable(key);
    }
    // Both lists are sorted, so a table may name its keys in any order. Comparing the whole lists
    // also catches a key that was written but is not expected.
    keys.sort();
    QStringList stored = storedKeys();
    stored.sort();
    EXPECT_EQ(stored, keys);
}
}

TEST(SettingsRoundTrip, AudioWritesTheVolumesAsTextAtOnce)
{
    TemporaryWorkingDirectory directory;
    auto audio = loaded<GameSettings::AudioSettings>();
    audio->setVolumeMusic(0.25f);
    // The text keeps six significant digits, so 0.123456789 is stored as 0.123457. The reloaded
    // volume is that rounded number and not the one set.
    audio->setVolumeSfx(0.123456789f);
    audio->save();
    // On disk before any other settings object could flush the shared cache.
    EXPECT_TRUE(settingsFileText().contains("volume_sfx=0.123457"));

    // Only the two current volumes are written; the default volumes and the shuffle flags stay out
    // of the file.
    expectStoredExactly({{"audio/volume_music", "0.25"}, {"audio/volume_sfx", "0.123457"}});
    auto reloaded = loaded<GameSettings::AudioSettings>();
    EXPECT_FLOAT_EQ(reloaded->volumeMusic(), 0.25f);
    EXPECT_FLOAT_EQ(reloaded->volumeSfx(), 0.123457f);
}

TEST(SettingsRoundTrip, LoginWritesNickAndHost)
{
    TemporaryWorkingDirectory directory;
    auto login = loaded<GameSettings::LoginSettings>();
    login->setNick("bob");
    login->setHost("example.org");
    login->save();
    // On disk before any other settings object could flush the shared cache.
    EXPECT_TRUE(settingsFileText().contains("nick=bob"));

    // The names of the other players are not written with the group, although loading gave each of
    // them a default.
    expectStoredExactly({{"logindata/nick", "bob"}, {"logindata/host", "example.org"}});
    auto reloaded = loaded<GameSettings::LoginSettings>();
    EXPECT_EQ(reloaded->nick(), "bob");
    EXPECT_EQ(reloaded->host(), "example.org");
}

TEST(SettingsRoundTrip, VideoWritesAllButVsync)
{
    TemporaryWorkingDirectory directory;
    // vsync is put into the file beforehand, so the last check shows that save() neither changes
    // nor removes it.
    writeSettings({{"video/vsync", false}});
    auto video = loaded<GameSettings::VideoSettings>();
    video->setWidth(1920);
    video->setHeight(1080);
    video->setResolution(2);
    video->setAntialias(8);
    video->setFullscreen(true);
    video->setBrightness(0.7f);
    video->save();
    // On disk before any other settings object could flush the shared cache.
    EXPECT_TRUE(settingsFileText().contains("brightness=0.7"));

    expectStoredExactly({{"video/width", "1920"}, {"video/height", "1080"}, {"video/resolution", "2"},
                         {"video/antialias", "8"}, {"video/fullscreen", "true"},
                         {"video/brightness", "0.7"}, {"video/vsync", "false"}});
    auto reloaded = loaded<GameSettings::VideoSettings>();
    EXPECT_EQ(reloaded->width(), 1920);
    EXPECT_EQ(reloaded->height(), 1080);
    EXPECT_EQ(reloaded->resolution(), 2);
    EXPECT_EQ(reloaded->antialias(), 8);
    EXPECT_TRUE(reloaded->fullscreen());
    EXPECT_FLOAT_EQ(reloaded->brightness(), 0.7f);
    EXPECT_FALSE(reloaded->vsync());
}

TEST(SettingsRoundTrip, ControllerWritesKeysAsDecimalText)
{
    TemporaryWorkingDirectory directory;
    auto controller = loaded<GameSettings::ControllerSettings>();
    const QMap<int, int> wasd = {{1, Qt::Key_W}, {2, Qt::Key_S}, {4, Qt::Key_A}, {8, Qt::Key_D},
                                 {16, Qt::Key_Control}};
    controller->setKeymap(wasd);
    controller->setAnalogueAxis1(2);
    controller->setAnalogueAxis2(3);
    controller->save();

    // A map has no text form, so toString() gives an empty text for the keymap and its entries are
    // compared below. The threshold is written with its standard 3200 although nothing has set it.
    expectStoredExactly({{"controller/keymap", ""}, {"controller/analogueaxis1", "2"},
                         {"controller/analogueaxis2", "3"}, {"controller/analoguethreshold", "3200"}});
    const QVariantMap stored = storedValue("controller/keymap").toMap();
    EXPECT_EQ(stored, (QVariantMap{{"1", "87"}, {"2", "83"}, {"4", "65"}, {"8", "68"},
                                   {"16", "16777249"}}));
    // Each entry has to come back as text and not as a number, the form in which the keymap cases
    // above store theirs.
    for (const QVariant &key : stored)
        EXPECT_EQ(key.typeId(), QMetaType::QString);
    auto reloaded = loaded<GameSettings::ControllerSettings>();
    EXPECT_EQ(reloaded->keymap(), wasd);
    EXPECT_EQ(reloaded->analogueAxis1(), 2);
    EXPECT_EQ(reloaded->analogueAxis2(), 3);
}

TEST(SettingsRoundTrip, CreateGameWritesTwelveKeysOfItsOwnGroup)
{
    for (bool single : {true, false}) {
        TemporaryWorkingDirectory directory;
        auto game = loaded<GameSettings::CreateGameSettings>(single);
        game->setGameName("Friday");
        game->setLevelIndex(2);
        game->setRounds(5);
        game->setDuration(4);
        game->setMaxPlayers(10);
        game->setBotCount(7);
        // The set is the reverse of the default: bomb and flame are off, the other three on. Each
        // of the five flags therefore has to be written, false ones included.
        game->setExtras(Constants::ExtraKick | Constants::ExtraSpeedup | Constants::ExtraSkull);
        game->setDimension(525);
        game->save();

        const QString prefix = single ? "creategamesingle/" : "creategamemulti/";
        // The exact comparison also shows that saving one mode puts nothing into the other mode's
        // group.
        expectStoredExactly({{prefix + "gamename", "Friday"}, {prefix + "levelindex", "2"},
                             {prefix + "rounds", "5"}, {prefix + "duration", "4"},
                             {prefix + "maxplayers", "10"}, {prefix + "botcount", "7"},
                             {prefix + "extrabombs", "false"}, {prefix + "extraflames", "false"},
                             {prefix + "extrakicks", "true"}, {prefix + "extraspeedups", "true"},
                             {prefix + "extraskulls", "true"}, {prefix + "dimension", "525"}});
        auto reloaded = loaded<GameSettings::CreateGameSettings>(single);
        EXPECT_EQ(reloaded->gameName(), "Friday");
        EXPECT_EQ(reloaded->levelIndex(), 2);
        EXPECT_EQ(reloaded->rounds(), 5);
        EXPECT_EQ(reloaded->duration(), 4);
        EXPECT_EQ(reloaded->maxPlayers(), 10);
        EXPECT_EQ(reloaded->botCount(), 7);
        EXPECT_FALSE(reloaded->hasExtra(Constants::ExtraBomb));
        EXPECT_FALSE(reloaded->hasExtra(Constants::ExtraFlame));
        EXPECT_TRUE(reloaded->hasExtra(Constants::ExtraKick));
        EXPECT_TRUE(reloaded->hasExtra(Constants::ExtraSpeedup));
        EXPECT_TRUE(reloaded->hasExtra(Constants::ExtraSkull));
        EXPECT_EQ(reloaded->dimension(), 525);
        // The other mode's group still has its own defaults.
        EXPECT_EQ(loaded<GameSettings::CreateGameSettings>(!single)->botCount(), single ? 0 : 4);
    }
}

TEST(SettingsRoundTrip, StyleWritesColoursAsHexTextAndNoColourAsEmpty)
{
    TemporaryWorkingDirectory directory;
    // Text that names no colour was read as the index's standard colour.
    writeSettings(
        {{"style/colormap", QVariantMap{{"1", "red"}, {"2", ""}, {"3", "nonsense"}, {"12", "#010203"}}}});
    loaded<GameSettings::StyleSettings>()->save();

    // "red" becomes its hex form, and "nonsense" is replaced by the standard colour that was read
    // in its place. Index 12 survives although color() gives nothing beyond 10, and the indexes
    // missing from the file are not filled in.
    EXPECT_EQ(storedValue("style/colormap").toMap(),
              (QVariantMap{{"1", "#ff0000"}, {"2", ""}, {"3", "#ff1b1b"}, {"12", "#010203"}}));
    auto reloaded = loaded<GameSettings::StyleSettings>();
    EXPECT_EQ(reloaded->color(1).name(), "#ff0000");
    EXPECT_FALSE(reloaded->color(2).isValid());
}

TEST(SettingsRoundTrip, DevelopmentIsNeverWritten)
{
    TemporaryWorkingDirectory directory;
    writeSettings({{"development/skipmenu", true}});
    auto development = loaded<GameSettings::DevelopmentSettings>();
    // save() writes none of the group's defaults and reset() leaves the loaded value alone, so
    // these settings change only by editing the file.
    development->save();
    development->reset();
    EXPECT_TRUE(development->skipMenu());
    expectStoredExactly({{"development/skipmenu", "true"}});
}

QByteArray randomBytes()
{
    // The fixed seed gives the same bytes on every run. The expected number of dropped keys
    // depends on them, so another seed or length needs a new count.
    std::mt19937 random(56);
    QByteArray noise(4096, '\0');
    for (char &byte : noise)
        byte = char(random());
    return noise;
}

// A file Qt cannot read whole is read without a crash; what Qt made of the
// lines that are no settings is not written back with the game's keys, and
// the settings it does hold stay.
TEST(SettingsRoundTrip, KeysReadFromLinesThatAreNoSettingsAreDroppedWithOneWarning)
{
    // sfx is the volume that must be in the file after saving: the standard 0.5 when nothing
    // usable was stored, or the file's own 0.75. dropped is the number of keys the log has to
    // name.
    const struct {
        const char *label;
        QByteArray file;
        const char *sfx;
        int dropped;
    } cases[] = {
        {"random bytes", randomBytes(), "0.5", 3},
        {"a stray line among settings", "[audio]\nvolume_sfx=0.75\nstray words\n", "0.75", 0},
    };
    for (const auto &row : cases) {
        TemporaryWorkingDirectory directory;
        // QFile creates no directories, and the raw bytes have to be written without going through
        // the settings classes.
        ASSERT_TRUE(QDir().mkdir("data"));
        QFile file("data/game.ini");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(row.file);
        file.close();

        // The capture starts before the first load, since reading the file is what brings out the
        // message.
        MessageCapture log;
        auto development = loaded<GameSettings::DevelopmentSettings>();
        auto audio = loaded<GameSettings::AudioSettings>();
        audio->setVolumeMusic(0.25f);
        audio->save();
        const QStringList told = log.lines().filter("data/game.ini holds lines that are no settings; ");
        // Two groups are loaded from the same file, yet the message may appear only once.
        ASSERT_EQ(told.size(), 1) << row.label << "\n" << log.lines().join('\n').toStdString();
        EXPECT_TRUE(told.first().endsWith(QString("; %1 keys read from them are dropped").arg(row.dropped)))
            << told.first().toStdString();
        EXPECT_TRUE(log.starting("SettingsPrivate::flush").isEmpty()) << row.label;
        // Shows that the dropped keys are really gone: after saving, the two volumes are all that
        // is left.
        expectStoredExactly({{"audio/volume_music", "0.25"}, {"audio/volume_sfx", row.sfx}});
    }
}

// The settings are written beside the file and renamed over it: on a full
// disk the old file stays whole, and the log says the write failed.
TEST(SettingsRoundTrip, AWriteTheDiskRefusesLeavesTheOldFileWhole)
{
    FullDisk disk;
    ASSERT_TRUE(disk.isMounted()) << "needs root";
    writeSettings({{"audio/volume_music", "0.75"}, {"logindata/nick", "dora"}});
    // The old settings are stored and read back before the disk is filled; afterwards there would
    // be no room to write them.
    const QByteArray before = settingsFileText();
    ASSERT_TRUE(disk.fill());
    MessageCapture log;
    auto audio = loaded<GameSettings::AudioSettings>();
    audio->setVolumeMusic(0.25f);
    audio->save();
    EXPECT_EQ(settingsFileText(), before);
    // A failed write must not leave its temporary file beside the old one.
    EXPECT_EQ(QDir("data").entryList(QDir::Files), QStringList{"game.ini"});
    EXPECT_EQ(log.starting("SettingsPrivate::flush: could not write ").size(), 1)
        << log.lines().join('\n').toStdString();
}
