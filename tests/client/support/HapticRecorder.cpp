/*
 * Replaces the haptic functions that JoystickInterfaceSDL calls with four fakes that count opens
 * and closes and note the rumbles. The fakes are free functions, so they share one file-level
 * record that each new HapticRecorder resets; instances must not overlap.
 */
#include "HapticRecorder.h"

#include "client/HapticFunctions.h"
#include "client/JoystickInterfaceSDL.h"

namespace {

struct Record
{
    QList<QPair<float, int>> plays;
    int opens = 0;
    int closes = 0;
};

Record record;
// Only its address is used: SDL_Haptic is opaque.
char fakeHaptic;

SDL_Haptic *openHaptic(SDL_Joystick *)
{
    ++record.opens;
    // A non-null handle makes the open look successful.
    return reinterpret_cast<SDL_Haptic *>(&fakeHaptic);
}

int initRumble(SDL_Haptic *)
{
    // Zero is SDL's code for success.
    return 0;
}

int playRumble(SDL_Haptic *, float strength, Uint32 length)
{
    record.plays.append(qMakePair(strength, int(length)));
    return 0;
}

void closeHaptic(SDL_Haptic *)
{
    ++record.closes;
}

}

HapticRecorder::HapticRecorder()
{
    record = Record();
    JoystickInterfaceSDL::setHapticFunctions({ openHaptic, initRumble, playRumble, closeHaptic });
}

HapticRecorder::~HapticRecorder()
{
    // Puts the real SDL functions back, whatever was set before the recorder.
    JoystickInterfaceSDL::setHapticFunctions(HapticFunctions::sdl());
}

QList<QPair<float, int>> HapticRecorder::plays() const
{
    return record.plays;
}

int HapticRecorder::opens() const
{
    return record.opens;
}

int HapticRecorder::closes() const
{
    return record.closes;
}

bool HapticRecorder::balanced() const
{
    return record.opens == record.closes;
}
