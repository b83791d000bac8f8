// The options pages: volumes and video applied, kept or put back, key
// fields, and the joystick test on SDL virtual devices.
#include "GameMenuFixture.h"
#include "VirtualJoysticks.h"

#include "audio/SoundManager.h"
#include "client/GameJoystickIntegration.h"
#include "client/base/AudioSettings.h"
#include "client/base/ControllerSettings.h"
#include "client/base/GameSettings.h"
#include "client/base/KeyboardMapper.h"
#include "client/base/VideoSettings.h"
#include "engine/image/PSDLayerRecord.h"
#include "menu/MenuPageComboBoxItem.h"
#include "menu/MenuPageLabelItem.h"
#include "menu/MenuPageSliderItem.h"
#include "menu/MenuPageTextEditItem.h"
#include "menu/pages/GameMenuInterfaceOptions.h"
#include "tests/common/WaitCeiling.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTest>

namespace {

using namespace GameMenuPages;

// The calls of shownOf() give this length, 9, by hand, so a label added here is looked at only
// once those calls change too.
const char *const hatLabels[] = {"label_controller_center",       "label_controller_top",
                                 "label_controller_right",        "label_controller_bottom",
                                 "label_controller_left",         "label_controller_top_right",
                                 "label_controller_bottom_right", "label_controller_top_left",
                                 "label_controller_bottom_left"};
const char *const buttonLabels[] = {"label_controller_button_a",          "label_controller_button_b",
                                    "label_controller_button_x",          "label_controller_button_y",
                                    "label_controller_button_shoulder_l", "label_controller_button_shoulder_r",
                                    "label_controller_button_start",      "label_controller_button_back"};

class OptionsPages : public GameMenuFixture
{
protected:
    GameMenuInterfaceOptions *options() { return workflow->optionsPage(); }
    // QSettings can be neither copied nor moved, so this counts on C++17 building the returned
    // object in place. The relative path leads into the fixture's own working directory.
    QSettings file() { return QSettings("data/game.ini", QSettings::IniFormat); }
    // Keeps the order of the array. A name that the page lacks fails the test through item() and
    // is left out of the result as if it were hidden.
    QStringList shownOf(const char *const *names, int count)
    {
        QStringList shown;
        for (int i = 0; i < count; ++i) {
            if (isVisible(Controls, names[i]))
                shown << names[i];
        }
        return shown;
    }
};

TEST_F(OptionsPages, TheMusicSliderIsHeardAtOnceCancelRestoresAndOkStores)
{
    SoundManager *sound = SoundManager::instance();
    // The setting and the sound start at the same value, so the 0.5 found after Cancel is known to
    // be the one from before the page was opened.
    GameSettings::instance()->audio()->setVolumeMusic(0.5f);
    sound->setVolumeMusic(0.5f);
    show(Audio);
    auto *music = item<MenuPageSliderItem>(Audio, "slider_music");
    EXPECT_FLOAT_EQ(music->value(), 0.5f);
    // Emitting the signal by hand takes the place of a drag; only its receivers hear 0.8.
    emit music->valueChanged(0.8f);
    EXPECT_FLOAT_EQ(sound->volumeMusic(), 0.8f);
    workflow->actionRequest(Audio, "button_cancel_active");
    EXPECT_FLOAT_EQ(sound->volumeMusic(), 0.5f);
    // The working directory is new and OK has not been requested yet, so the key must be absent
    // altogether, not merely hold the old value.
    EXPECT_FALSE(file().contains("audio/volume_music"));

    show(Audio);
    emit music->valueChanged(0.25f);
    workflow->actionRequest(Audio, "button_ok_active");
    EXPECT_FLOAT_EQ(sound->volumeMusic(), 0.25f);
    EXPECT_FLOAT_EQ(file().value("audio/volume_music").toFloat(), 0.25f);
    // Off the page the slider no longer reaches the sound.
    show(Main);
    // 0.9 differs from the stored 0.25, so a connection left behind would show in the next check.
    emit music->valueChanged(0.9f);
    EXPECT_FLOAT_EQ(sound->volumeMusic(), 0.25f);
}

TEST_F(OptionsPages, EnteringTheAudioPageThreeTimesLeavesOneTickPerChange)
{
    // The item can be fetched before its page is shown because the fixture loads every page when
    // it is built.
    auto *effects = item<MenuPageSliderItem>(Audio, "slider_game");
    for (int i = 0; i < 3; ++i)
        show(Audio);
    emit effects->valueChanged(0.3f);
    EXPECT_FLOAT_EQ(SoundManager::instance()->volumeSfx(), 0.3f);
    // Exactly one connection to the tick: a second removal finds none.
    SoundManager *sound = SoundManager::instance();
    EXPECT_TRUE(QObject::disconnect(effects, &MenuPageSliderItem::valueChanged, sound, &SoundManager::playSoundTick));
    EXPECT_FALSE(QObject::disconnect(effects, &MenuPageSliderItem::valueChanged, sound, &SoundManager::playSoundTick));
    // The checks above took the connection away themselves, so the page is entered once more to
    // make it again; the final disconnect() then finds nothing only if leaving for the main page
    // removed it.
    show(Audio);
    show(Main);
    EXPECT_FALSE(QObject::disconnect(effects, &MenuPageSliderItem::valueChanged, sound, &SoundManager::playSoundTick));
}

TEST_F(OptionsPages, AKeyTypedIntoAFieldShowsItsNameAndOkStoresItForItsAction)
{
    show(Controls);
    auto *bomb = item<MenuPageTextEditItem>(Controls, "lineedit_keyboard_bomb");
    EXPECT_EQ(bomb->getText(), KeyboardMapper::instance()->keyName(GameSettings::instance()->controller()->keyBomb()));
    // Leaves stray text in the field, so the check after the key press shows that the name
    // replaces the content and is not appended to it.
    bomb->setText("xyz");
    workflow->actionKeyPressed(Controls, "lineedit_keyboard_bomb", Qt::Key_B);
    EXPECT_EQ(bomb->getText(), KeyboardMapper::instance()->keyName(Qt::Key_B));
    // Two empty strings would also compare equal above, so the name must be shown to have text
    // before that match means anything.
    ASSERT_FALSE(bomb->getText().isEmpty());
    workflow->actionRequest(Controls, "button_ok_active");
    EXPECT_EQ(GameSettings::instance()->controller()->keyBomb(), int(Qt::Key_B));
    EXPECT_TRUE(options()->pendingKeymapValid);
}

TEST_F(OptionsPages, AFieldThatNamesNoKeyKeepsTheWholeKeyMap)
{
    // A copy taken by value, so it stays as it was whatever the page does to the settings.
    const QMap<int, int> before = GameSettings::instance()->controller()->keymap();
    show(Controls);
    // This field gets a valid key on purpose. If OK stored the good fields and skipped the bad
    // one, W would turn up in the key map; the comparison at the end shows that one bad field
    // holds back all of them.
    workflow->actionKeyPressed(Controls, "lineedit_keyboard_up", Qt::Key_W);
    item<MenuPageTextEditItem>(Controls, "lineedit_keyboard_down")->setText("no such key");
    workflow->actionRequest(Controls, "button_ok_active");
    EXPECT_FALSE(options()->pendingKeymapValid);
    EXPECT_EQ(GameSettings::instance()->controller()->keymap(), before);
}

TEST_F(OptionsPages, DisplayChoiceSetsFullscreenAndVideoDefaultsSurviveCancel)
{
    QSignalSpy fullscreen(workflow.get(), &GameMenuWorkflow::updateFullscreen);
    GameSettings::VideoSettings *video = GameSettings::instance()->video();
    // Set before the page is shown, because the slider takes its value from the setting on entry.
    video->setBrightness(0.9f);
    show(Video);
    auto *display = item<MenuPageComboBoxItem>(Video, "combobox_display_table");
    EXPECT_EQ(display->getValue(), "windowed");
    EXPECT_FLOAT_EQ(item<MenuPageSliderItem>(Video, "slider_brightness")->value(), 0.9f);
    emit item<MenuPageSliderItem>(Video, "slider_brightness")->valueChanged(0.2f);
    EXPECT_FLOAT_EQ(video->brightness(), 0.2f);

    const struct {
        int index;
        bool fullscreen;
    } cases[] = {{0, true}, {1, false}};
    // The box starts at "windowed", so the first pass switches to full screen and the second
    // switches back. Each pass therefore changes the setting, and the spy counts two signals in
    // the end, one for each OK.
    for (const auto &c : cases) {
        show(Video);
        display->setSelectedIndex(c.index);
        workflow->actionRequest(Video, "button_ok_active");
        EXPECT_EQ(video->fullscreen(), c.fullscreen);
        EXPECT_EQ(file().value("video/fullscreen").toBool(), c.fullscreen);
    }
    EXPECT_EQ(fullscreen.count(), 2);

    show(Video);
    workflow->actionRequest(Video, "button_default_active");
    const float defaultBrightness = video->brightness();
    // Moves the setting away from the default just read, so that Cancel has something to undo;
    // otherwise the last check would hold even if Cancel did nothing. The value to come back is
    // the one the default button set, not this 0.1.
    video->setBrightness(0.1f);
    workflow->actionRequest(Video, "button_cancel_active");
    EXPECT_FLOAT_EQ(video->brightness(), defaultBrightness);
}

class JoystickTest : public OptionsPages
{
protected:
    // The order matters: the name is given before the device is made, and the device is handed to
    // the integration before the page is shown, so the page finds it in place on entry.
    void attach(bool controller, const QByteArray &name = "virtual pad")
    {
        devices.setName(name);
        stick = controller ? devices.attachController() : devices.attachJoystick(2, 4, 1);
        GameJoystickIntegration::instance()->setJoystick(stick);
        show(Controls);
    }
    // Waits for the poll that shows what the test set on the device.
    bool shows(const char *label)
    {
        // qWaitFor() runs the event loop and returns as soon as the label shows, so the ceiling
        // costs its full time only when the label never comes, which gives false.
        return QTest::qWaitFor([&] { return isVisible(Controls, label); }, WaitCeiling);
    }

