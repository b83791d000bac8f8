// The SDL back end, its poller and the integration on SDL's virtual devices.
#include "HapticRecorder.h"
#include "KeySlotRecorder.h"
#include "QtPrinters.h"
#include "tests/common/TemporaryWorkingDirectory.h"
#include "tests/common/WaitCeiling.h"
#include "VirtualJoysticks.h"

#include "client/GameJoystickIntegration.h"
#include "client/GameJoystickMapping.h"
#include "client/JoystickConstants.h"
#include "client/JoystickHandler.h"
#include "client/JoystickInterfaceSDL.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace JoystickConstants;

// Runs the event loop until the condition holds; only a fault reaches the ceiling.
bool waitFor(const std::function<bool()> &condition)
{
    QDeadlineTimer deadline(WaitCeiling);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Checked once more, so that a condition that came true in the last round of events still
    // counts after the deadline.
    return condition();
}

// Lets the full time pass, to show that nothing more happens. The 120 ms used below span about
// three polls of 40 ms.
void runEventsFor(int ms)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Gives a test its own working directory and a set of virtual devices. Back ends and integrations
// are locals of the tests, so they are gone before the devices are taken away.
class Joysticks : public ::testing::Test
{
protected:
    // Starts from an empty JoystickInfo, so the lists hold what this one read delivered.
    JoystickInfo read(JoystickInterfaceSDL &backEnd)
    {
        JoystickInfo info;
        backEnd.readState(info);
        return info;
    }

    TemporaryWorkingDirectory directory;
    VirtualJoysticks devices;
};

TEST_F(Joysticks, ControllerMapsItsButtonsAndHasNoHat)
{
    const int pad = devices.attachController();
    JoystickInterfaceSDL backEnd;
    // The map belongs to the opened device: null before open(), and null again for a plain
    // joystick, as JoystickHat checks.
    EXPECT_EQ(backEnd.buttonMap(), nullptr);
    backEnd.open(pad);
    ASSERT_NE(backEnd.buttonMap(), nullptr);
    EXPECT_EQ(*backEnd.buttonMap(), QVector<int>({ 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14 }));
    EXPECT_EQ(backEnd.numButtons(pad), 15);
    // The device itself reports no hat, although readState() delivers one made from its d-pad
    // buttons.
    EXPECT_EQ(backEnd.numHats(pad), 0);
    EXPECT_EQ(backEnd.numAxes(pad), 6);
    EXPECT_EQ(backEnd.numBalls(pad), 0);
    EXPECT_EQ(backEnd.name(pad), QString("virtual pad"));
    // The instance id names the attached device, while pad is its position in the device list; the
    // two need not be equal.
    EXPECT_EQ(backEnd.instanceId(), SDL_JoystickGetDeviceInstanceID(pad));
}

TEST_F(Joysticks, OutsideTheDeviceListThereIsNothing)
{
    devices.attachController();
    JoystickInterfaceSDL backEnd;
    EXPECT_EQ(backEnd.count(), 1);
    backEnd.open(0);
    // The indices on either side of the single device at 0. The open device must not answer in its
    // place.
    for (int index : { -1, 1 }) {
        EXPECT_EQ(backEnd.name(index), QString()) << index;
        EXPECT_EQ(backEnd.numAxes(index), 0) << index;
        EXPECT_EQ(backEnd.numButtons(index), 0) << index;
        EXPECT_EQ(backEnd.numHats(index), 0) << index;
    }
}

struct DpadCase
{
    const char *name;
    QList<int> pressed;
    int hat;
};

void PrintTo(const DpadCase &value, std::ostream *out)
{
    *out << value.name;
}

class JoystickControllerDpad : public Joysticks, public ::testing::WithParamInterface<DpadCase>
{
};

// The d-pad of buttons 11 to 14 (up, down, left, right) arrives as one hat.
TEST_P(JoystickControllerDpad, ReadsAsOneHatAndReleasedButtons)
{
    const int pad = devices.attachController();
    JoystickInterfaceSDL backEnd;
    backEnd.open(pad);
    // Held throughout, to show that turning d-pad buttons into a hat leaves the other buttons
    // alone.
    devices.setButton(pad, 0, true);
    for (int button : GetParam().pressed)
        devices.setButton(pad, button, true);
    const JoystickInfo info = read(backEnd);
    EXPECT_EQ(info.hats, QList<int>({ GetParam().hat }));
    // The d-pad buttons read as released. As the mapping lays a bomb on a button press, steering
    // would otherwise lay bombs too.
    QList<bool> buttons(15, false);
    buttons[0] = true;
    EXPECT_EQ(info.buttons, buttons);
    EXPECT_EQ(info.axes.size(), 6);
}

