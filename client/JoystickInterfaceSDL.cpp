/*
 * Drives one SDL joystick at a time: open picks a device, readState polls it and rumble shakes it.
 * A device SDL knows as a game controller is opened as one, which also yields a button map and the
 * d-pad bindings; others are opened as plain joysticks. Both kinds are read through the joystick
 * handle, and the controller handle adds the d-pad when the device has no hat. close undoes all of
 * it and runs before each new open and in the destructor. The haptic device is opened for each
 * rumble and closed by a timer.
 */
#include "client/JoystickInterfaceSDL.h"

#include "client/JoystickConstants.h"

#include <QDebug>

#include <algorithm>

namespace {

const Uint32 joystickAndHaptic = SDL_INIT_JOYSTICK | SDL_INIT_HAPTIC;

// One table for all instances. Replace it only while no rumble is running, since a haptic is
// closed through whichever table is set at that time.
HapticFunctions &hapticFunctions()
{
    static HapticFunctions functions = HapticFunctions::sdl();
    return functions;
}

bool namesButton(const SDL_GameControllerButtonBind &bind, int button)
{
    // The type is checked first because value is a union: for an axis or hat binding the same
    // bytes mean something else.
    return bind.bindType == SDL_CONTROLLER_BINDTYPE_BUTTON && bind.value.button == button;
}

}

JoystickInterfaceSDL::JoystickInterfaceSDL(QObject *parent)
    : JoystickInterface(parent)
{
    rumbleTimer.setSingleShot(true);
    connect(&rumbleTimer, &QTimer::timeout, this, &JoystickInterfaceSDL::cleanupRumble);
    initialised = SDL_Init(joystickAndHaptic) == 0;
    if (!initialised)
        qWarning("JoystickInterfaceSDL::JoystickInterfaceSDL: %s", SDL_GetError());
    // SDL refuses a null stream, so a missing database only adds nothing.
    SDL_GameControllerAddMappingsFromRW(SDL_RWFromFile("data/game/gamecontrollerdb.txt", "rb"), 1);
}

JoystickInterfaceSDL::~JoystickInterfaceSDL()
{
    // The device has to be closed while its SDL subsystem is still running.
    close();
    // SDL counts initialisations: quit only what this back end got.
    if (initialised)
        SDL_QuitSubSystem(joystickAndHaptic);
}

void JoystickInterfaceSDL::setHapticFunctions(const HapticFunctions &functions)
{
    hapticFunctions() = functions;
}

int JoystickInterfaceSDL::count()
{
    // SDL reports an error as a negative number, which counts as no devices.
    return std::max(0, SDL_NumJoysticks());
}

bool JoystickInterfaceSDL::isDeviceIndex(int index)
{
    return index >= 0 && index < count();
}

void JoystickInterfaceSDL::open(int index)
{
    // A bad index returns before close, so the device already open stays open.
    if (!isDeviceIndex(index))
        return;
    // Opening again must not leak the device opened before.
    close();
    if (SDL_IsGameController(index))
        openController(index);
    else
        joystick = SDL_JoystickOpen(index);
    if (!joystick)
        qWarning("JoystickInterfaceSDL::open: %s", SDL_GetError());
}

