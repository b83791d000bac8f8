#ifndef FUSELING_HAPTICFUNCTIONS_H
#define FUSELING_HAPTICFUNCTIONS_H

#include <SDL.h>

// The four haptic calls rumble makes; replaceable because no virtual
// device of SDL has a haptic of its own.
struct HapticFunctions
{
    static HapticFunctions sdl();

    SDL_Haptic *(*open)(SDL_Joystick *joystick);
    int (*rumbleInit)(SDL_Haptic *haptic);
    int (*rumblePlay)(SDL_Haptic *haptic, float strength, Uint32 length);
    void (*close)(SDL_Haptic *haptic);
};

#endif