// Opposite presses are settled by rank: left beats right and up beats down, so all four together
// read as left and up.
INSTANTIATE_TEST_SUITE_P(Presses, JoystickControllerDpad,
    ::testing::Values(DpadCase{ "None", {}, HatCentered }, DpadCase{ "Up", { 11 }, HatUp },
        DpadCase{ "Down", { 12 }, HatDown }, DpadCase{ "Left", { 13 }, HatLeft }, DpadCase{ "Right", { 14 }, HatRight },
        DpadCase{ "LeftUp", { 13, 11 }, HatLeftUp }, DpadCase{ "LeftDown", { 13, 12 }, HatLeftDown },
        DpadCase{ "RightUp", { 14, 11 }, HatRightUp }, DpadCase{ "RightDown", { 14, 12 }, HatRightDown },
        DpadCase{ "LeftOverRight", { 13, 14 }, HatLeft }, DpadCase{ "UpOverDown", { 11, 12 }, HatUp },
        DpadCase{ "AllFour", { 11, 12, 13, 14 }, HatLeftUp }),
    [](const ::testing::TestParamInfo<DpadCase> &info) { return std::string(info.param.name); });

struct HatCase
{
    const char *name;
    // The value set on the virtual device, in SDL's own constants; hat below is what the back end
    // has to make of it.
    Uint8 sdl;
    int hat;
};

void PrintTo(const HatCase &value, std::ostream *out)
{
    *out << value.name;
}

class JoystickHat : public Joysticks, public ::testing::WithParamInterface<HatCase>
{
};

TEST_P(JoystickHat, TranslatesSdlValues)
{
    const int stick = devices.attachJoystick(2, 4, 2);
    JoystickInterfaceSDL backEnd;
    backEnd.open(stick);
    EXPECT_EQ(backEnd.buttonMap(), nullptr);
    devices.setHat(stick, 0, GetParam().sdl);
    // A second hat with a fixed value, next to a moved axis and a held button, shows that the
    // inputs are read separately.
    devices.setHat(stick, 1, SDL_HAT_DOWN);
    devices.setAxis(stick, 1, -20000);
    devices.setButton(stick, 3, true);
    const JoystickInfo info = read(backEnd);
    EXPECT_EQ(info.hats, QList<int>({ GetParam().hat, HatDown }));
    EXPECT_EQ(info.axes, QList<int>({ 0, -20000 }));
    EXPECT_EQ(info.buttons, QList<bool>({ false, false, false, true }));
    EXPECT_TRUE(info.balls.isEmpty());
}

// The last case combines up and down, which is not among SDL's nine hat positions and so has to
// read as centred.
INSTANTIATE_TEST_SUITE_P(Values, JoystickHat,
    ::testing::Values(HatCase{ "Centered", SDL_HAT_CENTERED, HatCentered }, HatCase{ "Up", SDL_HAT_UP, HatUp },
        HatCase{ "Right", SDL_HAT_RIGHT, HatRight }, HatCase{ "Down", SDL_HAT_DOWN, HatDown },
        HatCase{ "Left", SDL_HAT_LEFT, HatLeft }, HatCase{ "RightUp", SDL_HAT_RIGHTUP, HatRightUp },
        HatCase{ "RightDown", SDL_HAT_RIGHTDOWN, HatRightDown }, HatCase{ "LeftUp", SDL_HAT_LEFTUP, HatLeftUp },
        HatCase{ "LeftDown", SDL_HAT_LEFTDOWN, HatLeftDown },
        HatCase{ "UpAndDownIsNoValue", SDL_HAT_UP | SDL_HAT_DOWN, HatCentered }),
    [](const ::testing::TestParamInfo<HatCase> &info) { return std::string(info.param.name); });