    // A member of the derived class, so the virtual devices go before the base destructor runs,
    // while the menu and the workflow still exist.
    VirtualJoysticks devices;
    // Stays -1 until attach() has run, so the tests call that before they touch the device.
    int stick = -1;
};

TEST_F(JoystickTest, TheHatLightsExactlyItsDirection)
{
    attach(false);
    EXPECT_EQ(shownOf(hatLabels, 9), QStringList{"label_controller_center"});
    // SDL_HAT_LEFTDOWN is the left and the down bit combined. Testing the bits one by one would
    // light the left and the bottom label as well, which the exact list below rules out.
    devices.setHat(stick, 0, SDL_HAT_LEFTDOWN);
    ASSERT_TRUE(shows("label_controller_bottom_left"));
    EXPECT_EQ(shownOf(hatLabels, 9), QStringList{"label_controller_bottom_left"});
    EXPECT_EQ(item<MenuPageLabelItem>(Controls, "label_controller_bottom_left")->alpha(), 255);
    devices.setHat(stick, 0, SDL_HAT_UP);
    ASSERT_TRUE(shows("label_controller_top"));
    EXPECT_EQ(shownOf(hatLabels, 9), QStringList{"label_controller_top"});
}

TEST_F(JoystickTest, APlainJoysticksButtonLightsAllEightAndAControllerButtonOnlyItsOwn)
{
    attach(false);
    EXPECT_TRUE(shownOf(buttonLabels, 8).isEmpty());
    devices.setButton(stick, 1, true);
    ASSERT_TRUE(shows("label_controller_button_back"));
    EXPECT_EQ(shownOf(buttonLabels, 8).size(), 8);
    devices.setButton(stick, 1, false);
    // shows() can only wait for a label to appear, so the wait for all of them to go out is
    // written here.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownOf(buttonLabels, 8).isEmpty(); }, WaitCeiling));
}

TEST_F(JoystickTest, AControllersMappedButtonLightsItsLabel)
{
    attach(true);
    devices.setButton(stick, 9, true);
    ASSERT_TRUE(shows("label_controller_button_shoulder_l"));
    EXPECT_EQ(shownOf(buttonLabels, 8), QStringList{"label_controller_button_shoulder_l"});
    // Button 7 has no label: all eight light.
    devices.setButton(stick, 7, true);
    // Button 9 is still held, so its label is lit already and waiting for that one would return at
    // once. The count has to climb from one to eight instead.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownOf(buttonLabels, 8).size() == 8; }, WaitCeiling));
}

TEST_F(JoystickTest, AThirtyCharacterNameIsCutToTwentyFiveAndMarked)
{
    attach(false, "Extremely Long Gamepad 2000 XL");
    // Ties the literal to the length in the test's name. The first 25 characters end after "20",
    // and the three dots follow them.
    ASSERT_EQ(QString("Extremely Long Gamepad 2000 XL").size(), 30);
    EXPECT_EQ(item<MenuPageLabelItem>(Controls, "label_controller_name")->text(), "Extremely Long Gamepad 20...");
}

TEST_F(JoystickTest, ThirtyCharactersEndingInASpaceAreTrimmedBeforeTheMark)
{
    // The first 25 characters are the 24 of "Twenty Four Characters X" and one space. The space is
    // trimmed before the dots are added, which leaves 24 + 3 = 27 characters.
    attach(false, "Twenty Four Characters X  and more");
    EXPECT_EQ(item<MenuPageLabelItem>(Controls, "label_controller_name")->text(), "Twenty Four Characters X...");
}

TEST_F(JoystickTest, AFullLeftStickMovesBothMarkersTenUnitsAndBackOnRelease)
{
    GameSettings::instance()->controller()->setAnalogueAxis1(0);
    GameSettings::instance()->controller()->setAnalogueAxis2(1);
    attach(false);
    // The records belong to the page and are moved in place, so these pointers show each new
    // position without being fetched again.
    PSDLayerRecord *active = item<MenuPageItem>(Controls, "controller_analog_1_active")->getCurrentLayerRecord();
    PSDLayerRecord *outline = item<MenuPageItem>(Controls, "controller_analog_1_outline")->getCurrentLayerRecord();
    const int activeLeft = active->left;
    const int outlineLeft = outline->left;
    const int width = active->width();
    devices.setAxis(stick, 0, -32768);
    ASSERT_TRUE(QTest::qWaitFor([&] { return active->left == activeLeft - 10; }, WaitCeiling)) << active->left;
    // Read without a wait of its own, so the outline has to move in the same poll as the active
    // marker.
    EXPECT_EQ(outline->left, outlineLeft - 10);
    // An unchanged width shows that the right edge moved along with the left one, so the marker
    // was shifted and not stretched.
    EXPECT_EQ(active->width(), width);
    devices.setAxis(stick, 0, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return active->left == activeLeft; }, WaitCeiling));
    EXPECT_EQ(outline->left, outlineLeft);
    EXPECT_FALSE(isVisible(Controls, "controller_analog_2_active"));
}

