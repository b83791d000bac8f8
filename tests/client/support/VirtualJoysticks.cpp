/*
 * Creates SDL virtual joysticks and drives their inputs. Each attached device is also opened,
 * because SDL sets virtual inputs through an open handle, while callers refer to devices by index.
 * The two lists run in parallel and translate one into the other. New input values reach SDL's
 * joystick state at its next update, not at once.
 */
#include "VirtualJoysticks.h"

#include <gtest/gtest.h>

VirtualJoysticks::VirtualJoysticks()
{
    EXPECT_EQ(SDL_Init(SDL_INIT_JOYSTICK | SDL_INIT_HAPTIC), 0) << SDL_GetError();
}

VirtualJoysticks::~VirtualJoysticks()
{
    // Handles are closed before their devices are detached.
    for (SDL_Joystick *joystick : handles)
        SDL_JoystickClose(joystick);
    // Detaching shifts the indices of later devices, so go from the back.
    for (int i = devices.size() - 1; i >= 0; --i)
        SDL_JoystickDetachVirtual(devices[i]);
    // SDL counts inits per subsystem, so this gives up only the one taken in the constructor.
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_HAPTIC);
}

int VirtualJoysticks::attachController(int axes)
{
    return attach(SDL_JOYSTICK_TYPE_GAMECONTROLLER, axes, 15, 0);
}

int VirtualJoysticks::attachJoystick(int axes, int buttons, int hats)
{
    return attach(SDL_JOYSTICK_TYPE_UNKNOWN, axes, buttons, hats);
}

int VirtualJoysticks::attach(SDL_JoystickType type, int axes, int buttons, int hats)
{
    // Fields not set below stay zero, so no callbacks are registered.
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = Uint16(type);
    desc.naxes = Uint16(axes);
    desc.nbuttons = Uint16(buttons);
    desc.nhats = Uint16(hats);
    desc.name = name.constData();
    const int device = SDL_JoystickAttachVirtualEx(&desc);
    EXPECT_GE(device, 0) << SDL_GetError();
    SDL_Joystick *joystick = SDL_JoystickOpen(device);
    EXPECT_NE(joystick, nullptr) << SDL_GetError();
    // Both lists must grow together, even after a failed expectation, or handle() would pair an
    // index with the wrong joystick.
    devices.append(device);
    handles.append(joystick);
    return device;
}

SDL_Joystick *VirtualJoysticks::handle(int device) const
{
    // For an unknown index indexOf() gives -1, and value() then returns null instead of reading
    // out of range.
    return handles.value(devices.indexOf(device));
}

void VirtualJoysticks::setAxis(int device, int axis, Sint16 value)
{
    EXPECT_EQ(SDL_JoystickSetVirtualAxis(handle(device), axis, value), 0) << SDL_GetError();
}

void VirtualJoysticks::setButton(int device, int button, bool pressed)
{
    EXPECT_EQ(SDL_JoystickSetVirtualButton(handle(device), button, pressed ? 1 : 0), 0) << SDL_GetError();
}

// The value is an SDL hat mask, so diagonals combine two directions, such as SDL_HAT_UP |
// SDL_HAT_LEFT.
void VirtualJoysticks::setHat(int device, int hat, Uint8 value)
{
    EXPECT_EQ(SDL_JoystickSetVirtualHat(handle(device), hat, value), 0) << SDL_GetError();
}