TEST_F(Joysticks, MappingDatabaseMakesAJoystickAController)
{
    const int stick = devices.attachJoystick(2, 4, 1);
    SDL_JoystickGUID id = SDL_JoystickGetDeviceGUID(stick);
    // Database entries carry no name checksum.
    id.data[2] = id.data[3] = 0;
    // Room for the 32 hex digits of the id and the closing null.
    char guid[33];
    SDL_JoystickGetGUIDString(id, guid, sizeof guid);
    ASSERT_TRUE(QDir().mkpath("data/game"));
    QFile database("data/game/gamecontrollerdb.txt");
    ASSERT_TRUE(database.open(QIODevice::WriteOnly));
    // Maps raw buttons 2 and 3 to A and B, and two hat directions to the d-pad. The leading id
    // ties the entry to this stick, and SDL takes entries for the platform it runs on. The file
    // has to be finished before the back end below is made.
    database.write(QByteArray(guid) + ",mapped pad,a:b2,b:b3,dpup:h0.1,dpdown:h0.4,leftx:a0,lefty:a1,platform:Linux,\n");
    database.close();

    JoystickInterfaceSDL backEnd;
    backEnd.open(stick);
    ASSERT_NE(backEnd.buttonMap(), nullptr);
    // Indexed by raw button, holding the controller button; -1 marks raw buttons 0 and 1, which
    // the entry does not name.
    EXPECT_EQ(*backEnd.buttonMap(), QVector<int>({ -1, -1, SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_B }));
    devices.setHat(stick, 0, SDL_HAT_UP);
    EXPECT_EQ(read(backEnd).hats, QList<int>({ HatUp }));
}

TEST_F(Joysticks, ForeignHatValuesReadAsCentred)
{
    const int stick = devices.attachJoystick(0, 0, 1);
    JoystickInterfaceSDL backEnd;
    backEnd.open(stick);
    // SDL's directions use the bits 1, 2, 4 and 8; 0x30 has none of them set.
    devices.setHat(stick, 0, 0x30);
    EXPECT_EQ(read(backEnd).hats, QList<int>({ HatCentered }));
}

TEST_F(Joysticks, ButtonsPastThirtyOneStillLayABomb)
{
    const int stick = devices.attachJoystick(2, 40, 0);
    JoystickInterfaceSDL backEnd;
    backEnd.open(stick);
    GameJoystickMapping mapping;
    KeySlotRecorder keys;
    QList<int> masks;
    QObject::connect(&mapping, &GameJoystickMapping::keyPressed, &keys, &KeySlotRecorder::processKeyPressed);
    QObject::connect(&mapping, &GameJoystickMapping::button, [&](int mask) { masks.append(mask); });
    devices.setButton(stick, 35, true);
    mapping.data(read(backEnd));
    EXPECT_EQ(keys.events, QStringList({ "press Space" }));
    // Bit 35 does not fit the int mask, so the signal carries 0. The bomb key therefore has to
    // depend on the button itself, not on the mask.
    EXPECT_EQ(masks, QList<int>({ 0 }));
}

TEST_F(Joysticks, IntegrationPollsEveryFortyMillisecondsIntoTheClient)
{
    const int stick = devices.attachJoystick(2, 2, 0);
    GameJoystickIntegration integration;
    KeySlotRecorder client;
    QObject::connect(integration.getMapping(), &GameJoystickMapping::keyPressed, &client, &KeySlotRecorder::processKeyPressed);
    QObject::connect(integration.getMapping(), &GameJoystickMapping::keyReleased, &client, &KeySlotRecorder::processKeyReleased);
    // Selecting the same device again must not add a timer or a connection: the single press and
    // release expected at the end would otherwise come several times.
    for (int i = 0; i < 3; ++i)
        integration.setJoystick(stick);
    const QTimer *poll = integration.getHandler()->findChild<QTimer *>();
    ASSERT_NE(poll, nullptr);
    EXPECT_TRUE(poll->isActive());
    EXPECT_EQ(poll->interval(), 40);
    EXPECT_EQ(integration.getInterface()->instanceId(), SDL_JoystickGetDeviceInstanceID(stick));

    devices.setAxis(stick, 0, -20000);
    EXPECT_TRUE(waitFor([&] { return !client.events.isEmpty(); }));
    // The axis stays deflected for about three more polls, so a key press repeated on each poll
    // would show up in the events.
    runEventsFor(120);
    devices.setAxis(stick, 0, 0);
    EXPECT_TRUE(waitFor([&] { return client.events.size() >= 2; }));
    runEventsFor(120);
    EXPECT_EQ(client.events, QStringList({ "press Left", "release Left" }));
}