TEST_F(JoystickTest, AxisIndexesOutsideTheReportMoveNothing)
{
    // The stick reports two axes, 0 and 1; the settings file may name any index.
    const struct {
        int first, second;
        Uint8 hat;
        const char *hatLabel;
    } cases[] = {{-1, 1, SDL_HAT_RIGHT, "label_controller_right"},
                 {0, 2, SDL_HAT_LEFT, "label_controller_left"},
                 {7, 0, SDL_HAT_UP, "label_controller_top"}};
    attach(false);
    PSDLayerRecord *active = item<MenuPageItem>(Controls, "controller_analog_1_active")->getCurrentLayerRecord();
    const int left = active->left;
    const int top = item<MenuPageItem>(Controls, "controller_analog_1_outline")->getCurrentLayerRecord()->top;
    // Each case pairs one valid index with one outside the report, and both real axes are pushed
    // to the end. If the valid half alone were used, the marker would move, so the pair has to be
    // dropped as a whole.
    for (const auto &c : cases) {
        GameSettings::instance()->controller()->setAnalogueAxis1(c.first);
        GameSettings::instance()->controller()->setAnalogueAxis2(c.second);
        devices.setAxis(stick, 0, 32767);
        devices.setAxis(stick, 1, 32767);
        // Set after the axes, so a poll that sees this hat position sees the pushed axes too. Each
        // case uses another direction, so its label cannot be left over from the case before.
        devices.setHat(stick, 0, c.hat);
        // The hat shows the polls arrive.
        ASSERT_TRUE(shows(c.hatLabel)) << c.first << ", " << c.second;
        EXPECT_EQ(active->left, left) << c.first << ", " << c.second;
        EXPECT_EQ(active->top, top) << c.first << ", " << c.second;
    }
}

} // namespace