void JoystickInterfaceSDL::openController(int index)
{
    controller = SDL_GameControllerOpen(index);
    if (!controller) {
        // The device may still work as a plain joystick; it then has no button map and no d-pad
        // bindings.
        joystick = SDL_JoystickOpen(index);
        return;
    }
    // This handle belongs to the controller and must not be closed on its own.
    joystick = SDL_GameControllerGetJoystick(controller);

    // Turns SDL's table round: SDL gives the device button for a controller button, the map gives
    // the reverse. If controller button 0 is bound to device button 2, map[2] is 0; a device
    // button without a binding gets -1.
    QVector<int> map;
    const int buttons = std::max(0, SDL_JoystickNumButtons(joystick));
    for (int i = 0; i < buttons; ++i) {
        int bound = -1;
        // Runs up to and including the right d-pad button. The search ends at the first match, so
        // the lowest controller button wins.
        for (int b = 0; b < SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1 && bound < 0; ++b) {
            if (namesButton(SDL_GameControllerGetBindForButton(controller, SDL_GameControllerButton(b)), i))
                bound = b;
        }
        map.append(bound);
    }
    controllerButtons = map;

    // Kept because readButtons compares every button with these four on each poll.
    dpadUp = SDL_GameControllerGetBindForButton(controller, SDL_CONTROLLER_BUTTON_DPAD_UP);
    dpadDown = SDL_GameControllerGetBindForButton(controller, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    dpadLeft = SDL_GameControllerGetBindForButton(controller, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    dpadRight = SDL_GameControllerGetBindForButton(controller, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
}

// Can be called with nothing open. The haptic goes first, as it was opened from the joystick;
// closing a controller also closes its joystick, so only one of the two is closed here.
void JoystickInterfaceSDL::close()
{
    cleanupRumble();
    if (controller)
        SDL_GameControllerClose(controller);
    else if (joystick)
        SDL_JoystickClose(joystick);
    controller = nullptr;
    joystick = nullptr;
    controllerButtons.reset();
    // An empty binding has the type none, so it matches no button of the next device.
    dpadUp = dpadDown = dpadLeft = dpadRight = SDL_GameControllerButtonBind{};
}

int JoystickInterfaceSDL::instanceId()
{
    return joystick ? SDL_JoystickInstanceID(joystick) : -1;
}

QString JoystickInterfaceSDL::name(int index)
{
    if (!isDeviceIndex(index))
        return QString();
    return QString::fromUtf8(SDL_JoystickNameForIndex(index));
}

int JoystickInterfaceSDL::numAxes(int index)
{
    // Counts on the open device, so this is 0 until open has succeeded; an SDL error also gives 0.
    return isDeviceIndex(index) && joystick ? std::max(0, SDL_JoystickNumAxes(joystick)) : 0;
}

int JoystickInterfaceSDL::numButtons(int index)
{
    return isDeviceIndex(index) && joystick ? std::max(0, SDL_JoystickNumButtons(joystick)) : 0;
}

int JoystickInterfaceSDL::numBalls(int index)
{
    return isDeviceIndex(index) && joystick ? std::max(0, SDL_JoystickNumBalls(joystick)) : 0;
}

int JoystickInterfaceSDL::numHats(int index)
{
    return isDeviceIndex(index) && joystick ? std::max(0, SDL_JoystickNumHats(joystick)) : 0;
}

void JoystickInterfaceSDL::readState(JoystickInfo &info)
{
    // Emptied before the joystick check, so with nothing open the caller gets empty lists and not
    // the previous poll.
    info.clear();
    // Refreshes SDL's stored state; the getters below only read what the last update left.
    SDL_JoystickUpdate();
    if (!joystick)
        return;

    const int axes = SDL_JoystickNumAxes(joystick);
    for (int i = 0; i < axes; ++i)
        info.appendAxis(SDL_JoystickGetAxis(joystick, i));
    readButtons(info);

    const int hats = SDL_JoystickNumHats(joystick);
    // A device without hats reports exactly one, built from the d-pad, so readers can look at the
    // first hat for either kind.
    if (hats <= 0)
        info.appendHat(synthesisedHat());
    for (int i = 0; i < hats; ++i)
        info.appendHat(translateHat(SDL_JoystickGetHat(joystick, i)));
}

// A d-pad button is reported as released, not left out, so every later button keeps its device
// number and still fits the button map.
void JoystickInterfaceSDL::readButtons(JoystickInfo &info)
{
    const int buttons = SDL_JoystickNumButtons(joystick);
    for (int i = 0; i < buttons; ++i) {
        // A d-pad bound to buttons arrives as the hat instead.
        if (isDpadButton(i))
            info.appendButton(false);
        else
            info.appendButton(SDL_JoystickGetButton(joystick, i) != 0);
    }
}

bool JoystickInterfaceSDL::isDpadButton(int button) const
{
    return namesButton(dpadUp, button) || namesButton(dpadDown, button) || namesButton(dpadLeft, button)
        || namesButton(dpadRight, button);
}

int JoystickInterfaceSDL::synthesisedHat() const
{
    using namespace JoystickConstants;
    // Without a controller nothing counts as pressed, so a plain joystick without hats reports a
    // centred hat.
    auto pressed = [this](SDL_GameControllerButton button) {
        return controller && SDL_GameControllerGetButton(controller, button) != 0;
    };
    const bool up = pressed(SDL_CONTROLLER_BUTTON_DPAD_UP);
    const bool down = pressed(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    const bool left = pressed(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    const bool right = pressed(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    // Diagonals come before single directions: with left and up held, testing up first would lose
    // the left. Of two opposite directions the one tested first wins, so up and down together give
    // up.
    if (left && up)
        return HatLeftUp;
    if (left && down)
        return HatLeftDown;
    if (right && up)
        return HatRightUp;
    if (right && down)
        return HatRightDown;
    if (up)
        return HatUp;
    if (down)
        return HatDown;
    if (left)
        return HatLeft;
    if (right)
        return HatRight;
    return HatCentered;
}

int JoystickInterfaceSDL::translateHat(Uint8 value)
{
    using namespace JoystickConstants;
    // SDL combines bits, up 1, right 2, down 4 and left 8, so left and down arrive as 12 and
    // become HatLeftDown, 8. A mask that is no real position, such as up with down, counts as
    // centred.
    switch (value) {
    case SDL_HAT_UP:
        return HatUp;
    case SDL_HAT_RIGHT:
        return HatRight;
    case SDL_HAT_RIGHTUP:
        return HatRightUp;
    case SDL_HAT_DOWN:
        return HatDown;
    case SDL_HAT_RIGHTDOWN:
        return HatRightDown;
    case SDL_HAT_LEFT:
        return HatLeft;
    case SDL_HAT_LEFTUP:
        return HatLeftUp;
    case SDL_HAT_LEFTDOWN:
        return HatLeftDown;
    default:
        return HatCentered;
    }
}

void JoystickInterfaceSDL::rumbleTest()
{
    rumble(1.0f, 2000);
}

void JoystickInterfaceSDL::rumble(float intensity, int ms)
{
    // Requests are dropped while a haptic is open, so rumbles neither overlap nor extend each
    // other.
    if (haptic || !joystick)
        return;
    const HapticFunctions &functions = hapticFunctions();
    haptic = functions.open(joystick);
    if (!haptic)
        return;
    // SDL needs the rumble initialised before it plays. A negative time becomes 0, as the cast
    // would turn -1 into 4294967295 ms. The timer runs for the same time and then closes the
    // haptic.
    if (functions.rumbleInit(haptic) == 0 && functions.rumblePlay(haptic, intensity, Uint32(std::max(0, ms))) == 0)
        rumbleTimer.start(std::max(0, ms));
}

void JoystickInterfaceSDL::cleanupRumble()
{
    // close calls this too, before the time is up; a timer left running could cut short a rumble
    // on the next device.
    rumbleTimer.stop();
    if (haptic)
        hapticFunctions().close(haptic);
    haptic = nullptr;
}