TEST_F(Joysticks, IntegrationWithoutThatDeviceOpensAndPollsNothing)
{
    devices.attachJoystick(2, 2, 0);
    GameJoystickIntegration integration;
    int polls = 0;
    // Polls are counted at the mapping and at the handler, so one that got only halfway would be
    // noticed too.
    QObject::connect(integration.getMapping(), &GameJoystickMapping::dataReceived, [&] { ++polls; });
    QObject::connect(integration.getHandler(), &JoystickHandler::data, [&] { ++polls; });
    // The single device has index 0, so none of these exists: one just past the list, one far past
    // it and one negative.
    for (int index : { 1, 5, -1 })
        integration.setJoystick(index);
    EXPECT_FALSE(integration.getHandler()->findChild<QTimer *>()->isActive());
    EXPECT_EQ(integration.getInterface()->instanceId(), -1);
    runEventsFor(120);
    EXPECT_EQ(polls, 0);
}

TEST_F(Joysticks, MainIntegrationIsOneObjectUntilDeleted)
{
    GameJoystickIntegration *first = GameJoystickIntegration::instance();
    EXPECT_EQ(GameJoystickIntegration::instance(), first);
    // Without a parent no other QObject deletes it, so the test does so itself.
    EXPECT_EQ(first->parent(), nullptr);
    delete first;
    // After the deletion instance() has to build a new object rather than hand out the old
    // pointer. The addresses are not compared, because the allocator may use the same memory
    // again.
    GameJoystickIntegration *second = GameJoystickIntegration::instance();
    EXPECT_NE(second, nullptr);
    delete second;
}

TEST_F(Joysticks, RumbleWhileOneRunsIsIgnored)
{
    // Declared before the back end, so it is destroyed later and is still there while the back end
    // shuts down.
    HapticRecorder haptic;
    const int pad = devices.attachController();
    JoystickInterfaceSDL backEnd;
    backEnd.open(pad);
    backEnd.rumble(0.5f, 300);
    backEnd.rumble(0.5f, 300);
    EXPECT_EQ(haptic.plays(), (QList<QPair<float, int>>({ { 0.5f, 300 } })));
    // The close marks the end of the first rumble; from then on a new one is accepted. The wait
    // runs the event loop for up to the ceiling.
    EXPECT_TRUE(waitFor([&] { return haptic.closes() == 1; }));
    backEnd.rumble(0.5f, 300);
    EXPECT_EQ(haptic.plays(), (QList<QPair<float, int>>({ { 0.5f, 300 }, { 0.5f, 300 } })));
}

TEST_F(Joysticks, RumbleTestPlaysTwoSecondsAtFullStrength)
{
    HapticRecorder haptic;
    const int pad = devices.attachController();
    GameJoystickIntegration integration;
    integration.setJoystick(pad);
    // rumbleTest() is called on the SDL class, and static_cast does not check the type, so this
    // relies on the integration having an SDL back end.
    static_cast<JoystickInterfaceSDL *>(integration.getInterface())->rumbleTest();
    EXPECT_EQ(haptic.plays(), (QList<QPair<float, int>>({ { 1.0f, 2000 } })));
}

TEST_F(Joysticks, RumbleNeedsAnOpenDevice)
{
    HapticRecorder haptic;
    devices.attachController();
    GameJoystickIntegration integration;
    // A device is attached but setJoystick() was not called, so no haptic device may be opened.
    integration.rumble(0.5f, 300);
    EXPECT_EQ(haptic.opens(), 0);
}

TEST_F(Joysticks, DeletingTheBackEndEndsARunningRumble)
{
    HapticRecorder haptic;
    const int pad = devices.attachController();
    {
        // The integration leaves its scope right after a 500 ms rumble starts. The test runs no
        // event loop in between, so the opened haptic device has to be closed by the destruction,
        // not by a timer running out.
        GameJoystickIntegration integration;
        integration.setJoystick(pad);
        integration.rumble(0.2f, 500);
    }
    EXPECT_EQ(haptic.opens(), 1);
    EXPECT_TRUE(haptic.balanced());
}

}
