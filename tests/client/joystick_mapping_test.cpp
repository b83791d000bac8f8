// The mapping from polls to the keys of the keyboard map, on hand-made polls.
#include "KeySlotRecorder.h"
#include "QtPrinters.h"
#include "tests/common/TemporaryWorkingDirectory.h"

#include "client/GameJoystickMapping.h"
#include "client/base/ControllerSettings.h"
#include "server/common/Constants.h"

#include <QSettings>

#include <gtest/gtest.h>

namespace {

using namespace JoystickConstants;

// Builds a poll in which list positions become the indices of axes, buttons and hats. Lists left
// out give a device without those inputs.
JoystickInfo poll(const QList<int> &axes, const QList<bool> &buttons = {}, const QList<int> &hats = {})
{
    JoystickInfo info;
    for (int value : axes)
        info.appendAxis(value);
    for (bool pressed : buttons)
        info.appendButton(pressed);
    for (int hat : hats)
        info.appendHat(hat);
    return info;
}

JoystickInfo hatPoll(int hat)
{
    return poll({ 0, 0 }, {}, { hat });
}

// The settings are one shared object for the whole process, so a change made through this pointer
// also reaches mappings that already exist.
GameSettings::ControllerSettings *controller()
{
    return GameSettings::instance()->controller();
}

// A plain class rather than a gtest fixture, so that TEST and TEST_P cases alike can create it as
// a local. Members are built in the order they are declared: the working directory is switched
// before the mapping exists and restored after it is gone.
class MappingFixture
{
public:
    MappingFixture()
    {
        QObject::connect(&mapping, &GameJoystickMapping::keyPressed, &keys, &KeySlotRecorder::processKeyPressed);
        QObject::connect(&mapping, &GameJoystickMapping::keyReleased, &keys, &KeySlotRecorder::processKeyReleased);
    }

    // Returns the events since the fixture was made, not just those of this call.
    // KeyMapIsReadAtEmission relies on that to see the press and the release together.
    QStringList run(const QList<JoystickInfo> &polls)
    {
        for (const JoystickInfo &info : polls)
            mapping.data(info);
        return keys.events;
    }

