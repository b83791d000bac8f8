/*
 * Fills the haptic call table with SDL's functions, in the order of its fields.
 */
#include "client/HapticFunctions.h"

HapticFunctions HapticFunctions::sdl()
{
    return { SDL_HapticOpenFromJoystick, SDL_HapticRumbleInit, SDL_HapticRumblePlay, SDL_HapticClose };
}