    TemporaryWorkingDirectory directory;
    KeySlotRecorder keys;
    GameJoystickMapping mapping;
};

struct KeyCase
{
    const char *name;
    QList<JoystickInfo> polls;
    QStringList keys;
};

void PrintTo(const KeyCase &value, std::ostream *out)
{
    *out << value.name;
}

class JoystickMappingKeys : public ::testing::TestWithParam<KeyCase>
{
};

TEST_P(JoystickMappingKeys, EmitsTheKeysOfTheDefaultMap)
{
    MappingFixture fixture;
    EXPECT_EQ(fixture.run(GetParam().polls), GetParam().keys);
}

// Changes come out in the order up, down, left, right, bomb, whether presses or releases; hence
// Down before Left in JustPastThreshold, although the horizontal axis comes first. When axes and
// hat change in one poll, the axes win and the hat's change is used up: the repeated HatDown does
// nothing, and the hat has to turn to Left to take over. Changing from one held button to another
// keeps Space pressed.
INSTANTIATE_TEST_SUITE_P(Polls, JoystickMappingKeys,
    ::testing::Values(
        KeyCase{ "AxisPastThresholdAndBack",
            { poll({ -20000, 0 }), poll({ -20000, 0 }), poll({ -3200, 0 }), poll({ 0, 0 }) },
            { "press Left", "release Left" } },
        KeyCase{ "ThresholdItselfIsInside", { poll({ 3200, -3200 }), poll({ -3200, 3200 }) }, {} },
        KeyCase{ "JustPastThreshold", { poll({ -3201, 3201 }) }, { "press Down", "press Left" } },
        KeyCase{ "DiagonalInBitOrder", { poll({ 20000, -20000 }), poll({ 0, 0 }) },
            { "press Up", "press Right", "release Up", "release Right" } },
        KeyCase{ "TwoButtonsOneBomb",
            { poll({}, { true, false }), poll({}, { true, true }), poll({}, { false, true }), poll({}, { false, false }) },
            { "press Space", "release Space" } },
        KeyCase{ "HatRightUpPressesUpThenRight", { hatPoll(HatRightUp) }, { "press Up", "press Right" } },
        KeyCase{ "HatTurns", { hatPoll(HatUp), hatPoll(HatLeftUp), hatPoll(HatCentered) },
            { "press Up", "press Left", "release Up", "release Left" } },
        KeyCase{ "UnknownHatValueKeepsDirection", { hatPoll(HatDown), hatPoll(42), hatPoll(-1) }, { "press Down" } },
        KeyCase{ "OnlyTheFirstHatCounts", { poll({}, {}, { HatCentered, HatUp }) }, {} },
        KeyCase{ "AxesWinWhenBothChangeInOnePoll",
            { poll({ 0, 0 }, {}, { HatUp }), poll({ 20000, 0 }, {}, { HatDown }), poll({ 20000, 0 }, {}, { HatDown }),
                poll({ 20000, 0 }, {}, { HatLeft }) },
            { "press Up", "release Up", "press Right", "press Left", "release Right" } },
        KeyCase{ "BombStaysWhileTheHatTurns",
            { poll({}, { true }, { HatUp }), poll({}, { true }, { HatDown }), poll({}, { false }, { HatDown }) },
            { "press Up", "press Space", "release Up", "press Down", "release Space" } },
        KeyCase{ "EmptyPoll", { poll({}), poll({}) }, {} }),
    [](const ::testing::TestParamInfo<KeyCase> &info) { return std::string(info.param.name); });

struct AxisIndexCase
{
    const char *name;
    int axis1;
    int axis2;
};

void PrintTo(const AxisIndexCase &value, std::ostream *out)
{
    *out << value.name;
}

class JoystickMappingAxisIndices : public ::testing::TestWithParam<AxisIndexCase>
{
};

// One bad index switches off both axes. With indices 0 and 2, axis 0 stands at -20000 and would
// press Left by itself, yet the hat alone gives the direction. The polls have two axes, so 2 is
// the first index too high.
TEST_P(JoystickMappingAxisIndices, InvalidIndicesLeaveHatAndButtonsWorking)
{
    MappingFixture fixture;
    controller()->setAnalogueAxis1(GetParam().axis1);
    controller()->setAnalogueAxis2(GetParam().axis2);
    const QStringList keys = fixture.run({ poll({ -20000, -20000 }, { true }, { HatDown }),
        poll({ 20000, 20000 }, { false }, { HatCentered }) });
    EXPECT_EQ(keys, QStringList({ "press Down", "press Space", "release Down", "release Space" }));
}

INSTANTIATE_TEST_SUITE_P(Indices, JoystickMappingAxisIndices,
    ::testing::Values(AxisIndexCase{ "FirstNegative", -1, 1 }, AxisIndexCase{ "SecondNegative", 0, -1 },
        AxisIndexCase{ "FirstTooHigh", 2, 1 }, AxisIndexCase{ "SecondTooHigh", 0, 2 }),
    [](const ::testing::TestParamInfo<AxisIndexCase> &info) { return std::string(info.param.name); });

TEST(GameJoystickMapping, ConfiguredAxesAreReadAtEveryPoll)
{
    MappingFixture fixture;
    controller()->setAnalogueAxis1(2);
    controller()->setAnalogueAxis2(3);
    // Axes 0 and 1 are far past the threshold but no longer configured. Axis 3 is now the vertical
    // one, and its 20000 presses Down.
    EXPECT_EQ(fixture.run({ poll({ -20000, -20000, 0, 20000 }) }), QStringList({ "press Down" }));
}

TEST(GameJoystickMapping, KeyMapIsReadAtEmission)
{
    MappingFixture fixture;
    QMap<int, int> keymap = controller()->keymap();
    keymap[Constants::KeyLeft] = Qt::Key_A;
    controller()->setKeymap(keymap);
    fixture.run({ poll({ -20000, 0 }) });
    // The map changes while the direction is held. The release looks the key up again, so it names
    // B (0x42) although A (0x41) was pressed.
    keymap[Constants::KeyLeft] = Qt::Key_B;
    controller()->setKeymap(keymap);
    EXPECT_EQ(fixture.run({ poll({ 0, 0 }) }), QStringList({ "press 0x41", "release 0x42" }));
}

// Each case runs in a process of its own, so the settings are first read here.
TEST(GameJoystickMapping, ThresholdComesFromTheSettingsFile)
{
    // The directory comes first, because the path of the file below is relative to it.
    // MappingFixture would not do here: it makes its own directory and mapping in one go, leaving
    // no moment to write the file.
    TemporaryWorkingDirectory directory;
    QSettings file("data/game.ini", QSettings::IniFormat);
    file.setValue("controller/analoguethreshold", 10000);
    // Writes the value to disk now, before the settings are read from the file.
    file.sync();
    GameJoystickMapping mapping;
    KeySlotRecorder keys;
    QObject::connect(&mapping, &GameJoystickMapping::keyPressed, &keys, &KeySlotRecorder::processKeyPressed);
    // Exactly at the threshold is still inside, so this poll presses nothing; one step further
    // does.
    mapping.data(poll({ -10000, 0 }));
    mapping.data(poll({ -10001, 0 }));
    EXPECT_EQ(keys.events, QStringList({ "press Left" }));
}

struct ButtonCase
{
    const char *name;
    int buttons;
    // Index of the held button, counted from 0.
    int pressed;
    int mask;
};

void PrintTo(const ButtonCase &value, std::ostream *out)
{
    *out << value.name;
}

class JoystickMappingButtonMask : public ::testing::TestWithParam<ButtonCase>
{
};

// Masks past bit 30 cannot be formed in an int; the bomb still follows the button.
TEST_P(JoystickMappingButtonMask, FirstPressedButtonGivesTheMask)
{
    MappingFixture fixture;
    QList<int> masks;
    QObject::connect(&fixture.mapping, &GameJoystickMapping::button, [&](int mask) { masks.append(mask); });
    QList<bool> buttons(GetParam().buttons, false);
    buttons[GetParam().pressed] = true;
    const QStringList keys = fixture.run({ poll({}, buttons), poll({}, buttons), poll({}, QList<bool>(GetParam().buttons, false)) });
    EXPECT_EQ(keys, QStringList({ "press Space", "release Space" }));
    // The second poll repeats the first and adds no mask. For buttons 31 and 35 the list is 0, 0:
    // pressing and letting go are both signalled although the mask stays the same.
    EXPECT_EQ(masks, QList<int>({ GetParam().mask, 0 }));
}

// The mask is 1 shifted by the index, so index 3 gives 8. Index 30 is the last whose bit fits a
// positive int; from 31 on the mask is 0.
INSTANTIATE_TEST_SUITE_P(Buttons, JoystickMappingButtonMask,
    ::testing::Values(ButtonCase{ "First", 4, 0, 1 }, ButtonCase{ "Fourth", 4, 3, 8 },
        ButtonCase{ "Thirtieth", 40, 30, 1 << 30 }, ButtonCase{ "ThirtyFirst", 40, 31, 0 },
        ButtonCase{ "ThirtySixth", 40, 35, 0 }),
    [](const ::testing::TestParamInfo<ButtonCase> &info) { return std::string(info.param.name); });

TEST(GameJoystickMapping, HatAndAxisSignalsFollowTheirBits)
{
    MappingFixture fixture;
    QStringList emitted;
    QObject::connect(&fixture.mapping, &GameJoystickMapping::hat,
        [&](JoystickConstants::Hat hat) { emitted.append(QString("hat %1").arg(int(hat))); });
    QObject::connect(&fixture.mapping, &GameJoystickMapping::axis,
        [&](int x, int y) { emitted.append(QString("axis %1 %2").arg(x).arg(y)); });
    // The signals follow changes of direction, not of raw values. 100 stays inside the threshold
    // and gives no axis signal; 5000, -7000 crosses it and is passed on unrounded. 6000, -8000
    // keeps the same direction, so that poll reports just the centred hat.
    fixture.run({ poll({ 0, 0 }, {}, { HatLeft }), poll({ 100, 0 }, {}, { HatLeft }), poll({ 5000, -7000 }, {}, { HatLeft }),
        poll({ 6000, -8000 }, {}, { HatCentered }), poll({ 0, 0 }, {}, { HatCentered }) });
    EXPECT_EQ(emitted, QStringList({ "hat 4", "axis 5000 -7000", "hat 0", "axis 0 0" }));
}

TEST(GameJoystickMapping, EveryPollIsPassedOn)
{
    MappingFixture fixture;
    QList<QList<int>> received;
    QObject::connect(&fixture.mapping, &GameJoystickMapping::dataReceived,
        [&](const JoystickInfo &info) { received.append(info.axes); });
    // The second poll equals the first and is still expected, unlike with the key, hat and axis
    // signals, which need a change.
    fixture.run({ poll({ 1, 2 }), poll({ 1, 2 }), poll({ 3 }) });
    EXPECT_EQ(received, QList<QList<int>>({ { 1, 2 }, { 1, 2 }, { 3 } }));
}

}
